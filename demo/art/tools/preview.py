#!/usr/bin/env python3
"""Composes a scene preview for checking the art: background plus sprites at
their centres. Usage: preview.py GAME_DIR OUT.png BG SPRITE@X,Y[#FRAME:W] ...
(W is the cell width of a strip; FRAME defaults to 0)."""
import subprocess
import sys

game, out, bg = sys.argv[1], sys.argv[2], sys.argv[3]
cmd = ["convert", f"{game}/{bg}"]
for spec in sys.argv[4:]:
    path, _, rest = spec.partition("@")
    pos, _, fr = rest.partition("#")
    x, y = (float(v) for v in pos.split(","))
    img = f"{game}/{path}"
    w, h = (int(v) for v in subprocess.check_output(["identify", "-format", "%w %h", img]).split())
    if fr:
        frame, cw = (int(v) for v in fr.split(":"))
        cmd += ["(", img, "-crop", f"{cw}x{h}+{frame * cw}+0", "+repage", ")"]
        w = cw
    else:
        cmd += [img]
    cmd += ["-geometry", f"+{round(x - w / 2)}+{round(y - h / 2)}", "-composite"]
cmd.append(out)
subprocess.check_call(cmd)
