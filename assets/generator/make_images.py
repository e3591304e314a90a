"""Writes the nine editor pictures into assets/images.

Usage: python3 make_images.py [output folder]  (default: ../images next to
this file). Deterministic: fixed seeds, integer hashes, no timestamps.
"""

import os
import sys

from background import make_background
from pngfile import write_grey_as_rgb, write_rgb
import visualizer


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)
    only = set(sys.argv[2:])

    def wanted(name):
        return not only or name in only

    for name, (w, h) in (("backgroundSmall", (792, 484)), ("backgroundMedium", (954, 583)),
                         ("backgroundLarge", (1080, 660))):
        if wanted(name):
            write_rgb(os.path.join(out, name + ".png"), w, h, make_background(w, h))
    for mode, fn in (("artifact", visualizer.make_artifact), ("mirror", visualizer.make_mirror),
                     ("rift", visualizer.make_rift)):
        if wanted(mode):
            bits, shade = fn()
            write_grey_as_rgb(os.path.join(out, mode + "Mask.png"), visualizer.W, visualizer.H,
                              [255 if b else 0 for b in bits])
            write_grey_as_rgb(os.path.join(out, mode + "Shade.png"), visualizer.W, visualizer.H, shade)


if __name__ == "__main__":
    main()
