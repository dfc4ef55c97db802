#!/usr/bin/env python3
"""Checks that the folders include one another only as docs/architecture.md
allows.

The table under "## Folders" in docs/architecture.md names, for every folder
that holds C++, the folders it may use. This script reads that table (so the
page and the code cannot drift apart), refuses a table with a cycle, and then
reads every #include "folder/..." line of the sources: a folder may include
itself and the folders of its row, nothing else. Library headers of the
window, drawing and sound backends (SDL, GL, AL) may appear only in platform/
(and in bench/, whose baselines call the libraries directly).

The "In detail" table of the same page (which folder includes which) is
made from the code by this script: the check fails when the page's table
differs from what the includes say, and --write puts the code's table in.

  check_layers.py [ROOT]          check; exit 1 and list every fault
  check_layers.py --graph [ROOT]  print the folder graph the code uses
  check_layers.py --write [ROOT]  write the "In detail" table from the code
"""
import os
import re
import sys

ROW = re.compile(r"^\|\s*`([a-z_]+)/`\s*\|(.*)\|(.*)\|\s*$")
NAME = re.compile(r"`([a-z_]+)`")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
BACKEND_HEADER = re.compile(r"^(SDL|GL/|AL/)")
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
BACKEND_FOLDER = "platform"
# The benchmarks measure our drawing against SDL's renderer used directly.
BACKEND_ALSO_IN = ("bench",)


def read_table(doc_path):
    """{folder: set of folders it may use}; "everything" maps to None."""
    allowed = {}
    with open(doc_path, encoding="utf-8") as f:
        in_section = False
        for line in f:
            if line.startswith("## "):
                in_section = line.strip() == "## Folders"
                continue
            m = ROW.match(line) if in_section else None
            if not m:
                continue
            folder, uses = m.group(1), m.group(3).strip()
            if uses == "everything":
                allowed[folder] = None
            elif uses == "nothing":
                allowed[folder] = set()
            else:
                allowed[folder] = set(NAME.findall(uses))
    return allowed


def table_faults(allowed):
    faults = []
    for folder, uses in allowed.items():
        for used in uses or ():
            if used not in allowed:
                faults.append(f"table: {folder}/ may use {used}/, which has no row")
            if used == folder:
                faults.append(f"table: {folder}/ names itself")
    # A cycle among the rows that name their uses ("everything" is the roof:
    # nobody may name it, checked below).
    state = {}

    def visit(folder, path):
        state[folder] = "open"
        for used in sorted(allowed.get(folder) or ()):
            if used not in allowed:
                continue
            if allowed[used] is None:
                faults.append(f"table: {folder}/ may use {used}/, the roof")
            elif state.get(used) == "open":
                faults.append("table: cycle " + " -> ".join(path + [used]))
            elif used not in state:
                visit(used, path + [used])
        state[folder] = "done"

    for folder in sorted(allowed):
        if folder not in state:
            visit(folder, [folder])
    return faults


def sources(root):
    for top in sorted(os.listdir(root)):
        top_path = os.path.join(root, top)
        if top.startswith(".") or top.startswith("build") or not os.path.isdir(top_path):
            continue
        for dirpath, dirnames, filenames in os.walk(top_path):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield top, os.path.join(dirpath, name)


def include_faults(root, allowed, edges):
    faults = []
    for folder, path in sources(root):
        rel = os.path.relpath(path, root)
        if folder not in allowed:
            faults.append(f"{rel}: folder {folder}/ has no row in the table")
            continue
        uses = allowed[folder]
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, target = m.groups()
                if kind == "<":
                    if BACKEND_HEADER.match(target) and folder != BACKEND_FOLDER and folder not in BACKEND_ALSO_IN:
                        faults.append(f"{rel}:{number}: <{target}> belongs in {BACKEND_FOLDER}/ only")
                    continue
                if "/" not in target:
                    continue  # a file beside this one
                used = target.split("/", 1)[0]
                if used == folder:
                    continue
                edges.add((folder, used))
                if used not in allowed:
                    faults.append(f'{rel}:{number}: "{target}": {used}/ has no row in the table')
                elif uses is not None and used not in uses:
                    faults.append(f'{rel}:{number}: {folder}/ may not include "{target}"')
    return faults


DETAIL_HEAD = "In detail (folder: the folders it includes):"


def detail_table(allowed, edges):
    """The "In detail" table's lines: every folder of the policy table, in its
    order, with the folders its sources include."""
    lines = ["| folder | includes |", "|---|---|"]
    for folder in allowed:
        used = sorted(u for f, u in edges if f == folder)
        lines.append(f"| `{folder}/` | " + (", ".join(f"`{u}`" for u in used) or "nothing") + " |")
    return lines


def split_detail(doc_lines):
    """(before, table, after) around the "In detail" table, or None."""
    try:
        start = doc_lines.index(DETAIL_HEAD)
    except ValueError:
        return None
    first = start + 1
    while first < len(doc_lines) and not doc_lines[first].startswith("|"):
        first += 1
    end = first
    while end < len(doc_lines) and doc_lines[end].startswith("|"):
        end += 1
    return doc_lines[:first], doc_lines[first:end], doc_lines[end:]


def detail_faults(doc_path, allowed, edges, write):
    with open(doc_path, encoding="utf-8") as f:
        doc_lines = f.read().split("\n")
    parts = split_detail(doc_lines)
    if parts is None:
        return [f"docs/architecture.md: no line '{DETAIL_HEAD}'"]
    before, table, after = parts
    wanted = detail_table(allowed, edges)
    if table == wanted:
        return []
    if write:
        with open(doc_path, "w", encoding="utf-8") as f:
            f.write("\n".join(before + wanted + after))
        print("docs/architecture.md: the 'In detail' table written from the code")
        return []
    return ["docs/architecture.md: the 'In detail' table differs from the includes of the code; "
            "run scripts/check_layers.py --write"]


def main(argv):
    graph = "--graph" in argv
    write = "--write" in argv
    args = [a for a in argv if a not in ("--graph", "--write")]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    allowed = read_table(os.path.join(root, "docs", "architecture.md"))
    if not allowed:
        print("docs/architecture.md: no folder table under '## Folders'")
        return 1
    edges = set()
    faults = table_faults(allowed) + include_faults(root, allowed, edges)
    faults += detail_faults(os.path.join(root, "docs", "architecture.md"), allowed, edges, write)
    if graph:
        for folder, used in sorted(edges):
            print(f"{folder} -> {used}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layering fault(s); the table is in docs/architecture.md")
        return 1
    print(f"layers ok: {len(allowed)} folders, {len(edges)} folder edges")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
