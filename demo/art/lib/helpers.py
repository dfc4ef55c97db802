# Small drawing helpers available to every SVG source's {{ }} and @py blocks.

def mix(a, b, t):
    """Blend two '#rrggbb' colours."""
    t = max(0.0, min(1.0, t))
    ca = [int(a[k:k + 2], 16) for k in (1, 3, 5)]
    cb = [int(b[k:k + 2], 16) for k in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(round(x + (y - x) * t) for x, y in zip(ca, cb))


def f(x):
    """Short decimal text for coordinates."""
    return ("%.2f" % x).rstrip("0").rstrip(".")


def star_path(cx, cy, r_out, r_in, points=4, rot=0.0):
    pts = []
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(rot + k * 180.0 / points - 90)
        pts.append("%s,%s" % (f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    return "M" + " L".join(pts) + " Z"


def grass(rnd, x0, x1, y0, y1, count, colours, hmin=8, hmax=26, width=2.0):
    """Tufts of grass blades as stroked quadratic curves."""
    out = []
    for _ in range(count):
        x = rnd.uniform(x0, x1)
        y = rnd.uniform(y0, y1)
        h = rnd.uniform(hmin, hmax) * (0.6 + 0.4 * (y - y0) / max(1, (y1 - y0)))
        lean = rnd.uniform(-0.5, 0.5) * h
        c = rnd.choice(colours)
        out.append('<path d="M%s %s Q%s %s %s %s" stroke="%s" stroke-width="%s" fill="none" stroke-linecap="round"/>'
                   % (f(x), f(y), f(x + lean * 0.3), f(y - h * 0.6), f(x + lean), f(y - h), c, f(width * rnd.uniform(0.6, 1.2))))
    return "\n".join(out)


def rain(rnd, w, h, count, phase=0.0, length=(18, 34), slant=0.22, opacity=(0.18, 0.45), colour="#cfd8ea"):
    """Rain streaks that loop vertically with phase 0..1."""
    out = []
    for _ in range(count):
        x = rnd.uniform(-40, w)
        y0 = rnd.uniform(0, h)
        ln = rnd.uniform(*length)
        sp = rnd.choice((1, 1, 2))
        y = (y0 + phase * h * sp) % (h + 60) - 30
        out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-opacity="%s" stroke-width="%s" stroke-linecap="round"/>'
                   % (f(x + y * slant), f(y), f(x + (y + ln) * slant), f(y + ln), colour, f(rnd.uniform(*opacity)), f(rnd.uniform(0.8, 1.6))))
    return "\n".join(out)


def leaf(cx, cy, length, width, angle, fill, vein="#00000055"):
    """A simple pointed leaf with a midrib."""
    l2, w2 = length / 2, width / 2
    return ('<g transform="translate(%s %s) rotate(%s)">'
            '<path d="M%s 0 C%s %s %s %s %s 0 C%s %s %s %s %s 0 Z" fill="%s"/>'
            '<path d="M%s 0 L%s 0" stroke="%s" stroke-width="1"/></g>'
            % (f(cx), f(cy), f(angle), f(-l2), f(-l2 * 0.4), f(-w2), f(l2 * 0.5), f(-w2), f(l2), f(l2 * 0.5), f(w2), f(-l2 * 0.4), f(w2), f(-l2), fill, f(-l2), f(l2 * 0.9), vein))


def solution_rows(scene):
    """The rows of a puzzle's table in the game's data/managed/solutions.xml
    (lists of whole numbers), so a clue drawn in a picture says what the
    puzzle checks."""
    import os
    import xml.etree.ElementTree as ET
    path = SOLUTIONS
    node = ET.parse(path).getroot().find(scene)
    return [[int(w) for w in row.text.split()] for row in node.findall("row")] if node is not None else []
