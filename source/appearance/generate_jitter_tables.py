#!/usr/bin/env python3
"""Writes JitterTables.h: the fixed integer lists that give the hand-drawn look its irregularity.

Each list holds its range spread evenly (every part of the range equally often), put in an order
that a small generator of our own derives from the list's name. So the tables never change between
runs or machines, and adding a list leaves the others as they are. Run it from this folder after
changing the table below:

    python3 generate_jitter_tables.py > JitterTables.h
"""

# name, length, lowest, highest, what reads it
TABLES = [
    ("knob1Disc", 24, -99, 99, "knob design 1: its base disc"),
    ("knob1Triangles", 300, -100, 99, "knob design 1: the five nested triangles"),
    ("knob2Sketch", 500, -25, 24, "knob design 2: the resampled value rings"),
    ("knob3Disc", 24, -99, 99, "knob design 3: its base disc"),
    ("knob3Bands", 224, -99, 99, "knob design 3: the seven concentric outlines, 32 entries each"),
    ("knob4Disc1", 15, -99, 99, "knob design 4: the disc, ringVariant 1"),
    ("knob4Disc2", 15, -99, 99, "knob design 4: the disc, ringVariant 2"),
    ("knob4Disc3", 15, -99, 99, "knob design 4: the disc, ringVariant 3"),
    ("knob4Disc4", 15, -99, 99, "knob design 4: the disc, any other ringVariant"),
    ("knob4Ring", 120, -99, 99, "knob design 4: the inner ring"),
    ("knob4Hub", 11, -99, 99, "knob design 4: the hub"),
    ("knob5Disc", 30, -99, 99, "knob design 5: its 30-point disc"),
    ("knob5Star", 31, -99, 99, "knob design 5: the central star's corners"),
    ("knob6Disc", 30, -99, 99, "knob design 6: its 30-point disc"),
    ("knob6Star", 31, -99, 99, "knob design 6: the central star's corners"),
    ("knob7Disc", 24, -99, 99, "knob design 7: the first outline of its base disc"),
    ("knob7Rim", 50, -99, 99, "knob design 7: the second outline, up to 50 points"),
    ("knob7Hub", 11, -99, 99, "knob design 7: the hub"),
    ("knob8Disc", 24, -99, 99, "knob design 8: its single base outline"),
    ("knob8Hub", 11, -99, 99, "knob design 8: the hub"),
    ("knob8Loops", 70, -99, 99, "knob design 8: the loops of 21, 26 and 23 points, in turn"),
    ("knob9Disc", 24, -99, 99, "knob design 9: its base disc"),
    ("knob9DotsA", 300, 0, 99, "knob design 9: the dots' distances and sizes"),
    ("knob9DotsB", 300, 0, 99, "knob design 9: which ring each dot belongs to"),
    ("knob13Disc", 24, -99, 99, "knob design 13: its base disc"),
    ("knob13Star", 84, -99, 99, "knob design 13: the seven-pointed star"),
    ("knob14Disc", 24, -99, 99, "knob design 14: its base disc"),
    ("knob14Stars", 126, -99, 99, "knob design 14: the three 21-point stars"),
    ("knob14Polygons", 120, -99, 99, "knob design 14: the polygons of 40, 37 and 43 points, in turn"),
    ("knob15Disc", 24, -99, 99, "knob design 15: its base disc"),
    ("knob15Stars", 81, -99, 99, "knob design 15: the stars of 13, 9 and 5 points"),
    ("knob16Disc", 24, -99, 99, "knob design 16: its base disc"),
    ("knob16Star", 54, -99, 99, "knob design 16: the nine-pointed star"),
    ("knob17Disc", 24, -99, 99, "knob design 17: its base disc"),
    ("knob17Gears", 60, -99, 99, "knob design 17: the gear teeth"),
    ("knob17Resample", 90, -99, 99, "knob design 17: the resampled gear outlines"),
    ("knob17Hub", 11, -99, 99, "knob design 17: the hub"),
    ("knob18Disc", 24, -99, 99, "knob design 18: its base disc"),
    ("knob18Gears", 84, -99, 99, "knob design 18: the gear teeth"),
    ("knob18Resample", 105, -99, 99, "knob design 18: the resampled gear outlines"),
    ("knob19Disc", 24, -99, 99, "knob design 19: its base disc"),
    ("knob19Shapes", 64, -99, 99, "knob design 19: its shapes"),
    ("knob20Disc", 24, -99, 99, "knob design 20: its base disc"),
    ("knob20Shapes", 64, -99, 99, "knob design 20: its shapes"),
    ("sectorSource21", 21, 21, 90, "the 21 gear sectors of knob design 18 (turned into weights)"),
    ("toggleRing", 50, -99, 89, "the hand-drawn rings of the mode toggles"),
    ("faderSketch", 100, -99, 99, "the 32 resampled points of the vertical faders"),
    ("buttonFrame", 100, -30, 28, "the sketched frames of the text buttons"),
    ("sketchTableA", 100, -49, 49, "the window's pencil lines: the sides of the panel's sections"),
    ("sketchTableB", 350, -30, 29, "the window's pencil lines: the arcs about the dial, the glow arcs"),
    ("sketchTableC", 150, -99, 97, "the window's pencil lines: the dial well, the rivets, the ornaments"),
]

MASK = 0xFFFFFFFF


def seed_of(name):
    # FNV-1a of the name: each list gets its own order, independent of its place in the table.
    h = 0x811C9DC5
    for c in name.encode():
        h = ((h ^ c) * 0x01000193) & MASK
    return h or 1


def xorshift(state):
    state ^= (state << 13) & MASK
    state ^= state >> 17
    state ^= (state << 5) & MASK
    return state & MASK


def table(name, length, low, high):
    span = high - low + 1
    values = [low + (2 * i + 1) * span // (2 * length) for i in range(length)]
    values[0], values[-1] = low, high  # both ends of the range are reached
    state = seed_of(name)
    for i in range(length - 1, 0, -1):
        state = xorshift(state)
        j = state % (i + 1)
        values[i], values[j] = values[j], values[i]
    return values


def main():
    print("// Written by generate_jitter_tables.py in this folder; edit the table there and rerun it.")
    print("#pragma once")
    print()
    print("namespace JitterTables")
    print("{")
    for name, length, low, high, role in TABLES:
        values = table(name, length, low, high)
        assert len(values) == length and min(values) == low and max(values) == high
        print(f"// {role}: {length} entries, {low}..{high}")
        print(f"inline constexpr int {name}[] = {{")
        for start in range(0, length, 16):
            print("    " + ", ".join(str(v) for v in values[start:start + 16]) + ",")
        print("};")
        print()
    print("} // namespace JitterTables")


if __name__ == "__main__":
    main()
