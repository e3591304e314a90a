"""The editor's background: dark slate-like paper with a fine grain.

Everything that depends on the layout (the vignette, the faint light behind
the central dial) is placed in coordinates relative to the window, so the
three sizes show the same picture; the grain and the fibres are per pixel,
so each size stays equally fine.
"""

import math
import random

from raster import fbm, hash01

# the centre of the large dial, as a fraction of the window
DIAL_U, DIAL_V = 451.72 / 900.0, 232.71 / 550.0

BASE = (31.0, 27.0, 33.0)        # a touch lighter than the knobs' ground colour


def _coarse_field(cols, rows, fn):
    return [[fn(c / (cols - 1), r / (rows - 1)) for c in range(cols)] for r in range(rows)]


def _sample(field, u, v):
    rows, cols = len(field), len(field[0])
    x = u * (cols - 1)
    y = v * (rows - 1)
    xi = min(int(x), cols - 2)
    yi = min(int(y), rows - 2)
    fx, fy = x - xi, y - yi
    a, b = field[yi][xi], field[yi][xi + 1]
    c, d = field[yi + 1][xi], field[yi + 1][xi + 1]
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy


def make_background(width, height):
    aspect = width / height
    # slow tonal variation (clouds in the slate) and a warm/cool drift,
    # computed on a coarse grid in window-relative coordinates
    cw, ch = 181, 111
    tone = _coarse_field(cw, ch, lambda u, v: fbm(u * 5.0 * aspect / 1.636, v * 5.0, 3, 5) - 0.5)
    mottle = _coarse_field(cw, ch, lambda u, v: fbm(u * 26.0 * aspect / 1.636, v * 26.0, 9, 3) - 0.5)
    warm = _coarse_field(cw, ch, lambda u, v: fbm(u * 2.2 * aspect / 1.636 + 7.0, v * 2.2, 17, 2) - 0.5)

    # fibres: short faint strands, lighter and darker, scattered over the sheet
    fib = [0.0] * (width * height)
    rnd = random.Random(1303)
    count = int(width * height / 230)
    for _ in range(count):
        x = rnd.uniform(0, width)
        y = rnd.uniform(0, height)
        a = rnd.uniform(0, math.pi)
        bend = rnd.uniform(-0.06, 0.06)
        ln = rnd.uniform(5, 26)
        amp = rnd.uniform(1.3, 4.0) * (1 if rnd.random() < 0.62 else -0.8)
        s = 0.0
        while s < ln:
            xi, yi = int(x), int(y)
            if 0 <= xi < width and 0 <= yi < height:
                taper = math.sin(math.pi * s / ln)
                fib[yi * width + xi] += amp * taper * 0.5
            x += math.cos(a) * 0.5
            y += math.sin(a) * 0.5
            a += bend * 0.5
            s += 0.5

    px = bytearray(width * height * 3)
    for y in range(height):
        v = y / (height - 1)
        for x in range(width):
            u = x / (width - 1)
            i = y * width + x
            # vignette: the edges fall off to about two thirds, softly
            ex = (u - 0.5) * 2.0
            ey = (v - 0.5) * 2.0
            vig = 1.0 - 0.30 * min(1.0, (ex * ex * 0.8 + ey * ey) ** 1.5 / 1.8)
            # faint light behind the central dial
            dx = (u - DIAL_U) * aspect
            dy = v - DIAL_V
            glow = 0.10 * math.exp(-(dx * dx + dy * dy) / 0.09)
            t = _sample(tone, u, v)
            m = _sample(mottle, u, v)
            wv = _sample(warm, u, v)
            lum = vig * (1.0 + glow + 0.24 * t + 0.10 * m)
            # grain: triangular noise of a couple of levels, the same in all channels
            g = (hash01(x, y, 71) + hash01(x, y, 72) - 1.0) * 2.6 + fib[i]
            r = BASE[0] * lum + g + 2.4 * wv
            gg = BASE[1] * lum + g + 0.4 * wv
            b = BASE[2] * lum + g - 1.8 * wv
            px[3 * i] = max(0, min(255, int(round(r))))
            px[3 * i + 1] = max(0, min(255, int(round(gg))))
            px[3 * i + 2] = max(0, min(255, int(round(b))))
    return px
