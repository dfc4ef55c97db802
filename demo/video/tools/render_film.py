#!/usr/bin/env python3
"""Renders the intro film's pictures: every src/*.svg of the film (with the
art build's templating and its lib/) into PNG files in an output folder,
one file per frame, named <source>_<frame>.png (frame from 0).

  render_film.py OUT_DIR
"""
import concurrent.futures
import math
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FILM = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(FILM, "..", "art", "tools"))
import render  # noqa: E402  (the art build's templating)


def render_one(src, i, frames, out_dir):
    with open(src, encoding="utf-8") as f:
        text = f.read()
    base = os.path.splitext(os.path.basename(src))[0]
    scope = dict(render.HELPERS)
    scope.update(i=i, n=frames, t=i / frames, math=math, rnd=random.Random(f"{base}:{i}"))
    svg_path = os.path.join(out_dir, f"{base}_{i}.svg")
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(render.expand(text, scope, src))
    png = os.path.join(out_dir, f"{base}_{i}.png")
    r = subprocess.run(["rsvg-convert", "-o", png, svg_path], capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError(f"rsvg-convert failed on {src} frame {i}: {r.stderr.strip()}")
    os.remove(svg_path)
    return png


def main():
    out_dir = os.path.abspath(sys.argv[1])
    os.makedirs(out_dir, exist_ok=True)
    jobs = []
    src_dir = os.path.join(FILM, "src")
    for name in sorted(os.listdir(src_dir)):
        if not name.endswith(".svg"):
            continue
        src = os.path.join(src_dir, name)
        with open(src, encoding="utf-8") as f:
            m = render.DIRECTIVE.findall(f.read())
        frames = next((int(arg) for kind, arg in m if kind == "frames"), 1)
        jobs += [(src, i, frames) for i in range(frames)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=int(os.environ.get("ART_JOBS", "2"))) as pool:
        for png in pool.map(lambda job: render_one(*job, out_dir), jobs):
            print("video:", os.path.basename(png))


if __name__ == "__main__":
    main()
