"""Small scanline rasteriser for the visualizer pictures.

A Layer is a grid of values at a supersampled resolution; shapes are filled
polygons (non-zero winding, sampled at sample centres) painted in order, so
later shapes cover earlier ones. Strokes are built from polygons, never
drawn as hairlines, so every feature keeps a width that survives the
editor's downscaling.
"""

import math


class Layer:
    def __init__(self, width, height, ss, fill=0):
        self.w = width
        self.h = height
        self.ss = ss
        self.sw = width * ss
        self.sh = height * ss
        self.rows = [[fill] * self.sw for _ in range(self.sh)]

    def fill_polygon(self, pts, value):
        if len(pts) < 3:
            return
        ss = self.ss
        p = [(x * ss, y * ss) for x, y in pts]
        ys = [q[1] for q in p]
        y0 = max(0, int(math.floor(min(ys) - 0.5)))
        y1 = min(self.sh - 1, int(math.ceil(max(ys) + 0.5)))
        edges = []
        n = len(p)
        for i in range(n):
            ax, ay = p[i]
            bx, by = p[(i + 1) % n]
            if ay == by:
                continue
            if ay < by:
                edges.append((ay, by, ax, (bx - ax) / (by - ay), 1))
            else:
                edges.append((by, ay, bx, (ax - bx) / (ay - by), -1))
        for sy in range(y0, y1 + 1):
            yc = sy + 0.5
            xs = []
            for ey0, ey1, ex0, slope, d in edges:
                if ey0 <= yc < ey1:
                    xs.append((ex0 + (yc - ey0) * slope, d))
            if not xs:
                continue
            xs.sort()
            row = self.rows[sy]
            wind = 0
            for k in range(len(xs) - 1):
                wind += xs[k][1]
                if wind != 0:
                    a = max(0, int(math.ceil(xs[k][0] - 0.5)))
                    b = min(self.sw, int(math.ceil(xs[k + 1][0] - 0.5)))
                    if b > a:
                        row[a:b] = [value] * (b - a)

    def fill_circle(self, cx, cy, r, value, sides=None):
        if sides is None:
            sides = max(12, int(r * 3))
        pts = [(cx + r * math.cos(2 * math.pi * i / sides), cy + r * math.sin(2 * math.pi * i / sides))
               for i in range(sides)]
        self.fill_polygon(pts, value)

    def fill_ellipse(self, cx, cy, rx, ry, rot, value):
        sides = max(16, int(max(rx, ry) * 3))
        c, s = math.cos(rot), math.sin(rot)
        pts = []
        for i in range(sides):
            a = 2 * math.pi * i / sides
            x, y = rx * math.cos(a), ry * math.sin(a)
            pts.append((cx + x * c - y * s, cy + x * s + y * c))
        self.fill_polygon(pts, value)

    def fill_ring(self, cx, cy, r_out, r_in, value):
        sides = max(16, int(r_out * 3))
        outer = [(cx + r_out * math.cos(2 * math.pi * i / sides), cy + r_out * math.sin(2 * math.pi * i / sides))
                 for i in range(sides)]
        inner = [(cx + r_in * math.cos(-2 * math.pi * i / sides), cy + r_in * math.sin(-2 * math.pi * i / sides))
                 for i in range(sides)]
        # one polygon: outer loop, a seam to the inner loop (opposite winding), back
        self.fill_polygon(outer + [outer[0]] + inner + [inner[0]], value)

    def stroke(self, pts, widths, value, values=None, round_joints=True):
        """Polyline with a width per point (tapering allowed). With `values`,
        each segment is painted with its own value (a value per point)."""
        if isinstance(widths, (int, float)):
            widths = [widths] * len(pts)
        for i in range(len(pts) - 1):
            (ax, ay), (bx, by) = pts[i], pts[i + 1]
            dx, dy = bx - ax, by - ay
            ln = math.hypot(dx, dy)
            if ln < 1e-9:
                continue
            nx, ny = -dy / ln, dx / ln
            wa, wb = widths[i] / 2, widths[i + 1] / 2
            v = value if values is None else values[i]
            self.fill_polygon([(ax + nx * wa, ay + ny * wa), (bx + nx * wb, by + ny * wb),
                               (bx - nx * wb, by - ny * wb), (ax - nx * wa, ay - ny * wa)], v)
            if round_joints and wb > 0.6:
                self.fill_circle(bx, by, wb, v, sides=10)
        if round_joints and widths[0] > 1.2:
            self.fill_circle(pts[0][0], pts[0][1], widths[0] / 2, value if values is None else values[0], sides=10)

    def downsample_majority(self):
        """Binary layers: a pixel is set when at least half its samples are."""
        ss = self.ss
        need = (ss * ss + 1) // 2
        out = [0] * (self.w * self.h)
        for y in range(self.h):
            rs = self.rows[y * ss:(y + 1) * ss]
            for x in range(self.w):
                cnt = 0
                for r in rs:
                    cnt += sum(1 for v in r[x * ss:(x + 1) * ss] if v)
                out[y * self.w + x] = 1 if cnt >= need else 0
        return out

    def downsample_any(self, value):
        """1 where any sample of the pixel holds `value`."""
        ss = self.ss
        out = [0] * (self.w * self.h)
        for y in range(self.h):
            rs = self.rows[y * ss:(y + 1) * ss]
            for x in range(self.w):
                out[y * self.w + x] = 1 if any(value in r[x * ss:(x + 1) * ss] for r in rs) else 0
        return out

    def downsample_min(self):
        ss = self.ss
        out = [0] * (self.w * self.h)
        for y in range(self.h):
            rs = self.rows[y * ss:(y + 1) * ss]
            for x in range(self.w):
                out[y * self.w + x] = min(min(r[x * ss:(x + 1) * ss]) for r in rs)
        return out

    def downsample_centre(self):
        """Value layers: the sample nearest the pixel centre."""
        ss = self.ss
        c = ss // 2
        out = [None] * (self.w * self.h)
        for y in range(self.h):
            r = self.rows[y * ss + c]
            for x in range(self.w):
                out[y * self.w + x] = r[x * ss + c]
        return out


def catmull_rom(points, steps=8, closed=False):
    """A smooth polyline through the given control points."""
    pts = list(points)
    n = len(pts)
    out = []
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if closed else pts[max(i - 1, 0)]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed else pts[min(i + 2, n - 1)]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[k]) + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2
                                    + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in range(2)))
    if not closed:
        out.append(pts[-1])
    return out


def polyline_lengths(pts):
    acc = [0.0]
    for i in range(1, len(pts)):
        acc.append(acc[-1] + math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1]))
    return acc


def dilate(bits, w, h, radius):
    """Binary dilation by a disc of the given radius (in pixels)."""
    r = int(math.ceil(radius))
    offs = [(dx, dy) for dy in range(-r, r + 1) for dx in range(-r, r + 1) if dx * dx + dy * dy <= radius * radius]
    out = [0] * (w * h)
    for y in range(h):
        for x in range(w):
            if bits[y * w + x]:
                for dx, dy in offs:
                    xx, yy = x + dx, y + dy
                    if 0 <= xx < w and 0 <= yy < h:
                        out[yy * w + xx] = 1
    return out


def hash01(x, y, seed):
    """Deterministic integer hash to [0, 1): the same on every machine."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return h / 4294967296.0


def value_noise(x, y, seed):
    """Smooth value noise with unit cells."""
    xi, yi = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - xi, y - yi
    sx = fx * fx * (3 - 2 * fx)
    sy = fy * fy * (3 - 2 * fy)
    a = hash01(xi, yi, seed)
    b = hash01(xi + 1, yi, seed)
    c = hash01(xi, yi + 1, seed)
    d = hash01(xi + 1, yi + 1, seed)
    top = a + (b - a) * sx
    bot = c + (d - c) * sx
    return top + (bot - top) * sy


def fbm(x, y, seed, octaves=4):
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += amp * value_noise(x, y, seed + 101 * o)
        norm += amp
        amp *= 0.5
        x *= 2.03
        y *= 2.03
    return total / norm
