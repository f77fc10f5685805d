"""The game's own stroke letters, for captions and word art inside sprites.

Each glyph is a centre line on a grid whose capitals are 10 units tall (y down, 0 at the top),
drawn with a thick round pen. Only absolute M, L, C and Z commands are used, so a glyph can be
moved, scaled and rotated by transforming its points; the result is plain path data in sprite
pixels, which lets one gradient run across a whole word.
"""

import math
import re

from svgkit import fmt

_O = "M3.5 0 C5.43 0 7 2.24 7 5 C7 7.76 5.43 10 3.5 10 C1.57 10 0 7.76 0 5 C0 2.24 1.57 0 3.5 0 Z"
_P = "M0 10 L0 0 L3.4 0 C5.4 0 6 1.4 6 2.8 C6 4.2 5.4 5.6 3.4 5.6 L0 5.6"
_BOWL_C = ("C5.6 0.7 4.6 0 3.4 0 C1.4 0 0 2.2 0 5 C0 7.8 1.4 10 3.4 10")

# Glyph: (advance width in grid units, centre-line path).
GLYPHS = {
    "A": (7.0, "M0 10 L3.5 0 L7 10 M1.4 6.6 L5.6 6.6"),
    "B": (6.0, "M0 5 L3.5 5 C5.5 5 5.5 0 3.5 0 L0 0 L0 10 L3.8 10 C6.2 10 6.2 5 3.8 5"),
    "C": (6.4, "M6.4 2.2 " + _BOWL_C + " C4.6 10 5.6 9.3 6.4 7.8"),
    "D": (6.4, "M0 0 L0 10 L2.6 10 C5.2 10 6.4 7.8 6.4 5 C6.4 2.2 5.2 0 2.6 0 Z"),
    "E": (5.6, "M5.6 0 L0 0 L0 10 L5.6 10 M0 5 L4.6 5"),
    "F": (5.6, "M5.6 0 L0 0 L0 10 M0 5 L4.6 5"),
    "G": (6.6, "M6.4 2.2 " + _BOWL_C + " C5.4 10 6.6 8.4 6.6 6 L6.6 5.6 L3.8 5.6"),
    "H": (6.2, "M0 0 L0 10 M6.2 0 L6.2 10 M0 5 L6.2 5"),
    "I": (0.0, "M0 0 L0 10"),
    "J": (5.0, "M5 0 L5 6.8 C5 8.8 4 10 2.5 10 C1 10 0 8.8 0 7.4"),
    "K": (6.0, "M0 0 L0 10 M6 0 L0 6.2 M2.2 4 L6.2 10"),
    "L": (5.4, "M0 0 L0 10 L5.4 10"),
    "M": (8.0, "M0 10 L0 0 L4 7.5 L8 0 L8 10"),
    "N": (6.4, "M0 10 L0 0 L6.4 10 L6.4 0"),
    "O": (7.0, _O),
    "P": (6.0, _P),
    "Q": (7.0, _O + " M4.4 7.4 L7.2 10.4"),
    "R": (6.2, _P + " M3.2 5.6 L6.2 10"),
    "S": (6.0, "M5.7 1.6 C5.1 0.5 4.1 0 3 0 C1.4 0 0.3 1 0.3 2.6 C0.3 4.4 1.8 4.8 3 5 "
               "C4.6 5.3 6 5.8 6 7.5 C6 9 4.8 10 3 10 C1.7 10 0.5 9.4 0 8.2"),
    "T": (7.0, "M0 0 L7 0 M3.5 0 L3.5 10"),
    "U": (6.2, "M0 0 L0 6.6 C0 8.8 1.3 10 3.1 10 C4.9 10 6.2 8.8 6.2 6.6 L6.2 0"),
    "V": (7.0, "M0 0 L3.5 10 L7 0"),
    "W": (9.4, "M0 0 L2.3 10 L4.7 1.8 L7.1 10 L9.4 0"),
    "X": (6.6, "M0 0 L6.6 10 M6.6 0 L0 10"),
    "Y": (7.0, "M0 0 L3.5 5.2 L7 0 M3.5 5.2 L3.5 10"),
    "Z": (6.2, "M0 0 L6.2 0 L0 10 L6.2 10"),
    "!": (0.0, "M0 0 L0 6.2 M0 9.7 L0 9.75"),
    " ": (3.2, ""),
}


def _commands(d):
    """Path data as a list of (command, [(x, y), ...])."""
    tokens = re.findall(r"[MLCZ]|-?[0-9.]+", d)
    out = []
    i = 0
    while i < len(tokens):
        cmd = tokens[i]
        i += 1
        count = {"M": 1, "L": 1, "C": 3, "Z": 0}[cmd]
        points = []
        for _ in range(count):
            points.append((float(tokens[i]), float(tokens[i + 1])))
            i += 2
        out.append((cmd, points))
    return out


def _transform(d, origin, scale, angle, pivot):
    """Glyph path data placed in the sprite: scaled by `scale`, rotated by `angle` radians
    around the grid point `pivot`, which lands on the sprite point `origin`."""
    cos_a, sin_a = math.cos(angle), math.sin(angle)
    out = []
    for cmd, points in _commands(d):
        out.append(cmd)
        for x, y in points:
            dx, dy = (x - pivot[0]) * scale, (y - pivot[1]) * scale
            out.append(f"{fmt(origin[0] + dx * cos_a - dy * sin_a)} "
                       f"{fmt(origin[1] + dx * sin_a + dy * cos_a)}")
    return " ".join(out)


def line_width(text, cap, weight, tracking=0.25):
    """Width in pixels of a line of capitals `cap` pixels tall drawn with a pen `weight`
    pixels wide; tracking is the extra space between letters in capital heights."""
    scale = cap / 10.0
    advances = [GLYPHS[ch][0] * scale + weight for ch in text]
    return sum(advances) + tracking * cap * (len(text) - 1)


def layout(text, cx, cy, cap, weight, tracking=0.25, bend=0.0):
    """Path data for one centred line of capitals.

    (cx, cy) is the centre of the line's capitals. bend curves the line into an arc: the ends
    rise by bend x cap while the letters turn to follow the curve, as in word art.
    """
    scale = cap / 10.0
    total = line_width(text, cap, weight, tracking)
    half = total / 2.0
    x = cx - half
    parts = []
    for ch in text:
        width, d = GLYPHS[ch]
        advance = width * scale + weight
        mid = x + advance / 2.0
        u = (mid - cx) / half if half else 0.0
        rise = bend * cap * u * u
        slope = 2.0 * bend * cap * u / half if half else 0.0
        if d:
            parts.append(_transform(d, (mid, cy - rise), scale, -math.atan(slope),
                                    (width / 2.0, 5.0)))
        x += advance + tracking * cap
    return " ".join(parts)


def fit_cap(text, max_width, max_cap, weight_ratio, tracking=0.25):
    """The largest capital height, at most max_cap, at which the line fits max_width when
    the pen is weight_ratio x the capital height wide."""
    cap = max_cap
    while cap > 4 and line_width(text, cap, cap * weight_ratio, tracking) > max_width:
        cap -= 0.25
    return cap
