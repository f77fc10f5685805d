"""Popup panels, drawn sliced: a purple frame with a gold rim around a cream page.

The page is light because the popups' texts are grey (100, 90, 90). Images/popup_empty is
drawn 540 x 740 (info) and 540 x 320 (confirm); Images/popup_freecredits only 540 x 850, so it
is as wide as it is drawn and can carry its title ribbon in its top border.
"""

from style import CREAM, INK, sparkle, word_art
from svgkit import hexc

FRAME = [hexc("#a04ee0"), hexc("#6a1a9e"), hexc("#3a0b5a")]
RIBBON = [hexc("#ff5ad2"), hexc("#a0209e"), hexc("#5a0c6e")]
GOLD_RIM = hexc("#f2b83a")
EMPTY = 128
EMPTY_BORDER = 44
FREE_W, FREE_H = 540, 300
FREE_BORDER = (44, 60, 44, 150)


def _frame(svg, w, h):
    """The panel's outer frame and cream page."""
    frame = svg.vertical([(0, FRAME[0]), (0.5, FRAME[1]), (1, FRAME[2])], 0, h)
    svg.rect(0, 0, w, h, 34, f"rgb{INK}")
    svg.rect(2, 2, w - 4, h - 4, 32, frame)
    svg.rect(7, 7, w - 14, h - 14, 28, "none", stroke=f"rgb{GOLD_RIM}", stroke_width=2.5)
    page = svg.linear([(0, CREAM[0]), (1, CREAM[1])], 0, 0, w, 0)
    svg.rect(14, 14, w - 28, h - 28, 22, page, stroke=f"rgb{INK}", stroke_width=1.5)


def _page_shade(svg, x, y, w):
    shade = svg.vertical([(0, INK, 0.22), (1, INK, 0)], y, y + 12)
    svg.rect(x, y, w, 12, 0, shade)


def draw_empty(svg):
    _frame(svg, EMPTY, EMPTY)


def draw_freecredits(svg):
    _frame(svg, FREE_W, FREE_H)
    x, y, w, h = 14, 14, FREE_W - 28, 96
    clip = svg.clip(f'<rect x="{x}" y="{y}" width="{w}" height="{FREE_H - 28}" rx="22"/>')
    band = svg.vertical([(0, RIBBON[0]), (0.55, RIBBON[1]), (1, RIBBON[2])], y, y + h)
    svg.rect(x, y, w, h, 0, band, clip_path=clip)
    svg.rect(x, y + h, w, 4, 0, f"rgb{GOLD_RIM}")
    svg.rect(x, y + h + 4, w, 1.5, 0, f"rgb{INK}")
    _page_shade(svg, x, y + h + 5.5, w)
    gold = [(0, hexc("#fffbe0")), (0.4, hexc("#ffd84a")), (0.75, hexc("#ff9a1a")),
            (1, hexc("#c25a00"))]
    word_art(svg, "FREE CREDITS", 262, 62, 34, gold, weight_ratio=0.27, tracking=0.14)
    for sx, sy, r in ((48, 34, 9), (70, 84, 6), (470, 40, 6)):
        sparkle(svg, sx, sy, r)


def sprites(Sprite):
    return [
        Sprite("popup_empty", (EMPTY, EMPTY), (EMPTY_BORDER,) * 4, draw_empty),
        Sprite("popup_freecredits", (FREE_W, FREE_H), FREE_BORDER, draw_freecredits),
    ]
