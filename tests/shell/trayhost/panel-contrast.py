#!/usr/bin/env python3
"""The tray icon's contrast on a panel, from a screenshot's strip: the panel's colour (its most
common pixel), then the strongest contrast of the glyph's pixels and of the state dots' pixels
(coloured ones and the pixels next to them) on it, as WCAG ratios.
    panel-contrast.py <strip.rgb> <width> <height>
Exits 1 when the glyph is under 3:1."""
import collections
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
panel = collections.Counter(pixels).most_common(1)[0][0]
coloured = {i for i, p in enumerate(pixels) if max(p) - min(p) > 60}
near_dot = set()
for i in coloured:
    x, y = i % width, i // width
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            if 0 <= x + dx < width and 0 <= y + dy < height:
                near_dot.add((y + dy) * width + x + dx)
glyph = max((ratio(p, panel) for i, p in enumerate(pixels) if i not in near_dot), default=1.0)
dots = max((ratio(pixels[i], panel) for i in near_dot), default=0.0)
print('panel %d,%d,%d  glyph %.2f:1  dots %s' % (*panel, glyph, '%.2f:1' % dots if near_dot else 'none'))
sys.exit(0 if glyph >= 3.0 else 1)
