#!/usr/bin/env python3
"""The tray icon's contrast on a panel, from a screenshot's strip, as WCAG ratios against the
panel's colour (its most common pixel):
  glyph  the strongest pixel of the glyph (the dots and the pixels next to them left out);
  body   the strongest pixel of the glyph away from the diagonal of its box (where a crossed-out
         glyph has its slash): a crossed-out glyph reads by its body too, not by its slash alone;
  fill   a dot's own colour (its commonest coloured pixel);
  ring   the strongest pixel edging a dot outside the glyph's box (not coloured itself): where
         the dot meets the panel, not the glyph it sits on.
  With several dots, the figures are the weakest dot's.
    panel-contrast.py <strip.rgb> <width> <height>
Exits 1 when the glyph or its body is under 3:1, or a dot's fill and ring both are."""
import collections
import math
import sys


def luminance(rgb):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


data = open(sys.argv[1], 'rb').read()
width, height = int(sys.argv[2]), int(sys.argv[3])
pixels = [tuple(data[i:i + 3]) for i in range(0, width * height * 3, 3)]
# The panel's colour as the app measures it behind its XEmbed icon (TrayGlyphColour::commonestColour,
# whose C++ this script cannot call): the colour of the most pixels.
panel = collections.Counter(pixels).most_common(1)[0][0]
coloured = {i for i, p in enumerate(pixels) if max(p) - min(p) > 60}
near_dot = set()
for i in coloured:
    x, y = i % width, i // width
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            if 0 <= x + dx < width and 0 <= y + dy < height:
                near_dot.add((y + dy) * width + x + dx)
glyph_pixels = {i: ratio(p, panel) for i, p in enumerate(pixels) if i not in near_dot}
glyph = max(glyph_pixels.values(), default=1.0)

# The glyph's box: where its clearly drawn pixels lie; the band along its diagonal (a slash's
# stroke, anti-aliasing included) is left out of the body.
ink = [i for i, c in glyph_pixels.items() if c >= 1.5]
body = glyph
if ink:
    left = min(i % width for i in ink)
    top = min(i // width for i in ink)
    side = max(max(i % width for i in ink) - left, max(i // width for i in ink) - top) + 1
    band = side / 24 * 1.5 + 1.5
    body = max((c for i, c in glyph_pixels.items()
                if abs((i % width - left) - (i // width - top)) > band), default=1.0)



def components(indices):
    """The sets of pixels that touch (8 ways)."""
    left = set(indices)
    while left:
        seed = left.pop()
        part, todo = {seed}, [seed]
        while todo:
            i = todo.pop()
            x, y = i % width, i // width
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    j = (y + dy) * width + x + dx
                    if 0 <= x + dx < width and j in left:
                        left.discard(j)
                        part.add(j)
                        todo.append(j)
        yield part


dots = ''
dots_read = True
if coloured:
    xs = [i % width for i in ink] or [0]
    ys = [i // width for i in ink] or [0]

    def in_glyph_box(i):
        return min(xs) <= i % width <= max(xs) and min(ys) <= i // width <= max(ys)

    weakest = None
    for dot in components(coloured):
        fill = ratio(collections.Counter(pixels[i] for i in dot).most_common(1)[0][0], panel)
        edge = set()
        for i in dot:
            x, y = i % width, i // width
            for dx in (-2, -1, 0, 1, 2):
                for dy in (-2, -1, 0, 1, 2):
                    if 0 <= x + dx < width and 0 <= y + dy < height:
                        edge.add((y + dy) * width + x + dx)
        outer = [i for i in edge - coloured if not in_glyph_box(i)]
        ring = max((ratio(pixels[i], panel) for i in outer), default=1.0)
        if weakest is None or max(fill, ring) < max(weakest):
            weakest = (fill, ring)
    fill, ring = weakest
    dots = '  fill %.2f:1  ring %.2f:1' % (fill, ring)
    dots_read = max(fill, ring) >= 3.0
print('panel %d,%d,%d  glyph %.2f:1  body %.2f:1%s' % (*panel, glyph, body, dots or '  dots none'))
sys.exit(0 if glyph >= 3.0 and body >= 3.0 and dots_read else 1)
