"""The three visualizer picture pairs (mask and shade, 374 x 245).

How the editor uses them: a mask pixel brighter than 0.5 is lit; the shade's
brightness E is a threshold compared with the wet level, which runs from 0
(silence, or below -40 dB) to 1 (full scale) roughly evenly in decibels.

  Artifact: the pixel flips (lit <-> dark) while E < level.
  Mirror:   the pixel flips while E > level (so at rest it is inverted).
  Rift:     the pixel is dark while E > level (so it appears once the level
            reaches E).

E = 1 (pure white) keeps a pixel at the mask alone. Every picture reserves
white for the parts that must always read (crystal bodies, the arcade's
stone, the rift and the main stems) and gives the rest thresholds whose
histogram is flat over most of the range, so equal steps of level (about
equal steps in dB) light equal numbers of pixels: the picture wakes up
gradually instead of jumping at one level.
"""

import math
import random

from raster import Layer, catmull_rom, dilate, fbm, hash01, polyline_lengths, value_noise

W, H = 374, 245
SS = 3

# classes painted alongside the mask
KEEP = 0        # white shade: the mask alone
GROW = 1        # thresholds from a field


def equalize(items, gmin, gmax):
    """items: list of (field, index). Grey values gmin..gmax by rank, so the
    picture's pixels are spread evenly over the level range."""
    out = {}
    items = sorted(items)
    n = len(items)
    for r, (_, idx) in enumerate(items):
        out[idx] = int(round(gmin + (gmax - gmin) * (r / (n - 1) if n > 1 else 0)))
    return out


def _new_layers():
    mask = Layer(W, H, SS, 0)
    cls = Layer(W, H, SS, KEEP)
    fld = Layer(W, H, SS, 0.0)
    return mask, cls, fld


def _paint(layers, kind, *args, lit, grow=None, **kw):
    """Paint a shape into mask (lit or dark), class and field together.
    grow: None for a permanent shape, else the field value (or per-point
    values for strokes) of a shape that appears with the level."""
    mask, cls, fld = layers
    getattr(mask, kind)(*args, 1 if lit else 0, **kw)
    if grow is None:
        getattr(cls, kind)(*args, KEEP, **kw)
    else:
        getattr(cls, kind)(*args, GROW, **kw)
        if isinstance(grow, list):
            kw = dict(kw)
            kw["values"] = grow
            getattr(fld, kind)(*args, 0.0, **kw)
        else:
            getattr(fld, kind)(*args, grow, **kw)


# ---------------------------------------------------------------- Artifact

def _crystal_geometry(bx, by, angle_deg, length, width):
    a = math.radians(angle_deg)
    u = (math.sin(a), -math.cos(a))
    n = (math.cos(a), math.sin(a))
    tip = width * 0.85

    def P(s, t):
        return (bx + u[0] * s + n[0] * t, by + u[1] * s + n[1] * t)

    g = {
        "baseL": P(0, -width * 0.42), "baseR": P(0, width * 0.42), "baseM": P(0, width * 0.06),
        "shL": P(length - tip, -width * 0.5), "shR": P(length - tip, width * 0.5),
        "M": P(length - tip * 0.8, width * 0.1), "apex": P(length, width * 0.06),
        "u": u, "n": n, "P": P, "len": length, "w": width, "tip": tip,
    }
    g["outline"] = [g["baseL"], g["shL"], g["apex"], g["shR"], g["baseR"]]
    return g


ARTIFACT_CRYSTALS = [
    # base x, base y, angle from upright (deg), length, width, charge delay
    (226, 226, -17, 150, 22, 0.10),   # back row first
    (244, 225, 15, 158, 24, 0.12),
    (214, 232, -57, 98, 22, 0.18),
    (262, 232, 54, 108, 24, 0.16),
    (222, 228, -33, 128, 28, 0.06),
    (248, 228, 29, 138, 30, 0.04),
    (234, 226, -3, 178, 36, 0.00),    # the central one
    (200, 238, -43, 62, 16, 0.22),
    (270, 238, 41, 66, 16, 0.24),
    (238, 240, 7, 72, 18, 0.20),
    (330, 238, 21, 48, 14, 0.30),     # a small group to the right
    (320, 240, -14, 36, 11, 0.34),
    (345, 241, 48, 28, 10, 0.36),
    (150, 241, -26, 40, 12, 0.32),    # and one to the left
    (162, 242, 12, 26, 9, 0.38),
]


def make_artifact():
    layers = _new_layers()
    mask = layers[0]
    crystals = []
    for bx, by, ang, ln, wd, delay in ARTIFACT_CRYSTALS:
        g = _crystal_geometry(bx, by, ang, ln, wd)
        crystals.append(g)
        P, u, n = g["P"], g["u"], g["n"]
        # body: lit, with a dark outline that separates it from the crystals behind
        _paint(layers, "fill_polygon", g["outline"], lit=True)
        # the shaded face: axis-parallel hatching that fills in (charges) from the
        # base upwards as the level rises
        face_w = wd * 0.5
        k = 0
        t = wd * 0.06 + 2.6
        while t < face_w - 1.2:
            k += 1
            s_end = ln - g["tip"] * (0.2 + 0.8 * (t - wd * 0.06) / (face_w - wd * 0.06)) - 1.5
            pts = [P(s, t) for s in [i * 2.0 for i in range(int(s_end / 2.0) + 1)]]
            if len(pts) >= 2:
                vals = [0.78 * (i * 2.0) / ln + delay for i in range(len(pts))]
                _paint(layers, "stroke", pts, 1.5, lit=False, grow=vals, round_joints=False)
            t += 4.0
        # edges and the ridge
        ring = g["outline"] + [g["outline"][0]]
        _paint(layers, "stroke", ring, 3.2, lit=False)
        _paint(layers, "stroke", [g["baseM"], g["M"], g["apex"]], 1.7, lit=False)
        _paint(layers, "stroke", [g["shL"], g["M"], g["shR"]], 1.5, lit=False)

    # the ground the cluster grows from: a lit mound with a little hatching
    rnd = random.Random(7)
    top = []
    for i in range(0, 31):
        x = 118 + i * 8
        y = 231 - 9 * math.exp(-((x - 236) / 62.0) ** 2) + rnd.uniform(-2.2, 2.2)
        top.append((x, y))
    mound = top + [(366, 250), (110, 250)]
    _paint(layers, "fill_polygon", mound, lit=True)
    _paint(layers, "stroke", top, 3.0, lit=False)
    for i in range(26):
        x0 = rnd.uniform(130, 340)
        y0 = rnd.uniform(236, 244)
        ln = rnd.uniform(5, 14)
        _paint(layers, "stroke", [(x0, y0), (x0 + ln, y0 + rnd.uniform(-0.8, 0.8))], 1.4, lit=False)

    # sparkles near the tips
    for (sx, sy, r) in [(214, 36, 7), (300, 70, 5), (150, 118, 5), (264, 18, 4), (330, 160, 4), (120, 190, 4),
                        (182, 62, 3)]:
        star = []
        for i in range(8):
            a = i * math.pi / 4
            rr = r if i % 2 == 0 else r * 0.28
            star.append((sx + rr * math.sin(a), sy - rr * math.cos(a)))
        _paint(layers, "fill_polygon", star, lit=True)

    bits = mask.downsample_majority()
    cls = layers[1].downsample_centre()
    fld = layers[2].downsample_centre()

    # the aura: dark background pixels light up around the crystals, first
    # hugging them, then as beams out of the tips, with a sparkling front
    near = dilate(bits, W, H, 1.6)
    segs = []
    for g in crystals:
        base = g["P"](0, 0)
        apex = g["apex"]
        segs.append((base, apex, g["w"] * 0.5, g["u"]))
    halo = []
    for y in range(H):
        for x in range(W):
            i = y * W + x
            if cls[i] != KEEP or bits[i] or near[i]:
                continue
            best = 1e9
            for (ax, ay), (qx, qy), hw, u in segs:
                dx, dy = qx - ax, qy - ay
                L2 = dx * dx + dy * dy
                t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / L2))
                px, py = ax + dx * t, ay + dy * t
                d = math.hypot(x - px, y - py) - hw * (1.0 - 0.8 * t)
                # beams: beyond the tip, distance across the axis counts
                # more than distance along it
                along = (x - qx) * u[0] + (y - qy) * u[1]
                if along > 0:
                    across = abs((x - qx) * -u[1] + (y - qy) * u[0])
                    d = min(d, across * 3.2 + along * 0.45)
                best = min(best, d)
            # a halftone screen: the front of the aura breaks into dots that
            # shrink outwards, like an engraved glow
            xr = (x + y) * 0.70710678
            yr = (x - y) * 0.70710678
            screen = 0.5 + 0.25 * (math.cos(2 * math.pi * xr / 4.6) + math.cos(2 * math.pi * yr / 4.6))
            f = best + 38.0 * screen + 10.0 * (value_noise(x / 6.0, y / 6.0, 11) - 0.5)
            if f < 112:
                halo.append((f, i))

    charge = [(fld[i], i) for i in range(W * H) if cls[i] == GROW]
    shade = [255] * (W * H)
    for i, v in equalize(charge, 5, 140).items():
        shade[i] = v
    for i, v in equalize(halo, 14, 250).items():
        shade[i] = v
    return bits, shade


# ------------------------------------------------------------------ Mirror

WATER = 150


def make_mirror():
    layers = _new_layers()
    mask = layers[0]
    rnd = random.Random(21)

    # stars and a crescent moon in the sky
    for i in range(38):
        x = rnd.uniform(40, 372)
        y = rnd.uniform(2, 20)
        r = rnd.choice([0.9, 0.9, 1.1, 1.4])
        _paint(layers, "fill_circle", x, y, r, lit=True)
    _paint(layers, "fill_circle", 322, 12, 9.5, lit=True)
    _paint(layers, "fill_circle", 326.5, 9.5, 8.6, lit=False)

    pitch = 62.0
    colw = 13.0
    beam_top, beam_bot = 40, 54
    spring, floor = 92, 140
    # balustrade on the roof
    _paint(layers, "fill_polygon", [(-5, 24), (380, 24), (380, 27), (-5, 27)], lit=True)
    x = -2.0
    while x < 378:
        _paint(layers, "fill_polygon", [(x, 27), (x + 3.4, 27), (x + 2.6, 33), (x + 3.6, 40), (x - 0.2, 40),
                                        (x + 0.8, 33)], lit=True)
        x += 8.0
    # entablature and the stone wall with its openings
    _paint(layers, "fill_polygon", [(-5, beam_top), (380, beam_top), (380, floor + 10), (-5, floor + 10)], lit=True)
    _paint(layers, "stroke", [(-5, beam_top + 4), (380, beam_top + 4)], 1.5, lit=False)
    _paint(layers, "stroke", [(-5, beam_bot), (380, beam_bot)], 2.0, lit=False)
    # masonry: courses with staggered joints
    for k in range(8):
        y = beam_bot + 7 + k * 7
        if y > floor:
            break
        _paint(layers, "stroke", [(-5, y), (380, y)], 1.3, lit=False)
        jx = -4.0 + (7.0 if k % 2 else 0.0)
        while jx < 380:
            _paint(layers, "fill_polygon", [(jx, y - 7), (jx + 1.3, y - 7), (jx + 1.3, y), (jx, y)], lit=False)
            jx += 14.0

    centres = [20 + pitch * k for k in range(7)]
    openings = []
    for k in range(6):
        left = centres[k] + colw / 2
        right = centres[k + 1] - colw / 2
        cx = (left + right) / 2
        r = (right - left) / 2
        # archivolt: a dark band around the opening with radial joints
        arch = [(left - 5, floor)] + [(cx - (r + 5) * math.cos(a), spring - (r + 5) * math.sin(a))
                                      for a in [math.pi * i / 24 for i in range(25)]] + [(right + 5, floor)]
        _paint(layers, "fill_polygon", arch, lit=False)
        inner = [(left - 2.2, floor)] + [(cx - (r + 2.2) * math.cos(a), spring - (r + 2.2) * math.sin(a))
                                         for a in [math.pi * i / 24 for i in range(25)]] + [(right + 2.2, floor)]
        _paint(layers, "fill_polygon", inner, lit=True)
        for j in range(1, 9):
            a = math.pi * j / 9
            _paint(layers, "stroke", [(cx - (r + 0.2) * math.cos(a), spring - (r + 0.2) * math.sin(a)),
                                      (cx - (r + 2.4) * math.cos(a), spring - (r + 2.4) * math.sin(a))], 1.3,
                   lit=False)
        # the opening: lit, but it lights only when the level rises, from
        # the floor upwards, the middle arches first
        op = [(left, floor)] + [(cx - r * math.cos(a), spring - r * math.sin(a))
                                for a in [math.pi * i / 24 for i in range(25)]] + [(right, floor)]
        openings.append((op, left, right, spring - r, floor, k))
        _paint(layers, "fill_polygon", op, lit=False)
    # columns: capitals and fluting
    for c in centres:
        _paint(layers, "fill_polygon", [(c - colw / 2 - 3, spring - 3), (c + colw / 2 + 3, spring - 3),
                                        (c + colw / 2 + 3, spring + 1), (c - colw / 2 - 3, spring + 1)], lit=True)
        _paint(layers, "stroke", [(c - colw / 2 - 3, spring + 2.2), (c + colw / 2 + 3, spring + 2.2)], 1.4, lit=False)
        for fx in (-2.8, 0.0, 2.8):
            _paint(layers, "stroke", [(c + fx, spring + 6), (c + fx, floor - 3)], 1.2, lit=False)
    # the ledge the arcade stands on, at the water line
    _paint(layers, "fill_polygon", [(-5, floor), (380, floor), (380, WATER), (-5, WATER)], lit=True)
    _paint(layers, "stroke", [(-5, floor + 1.2), (380, floor + 1.2)], 1.6, lit=False)
    _paint(layers, "stroke", [(-5, WATER - 0.6), (380, WATER - 0.6)], 1.2, lit=False)

    bits = mask.downsample_majority()
    cls = layers[1].downsample_centre()

    # openings: a separate pass for their field (bottom up, middle first)
    glow = []
    op_layer = Layer(W, H, 1, -1)
    for op, left, right, top, bot, k in openings:
        op_layer.fill_polygon(op, k)
    opk = op_layer.downsample_centre()
    for y in range(H):
        for x in range(W):
            i = y * W + x
            k = opk[i]
            if k is None or k < 0:
                continue
            _, left, right, top, bot, _ = openings[k]
            # inset from the stone so the opening keeps a dark rim
            dl = min(x - left, right - x)
            if dl < 2.0 or y > bot - 2.0:
                continue
            h = (bot - y) / (bot - top)
            f = 0.72 * h + 0.12 * abs(k - 2.5) / 2.5 + 0.22 * (value_noise(x / 3.0, y / 3.0, 31) - 0.5) \
                + 0.08 * (hash01(x, y, 32) - 0.5)
            bits[i] = 1
            glow.append((f, i))

    # the water: the arcade as it looks at rest, reflected with ripples and
    # stored inverted, because at rest this mode shows the mask inverted
    rest = [bits[i] if cls[i] == KEEP else 0 for i in range(W * H)]
    for _, i in glow:
        rest[i] = 0
    water = []
    for y in range(WATER, H):
        k = y - WATER
        for x in range(W):
            i = y * W + x
            amp = 0.5 + 0.035 * k
            xs = x + amp * math.sin(0.2 * k + 0.015 * x) + 0.4 * amp * math.sin(0.11 * k - 0.03 * x + 1.3)
            ys = WATER - 1 - int(k * 1.08)
            xi = int(round(xs))
            src = rest[ys * W + xi] if 0 <= xi < W and 0 <= ys < H else 0
            # the reflection breaks up a little with depth
            if src and hash01(x, y, 41) < 0.8 * (k / (H - WATER)) ** 1.8:
                src = 0
            bits[i] = 0 if src else 1
            f = k / (H - WATER) + 0.10 * math.sin(0.55 * k + 0.06 * x + 2.0 * math.sin(0.013 * x)) \
                + 0.12 * (value_noise(x / 6.0, y / 2.0, 43) - 0.5) + 0.05 * (hash01(x, y, 44) - 0.5)
            water.append((f, i))
    # glints: short dashes on the water (lit at rest)
    for j in range(70):
        y = WATER + 3 + int((H - WATER - 5) * (rnd.random() ** 1.4))
        x0 = rnd.uniform(60, 370)
        ln = rnd.uniform(4, 16) * (1.0 - 0.5 * (y - WATER) / (H - WATER))
        for x in range(int(x0), min(W, int(x0 + ln))):
            bits[y * W + x] = 0

    shade = [255] * (W * H)
    for i, v in equalize(glow, 5, 200).items():
        shade[i] = v
    for i, v in equalize(water, 5, 250).items():
        shade[i] = v
    return bits, shade


# -------------------------------------------------------------------- Rift

def _spiral(x, y, heading, length, curl, turns_dir, steps=60):
    """A tendril: starts along `heading` and winds tighter towards its end."""
    pts = [(x, y)]
    a = heading
    ds = length / steps
    for s in range(steps):
        t = s / steps
        a += turns_dir * curl * (0.15 + 3.2 * t ** 2.2) * ds / 10.0
        x += math.sin(a) * ds
        y -= math.cos(a) * ds
        pts.append((x, y))
    return pts


def make_rift():
    mask = Layer(W, H, SS, 0)
    cls = Layer(W, H, SS, KEEP)
    fld = Layer(W, H, SS, 9.0)
    layers = (mask, cls, fld)
    rnd = random.Random(5)
    permanent = []

    def paint(kind, *args, lit, grow=None, **kw):
        _paint(layers, kind, *args, lit=lit, grow=grow, **kw)
        if grow is None:
            permanent.append((kind, args, lit, kw))

    # the rift: a jagged fissure, lit, with a dark seam; always shown
    centre = [(118, 252), (150, 214), (176, 196), (198, 160), (232, 138), (246, 104), (278, 78), (296, 44),
              (318, 20), (336, -8)]
    line = catmull_rom(centre, 6)
    lipL, lipR, seam, halves = [], [], [], []
    for j, (x, y) in enumerate(line):
        if j + 1 < len(line):
            dx, dy = line[j + 1][0] - x, line[j + 1][1] - y
        else:
            dx, dy = x - line[j - 1][0], y - line[j - 1][1]
        ln = math.hypot(dx, dy)
        nx, ny = -dy / ln, dx / ln
        half = 3.0 + 4.0 * math.sin(j * 0.23) ** 2 + rnd.uniform(0, 2.0)
        lipL.append((x + nx * (half + rnd.uniform(-1.2, 1.2)), y + ny * (half + rnd.uniform(-1.2, 1.2))))
        lipR.append((x - nx * (half + rnd.uniform(-1.2, 1.2)), y - ny * (half + rnd.uniform(-1.2, 1.2))))
        off = rnd.uniform(-0.35, 0.35) * half
        seam.append((x + nx * off, y + ny * off))
        halves.append(half)
    paint("fill_polygon", lipL + list(reversed(lipR)), lit=True)
    # the seam never cuts the fissure through: it stays narrower than the gap
    paint("stroke", seam, [min(1.6 + 1.8 * abs(math.sin(j * 0.41)), 0.75 * halves[j]) for j in range(len(seam))],
           lit=False)

    def vine(pts, w0, w1, t0, t1, permanent_until=0.0):
        """A stem or tendril from field t0 at its root to t1 at its tip; the
        part before `permanent_until` (a fraction of its length) is always shown."""
        acc = polyline_lengths(pts)
        total = acc[-1]
        widths = [w0 + (w1 - w0) * (a / total) for a in acc]
        vals = [t0 + (t1 - t0) * (a / total) for a in acc]
        cut = 0
        while cut < len(pts) - 1 and acc[cut] / total < permanent_until:
            cut += 1
        if cut > 0:
            paint("stroke", pts[:cut + 1], widths[:cut + 1], lit=True)
        if cut < len(pts) - 1:
            paint("stroke", pts[cut:], widths[cut:], lit=True, grow=vals[cut:])
        return pts, acc, vals, cut

    def leaf(x, y, heading, size, t):
        c, s = math.sin(heading), -math.cos(heading)
        half = []
        for i in range(17):
            a = math.pi * i / 16
            half.append((size * (1 - math.cos(a)) / 2, size * 0.38 * math.sin(a) ** 1.2 * (1.0 - 0.25 * i / 16)))
        shape = half + [(al, -ac) for al, ac in reversed(half[1:-1])]
        pts = [(x + al * c - ac * s, y + al * s + ac * c) for al, ac in shape]
        paint("fill_polygon", pts, lit=True, grow=t)
        paint("stroke", [(x + size * 0.12 * c, y + size * 0.12 * s), (x + size * 0.78 * c, y + size * 0.78 * s)],
               1.3, lit=False, grow=t)

    def heading_at(pts, j):
        j = min(j, len(pts) - 2)
        return math.atan2(pts[j + 1][0] - pts[j][0], -(pts[j + 1][1] - pts[j][1]))

    def leaf_on(parent, frac, side, size):
        pts, acc, vals, cut = parent
        j = min(len(pts) - 2, int(frac * (len(pts) - 1)))
        t = None if j < cut else vals[j] + 0.015
        x, y = pts[j]
        hd = heading_at(pts, j) + side * 1.05
        if t is None:
            # a leaf on a permanent stem is permanent too
            c, s = math.sin(hd), -math.cos(hd)
            half = []
            for i in range(17):
                a = math.pi * i / 16
                half.append((size * (1 - math.cos(a)) / 2, size * 0.38 * math.sin(a) ** 1.2 * (1.0 - 0.25 * i / 16)))
            shape = half + [(al, -ac) for al, ac in reversed(half[1:-1])]
            paint("fill_polygon", [(x + al * c - ac * s, y + al * s + ac * c) for al, ac in shape], lit=True)
            paint("stroke", [(x + size * 0.12 * c, y + size * 0.12 * s),
                                      (x + size * 0.78 * c, y + size * 0.78 * s)], 1.3, lit=False)
        else:
            leaf(x, y, hd, size, t)

    def branch_off(parent, frac, side, length, curl, w0, t_span):
        pts, acc, vals, cut = parent
        j = min(len(pts) - 2, int(frac * (len(pts) - 1)))
        x, y = pts[j]
        heading = heading_at(pts, j) + side * rnd.uniform(0.5, 0.9)
        t0 = vals[j]
        sp = _spiral(x, y, heading, length, curl, side)
        v = vine(sp, w0, 1.2, t0, t0 + t_span)
        for q in (0.22, 0.45, 0.68):
            leaf_on(v, q, -side if q != 0.45 else side, rnd.uniform(8, 13))
        return v

    # main stems: rooted at the right edge, at the top and in the fissure
    stems = [
        (catmull_rom([(382, 238), (352, 220), (334, 192), (342, 158), (322, 124), (332, 92), (316, 58), (326, 30)], 10),
         6.0, 2.0, 0.0, 0.55, 0.5),
        (catmull_rom([(104, -8), (110, 22), (132, 42), (136, 72), (160, 92), (164, 124), (150, 150)], 10),
         5.2, 2.0, 0.0, 0.5, 0.45),
        (catmull_rom([(204, 166), (224, 186), (250, 192), (274, 214), (306, 218), (326, 240)], 10),
         4.8, 1.8, 0.04, 0.5, 0.35),
        (catmull_rom([(300, 66), (270, 58), (250, 30), (218, 22), (196, 6)], 10),
         4.0, 1.8, 0.06, 0.5, 0.3),
    ]
    made = [vine(p, w0, w1, t0, t1, keep) for p, w0, w1, t0, t1, keep in stems]
    s1, s2, s3, s4 = made
    for parent, frac, side, ln, curl in [(s1, 0.3, -1, 78, 1.2), (s1, 0.5, 1, 60, 1.5), (s1, 0.68, -1, 56, 1.6),
                                         (s1, 0.84, 1, 44, 1.8), (s1, 0.99, -1, 38, 2.0),
                                         (s2, 0.3, 1, 66, 1.3), (s2, 0.55, -1, 54, 1.6), (s2, 0.75, 1, 50, 1.7),
                                         (s2, 0.99, -1, 40, 2.0),
                                         (s3, 0.45, -1, 46, 1.7), (s3, 0.7, 1, 40, 1.9), (s3, 0.99, -1, 32, 2.2),
                                         (s4, 0.5, 1, 44, 1.7), (s4, 0.99, -1, 36, 2.1)]:
        branch_off(parent, frac, side, ln, curl, 2.6, 0.42)
    for parent, fr, side, size in [(s1, 0.12, 1, 13), (s1, 0.22, -1, 12), (s1, 0.36, 1, 12), (s2, 0.15, -1, 12),
                                   (s2, 0.28, 1, 11), (s3, 0.18, 1, 11), (s4, 0.18, -1, 10), (s1, 0.6, -1, 11),
                                   (s2, 0.65, 1, 11), (s3, 0.6, 1, 10)]:
        leaf_on(parent, fr, side, size)

    # bubbles rising out of the fissure, lower ones first
    for j in range(46):
        t = j / 45.0
        by = 222 - 214 * t + rnd.uniform(-7, 7)
        bx = 196 - 40 * t + 34 * math.sin(6.0 * t + 0.5) + rnd.uniform(-26, 26)
        r = 2.4 + 13.0 * rnd.random() ** 3.0
        tt = 0.03 + 0.92 * t + rnd.uniform(-0.04, 0.04)
        if r > 4.2:
            rw = max(1.7, r * 0.13)
            paint("fill_ring", bx, by, r, r - rw, lit=True, grow=tt)
            # a crescent of light inside the rim
            arc = [(bx + (r - rw - 1.6) * math.cos(a), by + (r - rw - 1.6) * math.sin(a))
                   for a in [math.pi * (1.05 + 0.45 * i / 8) for i in range(9)]]
            paint("stroke", arc, max(1.3, r * 0.1), lit=True, grow=tt)
        else:
            paint("fill_circle", bx, by, r * 0.75, lit=True, grow=tt)

    # what is always shown stays whole: nothing that grows later may cut it
    for kind, args, lit, kw in permanent:
        _paint(layers, kind, *args, lit=lit, **kw)

    bits = mask.downsample_majority()
    grow = cls.downsample_any(GROW)
    f = fld.downsample_min()
    items = [(f[i] + 0.01 * hash01(i, 0, 51), i) for i in range(W * H) if grow[i] and bits[i]]
    eq = equalize(items, 6, 250)
    shade = [255] * (W * H)
    for i, v in eq.items():
        shade[i] = v
    # beside a growing shape, copy its threshold one pixel out, so the
    # editor's downscaling does not mix white into its edge
    near = [0] * (W * H)
    for y in range(H):
        for x in range(W):
            i = y * W + x
            if shade[i] != 255 or bits[i]:
                continue
            best = 255
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                xx, yy = x + dx, y + dy
                if 0 <= xx < W and 0 <= yy < H:
                    j = yy * W + xx
                    if bits[j] and shade[j] != 255:
                        best = min(best, shade[j])
            near[i] = best
    for i in range(W * H):
        if near[i] and near[i] != 255:
            shade[i] = near[i]
    return bits, shade
