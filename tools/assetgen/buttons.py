"""Buttons: the main screen's row, the settings gear, the popups' buttons, close and star.

Every button is a glossy plate with its caption drawn into the sprite. Each main-screen
button has a pressed version (name_on) in which the plate has sunk and darkened.
"""

import math

import letters
from style import BUTTON, INK, caption, gold_paint, plate, sparkle, star_points
from svgkit import hexc, polygon

ROW = (100, 84)  # free credits, leaderboard, bet one, max bet; 110 apart on the screen
SPIN = (116, 96)
LIP = 6


def _lines_caption(svg, lines, cx, cy, width, max_cap, ink):
    """One or two lines of caption, each as large as fits `width`, stacked around cy."""
    caps = [letters.fit_cap(t, width, max_cap, 0.24, 0.22) for t in lines]
    gap = min(caps) * 0.55
    total = sum(caps) + gap * (len(lines) - 1)
    y = cy - total / 2
    for text, cap in zip(lines, caps):
        caption(svg, text, cx, y + cap / 2, cap, ink=ink)
        y += cap + gap


def _trophy(svg, cx, cy, s):
    """The leaderboard's cup, s pixels tall."""
    k = s / 40.0
    d = (f"M{cx - 14 * k} {cy - 18 * k} L{cx + 14 * k} {cy - 18 * k} "
         f"C{cx + 14 * k} {cy - 2 * k} {cx + 8 * k} {cy + 5 * k} {cx} {cy + 5 * k} "
         f"C{cx - 8 * k} {cy + 5 * k} {cx - 14 * k} {cy - 2 * k} {cx - 14 * k} {cy - 18 * k} Z")
    handles = (f"M{cx - 13 * k} {cy - 14 * k} C{cx - 24 * k} {cy - 15 * k} {cx - 22 * k} "
               f"{cy + 1 * k} {cx - 9 * k} {cy - 1 * k} M{cx + 13 * k} {cy - 14 * k} "
               f"C{cx + 24 * k} {cy - 15 * k} {cx + 22 * k} {cy + 1 * k} {cx + 9 * k} "
               f"{cy - 1 * k}")
    base = (f"M{cx - 3 * k} {cy + 4 * k} L{cx + 3 * k} {cy + 4 * k} L{cx + 4 * k} {cy + 12 * k} "
            f"L{cx + 11 * k} {cy + 13 * k} L{cx + 11 * k} {cy + 19 * k} L{cx - 11 * k} "
            f"{cy + 19 * k} L{cx - 11 * k} {cy + 13 * k} L{cx - 4 * k} {cy + 12 * k} Z")
    gold = gold_paint(svg, cy - 18 * k, cy + 19 * k)
    for width, colour in ((6.5 * k, f"rgb{INK}"), (3.2 * k, gold)):
        svg.path(handles, "none", stroke=colour, stroke_width=width, stroke_linecap="round")
    svg.path(base + " " + d, gold, stroke=f"rgb{INK}", stroke_width=2.2 * k,
             stroke_linejoin="round")
    svg.path(f"M{cx - 9 * k} {cy - 15 * k} C{cx - 9 * k} {cy - 7 * k} {cx - 6 * k} "
             f"{cy - 2 * k} {cx - 3 * k} {cy}", "none", stroke="white", stroke_opacity=0.75,
             stroke_width=2.4 * k, stroke_linecap="round")
    svg.path(polygon(star_points(cx + 1 * k, cy - 8.5 * k, 6 * k, 2.6 * k)), "white",
             stroke=f"rgb{hexc('#a35a00')}", stroke_width=0.8 * k)


def _row_button(colour, lines=None, icon=None, size=ROW, pressed=False, max_cap=22):
    def draw(svg):
        w, h = size
        colours = BUTTON[colour]
        cy = plate(svg, 3, 2, w - 6, h - 4, 18, colours, pressed, LIP)
        if icon:
            icon(svg, w / 2, cy + 1, h * 0.52)
        else:
            _lines_caption(svg, lines, w / 2, cy, w - 28, max_cap, colours[3])

    return draw


def _fire(svg):
    """The glow pulsed over the free-credits button: a golden halo hugging its plate."""
    w = ROW[0] + 24
    x, y, pw, ph = 15, 14, ROW[0] - 6, ROW[1] - 4 - LIP
    halo = svg.blur(5)
    svg.rect(x - 2, y - 2, pw + 4, ph + LIP + 4, 20, "none", stroke="rgb(255,200,40)",
             stroke_width=10, filter=halo)
    svg.rect(x, y, pw, ph + LIP, 18, "none", stroke="rgb(255,236,150)", stroke_width=3.5)
    svg.rect(x, y, pw, ph, 18, "white", fill_opacity=0.22)
    for sx, sy, r in ((x + 6, y + 4, 9), (x + pw - 4, y + ph + 2, 7), (w - 12, 14, 5)):
        sparkle(svg, sx, sy, r)


def _gear(svg, cx, cy, s):
    teeth = 8
    outer, inner = s * 0.5, s * 0.38
    points = []
    for i in range(teeth * 4):
        a = 2 * math.pi * (i - 0.5) / (teeth * 4)
        radius = outer if (i % 4) in (1, 2) else inner
        points.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    hole = s * 0.15
    ring = (f" M{cx + hole} {cy} A{hole} {hole} 0 1 0 {cx - hole} {cy} "
            f"A{hole} {hole} 0 1 0 {cx + hole} {cy} Z")
    svg.path(polygon(points) + ring, "white", fill_rule="evenodd", stroke=f"rgb{INK}",
             stroke_width=2.2, stroke_linejoin="round")


def _setting(svg):
    plate(svg, 3, 3, 50, 50, 24, BUTTON["purple"], False, 4)
    _gear(svg, 28, 26, 34)


def _speaker(svg, cx, cy, s, crossed):
    """A loudspeaker s pixels tall; with sound waves, or crossed out when the sound is off."""
    k = s / 32.0
    body = (f"M{cx - 13 * k} {cy - 5 * k} L{cx - 7 * k} {cy - 5 * k} L{cx + 1 * k} {cy - 12 * k} "
            f"L{cx + 1 * k} {cy + 12 * k} L{cx - 7 * k} {cy + 5 * k} L{cx - 13 * k} {cy + 5 * k} Z")
    svg.path(body, "white", stroke=f"rgb{INK}", stroke_width=2.2, stroke_linejoin="round")
    if crossed:
        d = (f"M{cx + 5 * k} {cy - 6 * k} L{cx + 15 * k} {cy + 6 * k} "
             f"M{cx + 15 * k} {cy - 6 * k} L{cx + 5 * k} {cy + 6 * k}")
        svg.path(d, "none", stroke=f"rgb{INK}", stroke_width=6.5 * k, stroke_linecap="round")
        svg.path(d, "none", stroke=f"rgb{BUTTON['red'][1]}", stroke_width=3.6 * k,
                 stroke_linecap="round")
        return
    for r in (6, 11):
        d = (f"M{cx + 4 * k} {cy - r * k} A{r * k} {r * k} 0 0 1 {cx + 4 * k} {cy + r * k}")
        svg.path(d, "none", stroke=f"rgb{INK}", stroke_width=5.2 * k, stroke_linecap="round")
        svg.path(d, "none", stroke="white", stroke_width=2.6 * k, stroke_linecap="round")


def _sound(crossed):
    def draw(svg):
        plate(svg, 3, 3, 50, 50, 24, BUTTON["purple"], False, 4)
        _speaker(svg, 28, 26, 32, crossed)

    return draw


def _help(svg):
    plate(svg, 3, 3, 50, 50, 24, BUTTON["purple"], False, 4)
    cx, cy = 28, 26
    d = (f"M{cx - 7} {cy - 6} C{cx - 7} {cy - 12} {cx - 3} {cy - 14} {cx} {cy - 14} "
         f"C{cx + 4} {cy - 14} {cx + 7} {cy - 11} {cx + 7} {cy - 7} C{cx + 7} {cy - 3} "
         f"{cx} {cy - 2} {cx} {cy + 4}")
    dot = f"M{cx} {cy + 11} L{cx} {cy + 11.1}"
    for width, colour in ((9, f"rgb{INK}"), (4.6, "white")):
        svg.path(d + " " + dot, "none", stroke=colour, stroke_width=width, stroke_linecap="round",
                 stroke_linejoin="round")


def _wide_button(colour):
    def draw(svg):
        plate(svg, 2, 2, 312, 68, 24, BUTTON[colour], False, LIP)

    return draw


def _close(svg):
    svg.circle(30, 30, 28, "white")
    plate(svg, 4, 4, 52, 52, 26, BUTTON["red"], False, 4)
    cx, cy, k = 30, 28, 9
    d = f"M{cx - k} {cy - k} L{cx + k} {cy + k} M{cx + k} {cy - k} L{cx - k} {cy + k}"
    svg.path(d, "none", stroke=f"rgb{BUTTON['red'][3]}", stroke_width=9, stroke_linecap="round")
    svg.path(d, "none", stroke="white", stroke_width=5, stroke_linecap="round")


def _star(svg):
    cx, cy = 22, 23
    shape = polygon(star_points(cx, cy, 21, 9.5))
    svg.path(shape, gold_paint(svg, 2, 42), stroke=f"rgb{INK}", stroke_width=2,
             stroke_linejoin="round")
    svg.path(polygon(star_points(cx, cy - 1.5, 13, 5.5)), "white", fill_opacity=0.35)
    sparkle(svg, cx - 7, cy - 7, 4)


def sprites(Sprite):
    row = [
        ("bt_free", "purple", ["FREE", "CREDITS"], None, ROW),
        ("bt_leader", "blue", None, _trophy, ROW),
        ("bt_betone", "orange", ["BET", "ONE"], None, ROW),
        ("bt_betmax", "red", ["MAX", "BET"], None, ROW),
        ("bt_spin", "green", ["SPIN"], None, SPIN),
    ]
    out = []
    for name, colour, lines, icon, size in row:
        max_cap = 28 if size == SPIN else 19
        for suffix, pressed in (("", False), ("_on", True)):
            out.append(Sprite(name + suffix, size, None,
                              _row_button(colour, lines, icon, size, pressed, max_cap)))
    wide_border = (30, 30, 30, 28)
    out += [
        Sprite("bt_free_fire", (ROW[0] + 24, ROW[1] + 24), None, _fire),
        Sprite("bt_setting", (56, 56), None, _setting),
        Sprite("bt_sound", (56, 56), None, _sound(False)),
        Sprite("bt_sound_off", (56, 56), None, _sound(True)),
        Sprite("bt_help", (56, 56), None, _help),
        Sprite("bt_blue", (316, 72), wide_border, _wide_button("blue")),
        Sprite("bt_green", (316, 72), wide_border, _wide_button("green")),
        Sprite("bt_gray", (316, 72), wide_border, _wide_button("gray")),
        Sprite("bt_close", (60, 60), None, _close),
        Sprite("star", (44, 44), None, _star),
    ]
    return out

