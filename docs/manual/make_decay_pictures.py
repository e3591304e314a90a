#!/usr/bin/env python3
"""Draws the decay picture of each reverberation mode for the user manual.

A short burst of noise is rendered through the real plug-in processor with tolm-render, once per
mode, fully wet and otherwise at the default settings. The level of the result (both channels
together, in 10 ms windows) is drawn against time as an SVG file, one per mode, all on the same
axes so that the pictures can be compared side by side.

Usage: make_decay_pictures.py --render path/to/tolm-render [--out docs/manual/pictures]

Standard library only, so that it runs wherever the project builds.
"""

import argparse
import math
import os
import struct
import subprocess
import sys
import tempfile

SAMPLE_RATE = 48000
BURST_SECONDS = 0.01
TAIL_SECONDS = 12.0
WINDOW_SECONDS = 0.01
SHOWN_SECONDS = 12.0
FLOOR_DB = -100.0
TOP_DB = 0.0

MODES = [
    ("Artifact", "artifact", "#8a3b2e"),
    ("Mirror", "mirror", "#2e5d8a"),
    ("Rift", "rift", "#4d7a3a"),
]


def write_burst(path):
    """A mono 32-bit float WAV: 10 ms of white noise from a fixed generator, so every run
    draws the same picture."""
    state = 22222
    samples = []
    for _ in range(int(BURST_SECONDS * SAMPLE_RATE)):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        samples.append((state / 0x7FFFFFFF * 2.0 - 1.0) * 0.5)
    data = struct.pack("<%df" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 3, 1, SAMPLE_RATE, SAMPLE_RATE * 4, 4, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def read_float_wav(path):
    """Reads the 32-bit float WAV that tolm-render writes; returns (rate, channels, frames)."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:4] != b"RIFF" or blob[8:12] != b"WAVE":
        raise ValueError("%s is not a WAV file" % path)
    pos = 12
    rate = channels = bits = fmt_tag = None
    data = None
    while pos + 8 <= len(blob):
        tag = blob[pos:pos + 4]
        size = struct.unpack("<I", blob[pos + 4:pos + 8])[0]
        body = blob[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt_tag, channels, rate = struct.unpack("<HHI", body[:8])
            bits = struct.unpack("<H", body[14:16])[0]
            if fmt_tag == 0xFFFE:
                fmt_tag = struct.unpack("<H", body[24:26])[0]
        elif tag == b"data":
            data = body
        pos += 8 + size + (size & 1)
    if fmt_tag != 3 or bits != 32 or data is None:
        raise ValueError("%s is not a 32-bit float WAV file" % path)
    count = len(data) // 4
    values = struct.unpack("<%df" % count, data[:count * 4])
    frames = [values[i:i + channels] for i in range(0, count - count % channels, channels)]
    return rate, channels, frames


def level_curve(rate, frames):
    """RMS level of both channels together in consecutive windows, in dBFS."""
    window = max(1, int(WINDOW_SECONDS * rate))
    points = []
    for start in range(0, len(frames), window):
        block = frames[start:start + window]
        energy = sum(s * s for frame in block for s in frame)
        count = sum(len(frame) for frame in block)
        rms = math.sqrt(energy / count) if count else 0.0
        db = 20.0 * math.log10(rms) if rms > 0.0 else FLOOR_DB
        points.append((start / rate, max(FLOOR_DB, db)))
    return points


def decay_time(points, drop_db):
    """Seconds from the loudest window until the level last stays below (peak - drop_db)."""
    peak_index = max(range(len(points)), key=lambda i: points[i][1])
    peak_time, peak_db = points[peak_index]
    threshold = peak_db - drop_db
    last_above = peak_index
    for i in range(peak_index, len(points)):
        if points[i][1] >= threshold:
            last_above = i
    if last_above == len(points) - 1:
        return None
    return points[last_above + 1][0] - peak_time


def svg_picture(colour, points):
    width, height = 640, 300
    left, right, top, bottom = 64, 20, 14, 48
    plot_w = width - left - right
    plot_h = height - top - bottom

    def x_of(t):
        return left + plot_w * t / SHOWN_SECONDS

    def y_of(db):
        db = min(TOP_DB, max(FLOOR_DB, db))
        return top + plot_h * (TOP_DB - db) / (TOP_DB - FLOOR_DB)

    out = []
    out.append('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
               % (width, height, width, height))
    out.append('<rect x="0" y="0" width="%d" height="%d" fill="#fbf8f1"/>' % (width, height))
    style = 'font-family="EB Garamond, serif" font-size="13" fill="#3a3530"'
    for db in range(int(TOP_DB), int(FLOOR_DB) - 1, -20):
        y = y_of(db)
        out.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#d9d2c3" stroke-width="1"/>'
                   % (left, y, left + plot_w, y))
        out.append('<text x="%d" y="%.1f" text-anchor="end" %s>%d dB</text>' % (left - 6, y + 4, style, db))
    for second in range(0, int(SHOWN_SECONDS) + 1, 2):
        x = x_of(second)
        out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#d9d2c3" stroke-width="1"/>'
                   % (x, top, x, top + plot_h))
        out.append('<text x="%.1f" y="%d" text-anchor="middle" %s>%d s</text>'
                   % (x, top + plot_h + 18, style, second))
    out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#3a3530" stroke-width="1"/>'
               % (left, top, plot_w, plot_h))
    shown = [(t, db) for t, db in points if t <= SHOWN_SECONDS]
    coords = " ".join("%.1f,%.1f" % (x_of(t), y_of(db)) for t, db in shown)
    out.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="1.6" stroke-linejoin="round"/>'
               % (coords, colour))
    out.append('<text x="%.1f" y="%d" text-anchor="middle" %s>time after the burst, level in dBFS</text>'
               % (left + plot_w / 2, height - 8, style))
    out.append('</svg>')
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--render", required=True, help="path of the built tolm-render")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "pictures"))
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        burst = os.path.join(scratch, "burst.wav")
        write_burst(burst)
        for name, stem, colour in MODES:
            rendered = os.path.join(scratch, stem + ".wav")
            subprocess.run([args.render, "--in", burst, "--out", rendered, "--tail", str(TAIL_SECONDS),
                            "--set", "mode=" + name, "--set", "dryWet=100"],
                           check=True, stdout=subprocess.DEVNULL)
            rate, _, frames = read_float_wav(rendered)
            points = level_curve(rate, frames)
            picture = os.path.join(args.out, "decay-%s.svg" % stem)
            with open(picture, "w", encoding="utf-8") as f:
                f.write(svg_picture(colour, points))
            peak = max(db for _, db in points)
            t30 = decay_time(points, 30.0)
            t60 = decay_time(points, 60.0)
            describe = lambda t: "beyond the render" if t is None else "%.2f s" % t
            print("%s: peak %.1f dBFS, 30 dB down after %s, 60 dB down after %s -> %s"
                  % (name, peak, describe(t30), describe(t60), picture))
    return 0


if __name__ == "__main__":
    sys.exit(main())
