#!/usr/bin/env python3
"""Checks docs/formats.md against the loaders of the game's data files.

Every element, attribute, key and keyword name a loader reads (the string
literals handed to the XML helpers and to the loaders' own field readers, and
the names a loader compares an element name or a key with) must appear in
code (between backticks or in a code block) inside the document's section for
that file. A field added to a loader without a line in the document fails
this check.

Usage: check_formats.py SOURCE_ROOT [DOCUMENT]
"""
import re
import sys
from pathlib import Path

# Loader source -> the headings (## ...) of the sections that document it. A
# name read by the source must be in one of them.
LOADERS = {
    "scene/level_reader.cpp": ["Level files"],
    "scene/level_data.cpp": ["Level files"],
    "save/default_data.cpp": ["Level files"],
    "gui/gui_system.cpp": ["GUI layouts"],
    "logic/task_manager.cpp": ["Tasks", "Exit links"],
    "logic/nav_manager.cpp": ["Scene tree"],
    "gui/inventory.cpp": ["Items"],
    "audio/audio_menager.cpp": ["Sounds and music"],
    "gui/diary_book.cpp": ["Diary pages"],
    "gui/notes_line.cpp": ["Notes"],
    "fx/effects_library.cpp": ["Effects library"],
    "fx/branches.cpp": ["Branch node files"],
    "core/debug_settings.cpp": ["Debug settings"],
    "save/player_profiles.cpp": ["Profiles"],
    "save/save_file.cpp": ["Save files"],
    "catalogue/solution_tables.cpp": ["Solution tables"],
}

# Calls whose first string argument (possibly after one plain argument such
# as a node or an index) names a field of the file being read.
READERS = (
    "attr|attrOr|attrIf|attrFloat|hasAttr|child|children|has|text|integer|decimal|pair|"
    "numbers|inRange|field|bad|readAll"
)
READER_CALL = re.compile(r"(?<![\w])(?:%s)(?:<[\w:]+>)?\(\s*(?:[\w.>\-\[\]!()]+?\s*,\s*)?\"([^\"]+)\"" % READERS)
# Names compared with an element name, a key or a keyword of the file.
COMPARED = re.compile(r"(?:\b(?:kind|kindName|key|k|cls|t\.class_|task\.class_)|\.name\(\)|w\[\d\]|channelName)\s*==\s*\"([^\"]+)\"")
# An optional attribute's names (its current and its older one) in a call
# whose first argument may hold other strings.
OPTIONAL_CALL = re.compile(r"attrIf\((.*?)\);")
LITERAL = re.compile(r"\"([^\"]+)\"")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def names_read(source):
    code = strip_comments(source)
    found = set(READER_CALL.findall(code)) | set(COMPARED.findall(code))
    for args in OPTIONAL_CALL.findall(code):
        found |= set(LITERAL.findall(args))
    # Log texts are not fields.
    return {n for n in found if re.fullmatch(r"[A-Za-z_][\w\-]*|[\w\-]+", n)}


def sections(document):
    out = {}
    current = None
    for line in document.splitlines():
        m = re.match(r"^## (.+?)\s*$", line)
        if m:
            current = m.group(1)
            out[current] = []
        elif current is not None:
            out[current].append(line)
    return {k: "\n".join(v) for k, v in out.items()}


def code_text(section):
    """The text of a section's code spans and code blocks."""
    blocks = re.findall(r"```.*?```", section, flags=re.S)
    rest = re.sub(r"```.*?```", "", section, flags=re.S)
    return "\n".join(blocks + re.findall(r"`([^`\n]+)`", rest))


def undocumented(root, text, document):
    parts = sections(text)
    problems = []
    for loader, headings in LOADERS.items():
        path = root / loader
        if not path.is_file():
            problems.append(f"{loader}: the loader is gone; update the table in {Path(__file__).name}")
            continue
        for h in headings:
            if h not in parts:
                problems.append(f"{document}: no section \"## {h}\" (documents {loader})")
        code = "\n".join(code_text(parts[h]) for h in headings if h in parts)
        for name in sorted(names_read(path.read_text(encoding="utf-8"))):
            if not re.search(r"(?<![\w\-])" + re.escape(name) + r"(?![\w\-])", code):
                problems.append(f"{document}: \"{name}\" read by {loader} is not documented in "
                                + " or ".join(f"\"## {h}\"" for h in headings))
    return problems


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    document = Path(sys.argv[2]) if len(sys.argv) > 2 else root / "docs" / "formats.md"
    if not document.is_file():
        print(f"{document}: missing")
        return 1
    text = document.read_text(encoding="utf-8")
    problems = undocumented(root, text, document)
    # The check must see a field that goes missing: the document with one
    # field of the GUI layouts taken out has to fail it on that field.
    probe = "animSpeed"
    if not any(f'"{probe}"' in p for p in undocumented(root, text.replace(probe, "x"), document)):
        problems.append(f"the check does not notice \"{probe}\" taken out of {document}")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} problem(s) with the description of the data files")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
