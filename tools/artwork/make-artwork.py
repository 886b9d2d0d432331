#!/usr/bin/env python3
"""Draws the suite's pictures and writes them as PNG files.

Only Python's standard library is used (zlib and struct write the PNG files), so the
pictures can be rebuilt on any machine:

    python3 tools/artwork/make-artwork.py resources/images

The icon "mr" and the cursor "mrc" are palette images whose coloured parts all share one
hue (red), with greys and black for everything that must keep its colour: the suite turns
them to any hue by rewriting only the palette, keeping each entry's brightness and
saturation. The cursor overlays and the globes are ordinary RGBA images.

Shapes are described by signed distance functions (negative inside, in pixels), which
gives smooth anti-aliased edges without supersampling; the small cursor overlays are drawn
on the pixel grid instead, where crisp edges read better.
"""

import math
import os
import struct
import sys
import zlib

# ----------------------------------------------------------------------------------------
# PNG writing


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _png(width, height, colour_type, rows, extra_chunks=()):
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    out = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header)
    for kind, data in extra_chunks:
        out += _chunk(kind, data)
    out += _chunk(b"IDAT", zlib.compress(raw, 9))
    out += _chunk(b"IEND", b"")
    return out


def write_rgba_png(path, width, height, pixels):
    rows = []
    for y in range(height):
        rows.append(bytes(v for p in pixels[y * width:(y + 1) * width] for v in p))
    with open(path, "wb") as f:
        f.write(_png(width, height, 6, rows))


def write_palette_png(path, width, height, pixels):
    """Writes colour type 3 with a PLTE chunk and, for translucent entries, a tRNS chunk."""
    palette, index_of = quantize(pixels, 256)
    # Translucent entries first, so that the tRNS chunk can stop after the last of them.
    order = sorted(range(len(palette)), key=lambda i: (palette[i][3] == 255, palette[i]))
    new_index = {old: new for new, old in enumerate(order)}
    palette = [palette[i] for i in order]
    plte = bytes(v for p in palette for v in p[:3])
    alphas = [p[3] for p in palette]
    while alphas and alphas[-1] == 255:
        alphas.pop()
    chunks = [(b"PLTE", plte)]
    if alphas:
        chunks.append((b"tRNS", bytes(alphas)))
    rows = []
    for y in range(height):
        rows.append(bytes(new_index[index_of[p]] for p in pixels[y * width:(y + 1) * width]))
    with open(path, "wb") as f:
        f.write(_png(width, height, 3, rows, chunks))


def quantize(pixels, limit):
    """Median cut over the distinct RGBA values. Every coloured value of the pictures has
    green equal to blue (hue 0 or grey), and so has every mean of such values: the palette
    keeps one hue and its greys stay grey."""
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    colours = list(counts)
    if len(colours) <= limit:
        return colours, {c: i for i, c in enumerate(colours)}

    boxes = [colours]

    def spread(box):
        ranges = [max(c[k] for c in box) - min(c[k] for c in box) for k in range(4)]
        k = max(range(4), key=lambda j: ranges[j])
        return ranges[k], k

    while len(boxes) < limit:
        best, best_score, best_k = None, -1, 0
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            r, k = spread(box)
            score = r * math.sqrt(sum(counts[c] for c in box))
            if score > best_score:
                best, best_score, best_k = i, score, k
        if best is None:
            break
        box = sorted(boxes[best], key=lambda c: c[best_k])
        total = sum(counts[c] for c in box)
        run, cut = 0, 1
        for j, c in enumerate(box[:-1]):
            run += counts[c]
            if run * 2 >= total:
                cut = j + 1
                break
        boxes[best:best + 1] = [box[:cut], box[cut:]]

    palette, index_of = [], {}
    for box in boxes:
        weight = sum(counts[c] for c in box)
        mean = tuple(int(sum(c[k] * counts[c] for c in box) / weight + 0.5) for k in range(4))
        for c in box:
            index_of[c] = len(palette)
        palette.append(mean)
    return palette, index_of


# ----------------------------------------------------------------------------------------
# Drawing with signed distances


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def coverage(d, soft=0.5):
    """Share of a pixel covered by a shape at signed distance d from its centre."""
    return clamp(0.5 - d / (2 * soft))


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_round_rect(x, y, x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def sd_segment(x, y, ax, ay, bx, by):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = clamp((px * dx + py * dy) / (dx * dx + dy * dy))
    return math.hypot(px - t * dx, py - t * dy)


def sd_polyline(x, y, points, width):
    return min(sd_segment(x, y, *points[i], *points[i + 1])
               for i in range(len(points) - 1)) - width / 2


def sd_polygon(x, y, points):
    d = float("inf")
    inside = False
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        d = min(d, sd_segment(x, y, ax, ay, bx, by))
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
            inside = not inside
    return -d if inside else d


def red(s, v):
    """An RGB triple of hue 0 with saturation s and brightness v (0..1)."""
    return (v * 255, v * (1 - s) * 255, v * (1 - s) * 255)


def mix(a, b, t):
    return tuple(a[k] + (b[k] - a[k]) * t for k in range(len(a)))


class Canvas:
    """Premultiplied floating-point RGBA, y downward, pixel centres at i + 0.5."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [(0.0, 0.0, 0.0, 0.0)] * (width * height)

    def paint(self, shape, colour, alpha=1.0):
        """shape(x, y) -> coverage 0..1; colour(x, y) -> RGB or RGB triple; alpha scales it."""
        for j in range(self.height):
            for i in range(self.width):
                x, y = i + 0.5, j + 0.5
                a = shape(x, y)
                if a <= 0:
                    continue
                c = colour(x, y) if callable(colour) else colour
                a *= alpha(x, y) if callable(alpha) else alpha
                if a <= 0:
                    continue
                r, g, b, da = self.px[j * self.width + i]
                k = 1 - a
                self.px[j * self.width + i] = (c[0] * a + r * k, c[1] * a + g * k,
                                               c[2] * a + b * k, a + da * k)

    def pixels(self):
        out = []
        for r, g, b, a in self.px:
            if a <= 0.002:
                out.append((0, 0, 0, 0))
                continue
            out.append((round(clamp(r / a, 0, 255)), round(clamp(g / a, 0, 255)),
                        round(clamp(b / a, 0, 255)), round(clamp(a) * 255)))
        return out


# ----------------------------------------------------------------------------------------
# The pictures


def draw_icon(size=128):
    """The product icon: a glossy badge in the hue with a white gesture trail that draws an
    "M" from a starting dot to an arrow head."""
    s = size / 128.0
    c = Canvas(size, size)
    x0, y0, x1, y1, radius = 10 * s, 6 * s, 118 * s, 114 * s, 26 * s

    # Soft shadow under the badge.
    c.paint(lambda x, y: clamp(0.5 - sd_round_rect(x, y, x0, y0 + 5 * s, x1, y1 + 5 * s, radius)
                               / (10 * s)), (0, 0, 0), 0.45)

    def badge(x, y):
        return sd_round_rect(x, y, x0, y0, x1, y1, radius)

    def badge_colour(x, y):
        t = clamp((y - y0) / (y1 - y0))
        return mix(red(0.62, 1.0), red(1.0, 0.66), t)

    c.paint(lambda x, y: coverage(badge(x, y)), badge_colour)

    # A darker band along the lower edge gives the badge some depth.
    c.paint(lambda x, y: coverage(badge(x, y)) * clamp((y - (y1 - 22 * s)) / (22 * s)),
            red(1.0, 0.42), lambda x, y: 0.55 * clamp(1 + badge(x, y) / (10 * s)))

    # Gloss: a wide ellipse of white over the upper part, fading downward.
    gloss_cy = -34 * s

    def gloss(x, y):
        inside = coverage(badge(x, y) + 3 * s)
        e = math.hypot((x - 64 * s) / (96 * s), (y - gloss_cy) / (92 * s)) - 1
        return inside * coverage(e * 60 * s)

    c.paint(gloss, (255, 255, 255), lambda x, y: 0.42 * clamp(1 - (y - y0) / (56 * s)) + 0.04)

    # The gesture trail: shadow first, then the white stroke, its start dot and arrow head.
    trail = [(36, 90), (36, 40), (64, 72), (92, 40), (92, 74)]
    trail = [(px * s, py * s) for px, py in trail]
    head = [(74 * s, 70 * s), (110 * s, 70 * s), (92 * s, 98 * s)]
    dot = (36 * s, 90 * s, 10 * s)

    def gesture(x, y):
        return min(sd_polyline(x, y, trail, 11 * s),
                   sd_polygon(x, y, head) - 2 * s,
                   sd_circle(x, y, *dot))

    dx, dy = 2.0 * s, 3.5 * s
    c.paint(lambda x, y: clamp(0.5 - gesture(x - dx, y - dy) / (5 * s)) *
            coverage(badge(x, y)), red(1.0, 0.25), 0.5)
    c.paint(lambda x, y: coverage(gesture(x, y)), (255, 255, 255))
    # A faint grey rim on the trail keeps it apart from the gloss.
    c.paint(lambda x, y: coverage(abs(gesture(x, y) + 0.6 * s) - 0.6 * s),
            (205, 205, 205), 0.5)

    # Outline of the badge: a dark shade of the hue.
    c.paint(lambda x, y: coverage(abs(badge(x, y) + 0.9 * s) - 0.9 * s), red(1.0, 0.30))
    return c.pixels()


def draw_cursor():
    """The gesture cursor: a small glossy ball in the hue around the hot spot (7, 7)."""
    c = Canvas(16, 16)
    cx = cy = C
    r = BALL_RADIUS

    def ball(x, y):
        return sd_circle(x, y, cx, cy, r)

    def shade(x, y):
        d = math.hypot(x - (cx - 1.6), y - (cy - 1.8)) / (r + 1.8)
        return mix(red(0.45, 1.0), red(1.0, 0.62), clamp(d))

    # A light halo keeps the ball visible on dark backgrounds.
    c.paint(lambda x, y: coverage(ball(x, y) - 1.0), (235, 235, 235), 0.7)
    c.paint(lambda x, y: coverage(ball(x, y)), shade)
    c.paint(lambda x, y: coverage(abs(ball(x, y) + 0.55) - 0.55), (25, 25, 25))
    c.paint(lambda x, y: coverage(sd_circle(x, y, cx - 1.7, cy - 1.9, 1.3)), (255, 255, 255),
            0.9)
    return c.pixels()


C = 7.5  # centre of pixel 7, the hot spot
BALL_RADIUS = 4.5


# The overlays are white arrow heads with a black rim around the ball of the cursor, filled
# where a pixel centre lies inside the shape: cursors read best with crisp edges at 16 x 16.

def grid_shape(inside):
    fill = [[inside(i + 0.5, j + 0.5) for i in range(16)] for j in range(16)]
    out = []
    for j in range(16):
        for i in range(16):
            if fill[j][i]:
                out.append((255, 255, 255, 255))
                continue
            near = any(0 <= j + dj < 16 and 0 <= i + di < 16 and fill[j + dj][i + di]
                       for dj, di in ((-1, 0), (1, 0), (0, -1), (0, 1)))
            # Over the ball the ball's own dark rim separates it from the white.
            on_ball = math.hypot(i + 0.5 - C, j + 0.5 - C) < BALL_RADIUS + 0.3
            out.append((0, 0, 0, 255) if near and not on_ball else (0, 0, 0, 0))
    return out




def arrow_head(x, y, tip, direction, length=3.2, half_width=3.0):
    """Inside test of a triangular head whose tip lies at `tip`, pointing along `direction`."""
    dx, dy = direction
    n = math.hypot(dx, dy)
    dx, dy = dx / n, dy / n
    bx, by = tip[0] - dx * length, tip[1] - dy * length
    pts = [tip, (bx - dy * half_width, by + dx * half_width),
           (bx + dy * half_width, by - dx * half_width)]
    return sd_polygon(x, y, pts) < 0


def horizontal_arrow(x, y):
    return (arrow_head(x, y, (0.9, C), (-1, 0)) or arrow_head(x, y, (14.1, C), (1, 0)))


def vertical_arrow(x, y):
    return horizontal_arrow(y, x)


def four_way_arrow(x, y):
    return horizontal_arrow(x, y) or vertical_arrow(x, y)


# The jog dial's arrow is drawn by hand: a ring over the halo of the ball, open at the lower
# right, where a head at three o'clock points the way the dial turns (clockwise on screen).
JOG = """
................
.....KKKKK......
....KWWWWWK.....
...KW.....WK....
..KW.......WK...
.KW.........WK..
.KW.........WK..
.KW.......KKWKK.
.KW......KWWWWWK
.KW.......KWWWK.
..KW.......KWK..
...KW.......K...
....KWWWWK......
.....KKKK.......
................
................
"""


def picture(text):
    colours = {".": (0, 0, 0, 0), "K": (0, 0, 0, 255), "W": (255, 255, 255, 255)}
    rows = text.split()
    assert len(rows) == 16 and all(len(r) == 16 for r in rows)
    return [colours[ch] for row in rows for ch in row]


def draw_globe(size):
    """A blue globe with meridians and parallels, for the "global" flags of the tables."""
    c = Canvas(size, size)
    # Centred on a pixel, so that the equator and the central meridian fall on whole pixels.
    cx = cy = (size - 1) / 2
    r = size / 2 - 1.1
    line = 0.8 if size <= 16 else 1.0

    def sphere(x, y):
        return sd_circle(x, y, cx, cy, r)

    def ocean(x, y):
        d = math.hypot(x - (cx - r * 0.35), y - (cy - r * 0.4)) / (r * 1.5)
        return mix((120, 190, 255), (18, 82, 185), clamp(d))

    c.paint(lambda x, y: coverage(sphere(x, y)), ocean)

    def grid(x, y):
        d = abs(x - cx)  # the central meridian
        d = min(d, abs(y - cy))  # the equator
        # Two more meridians: ellipses through the poles.
        for k in ((0.62,) if size <= 16 else (0.45, 0.85)):
            d = min(d, abs(math.hypot((x - cx) / (r * k), (y - cy) / r) - 1) * r * k)
        # Parallels north and south.
        for lat in ((0.6,) if size <= 16 else (0.5, 0.85)):
            py = r * lat
            half = math.sqrt(max(r * r - py * py, 0))
            for sy in (cy - py, cy + py):
                if abs(x - cx) <= half:
                    d = min(d, abs(y - sy))
        return d - line / 2

    c.paint(lambda x, y: coverage(grid(x, y)) * coverage(sphere(x, y) + 0.8),
            (230, 242, 255), 0.75 if size <= 16 else 0.9)
    c.paint(lambda x, y: coverage(abs(sphere(x, y) + line / 2) - line / 2 - 0.05),
            (16, 48, 112))
    return c.pixels()


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "images")
    os.makedirs(out, exist_ok=True)

    def path(name):
        return os.path.join(out, name + ".png")

    write_palette_png(path("mr"), 128, 128, draw_icon(128))
    write_palette_png(path("mrc"), 16, 16, draw_cursor())
    write_rgba_png(path("CursorH"), 16, 16, grid_shape(horizontal_arrow))
    write_rgba_png(path("CursorV"), 16, 16, grid_shape(vertical_arrow))
    write_rgba_png(path("CursorHV"), 16, 16, grid_shape(four_way_arrow))
    write_rgba_png(path("CursorJog"), 16, 16, picture(JOG))
    write_rgba_png(path("Globe"), 32, 32, draw_globe(32))
    write_rgba_png(path("GlobeSmall"), 16, 16, draw_globe(16))


if __name__ == "__main__":
    main()
