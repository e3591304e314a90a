"""Shows how the visualizer will animate a mode's picture pair.

Usage: python3 preview_visualizer.py <mode> [levels] [output.png]
  mode:   artifact, mirror or rift
  levels: comma-separated wet levels (default -96,0.1,0.3,0.5,0.7,1)

Applies the editor's rule for the mode to the pictures in ../images at each
level, inside the visualizer's frame (the area left of the frame's diagonal
and its curved side is greyed out, as the editor clips it), and writes one
sheet, two states per row. Lit pixels use the editor's lit colour.
"""

import os
import sys

from pngfile import read_rgb, write_rgb

LIT = (0xA1, 0x9D, 0x9D)
UNLIT = (26, 22, 28)
HIDDEN = (48, 44, 52)

# the frame at 900 x 550; the pictures map onto the area from (574.1006, 14)
# with 374 / 312 pixels per unit
CENTRE = (451.72, 232.71)
ORBIT = 208.40
SCALE = 374.0 / (886.0 - 574.1006)


def visible(px, py):
    x = 574.1006 + px / SCALE
    y = 14.0 + py / SCALE
    if y < 64.03:
        return x >= 610.40 + (574.10 - 610.40) * (y - 14.0) / (64.03 - 14.0)
    return (x - CENTRE[0]) ** 2 + (y - CENTRE[1]) ** 2 >= ORBIT * ORBIT


def state(mode, mask_lit, e, level):
    lit = mask_lit
    if e != 1.0:
        if mode == "artifact" and e < level:
            lit = not lit
        elif mode == "mirror" and e > level:
            lit = not lit
        elif mode == "rift" and e > level:
            lit = False
    return lit


def main():
    mode = sys.argv[1]
    levels = [float(v) for v in (sys.argv[2] if len(sys.argv) > 2 else "-96,0.1,0.3,0.5,0.7,1").split(",")]
    out = sys.argv[3] if len(sys.argv) > 3 else "%sPreview.png" % mode
    images = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "images")
    w, h, mask = read_rgb(os.path.join(images, mode + "Mask.png"))
    _, _, shade = read_rgb(os.path.join(images, mode + "Shade.png"))
    pad, cols = 6, 2
    rows = (len(levels) + cols - 1) // cols
    sw, sh = cols * (w + pad) + pad, rows * (h + pad) + pad
    px = bytearray(bytes((60, 60, 60)) * (sw * sh))
    for n, level in enumerate(levels):
        ox = pad + (n % cols) * (w + pad)
        oy = pad + (n // cols) * (h + pad)
        for y in range(h):
            for x in range(w):
                i = y * w + x
                if not visible(x, y):
                    colour = HIDDEN
                else:
                    colour = LIT if state(mode, mask[3 * i] > 127, shade[3 * i] / 255.0, level) else UNLIT
                j = ((oy + y) * sw + ox + x) * 3
                px[j:j + 3] = bytes(colour)
    write_rgb(out, sw, sh, px)


if __name__ == "__main__":
    main()
