"""Big-win banners: word art shown over the middle of the screen, 480 x 150.

Images/txt_cherry for the cherry wins, Images/txt_seven for three sevens, Images/txt_awesome
for three bars of a kind. Each sits on a soft burst of light so it reads over the reels.
"""

import math

import letters
from style import WHITE, sparkle, word_art
from svgkit import hexc, polygon

W, H = 480, 150

STYLES = {
    "txt_cherry": ("CHERRY!", [hexc("#fff0f4"), hexc("#ff7a9a"), hexc("#e8103a"),
                               hexc("#8a0020")], hexc("#3a0010"), hexc("#ff9ab4")),
    "txt_seven": ("SEVEN!", [hexc("#fffbe0"), hexc("#ffd84a"), hexc("#ff9a1a"),
                             hexc("#c25a00")], hexc("#5a0010"), hexc("#ff5040")),
    "txt_awesome": ("AWESOME!", [hexc("#f0ffff"), hexc("#6ee8ff"), hexc("#2a7aff"),
                                 hexc("#5a1ac0")], hexc("#140a40"), hexc("#c070ff")),
}


def _burst(svg, colour):
    cx, cy = W / 2, H / 2
    glow = svg.radial([(0, WHITE, 0.9), (0.35, colour, 0.6), (1, colour, 0)], cx, cy, W / 2,
                      sy=0.32)
    svg.ellipse(cx, cy, W / 2, H / 2, glow)
    rays = []
    for i in range(16):
        a0 = math.radians(i * 22.5)
        a1 = a0 + math.radians(7)
        rays.append(polygon([(cx, cy), (cx + 260 * math.cos(a0), cy + 80 * math.sin(a0)),
                             (cx + 260 * math.cos(a1), cy + 80 * math.sin(a1))]))
    fade = svg.radial([(0, WHITE, 0.55), (1, WHITE, 0)], cx, cy, W / 2, sy=0.32)
    svg.path(" ".join(rays), fade)


def _draw(text, stops, ink, glow):
    def draw(svg):
        _burst(svg, glow)
        cap = letters.fit_cap(text, W - 56, 78, 0.3, 0.16)
        body = [(0, stops[0]), (0.4, stops[1]), (0.72, stops[2]), (1, stops[3])]
        word_art(svg, text, W / 2, H / 2 + 4, cap, body, ink=ink, tracking=0.16, bend=0.1)
        for sx, sy, r in ((40, 40, 12), (W - 46, 44, 10), (W - 70, H - 24, 8), (70, H - 30, 7)):
            sparkle(svg, sx, sy, r)

    return draw


def sprites(Sprite):
    return [Sprite(name, (W, H), None, _draw(*style)) for name, style in STYLES.items()]
