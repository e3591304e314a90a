"""Writes the editor's 33 SVG documents into assets/svg.

Usage: python3 make_svg.py [output folder]  (default: ../svg next to this file).

Every mark is a filled outline: a brush stroke is its centre line widened to
a tapering outline with round ends, so the drawings look hand-inked and
need nothing but filled paths. Rings use two opposite loops with the
even-odd rule. Numbers are written with two decimals at most, from fixed
seeds, so the files are the same on every run.
"""

import math
import os
import random
import sys

from raster import catmull_rom

# colours of the artwork (drawn as they are; the drawing code may still recolour)
GLYPH = "#cdc6ba"       # light warm grey: the dial glyphs
ICON = "#cbcac8"        # light grey: drive, modulation, navigation, options and padlock icons
PINK = "#d98fa7"        # artifactIcon
GOLD = "#d8b75c"        # mirrorIcon
BLUE = "#6f9dd1"        # riftIcon
VINE = "#8f9283"        # sage grey: corner ornaments, vine pieces, the plaque's vines and frame
PLATE = "#221d27"       # the plaque's body, a little lighter than the panel ground
LETTER = "#d3ccbf"      # the plaque's lettering


def num(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def _pts(points):
    return " ".join(num(x) + " " + num(y) for x, y in points)


def poly_path(points):
    return "M" + _pts(points[:1]) + " L" + _pts(points[1:]) + " Z"


def signed_area(points):
    a = 0.0
    for i in range(len(points)):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % len(points)]
        a += x0 * y1 - x1 * y0
    return a / 2


def oriented(points, clockwise):
    """The loop turned so that it runs clockwise on screen (or not): outlines
    one way, holes the other, so the non-zero rule cuts the holes."""
    if (signed_area(points) > 0) != clockwise:
        return list(reversed(points))
    return list(points)


def with_holes(outline, holes):
    return " ".join([poly_path(oriented(outline, True))] + [poly_path(oriented(h, False)) for h in holes])


def catmull(points, steps=10, closed=False):
    return catmull_rom(points, steps, closed)


def _normals(c, closed):
    n = len(c)
    out = []
    for i in range(n):
        if closed:
            a, b = c[(i - 1) % n], c[(i + 1) % n]
        else:
            a, b = c[max(i - 1, 0)], c[min(i + 1, n - 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dy) or 1.0
        out.append((-dy / ln, dx / ln))
    return out


def brush(points, width, taper=(0.25, 0.25), smooth=True, steps=10, profile=None, end_round=True):
    """A tapering brush stroke along the control points, as one closed outline.
    taper: the fraction of the length over which each end narrows (0 = blunt)."""
    c = catmull(points, steps) if smooth and len(points) > 2 else _densify(points, steps)
    acc = [0.0]
    for i in range(1, len(c)):
        acc.append(acc[-1] + math.hypot(c[i][0] - c[i - 1][0], c[i][1] - c[i - 1][1]))
    total = acc[-1] or 1.0
    nrm = _normals(c, False)
    left, right = [], []
    ws = []
    for i, (x, y) in enumerate(c):
        t = acc[i] / total
        w = width if not callable(width) else width(t)
        f = 1.0
        if taper[0] > 0 and t < taper[0]:
            f = min(f, 0.35 + 0.65 * math.sin(0.5 * math.pi * t / taper[0]))
        if taper[1] > 0 and t > 1 - taper[1]:
            f = min(f, 0.35 + 0.65 * math.sin(0.5 * math.pi * (1 - t) / taper[1]))
        if profile:
            f *= profile(t)
        hw = w * f / 2
        ws.append(hw)
        left.append((x + nrm[i][0] * hw, y + nrm[i][1] * hw))
        right.append((x - nrm[i][0] * hw, y - nrm[i][1] * hw))
    out = list(left)
    if end_round:
        out += _cap(c[-1], nrm[-1], ws[-1], +1)
    out += list(reversed(right))
    if end_round:
        out += _cap(c[0], nrm[0], ws[0], -1)
    return poly_path(out)


def _cap(p, n, r, direction):
    # half circle from the left side round the end to the right side
    # at the far end from the left side (+n) forwards to the right side;
    # at the near end from the right side (-n) backwards to the left side
    a0 = math.atan2(n[1], n[0])
    if direction < 0:
        a0 += math.pi
    return [(p[0] + r * math.cos(a0 - math.pi * k / 6), p[1] + r * math.sin(a0 - math.pi * k / 6)) for k in range(1, 6)]


def _densify(points, steps):
    out = []
    for i in range(len(points) - 1):
        (ax, ay), (bx, by) = points[i], points[i + 1]
        for s in range(steps):
            t = s / steps
            out.append((ax + (bx - ax) * t, ay + (by - ay) * t))
    out.append(points[-1])
    return out


def ring(points, width, steps=10, width_fn=None):
    """A closed brush loop: outer and inner outline, for the even-odd rule."""
    c = catmull(points, steps, closed=True)
    nrm = _normals(c, True)
    outer, inner = [], []
    for i, (x, y) in enumerate(c):
        w = width if width_fn is None else width_fn(i / len(c))
        outer.append((x + nrm[i][0] * w / 2, y + nrm[i][1] * w / 2))
        inner.append((x - nrm[i][0] * w / 2, y - nrm[i][1] * w / 2))
    return with_holes(outer, [inner])


def leaf(x, y, heading, size, fat=0.38, notch=True):
    """A pointed leaf from its stalk at (x, y) along heading (radians, 0 up, clockwise)."""
    c, s = math.sin(heading), -math.cos(heading)
    half = []
    for i in range(13):
        a = math.pi * i / 12
        along = size * (1 - math.cos(a)) / 2
        across = size * fat * math.sin(a) ** 1.25 * (1.0 - 0.3 * i / 12)
        half.append((along, across))
    shape = half + [(al, -ac * 0.85) for al, ac in reversed(half[1:-1])]
    pts = [(x + al * c - ac * s, y + al * s + ac * c) for al, ac in shape]
    return poly_path(pts)


def circle(cx, cy, r):
    return '<circle cx="%s" cy="%s" r="%s"/>' % (num(cx), num(cy), num(r))


def spiral(cx, cy, r0, r1, turns, start, clockwise=True, n=80):
    pts = []
    for i in range(n + 1):
        t = i / n
        a = start + (1 if clockwise else -1) * 2 * math.pi * turns * t
        r = r0 + (r1 - r0) * t
        pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return pts


def doc(view_w, view_h, body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s</svg>\n'
            % (view_w, view_h, view_w, view_h, body))


def group(fill, paths, extra="", evenodd=False):
    rule = ' fill-rule="evenodd"' if evenodd else ""
    out = '<g fill="%s"%s>\n' % (fill, rule)
    for p in paths:
        out += ('  <path d="%s"/>\n' % p) if not p.startswith("<") else "  " + p + "\n"
    out += extra + "</g>\n"
    return out


def wob(rnd, pts, amount):
    return [(x + rnd.uniform(-amount, amount), y + rnd.uniform(-amount, amount)) for x, y in pts]


# ------------------------------------------------------------ dial glyphs

def dial_glyphs():
    g = {}
    r = random.Random(1)
    # 1: an upright pin stroke with a round head
    g[1] = [brush([(27.5, 47), (27.2, 33), (27.9, 20), (27.5, 16)], 6.5, (0.45, 0.0)), circle(27.5, 11.5, 5.5)]
    # 2: a four-armed blade: four lens-shaped blades on the diagonals
    arms = []
    for k in range(4):
        a = k * math.pi / 2 + math.pi / 4
        c, s_ = math.sin(a), -math.cos(a)
        blade = []
        for i in range(11):
            t = i / 10
            blade.append((4 + 18 * t, 4.6 * math.sin(math.pi * t) ** 0.8))
        blade += [(al, -ac) for al, ac in reversed(blade[1:-1])]
        arms.append(poly_path([(27.5 + al * c - ac * s_, 27.5 + al * s_ + ac * c) for al, ac in blade]))
    g[2] = arms + [circle(27.5, 27.5, 5.6)]
    # 3: a Z-shape
    g[3] = [brush(wob(r, [(11, 12), (27, 10.5), (44, 12.5)], 0.5), 6.5, (0.2, 0.15)),
            brush(wob(r, [(43, 13), (27, 28), (12, 43)], 0.4), 6.0, (0.1, 0.1), smooth=False),
            brush(wob(r, [(11, 43), (28, 44), (45, 42)], 0.5), 6.5, (0.15, 0.25))]
    # 4: a hooked cross: a crossbar and an upright whose head curls over like a crook
    crook = [(27.5, 48), (27.5, 30), (27.3, 14), (30, 7.5), (36, 6.5), (40, 10.5), (38.5, 15.5)]
    g[4] = [brush(crook, 6.0, (0.25, 0.22)), brush(wob(r, [(11, 25), (27.5, 24), (44, 25.5)], 0.4), 6.0, (0.25, 0.25))]
    # 5: crossed arrows
    arrows = []
    for sgn in (1, -1):
        x0, x1 = 27.5 - sgn * 17, 27.5 + sgn * 14
        arrows.append(brush([(x0, 47), (27.5 + sgn * 0.5, 27), (x1, 11)], 4.8, (0.1, 0.0), end_round=False))
        # head
        hx, hy = 27.5 + sgn * 17.5, 7.0
        arrows.append(poly_path([(hx, hy), (hx - sgn * 12, hy + 4.5), (hx - sgn * 5.5, hy + 11.5)]))
        # fletching: two short strokes at the tail
        arrows.append(brush([(x0 - sgn * 1.5, 41), (x0 - sgn * 6, 44)], 3.2, (0.0, 0.5)))
        arrows.append(brush([(x0 + sgn * 2.5, 47), (x0 + sgn * 1.0, 52)], 3.2, (0.0, 0.5)))
    g[5] = arrows
    # 6: a forked rune: a stem that opens into two tines and a middle spur
    g[6] = [brush([(27.5, 50), (27.6, 36), (27.4, 24)], 6.5, (0.35, 0.0)),
            brush([(27.5, 27), (21, 18), (14, 9)], 5.5, (0.0, 0.35)),
            brush([(27.5, 27), (34, 18), (41, 9)], 5.5, (0.0, 0.35)),
            brush([(27.5, 24), (27.5, 16), (27.5, 11)], 4.2, (0.0, 0.5))]
    # 7: a six-armed asterisk
    g[7] = []
    for k in range(3):
        a = k * math.pi / 3 + 0.08
        dx, dy = 19.5 * math.sin(a), -19.5 * math.cos(a)
        g[7].append(brush([(27.5 - dx, 27.5 - dy), (27.5 + 0.3, 27.5 - 0.3), (27.5 + dx, 27.5 + dy)], 6.2, (0.3, 0.3)))
    # 8: a cup on a stand
    bowl = [(10, 11)]
    for i in range(13):
        a = math.pi * i / 12
        bowl.append((27.5 - 17.5 * math.cos(a), 14 + 15 * math.sin(a) ** 0.9))
    bowl += [(45, 11), (38, 13.2), (27.5, 12.5), (17, 13.2)]
    g[8] = [poly_path(bowl), brush([(27.5, 27), (27.2, 36), (27.5, 43)], 5.0, (0.0, 0.0)),
            brush([(15, 46.5), (27.5, 44.5), (40, 46.5)], 5.5, (0.2, 0.2))]
    # 9: a spiral with a pennant
    sp = spiral(24, 31, 1.5, 14.5, 1.6, 0.5)
    g[9] = [brush(sp, 5.2, (0.3, 0.0), smooth=False, steps=1), brush([sp[-1], (sp[-1][0] + 1, 12), (sp[-1][0] + 0.5, 5.5)], 4.0, (0.0, 0.2)),
            poly_path([(sp[-1][0] + 1.5, 5), (sp[-1][0] + 16, 8.5), (sp[-1][0] + 11, 11.5), (sp[-1][0] + 15, 15.5),
                       (sp[-1][0] + 1.5, 15)])]
    return {"dialGlyph%d" % k: doc(55, 55, group(GLYPH, paths)) for k, paths in g.items()}


# ------------------------------------------------------------ the icons

def icons():
    out = {}
    r = random.Random(2)
    # shred: a square spiral
    sq = []
    cx, cy = 27.5, 27.5
    d = 3.0
    x, y = cx, cy
    dirs = [(1, 0), (0, 1), (-1, 0), (0, -1)]
    for k in range(9):
        sq.append((x, y))
        step = d * (k // 2 + 1) * 2.3 + 0.6
        x += dirs[k % 4][0] * step
        y += dirs[k % 4][1] * step
    sq.append((x, y))
    sq = wob(r, [(x - (max(p[0] for p in sq) + min(p[0] for p in sq)) / 2 + 27.5,
                  y - (max(p[1] for p in sq) + min(p[1] for p in sq)) / 2 + 27.5) for x, y in sq], 0.5)
    out["shredIcon"] = [brush(sq, 4.4, (0.1, 0.2), smooth=False, steps=6)]
    # press: a zigzag
    zz = [(6, 40)] + [(6 + 8.6 * k, 15 if k % 2 else 40) for k in range(1, 5)] + [(49, 15)]
    out["pressIcon"] = [brush(wob(r, zz, 0.5), 4.6, (0.15, 0.15), smooth=False, steps=6)]
    # rend: a triangular spiral
    tri = []
    for k in range(8):
        a = k * 2 * math.pi / 3 + math.pi
        rr = 2.5 + 2.9 * k
        tri.append((27.5 + rr * math.sin(a), 29.5 - rr * math.cos(a)))
    out["rendIcon"] = [brush(wob(r, tri, 0.4), 4.2, (0.15, 0.2), smooth=False, steps=6)]
    # orbital: one period of a sine wave
    sine = [(6 + 43 * i / 40, 27.5 - 13 * math.sin(2 * math.pi * i / 40)) for i in range(41)]
    out["orbitalIcon"] = [brush(sine, 4.6, (0.12, 0.12), smooth=False, steps=1)]
    # turbid: an irregular wave
    tw = [(6, 29), (11, 19), (15, 31), (20, 23), (24, 37), (30, 15), (34, 30), (38, 24), (42, 34), (49, 21)]
    out["turbidIcon"] = [brush(tw, 4.2, (0.12, 0.12))]
    # etcetera: a square wave
    sw = [(5, 37), (14, 37), (14, 18), (27.5, 18), (27.5, 37), (41, 37), (41, 18), (50, 18)]
    out["etceteraIcon"] = [brush(wob(r, sw, 0.5), 4.4, (0.1, 0.1), smooth=False, steps=4)]
    # previous and next: a brush stroke with a swept arrowhead
    for name, sgn in (("previousIcon", -1), ("nextIcon", 1)):
        tip = 27.5 + sgn * 19
        tail = 27.5 - sgn * 19
        shaft = [(tail, 29.5), (27.5, 27.2), (tip - sgn * 2, 27.5)]
        body = brush(shaft, 6.5, (0.55, 0.0), profile=lambda t: 0.6 + 0.4 * t)
        head = [brush([(tip - sgn * 12, 15), (tip - sgn * 5, 22), (tip, 27.5)], 5.5, (0.5, 0.0)),
                brush([(tip, 27.5), (tip - sgn * 6, 33.5), (tip - sgn * 13.5, 39)], 5.5, (0.0, 0.5))]
        out[name] = [body] + head
    # options: a cog
    teeth = 8
    pts = []
    for k in range(teeth * 4):
        a = 2 * math.pi * k / (teeth * 4) + 0.1
        rr = 21.5 if (k % 4) in (1, 2) else 15.5
        pts.append((27.5 + rr * math.sin(a), 27.5 - rr * math.cos(a)))
    hole = [(27.5 + 7 * math.sin(-2 * math.pi * k / 24), 27.5 - 7 * math.cos(-2 * math.pi * k / 24)) for k in range(24)]
    out["optionsIcon"] = [with_holes(pts, [hole])]
    # padlocks: a body with a keyhole and a shackle, closed or lifted open
    for name, lift, swing in (("lockClosedIcon", 0.0, 0.0), ("lockOpenIcon", 3.0, 1)):
        body = [(12, 25), (43, 25), (44, 48), (11.5, 48.5)]
        keyhole = [(27.5 + 3.4 * math.sin(-2 * math.pi * k / 16), 33.5 - 3.4 * math.cos(-2 * math.pi * k / 16))
                   for k in range(16)]
        slot = [(26.2, 36), (25.2, 43), (29.8, 43), (28.8, 36)]
        shackle_pts = [(17.5, 25), (17.2, 15), (21, 8), (27.5, 6.5), (34, 8), (37.6, 15), (37.5, 25 - 0)]
        if swing:
            # lifted and turned out: the right leg comes free of the body
            shackle_pts = [(17.5, 25), (17.4, 15), (21.5, 8.5), (28.5, 6.5), (35, 8.5), (38.5, 14), (39, 18.5)]
            shackle_pts = [(x, y - (lift if i > 0 else 0) * (i / 6)) for i, (x, y) in enumerate(shackle_pts)]
        shackle = brush(shackle_pts, 5.2, (0.0, 0.0))
        out[name] = [with_holes(body, [keyhole, slot]), shackle]

    docs = {}
    for name, paths in out.items():
        docs[name] = doc(55, 55, group(ICON, paths))

    # the three modes, in their own colours
    # artifact: a pink cross with four dots
    art = [brush([(27.5, 7), (27.8, 27.5), (27.5, 48)], 7.0, (0.35, 0.35)),
           brush([(7, 27.8), (27.5, 27.3), (48, 27.8)], 7.0, (0.35, 0.35))]
    art += [circle(27.5 + dx, 27.5 + dy, 4.4) for dx, dy in ((-11.5, -11.5), (11.5, -11.5), (11.5, 11.5), (-11.5, 11.5))]
    docs["artifactIcon"] = doc(55, 55, group(PINK, art))
    # mirror: a golden spoked wheel
    rim = [(27.5 + 20 * math.sin(2 * math.pi * k / 12), 27.5 - 20 * math.cos(2 * math.pi * k / 12)) for k in range(12)]
    wheel = [ring(rim, 5.0)]
    for k in range(8):
        a = 2 * math.pi * k / 8 + 0.2
        wheel.append(brush([(27.5 + 5 * math.sin(a), 27.5 - 5 * math.cos(a)),
                            (27.5 + 19 * math.sin(a), 27.5 - 19 * math.cos(a))], 3.4, (0.0, 0.0)))
    hub = [(27.5 + 6.5 * math.sin(2 * math.pi * k / 20), 27.5 - 6.5 * math.cos(2 * math.pi * k / 20)) for k in range(20)]
    hubhole = [(27.5 + 2.4 * math.sin(-2 * math.pi * k / 12), 27.5 - 2.4 * math.cos(-2 * math.pi * k / 12))
               for k in range(12)]
    wheel.append(with_holes(hub, [hubhole]))
    docs["mirrorIcon"] = doc(55, 55, group(GOLD, wheel))
    # rift: a blue spiky blob
    rb = random.Random(9)
    spikes = 11
    pts = []
    for k in range(spikes * 2):
        a = 2 * math.pi * k / (spikes * 2)
        if k % 2 == 0:
            rr = rb.uniform(19, 25)
            a += rb.uniform(-0.08, 0.08)
        else:
            rr = rb.uniform(10.5, 13.5)
        pts.append((27.5 + rr * math.sin(a), 27.5 - rr * math.cos(a)))
    blob = catmull(pts, 4, closed=True)
    # keep the spikes sharp: pull the smoothed points towards the polygon at the tips
    docs["riftIcon"] = doc(55, 55, group(BLUE, [poly_path(blob)]))
    return docs


# ------------------------------------------------------------ vines

def vine_stem(rnd, pts, w0, w1):
    return brush(pts, lambda t: w0 + (w1 - w0) * t, (0.0, 0.3))


def curl(x, y, heading, size, direction):
    """A tendril curl starting at (x, y) heading along `heading`."""
    pts = [(x, y)]
    a = heading
    steps = 28
    for s in range(steps):
        t = s / steps
        a += direction * (0.08 + 0.55 * t * t)
        ds = size / steps * (1.0 - 0.55 * t)
        x += math.sin(a) * ds * 1.0
        y -= math.cos(a) * ds * 1.0
        pts.append((x, y))
    return brush(pts, lambda t: 1.9 - 0.9 * t, (0.0, 0.2), smooth=False, steps=1)


def along(pts, frac):
    c = catmull(pts, 10)
    i = min(len(c) - 2, int(frac * (len(c) - 1)))
    (x0, y0), (x1, y1) = c[i], c[i + 1]
    return x0, y0, math.atan2(x1 - x0, -(y1 - y0))


def vine_piece(rnd, pts, w0, w1, leaves, curls):
    """A vine: stem plus leaves and curls at fractions along it."""
    paths = [vine_stem(rnd, pts, w0, w1)]
    for frac, side, size in leaves:
        x, y, h = along(pts, frac)
        paths.append(leaf(x, y, h + side * rnd.uniform(0.75, 1.05), size))
    for frac, side, size in curls:
        x, y, h = along(pts, frac)
        paths.append(curl(x, y, h + side * 0.6, size, side))
    return paths


def corner_paths(seed):
    """A corner ornament for the top-left corner of a 70 x 70 box: vines run
    along the top and the left edge from a knot at the corner."""
    rnd = random.Random(seed)
    paths = []
    # the knot: a small ring with a bud at its centre, sitting on the corner
    knot = [(13 + 7.5 * math.sin(2 * math.pi * k / 9 + 0.3) + rnd.uniform(-0.4, 0.4),
             13 - 7.5 * math.cos(2 * math.pi * k / 9 + 0.3) + rnd.uniform(-0.4, 0.4)) for k in range(9)]
    paths.append(ring(knot, 3.2))
    paths.append(circle(13, 13, 2.6))
    # top vine
    top = [(19, 9), (30, 6.5 + rnd.uniform(-1, 1)), (42, 9 + rnd.uniform(-1, 1)), (55, 6 + rnd.uniform(-1, 1)), (67, 8)]
    paths += vine_piece(rnd, top, 3.4, 1.2, [(0.25, -1, 9), (0.42, 1, 7.5), (0.62, -1, 8), (0.8, 1, 6)],
                        [(0.5, 1, 11), (0.97, 1, 9)])
    left = [(9, 19), (6.5 + rnd.uniform(-1, 1), 30), (9 + rnd.uniform(-1, 1), 42), (6 + rnd.uniform(-1, 1), 55), (8, 67)]
    paths += vine_piece(rnd, left, 3.4, 1.2, [(0.25, 1, 9), (0.42, -1, 7.5), (0.62, 1, 8), (0.8, -1, 6)],
                        [(0.5, -1, 11), (0.97, -1, 9)])
    # a diagonal sprig out of the knot, into the box
    diag = [(18, 18), (24, 23), (29, 30)]
    paths += vine_piece(rnd, diag, 2.4, 1.0, [(0.55, 1, 7), (0.55, -1, 7)], [(0.98, 1, 7)])
    return paths


def transform_path(d, fn):
    """Apply a point transform to a path of M/L/Z commands and plain pairs."""
    toks = d.split()
    out = []
    i = 0
    while i < len(toks):
        t = toks[i]
        if t[0] in "MLZ":
            cmd = t[0]
            rest = t[1:]
            out.append(cmd)
            if cmd == "Z":
                i += 1
                continue
            if rest:
                x = float(rest)
                y = float(toks[i + 1])
                i += 2
            else:
                x = float(toks[i + 1])
                y = float(toks[i + 2])
                i += 3
            nx, ny = fn(x, y)
            out[-1] = cmd + num(nx)
            out.append(num(ny))
        else:
            x = float(t)
            y = float(toks[i + 1])
            nx, ny = fn(x, y)
            out += [num(nx), num(ny)]
            i += 2
    return " ".join(out)


def transform_elem(p, fn):
    if p.startswith("<circle"):
        import re
        cx = float(re.search(r'cx="([-\d.]+)"', p).group(1))
        cy = float(re.search(r'cy="([-\d.]+)"', p).group(1))
        rr = float(re.search(r' r="([-\d.]+)"', p).group(1))
        nx, ny = fn(cx, cy)
        return circle(nx, ny, rr)
    return transform_path(p, fn)


def _extent(paths):
    xs, ys = [], []

    def grab(x, y):
        xs.append(x)
        ys.append(y)
        return x, y

    for p in paths:
        if p.startswith("<circle"):
            import re
            cx = float(re.search(r'cx="([-\d.]+)"', p).group(1))
            cy = float(re.search(r'cy="([-\d.]+)"', p).group(1))
            rr = float(re.search(r' r="([-\d.]+)"', p).group(1))
            xs += [cx - rr, cx + rr]
            ys += [cy - rr, cy + rr]
        else:
            transform_path(p, grab)
    return min(xs), min(ys), max(xs), max(ys)


def fit_inside(groups, vw, vh, margin=0.6):
    """Shrink the drawing about the box centre just enough that nothing
    (a leaf tip, a curl) reaches over the viewBox edge."""
    x0, y0, x1, y1 = _extent([p for g in groups for p in g])
    cx, cy = vw / 2, vh / 2
    k = 1.0
    for lo, hi, c, size in ((x0, x1, cx, vw), (y0, y1, cy, vh)):
        if lo < margin:
            k = min(k, (c - margin) / (c - lo))
        if hi > size - margin:
            k = min(k, (size - margin - c) / (hi - c))
    if k >= 1.0:
        return groups

    def fn(x, y):
        return cx + (x - cx) * k, cy + (y - cy) * k

    out = []
    for g in groups:
        out.append([transform_elem(p, fn) if not p.startswith("<circle") else _scale_circle(p, fn, k) for p in g])
    return out


def _scale_circle(p, fn, k):
    import re
    cx = float(re.search(r'cx="([-\d.]+)"', p).group(1))
    cy = float(re.search(r'cy="([-\d.]+)"', p).group(1))
    rr = float(re.search(r' r="([-\d.]+)"', p).group(1))
    nx, ny = fn(cx, cy)
    return circle(nx, ny, rr * k)


def corners():
    docs = {}
    flips = {
        "cornerTopLeft": (lambda x, y: (x, y), 11),
        "cornerTopRight": (lambda x, y: (70 - x, y), 12),
        "cornerBottomLeft": (lambda x, y: (x, 70 - y), 13),
        "cornerBottomRight": (lambda x, y: (70 - x, 70 - y), 14),
    }
    for name, (fn, seed) in flips.items():
        paths = fit_inside([[transform_elem(p, fn) for p in corner_paths(seed)]], 70, 70)[0]
        docs[name] = doc(70, 70, group(VINE, paths))
    return docs


def vines():
    docs = {}
    rnd = random.Random(31)
    # two crossing branches
    a = [(8, 90), (30, 68), (52, 50), (72, 30), (92, 12)]
    b = [(10, 14), (32, 30), (50, 52), (68, 70), (90, 88)]
    paths = vine_piece(rnd, a, 5.0, 1.6, [(0.18, 1, 14), (0.33, -1, 12), (0.62, 1, 12), (0.78, -1, 10), (0.9, 1, 8)],
                       [(0.45, 1, 16), (0.99, -1, 13)])
    paths += vine_piece(rnd, b, 4.6, 1.5, [(0.2, -1, 13), (0.36, 1, 12), (0.66, -1, 11), (0.82, 1, 9)],
                        [(0.55, -1, 15), (0.99, 1, 12)])
    docs["vineCross"] = doc(100, 100, group(VINE, fit_inside([paths], 100, 100)[0]))
    sprigs = [
        # a bending stem with leaves and a curl at its tip
        ([(20, 90), (34, 66), (44, 44), (60, 26), (78, 14)], 5.0, 1.5,
         [(0.2, 1, 15), (0.35, -1, 14), (0.55, 1, 13), (0.72, -1, 11)], [(0.98, 1, 15)]),
        # an upright sprig, leaves in pairs
        ([(50, 96), (48, 72), (52, 48), (49, 24), (52, 8)], 4.6, 1.4,
         [(0.2, 1, 15), (0.2, -1, 15), (0.45, 1, 13), (0.45, -1, 13), (0.7, 1, 10), (0.7, -1, 10)], [(0.97, 1, 11)]),
        # a drooping sprig
        ([(10, 20), (36, 16), (62, 26), (80, 46), (86, 74)], 4.8, 1.4,
         [(0.25, 1, 14), (0.42, -1, 12), (0.6, 1, 13), (0.8, -1, 10)], [(0.35, -1, 13), (0.99, -1, 12)]),
        # a short curly sprig
        ([(14, 80), (38, 70), (58, 52), (70, 32)], 4.6, 1.6,
         [(0.3, -1, 16), (0.5, 1, 14), (0.75, -1, 12)], [(0.6, -1, 18), (0.98, 1, 16)]),
    ]
    for k, (pts, w0, w1, lv, cl) in enumerate(sprigs, 1):
        paths = vine_piece(random.Random(40 + k), pts, w0, w1, lv, cl)
        docs["vineSprig%d" % k] = doc(100, 100, group(VINE, fit_inside([paths], 100, 100)[0]))
    return docs


# ------------------------------------------------------------ the plaque

def letters(cx, top, h, w):
    """T, O, L and M as brush strokes, stacked from `top`, each h high."""
    out = []
    gap = h * 0.28
    y = top
    sw = w * 0.17
    # T
    out.append(brush([(cx - w * 0.5, y + h * 0.06), (cx, y + h * 0.02), (cx + w * 0.5, y + h * 0.07)], sw, (0.2, 0.2)))
    out.append(brush([(cx + 0.5, y + h * 0.04), (cx - 0.5, y + h * 0.55), (cx + 0.3, y + h)], sw * 1.05, (0.0, 0.25)))
    y += h + gap
    # O
    oval = [(cx + w * 0.47 * math.sin(2 * math.pi * k / 14 + 0.15), y + h / 2 - h * 0.5 * math.cos(2 * math.pi * k / 14 + 0.15))
            for k in range(14)]
    out.append(ring(oval, sw, width_fn=lambda t: sw * (0.75 + 0.45 * abs(math.sin(2 * math.pi * t + 0.2)))))
    y += h + gap
    # L
    out.append(brush([(cx - w * 0.3, y), (cx - w * 0.32, y + h * 0.5), (cx - w * 0.28, y + h * 0.95)], sw * 1.05, (0.2, 0.0)))
    out.append(brush([(cx - w * 0.3, y + h * 0.96), (cx + w * 0.1, y + h * 0.94), (cx + w * 0.48, y + h * 0.9)], sw, (0.0, 0.3)))
    y += h + gap
    # M
    out.append(brush([(cx - w * 0.46, y + h), (cx - w * 0.44, y + h * 0.5), (cx - w * 0.42, y + h * 0.02)], sw, (0.25, 0.0)))
    out.append(brush([(cx - w * 0.42, y + h * 0.02), (cx - w * 0.1, y + h * 0.4), (cx, y + h * 0.62)], sw * 0.85, (0.0, 0.0),
                     smooth=False))
    out.append(brush([(cx, y + h * 0.62), (cx + w * 0.1, y + h * 0.4), (cx + w * 0.42, y + h * 0.02)], sw * 0.85, (0.0, 0.0),
                     smooth=False))
    out.append(brush([(cx + w * 0.42, y + h * 0.02), (cx + w * 0.44, y + h * 0.5), (cx + w * 0.47, y + h)], sw, (0.0, 0.25)))
    return out


def plaque():
    rnd = random.Random(77)
    body = []
    # the plate: a tall board with cut corners and a pointed arch on top
    plate = [(16, 40), (40, 22), (65, 12), (90, 22), (114, 40), (114, 338), (104, 348), (26, 348), (16, 338)]
    body.append(poly_path(plate))
    # a thin inner frame, cut as a ring
    fr = [(22, 42), (42, 28), (65, 19), (88, 28), (108, 42), (108, 335), (101, 342), (29, 342), (22, 335)]
    fr_in = [(25, 43.5), (43.5, 31), (65, 22.5), (86.5, 31), (105, 43.5), (105, 333.5), (99.5, 339), (30.5, 339),
             (25, 333.5)]
    frame = with_holes(fr, [fr_in])
    # vines climbing both sides from the foot and meeting over the arch
    vine_paths = []
    for sgn in (-1, 1):
        def X(v):
            return 65 + sgn * v
        stem = [(X(8), 356), (X(40), 352), (X(57), 330), (X(51), 290), (X(59), 250), (X(52), 205), (X(59), 160),
                (X(52), 118), (X(58), 78), (X(50), 44), (X(32), 18), (X(10), 5)]
        lv = []
        for k, fr_ in enumerate([0.08, 0.16, 0.24, 0.32, 0.4, 0.48, 0.56, 0.64, 0.72, 0.8, 0.88]):
            lv.append((fr_, (1 if k % 2 else -1) * sgn, rnd.uniform(10, 14)))
        cl = [(0.2, -sgn, 14), (0.45, sgn, 13), (0.68, -sgn, 13), (0.995, sgn, 10)]
        vine_paths += vine_piece(rnd, stem, 4.2, 1.8, lv, cl)
    glyphs = letters(65, 62, 52, 56)
    body, vine_paths, glyphs = fit_inside([body, [frame] + vine_paths, glyphs], 130, 360)
    body_svg = group(PLATE, body)
    frame_svg = group(VINE, vine_paths)
    letters_svg = group(LETTER, glyphs)
    return {"titlePlaque": doc(130, 360, body_svg + frame_svg + letters_svg)}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "svg")
    os.makedirs(out, exist_ok=True)
    docs = {}
    for part in (dial_glyphs, icons, corners, vines, plaque):
        docs.update(part())
    for name in sorted(docs):
        with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(docs[name])
    print("%d documents" % len(docs))


if __name__ == "__main__":
    main()
