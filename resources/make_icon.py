#!/usr/bin/env python3
"""Draws the program's icon and writes quillmere.ico beside this script.

The motif is a rating badge: a gold-rimmed blue shield holding three rising
white bars (the match record) under a gold star (the rating). The large
images are drawn from one design in 256-unit coordinates; 32 and 16 pixels
get their own simplified, pixel-aligned geometry so the bars stay crisp.

Only the standard library is used, and the output is the same bytes on every
run: shapes are filled by a scanline rasteriser with exact horizontal and
supersampled vertical coverage, then composited in premultiplied colour.

Every image is stored as an uncompressed 32-bit BMP with its AND mask, the
256-pixel one included (no PNG), so that every icon reader accepts it.

Usage: make_icon.py [output.ico]
"""

import math
import os
import struct
import sys

SIZES = (256, 48, 32, 16)

GOLD_LIGHT = (0.992, 0.871, 0.447)
GOLD_DARK = (0.784, 0.537, 0.110)
GOLD_DEEP = (0.588, 0.376, 0.063)
BLUE_LIGHT = (0.239, 0.463, 0.902)
BLUE_DARK = (0.090, 0.192, 0.478)
BAR_TOP = (1.0, 1.0, 1.0)
BAR_BOTTOM = (0.827, 0.875, 0.973)
STAR_LIGHT = (1.0, 0.914, 0.529)
STAR_DARK = (0.976, 0.702, 0.153)


# ----------------------------------------------------------------- geometry


def cubic(p0, p1, p2, p3, steps):
    """Points of a cubic Bezier curve, without its start point."""
    points = []
    for i in range(1, steps + 1):
        t = i / steps
        u = 1.0 - t
        a, b, c, d = u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t
        points.append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0],
                       a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))
    return points


def arc(cx, cy, r, start_deg, end_deg, steps):
    """Points of a circular arc (angles clockwise on screen, y points down)."""
    points = []
    for i in range(steps + 1):
        a = math.radians(start_deg + (end_deg - start_deg) * i / steps)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def shield(left, top, right, shoulder, tip, corner, belly):
    """A heater shield: flat top with rounded corners, straight sides down
    to the shoulder, then curves meeting in a point at the tip.

    belly (0..1) sets how full the lower curves are."""
    mid = (left + right) / 2.0
    half = (right - left) / 2.0
    points = []
    points += arc(left + corner, top + corner, corner, 180, 270, 12)
    points += arc(right - corner, top + corner, corner, 270, 360, 12)
    drop = tip - shoulder
    points.append((right, shoulder))
    points += cubic((right, shoulder), (right, shoulder + drop * belly),
                    (mid + half * 0.45, tip - drop * 0.18), (mid, tip), 24)
    points += cubic((mid, tip), (mid - half * 0.45, tip - drop * 0.18),
                    (left, shoulder + drop * belly), (left, shoulder), 24)
    return points


def signed_area(points):
    area = 0.0
    for i, (x0, y0) in enumerate(points):
        x1, y1 = points[(i + 1) % len(points)]
        area += x0 * y1 - x1 * y0
    return area / 2.0


def inset(points, distance):
    """Moves every edge of a closed outline inwards by distance (mitred)."""
    # Clockwise on screen (y down) gives a positive area; the inward normal
    # of edge (dx, dy) is then (-dy, dx).
    sign = 1.0 if signed_area(points) > 0 else -1.0
    count = len(points)
    normals = []
    for i in range(count):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % count]
        length = math.hypot(x1 - x0, y1 - y0)
        normals.append((-(y1 - y0) / length * sign, (x1 - x0) / length * sign))
    result = []
    for i in range(count):
        n0 = normals[i - 1]
        n1 = normals[i]
        mx, my = n0[0] + n1[0], n0[1] + n1[1]
        dot = (mx * n1[0] + my * n1[1])
        if abs(dot) < 1e-9:
            mx, my, dot = n1[0], n1[1], 1.0
        k = distance / dot
        result.append((points[i][0] + mx * k, points[i][1] + my * k))
    return result


def rounded_bar(left, top, right, bottom, radius):
    """A bar with rounded top corners and a square foot."""
    if radius <= 0:
        return [(left, top), (right, top), (right, bottom), (left, bottom)]
    points = arc(left + radius, top + radius, radius, 180, 270, 8)
    points += arc(right - radius, top + radius, radius, 270, 360, 8)
    points += [(right, bottom), (left, bottom)]
    return points


def star(cx, cy, outer, inner):
    """A five-pointed star, one point straight up."""
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = math.radians(-90 + 36 * i)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def moved(points, dx, dy):
    return [(x + dx, y + dy) for x, y in points]


# --------------------------------------------------------------- rasterising


def coverage(outlines, size, scale, subrows):
    """Fraction of every pixel covered by the outlines (non-zero winding).

    Each pixel row is cut into subrows; within a subrow the covered length
    of every pixel is exact, so vertical edges stay sharp."""
    edges = []
    for outline in outlines:
        for i, (x0, y0) in enumerate(outline):
            x1, y1 = outline[(i + 1) % len(outline)]
            if y0 != y1:
                edges.append((x0 * scale, y0 * scale, x1 * scale, y1 * scale))
    cover = [0.0] * (size * size)
    weight = 1.0 / subrows
    for row in range(size):
        row_edges = [e for e in edges
                     if min(e[1], e[3]) < row + 1 and max(e[1], e[3]) > row]
        if not row_edges:
            continue
        base = row * size
        for k in range(subrows):
            y = row + (k + 0.5) * weight
            crossings = []
            for x0, y0, x1, y1 in row_edges:
                if y0 <= y < y1:
                    crossings.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), 1))
                elif y1 <= y < y0:
                    crossings.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), -1))
            crossings.sort()
            winding = 0
            start = 0.0
            for x, direction in crossings:
                before = winding
                winding += direction
                if before == 0 and winding != 0:
                    start = x
                elif before != 0 and winding == 0:
                    add_span(cover, base, size, start, x, weight)
    return [min(c, 1.0) for c in cover]


def add_span(cover, base, size, a, b, weight):
    a = max(a, 0.0)
    b = min(b, float(size))
    if b <= a:
        return
    first = int(a)
    last = int(b)
    if first == last:
        cover[base + first] += (b - a) * weight
        return
    cover[base + first] += (first + 1 - a) * weight
    for p in range(first + 1, min(last, size)):
        cover[base + p] += weight
    if last < size:
        cover[base + last] += (b - last) * weight


def blur(mask, size, radius, passes=3):
    """Box blur, repeated: close to a Gaussian for the soft shadow."""
    for _ in range(passes):
        mask = blur_rows(mask, size, radius)
        mask = transpose(blur_rows(transpose(mask, size), size, radius), size)
    return mask


def blur_rows(mask, size, radius):
    out = [0.0] * (size * size)
    span = 2 * radius + 1
    for row in range(size):
        base = row * size
        total = 0.0
        for x in range(-radius, radius + 1):
            if 0 <= x < size:
                total += mask[base + x]
        for x in range(size):
            out[base + x] = total / span
            leaving = x - radius
            entering = x + radius + 1
            if 0 <= leaving < size:
                total -= mask[base + leaving]
            if entering < size:
                total += mask[base + entering]
    return out


def transpose(mask, size):
    return [mask[x * size + y] for y in range(size) for x in range(size)]


def multiply(a, b):
    return [p * q for p, q in zip(a, b)]


# -------------------------------------------------------------- compositing


class Canvas:
    """Premultiplied RGBA in floats, one list per channel."""

    def __init__(self, size, scale):
        self.size = size
        self.scale = scale
        count = size * size
        self.r = [0.0] * count
        self.g = [0.0] * count
        self.b = [0.0] * count
        self.a = [0.0] * count


def vertical(c0, y0, c1, y1):
    """A colour function: linear vertical gradient in design units."""
    def colour(_x, y):
        t = min(max((y - y0) / (y1 - y0), 0.0), 1.0)
        return (c0[0] + (c1[0] - c0[0]) * t,
                c0[1] + (c1[1] - c0[1]) * t,
                c0[2] + (c1[2] - c0[2]) * t)
    return colour


def paint(canvas, mask, colour, opacity=1.0):
    size = canvas.size
    scale = canvas.scale
    flat = colour if isinstance(colour, tuple) else None
    for i, m in enumerate(mask):
        if m <= 0.0:
            continue
        if flat is None:
            x = (i % size + 0.5) / scale
            y = (i // size + 0.5) / scale
            cr, cg, cb = colour(x, y)
        else:
            cr, cg, cb = flat
        a = m * opacity
        keep = 1.0 - a
        canvas.r[i] = cr * a + canvas.r[i] * keep
        canvas.g[i] = cg * a + canvas.g[i] * keep
        canvas.b[i] = cb * a + canvas.b[i] * keep
        canvas.a[i] = a + canvas.a[i] * keep


def to_bgra_rows(canvas):
    """Straight-alpha BGRA rows, top row first."""
    size = canvas.size
    rows = []
    for row in range(size):
        line = bytearray()
        for i in range(row * size, (row + 1) * size):
            a = canvas.a[i]
            if a <= 0.0:
                line += b"\0\0\0\0"
                continue
            line += bytes((channel(canvas.b[i] / a), channel(canvas.g[i] / a),
                           channel(canvas.r[i] / a), channel(a)))
        rows.append(bytes(line))
    return rows


def channel(value):
    return min(max(int(value * 255.0 + 0.5), 0), 255)


# -------------------------------------------------------------------- design


def draw_large(size):
    """256 and 48 pixels: shadowed shield, gloss, three bars and a star."""
    scale = size / 256.0
    subrows = 5 if size > 64 else 16
    canvas = Canvas(size, scale)

    def fill(outlines):
        return coverage(outlines, size, scale, subrows)

    outer = shield(26, 14, 230, 112, 244, 30, 0.52)
    rim = 12.0
    field = inset(outer, rim)

    shadow = fill([moved(outer, 0, 5)])
    shadow = blur(shadow, size, max(1, round(4 * scale)))
    paint(canvas, shadow, (0.0, 0.0, 0.0), 0.30)

    paint(canvas, fill([outer]), vertical(GOLD_LIGHT, 14, GOLD_DARK, 244))
    paint(canvas, fill([inset(outer, rim - 2.5)]), GOLD_DEEP, 0.55)
    field_mask = fill([field])
    paint(canvas, field_mask, vertical(BLUE_LIGHT, 26, BLUE_DARK, 230))

    # Gloss on the upper field: the field cut by a wide ellipse.
    gloss = [(128 + 190 * math.cos(math.radians(a)),
              -40 + 150 * math.sin(math.radians(a))) for a in range(0, 360, 4)]
    paint(canvas, multiply(field_mask, fill([gloss])), (1.0, 1.0, 1.0), 0.13)

    # Bar edges on whole pixels, so the bars stay sharp at 48 pixels too.
    def snap(v):
        return round(v * scale) / scale

    foot = snap(190)
    bars = [rounded_bar(snap(x0), snap(top), snap(x0 + 30), foot, 6)
            for x0, top in ((70, 148), (113, 118), (156, 84))]
    paint(canvas, fill([moved(b, 0, 3) for b in bars]), BLUE_DARK, 0.45)
    paint(canvas, fill(bars), vertical(BAR_TOP, 84, BAR_BOTTOM, foot))

    badge = star(91, 86, 34, 14)
    paint(canvas, fill([moved(badge, 0, 3)]), BLUE_DARK, 0.45)
    if size >= 128:
        # A fine outline; below a pixel wide it would only muddy the star.
        paint(canvas, fill([badge]), GOLD_DARK)
        badge = inset(badge, 2.0)
    paint(canvas, fill([badge]), vertical(STAR_LIGHT, 52, STAR_DARK, 110))
    return canvas


def draw_32():
    """32 pixels: the same badge on a pixel grid, no shadow or gloss."""
    size = 32
    canvas = Canvas(size, 1.0)

    def fill(outlines):
        return coverage(outlines, size, 1.0, 16)

    outer = shield(3, 1, 29, 15, 31.5, 4, 0.5)
    paint(canvas, fill([outer]), vertical(GOLD_LIGHT, 1, GOLD_DARK, 31))
    paint(canvas, fill([inset(outer, 2)]), vertical(BLUE_LIGHT, 3, BLUE_DARK, 29))
    bars = [rounded_bar(9, 20, 13, 24, 1),
            rounded_bar(14, 16, 18, 24, 1),
            rounded_bar(19, 10, 23, 24, 1)]
    paint(canvas, fill(bars), vertical(BAR_TOP, 10, BAR_BOTTOM, 24))
    paint(canvas, fill([star(11, 10.5, 5.0, 2.1)]),
          vertical(STAR_LIGHT, 6, STAR_DARK, 15))
    return canvas


def draw_16():
    """16 pixels: rim, field and three bars only; a star would be a blot."""
    size = 16
    canvas = Canvas(size, 1.0)

    def fill(outlines):
        return coverage(outlines, size, 1.0, 16)

    outer = shield(1, 0, 15, 7, 16, 2, 0.5)
    paint(canvas, fill([outer]), vertical(GOLD_LIGHT, 0, GOLD_DARK, 16))
    paint(canvas, fill([inset(outer, 1)]), vertical(BLUE_LIGHT, 1, BLUE_DARK, 15))
    bars = [rounded_bar(4, 8, 6, 12, 0),
            rounded_bar(7, 6, 9, 12, 0),
            rounded_bar(10, 3, 12, 12, 0)]
    paint(canvas, fill(bars), (1.0, 1.0, 1.0))
    return canvas


def draw(size):
    if size == 16:
        return draw_16()
    if size == 32:
        return draw_32()
    return draw_large(size)


# ---------------------------------------------------------------- ico file


def bmp_image(canvas):
    """BITMAPINFOHEADER (height doubled), bottom-up BGRA, 1-bpp AND mask."""
    size = canvas.size
    rows = to_bgra_rows(canvas)
    mask_stride = ((size + 31) // 32) * 4
    mask_rows = []
    for line in rows:
        bits = bytearray(mask_stride)
        for x in range(size):
            # Mostly transparent pixels are transparent for mask-only readers.
            if line[4 * x + 3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask_rows.append(bytes(bits))
    pixels = b"".join(reversed(rows))
    mask = b"".join(reversed(mask_rows))
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def ico_file(images):
    """ICONDIR, one ICONDIRENTRY per image, then the images."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size == 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return out


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    target = argv[1] if len(argv) > 1 else os.path.join(here, "quillmere.ico")
    images = [(size, bmp_image(draw(size))) for size in SIZES]
    with open(target, "wb") as f:
        f.write(ico_file(images))
    print(f"wrote {target}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
