"""The look shared by every sprite: palette, glossy plates, captions and word art."""

import math

import letters
from svgkit import hexc, mix

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
INK = hexc("#1c0b33")  # outlines: a purple so dark it reads as black on the panel
PANEL = (21, 14, 45)  # the main panel behind everything
GOLD = [hexc("#fff7c2"), hexc("#ffd54a"), hexc("#f0a020"), hexc("#a35a00")]
CREAM = [hexc("#fffdf7"), hexc("#f4ecfb")]

# Glossy plate colours: light top, body, dark lip, caption outline.
BUTTON = {
    "green": [hexc("#b9ff7a"), hexc("#3fcf36"), hexc("#13761e"), hexc("#0b4a14")],
    "red": [hexc("#ffa0b4"), hexc("#ff3d63"), hexc("#a8122f"), hexc("#5e0719")],
    "orange": [hexc("#ffe08a"), hexc("#ff9b1f"), hexc("#b85200"), hexc("#6a2c00")],
    "blue": [hexc("#a6e4ff"), hexc("#2f9bff"), hexc("#1246b0"), hexc("#0a2766")],
    "purple": [hexc("#f2b2ff"), hexc("#b643f0"), hexc("#6a1a9e"), hexc("#3a0b5a")],
    "gray": [hexc("#f2f0f6"), hexc("#a9a3b8"), hexc("#5e5870"), hexc("#34303f")],
    "silver": [hexc("#ffffff"), hexc("#c9c2dc"), hexc("#6f6690"), hexc("#3a3352")],
}


def gold_paint(svg, y1, y2):
    """A polished gold that runs from a pale top to a deep bottom."""
    return svg.vertical([(0, GOLD[0]), (0.35, GOLD[1]), (0.7, GOLD[2]), (1, GOLD[3])], y1, y2)


def plate(svg, x, y, w, h, r, colours, pressed=False, lip=5):
    """A glossy rounded plate, the body of every button.

    Normal: the face sits on a darker lip `lip` pixels deep, with a bright gloss on its upper
    half. Pressed: the face has sunk onto the lip, is darker and carries an inner shadow, so
    the same plate reads as pushed in.
    """
    top, body, dark, ink = colours
    if pressed:
        face_y, face_h = y + lip, h - lip
        face = svg.vertical([(0, mix(body, dark, 0.35)), (1, mix(dark, BLACK, 0.15))],
                            face_y, face_y + face_h)
        svg.rect(x, y + lip - 1, w, h - lip + 1, r, mix(ink, BLACK, 0.2))
        svg.rect(x + 1, face_y, w - 2, face_h - 1, r - 1, face)
        shade = svg.vertical([(0, BLACK, 0.45), (0.35, BLACK, 0)], face_y, face_y + face_h)
        svg.rect(x + 1, face_y, w - 2, face_h - 1, r - 1, shade)
        gloss_alpha = 0.18
    else:
        face_y, face_h = y, h - lip
        svg.rect(x, y + 2, w, h - 2, r, ink)
        svg.rect(x + 1, y + lip, w - 2, h - lip - 1, r - 1, dark)
        face = svg.vertical([(0, top), (0.5, body), (1, mix(body, dark, 0.45))],
                            face_y, face_y + face_h)
        svg.rect(x + 1, face_y + 1, w - 2, face_h - 1, r - 1, face)
        gloss_alpha = 0.55
    gloss = svg.vertical([(0, WHITE, gloss_alpha), (1, WHITE, 0.04)],
                         face_y + 2, face_y + face_h * 0.5)
    inset = max(3.0, r * 0.35)
    svg.rect(x + inset, face_y + 3, w - 2 * inset, face_h * 0.46, max(1.0, r - inset), gloss)
    svg.rect(x + 1.5, face_y + 1.5, w - 3, face_h - 2.5, r - 1.5, "none",
             stroke="white", stroke_opacity=0.35, stroke_width=1.2)
    return face_y + face_h / 2.0


def caption(svg, text, cx, cy, cap, fill="white", ink=INK, weight_ratio=0.24,
            outline_ratio=0.5, tracking=0.22, bend=0.0, shadow=True):
    """A line of stroke capitals with a dark outline, centred on (cx, cy)."""
    weight = cap * weight_ratio
    d = letters.layout(text, cx, cy, cap, weight, tracking, bend)
    outline = weight + 2 * max(1.2, cap * weight_ratio * outline_ratio)
    pen = 'stroke-linecap="round" stroke-linejoin="round"'
    if shadow:
        svg.add(f'<path d="{d}" fill="none" stroke="rgb{ink}" stroke-opacity="0.55" '
                f'stroke-width="{outline:.2f}" {pen} transform="translate(0 {cap * 0.12:.2f})"/>\n')
    svg.add(f'<path d="{d}" fill="none" stroke="rgb{ink}" stroke-width="{outline:.2f}" {pen}/>\n')
    svg.add(f'<path d="{d}" fill="none" stroke="{fill}" stroke-width="{weight:.2f}" {pen}/>\n')


def word_art(svg, text, cx, cy, cap, stops, ink=INK, rim=WHITE, weight_ratio=0.3,
             tracking=0.18, bend=0.0):
    """Big title lettering: drop shadow, dark outline, bright rim, gradient body and a shine.

    stops colour the body from the top of the capitals to their bottom.
    """
    weight = cap * weight_ratio
    d = letters.layout(text, cx, cy, cap, weight, tracking, bend)
    pen = 'fill="none" stroke-linecap="round" stroke-linejoin="round"'
    top = cy - cap * (0.5 + abs(bend)) - weight / 2
    bottom = cy + cap * 0.5 + weight / 2
    body = svg.vertical(stops, top, bottom)
    outline = weight + cap * 0.2
    svg.add(f'<path d="{d}" {pen} stroke="rgb{ink}" stroke-opacity="0.5" '
            f'stroke-width="{outline + cap * 0.06:.2f}" transform="translate(0 {cap * 0.1:.2f})"/>\n')
    svg.add(f'<path d="{d}" {pen} stroke="rgb{ink}" stroke-width="{outline:.2f}"/>\n')
    svg.add(f'<path d="{d}" {pen} stroke="rgb{rim}" stroke-width="{weight + cap * 0.07:.2f}"/>\n')
    svg.add(f'<path d="{d}" {pen} stroke="{body}" stroke-width="{weight:.2f}"/>\n')
    shine = svg.vertical([(0, WHITE, 0.85), (0.45, WHITE, 0.0)], top, bottom)
    svg.add(f'<path d="{d}" {pen} stroke="{shine}" stroke-width="{weight * 0.45:.2f}" '
            f'transform="translate(0 {-weight * 0.18:.2f})"/>\n')


def sparkle(svg, cx, cy, r, alpha=1.0):
    """A four-pointed glint."""
    k = r * 0.18
    d = (f"M{cx} {cy - r} Q{cx + k} {cy - k} {cx + r} {cy} Q{cx + k} {cy + k} {cx} {cy + r} "
         f"Q{cx - k} {cy + k} {cx - r} {cy} Q{cx - k} {cy - k} {cx} {cy - r} Z")
    glow = svg.radial([(0, WHITE, 0.8 * alpha), (1, WHITE, 0)], cx, cy, r * 0.6)
    svg.circle(cx, cy, r * 0.6, glow)
    svg.path(d, "white", fill_opacity=alpha)


def star_points(cx, cy, outer, inner, count=5, turn=-90.0):
    points = []
    for i in range(count * 2):
        radius = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180.0 / count)
        points.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return points

