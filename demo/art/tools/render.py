#!/usr/bin/env python3
"""Renders the demo game's SVG sources into the game directory.

Every file src/<path>.svg becomes <game>/<path>.png (or the names its @out
lines give). A source is an SVG with a small templating layer, so that an
animation strip or a family of buttons is drawn once:

  <!--@frames 8-->                 frames per output, laid out left to right
  <!--@format jpg-->               write JPEG (opaque backgrounds)
  <!--@out name.png key=value ...-->  one output per line, with parameters
  <!--@include name-->             pastes lib/name (shared filters, shapes)
  <!--@if expr--> <!--@elif expr--> <!--@else--> <!--@endif-->
  {{expr}}                         a Python expression, printed
  <!--@py ... -->                  Python code; out(text) appends SVG text

Expressions see: i (frame), n (frames), t = i / n, the @out parameters,
math, rnd (a random.Random seeded per source and frame, so output is stable)
and helpers from lib/helpers.py.

Outputs newer than their source, lib/ and this script are skipped (a source
that includes scene_shot.svgi draws other sources: it follows all of them and
the level files too; one that calls solution_rows() follows the game's
solutions.xml).
"""
import concurrent.futures
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.dirname(HERE)
SRC = os.path.join(ART, "src")
# The puzzles' tables, which the clues drawn in some pictures follow.
SOLUTIONS = os.path.join(os.path.dirname(ART), "game", "data", "managed", "solutions.xml")
LIB = os.path.join(ART, "lib")

DIRECTIVE = re.compile(r"<!--@(frames|format|out)\s+(.*?)-->")
TOKEN = re.compile(r"(<!--@(?:if|elif)\s.*?-->|<!--@else-->|<!--@endif-->|<!--@include\s.*?-->|<!--@py\b.*?-->|\{\{.*?\}\})", re.S)


class TemplateError(Exception):
    pass


def load_helpers():
    path = os.path.join(LIB, "helpers.py")
    scope = {"math": math, "random": random, "SOLUTIONS": SOLUTIONS}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            exec(compile(f.read(), path, "exec"), scope)
    return {k: v for k, v in scope.items() if not k.startswith("__")}


HELPERS = load_helpers()


def parse_params(text):
    """key=value pairs; values are Python literals (strings quoted)."""
    params = {}
    for m in re.finditer(r"(\w+)=(\"[^\"]*\"|'[^']*'|\S+)", text):
        params[m.group(1)] = eval(m.group(2), {}, {})
    return params


def expand(text, scope, source):
    """Evaluates the template text for one frame. Included files share the
    scope, so helpers they define are visible to the including source."""
    parts = TOKEN.split(text)
    result = []
    # Stack of (emitting, branch_taken) for nested @if blocks.
    stack = []

    def emitting():
        return all(s[0] for s in stack)

    def out(s):
        result.append(str(s))

    scope["out"] = out
    for part in parts:
        if part.startswith("<!--@if"):
            cond = emitting() and bool(eval(part[7:-3], scope))
            stack.append([cond, cond])
        elif part.startswith("<!--@elif"):
            if not stack:
                raise TemplateError(f"{source}: @elif without @if")
            top = stack.pop()
            cond = (not top[1]) and emitting() and bool(eval(part[9:-3], scope))
            stack.append([cond, top[1] or cond])
        elif part == "<!--@else-->":
            if not stack:
                raise TemplateError(f"{source}: @else without @if")
            top = stack.pop()
            stack.append([(not top[1]) and emitting(), True])
        elif part == "<!--@endif-->":
            if not stack:
                raise TemplateError(f"{source}: @endif without @if")
            stack.pop()
        elif not emitting():
            continue
        elif part.startswith("<!--@include"):
            name = part[12:-3].strip()
            with open(os.path.join(LIB, name), encoding="utf-8") as f:
                result.append(expand(f.read(), scope, name))
            scope["out"] = out
        elif part.startswith("<!--@py"):
            code = part[7:-3]
            lines = code.split("\n")
            indent = min((len(l) - len(l.lstrip()) for l in lines if l.strip()), default=0)
            exec("\n".join(l[indent:] for l in lines), scope)
        elif part.startswith("{{"):
            result.append(str(eval(part[2:-2], scope)))
        else:
            result.append(part)
    if stack:
        raise TemplateError(f"{source}: @if without @endif")
    return "".join(result)


def plan(src_path):
    """The outputs of one source: list of (relative output path, params), frames, format."""
    with open(src_path, encoding="utf-8") as f:
        text = f.read()
    frames, fmt, outs = 1, "png", []
    for kind, arg in DIRECTIVE.findall(text):
        if kind == "frames":
            frames = int(arg)
        elif kind == "format":
            fmt = arg.strip()
        else:
            name, _, rest = arg.strip().partition(" ")
            outs.append((name, parse_params(rest)))
    rel_dir = os.path.dirname(os.path.relpath(src_path, SRC))
    base = os.path.splitext(os.path.basename(src_path))[0]
    if not outs:
        outs = [(base + "." + fmt, {})]
    return text, frames, [(os.path.normpath(os.path.join(rel_dir, name)), params) for name, params in outs]


def render_output(src_path, text, frames, rel_outs, params, game_dir, tmp):
    """Renders the frames once and writes every output that shares them."""
    seed = rel_outs[0]
    pngs = []
    for i in range(frames):
        scope = dict(HELPERS)
        scope.update(params)
        scope.update(i=i, n=frames, t=i / frames, math=math,
                     rnd=random.Random(f"{seed}:{i}"))
        svg = expand(text, scope, src_path)
        stem = os.path.join(tmp, seed.replace(os.sep, "_") + f".{i}")
        with open(stem + ".svg", "w", encoding="utf-8") as f:
            f.write(svg)
        r = subprocess.run(["rsvg-convert", "-o", stem + ".png", stem + ".svg"],
                           capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError(f"rsvg-convert failed on {src_path} frame {i}: {r.stderr.strip()}")
        pngs.append(stem + ".png")
    for rel_out in rel_outs:
        write_output(pngs, os.path.join(game_dir, rel_out), frames)
    return ", ".join(rel_outs)


def write_output(pngs, out_path, frames):
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    ext = os.path.splitext(out_path)[1].lower()
    if ext in (".jpg", ".jpeg"):
        cmd = ["convert"] + pngs + ["+append", "+repage", "-background", "black", "-flatten",
                                    "-quality", "90", "-sampling-factor", "4:2:0", out_path]
    elif frames == 1:
        cmd = None
    else:
        cmd = ["convert", "-background", "none"] + pngs + ["+append", "+repage", "PNG32:" + out_path]
    if cmd is None:
        shutil.copyfile(pngs[0], out_path)
    else:
        r = subprocess.run(cmd, capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError(f"convert failed for {out_path}: {r.stderr.strip()}")


def newest_shared_input():
    newest = os.path.getmtime(os.path.abspath(__file__))
    for root, _, files in os.walk(LIB):
        for name in files:
            newest = max(newest, os.path.getmtime(os.path.join(root, name)))
    return newest


def newest_scene_input():
    """Pictures made of other pictures (crops of scenes) also follow every
    source and level file."""
    newest = 0.0
    for top in (SRC, os.path.join(os.path.dirname(ART), "game", "data", "levels")):
        for root, _, files in os.walk(top):
            for name in files:
                newest = max(newest, os.path.getmtime(os.path.join(root, name)))
    return newest


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: render.py GAME_DIR [FILTER]")
    game_dir = os.path.abspath(sys.argv[1])
    only = sys.argv[2] if len(sys.argv) > 2 else ""
    jobs_n = int(os.environ.get("ART_JOBS", "2"))
    shared = newest_shared_input()
    jobs = []
    for root, _, files in os.walk(SRC):
        for name in sorted(files):
            if not name.endswith(".svg"):
                continue
            src_path = os.path.join(root, name)
            if only and only not in os.path.relpath(src_path, SRC):
                continue
            text, frames, outs = plan(src_path)
            stamp = max(shared, os.path.getmtime(src_path))
            if "@include scene_shot.svgi" in text:
                stamp = max(stamp, newest_scene_input())
            if "solution_rows(" in text:
                stamp = max(stamp, os.path.getmtime(SOLUTIONS))
            groups = {}
            for rel_out, params in outs:
                out_path = os.path.join(game_dir, rel_out)
                if os.path.exists(out_path) and os.path.getmtime(out_path) > stamp:
                    continue
                key = repr(sorted(params.items()))
                groups.setdefault(key, (params, []))[1].append(rel_out)
            for params, rel_outs in groups.values():
                jobs.append((src_path, text, frames, rel_outs, params))
    # Large pictures first, so the two workers finish together.
    jobs.sort(key=lambda job: 'width="1200"' not in job[1])
    if not jobs:
        print("art: all pictures up to date")
        return
    tmp = tempfile.mkdtemp(prefix="quill-art-")
    failed = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs_n) as pool:
            futures = {pool.submit(render_output, *job[:5], game_dir, tmp): job for job in jobs}
            for fut in concurrent.futures.as_completed(futures):
                try:
                    print("art:", fut.result())
                except Exception as e:  # report every broken source, then fail
                    failed += 1
                    print(f"art: ERROR {futures[fut][0]}: {e}", file=sys.stderr)
    finally:
        if not os.environ.get("ART_KEEP_TMP"):
            shutil.rmtree(tmp, ignore_errors=True)
        else:
            print("art: temporary SVGs kept in", tmp)
    if failed:
        sys.exit(f"art: {failed} picture(s) failed")


if __name__ == "__main__":
    main()
