"""The machine's body: background, reel windows and covers, payline and number boxes.

Main-screen geometry (design units, y down from the top of the 640 x 1136 frame): reels
centred on y = 668 (280 tall, covers spanning x = 35..605), number boxes on y = 873 with
their captions 40 above, buttons on y = 968, the banner advert below y = 1036.
"""

import math

from style import GOLD, INK, PANEL, WHITE, sparkle, word_art
from svgkit import hexc, mix, polygon

BG_W, BG_H = 640, 1136
# The background stretches in rows 828..838, just below the reel bezel, when the frame is
# taller than 1136. On such a frame the game moves the reels up with the top part (less a
# sixth of the spare height) and the number boxes and buttons up by less, so the bezel must
# end above the stretch and nothing below it may need to line up with them.
BG_BORDER = (0, BG_H - 838, 0, 828)
FACE = hexc("#2d1a5c")
FACE_EDGE = hexc("#180d36")
FLAT_GOLD = hexc("#f2b83a")
LIGHT_GOLD = hexc("#fff0b0")


def _sky(svg):
    """Night-sky backdrop: the panel colour at the top edge, so a taller frame continues it."""
    sky = svg.vertical([(0, PANEL), (1, hexc("#24154d"))], 0, 640)
    svg.rect(0, 0, BG_W, 640, 0, sky)
    svg.rect(0, 640, BG_W, BG_H - 640, 0, f"rgb{hexc('#24154d')}")
    for x, y, r in ((40, 30, 3), (130, 54, 2), (250, 22, 2.5), (390, 48, 2), (480, 18, 3),
                    (540, 60, 2), (86, 70, 1.5), (320, 64, 1.5)):
        sparkle(svg, x, y, r * 2, 0.7)


def _cabinet(svg):
    face = svg.linear([(0, FACE_EDGE), (0.18, FACE), (0.5, mix(FACE, WHITE, 0.06)),
                       (0.82, FACE), (1, FACE_EDGE)], 0, 0, BG_W, 0)
    svg.rect(4, 440, BG_W - 8, BG_H - 436, 30, face)
    trim = svg.vertical([(0, LIGHT_GOLD), (0.5, FLAT_GOLD), (1, hexc("#8a5200"))], 436, 448)
    svg.rect(4, 436, BG_W - 8, 12, 6, trim)
    for i in range(13):
        _bulb(svg, 56 + i * 44, 474, 5, i % 2 == 0)


def _rails(svg):
    """Gold rails down both sides of the cabinet; their gradient runs across, not down."""
    for x in (4, BG_W - 16):
        rail = svg.linear([(0, hexc("#7a4a00")), (0.35, LIGHT_GOLD), (0.6, FLAT_GOLD),
                           (1, hexc("#6a3a00"))], x, 0, x + 12, 0)
        svg.rect(x, 452, 12, BG_H - 470, 6, rail)


def _bezel(svg):
    """The dark recess that frames the three reels (covers at y 528..808)."""
    svg.rect(18, 508, BG_W - 36, 316, 20, f"rgb{INK}")
    svg.rect(20, 510, BG_W - 40, 312, 18, f"rgb{hexc('#0b0620')}", stroke=f"rgb{FLAT_GOLD}",
             stroke_width=4)
    svg.rect(23, 513, BG_W - 46, 306, 15, "none", stroke=f"rgb{LIGHT_GOLD}",
             stroke_width=1, stroke_opacity=0.8)


def _foot(svg):
    """The strip behind the banner advert, under a gold trim."""
    foot = svg.vertical([(0, hexc("#1a0f3a")), (1, PANEL)], 1040, BG_H)
    svg.rect(4, 1040, BG_W - 8, BG_H - 1040, 0, foot)
    trim = svg.vertical([(0, LIGHT_GOLD), (0.5, FLAT_GOLD), (1, hexc("#8a5200"))], 1036, 1044)
    svg.rect(4, 1036, BG_W - 8, 8, 4, trim)


def _bulb(svg, cx, cy, r, on):
    if on:
        halo = svg.radial([(0, hexc("#fff3b0"), 0.7), (1, hexc("#ffb000"), 0)], cx, cy, r * 2.6)
        svg.circle(cx, cy, r * 2.6, halo)
        core = svg.radial([(0, WHITE), (0.5, hexc("#fff08a")), (1, hexc("#ff9d00"))],
                          cx - r * 0.3, cy - r * 0.3, r * 1.2)
    else:
        core = svg.radial([(0, hexc("#ffe2a0")), (1, hexc("#a0561a"))], cx - r * 0.3,
                          cy - r * 0.3, r * 1.2)
    svg.circle(cx, cy, r + 1, f"rgb{INK}")
    svg.circle(cx, cy, r, core)


def plum(svg, cx, cy, r):
    """A plum: the machine's mascot fruit."""
    body = svg.radial([(0, hexc("#f0c2ff")), (0.35, hexc("#a04ee0")), (0.8, hexc("#5a1a9a")),
                       (1, hexc("#32085e"))], cx - r * 0.35, cy - r * 0.35, r * 1.35)
    svg.ellipse(cx, cy, r * 0.98 + 2, r + 2, f"rgb{INK}")
    svg.ellipse(cx, cy, r * 0.98, r, body)
    svg.path(f"M{cx + r * 0.05} {cy - r * 0.9} C{cx + r * 0.45} {cy - r * 0.3} "
             f"{cx + r * 0.45} {cy + r * 0.4} {cx + r * 0.1} {cy + r * 0.95}", "none",
             stroke=f"rgb{hexc('#3c0a6a')}", stroke_width=r * 0.07, stroke_opacity=0.6,
             stroke_linecap="round")
    svg.ellipse(cx - r * 0.4, cy - r * 0.35, r * 0.22, r * 0.32, "white", fill_opacity=0.65,
                transform=f"rotate(25 {cx - r * 0.4} {cy - r * 0.35})")
    svg.path(f"M{cx} {cy - r * 0.9} C{cx - r * 0.05} {cy - r * 1.2} {cx + r * 0.1} "
             f"{cy - r * 1.35} {cx + r * 0.2} {cy - r * 1.45}", "none",
             stroke=f"rgb{hexc('#5a3212')}", stroke_width=r * 0.12, stroke_linecap="round")
    lx, ly = cx + r * 0.15, cy - r * 1.2
    leaf = svg.linear([(0, hexc("#a6f05a")), (1, hexc("#2a8a1a"))], lx, ly - r * 0.4,
                      lx + r * 0.9, ly)
    svg.path(f"M{lx} {ly} C{lx + r * 0.3} {ly - r * 0.55} {lx + r * 0.85} {ly - r * 0.5} "
             f"{lx + r * 1.0} {ly - r * 0.3} C{lx + r * 0.7} {ly + r * 0.1} {lx + r * 0.3} "
             f"{ly + r * 0.1} {lx} {ly} Z", leaf, stroke=f"rgb{INK}", stroke_width=1.5)


def _marquee(svg):
    x, y, w, h, r = 22, 80, BG_W - 44, 348, 40
    frame = svg.vertical([(0, GOLD[0]), (0.3, GOLD[1]), (0.7, GOLD[2]), (1, GOLD[3])], y, y + h)
    svg.rect(x - 3, y - 3, w + 6, h + 6, r + 3, f"rgb{INK}")
    svg.rect(x, y, w, h, r, frame)
    inner = (x + 14, y + 14, w - 28, h - 28, r - 12)
    glow = svg.radial([(0, hexc("#ff5ad2")), (0.45, hexc("#a0209e")), (1, hexc("#2e0a4e"))],
                      BG_W / 2, y + h * 0.45, w * 0.62, sy=0.62)
    svg.rect(*inner, glow, stroke=f"rgb{INK}", stroke_width=2)
    rays = []
    cx, cy = BG_W / 2, y + h * 0.5
    for i in range(24):
        if i % 2:
            continue
        a0, a1 = math.radians(i * 15), math.radians(i * 15 + 15)
        rays.append(polygon([(cx, cy), (cx + 700 * math.cos(a0), cy + 700 * math.sin(a0)),
                             (cx + 700 * math.cos(a1), cy + 700 * math.sin(a1))]))
    clip = svg.clip(f'<rect x="{inner[0]}" y="{inner[1]}" width="{inner[2]}" '
                    f'height="{inner[3]}" rx="{inner[4]}"/>')
    svg.path(" ".join(rays), "white", fill_opacity=0.07, clip_path=clip)
    for i in range(17):
        _bulb(svg, x + 38 + i * (w - 76) / 16, y + 7, 4.5, i % 2 == 0)
        _bulb(svg, x + 38 + i * (w - 76) / 16, y + h - 7, 4.5, i % 2 == 1)
    for i in range(9):
        _bulb(svg, x + 7, y + 38 + i * (h - 76) / 8, 4.5, i % 2 == 1)
        _bulb(svg, x + w - 7, y + 38 + i * (h - 76) / 8, 4.5, i % 2 == 0)
    gold_text = [(0, hexc("#fffbe0")), (0.4, hexc("#ffd84a")), (0.75, hexc("#ff9a1a")),
                 (1, hexc("#c25a00"))]
    plum(svg, 80, 196, 31)
    plum(svg, BG_W - 80, 196, 31)
    word_art(svg, "PLUM", BG_W / 2, 188, 84, gold_text, tracking=0.16)
    word_art(svg, "PARADE", BG_W / 2, 322, 78, gold_text, tracking=0.14, bend=0.12)
    for sx, sy, sr in ((150, 120, 12), (500, 258, 10), (118, 292, 9), (530, 118, 8),
                       (318, 254, 7)):
        sparkle(svg, sx, sy, sr)


def draw_bg(svg):
    _sky(svg)
    _marquee(svg)
    _cabinet(svg)
    _rails(svg)
    _bezel(svg)
    _foot(svg)


def draw_reel(svg):
    """The window behind the symbol tiles: pale, a little darker toward its sides."""
    face = svg.linear([(0, hexc("#a999c6")), (0.2, hexc("#dcd3ec")), (0.8, hexc("#dcd3ec")),
                       (1, hexc("#a999c6"))], 0, 0, 64, 0)
    svg.rect(0, 0, 64, 64, 0, face)


def draw_reel_cover(svg):
    """Gold side posts and a curved-glass shade at the top and bottom of a reel window.

    Native 64 x 128; drawn 190 x 280 over a 170-wide window, so the posts are 10 wide and
    neighbouring covers join into one 20-wide divider."""
    w, h = 64, 128
    for y0, y1 in ((0, 48), (h, h - 48)):
        shade = svg.vertical([(0, INK, 0.85), (0.4, INK, 0.35), (1, INK, 0)], y0, y1)
        svg.rect(0, min(y0, y1), w, 48, 0, shade)
    for x0, x1 in ((10, 18), (w - 10, w - 18)):
        shade = svg.linear([(0, INK, 0.45), (1, INK, 0)], x0, 0, x1, 0)
        svg.rect(min(x0, x1), 0, 8, h, 0, shade)
    for x in (0, w - 10):
        post = svg.linear([(0, hexc("#8a5200")), (0.4, LIGHT_GOLD), (0.65, FLAT_GOLD),
                           (1, hexc("#7a4300"))], x, 0, x + 10, 0)
        svg.rect(x, 0, 10, h, 0, post)
        svg.rect(x + (9 if x == 0 else 0), 0, 1, h, 0, f"rgb{INK}", fill_opacity=0.8)
    for y in (0, h - 3):
        svg.rect(0, y, w, 3, 0, f"rgb{FLAT_GOLD}")
    svg.rect(10, 3, w - 20, 1, 0, f"rgb{INK}", fill_opacity=0.7)
    svg.rect(10, h - 4, w - 20, 1, 0, f"rgb{INK}", fill_opacity=0.7)


def draw_reel_cover_on(svg):
    """The lit frame of a big win: a white-gold outline on the cover's edge with a glow.

    Native 128 x 128 with 56-pixel borders, drawn 250 x 340: the outline sits 30 inside the
    edge, on the 190 x 280 cover, and glows 27 outward and about 15 inward."""
    n, inset = 128, 30
    outer = svg.blur(7)
    inner = svg.blur(4)
    svg.rect(inset, inset, n - 2 * inset, n - 2 * inset, 10, "none", stroke="rgb(255,190,40)",
             stroke_width=14, filter=outer)
    svg.rect(inset + 4, inset + 4, n - 2 * inset - 8, n - 2 * inset - 8, 8, "none",
             stroke="rgb(255,240,170)", stroke_width=6, stroke_opacity=0.9, filter=inner)
    svg.rect(inset, inset, n - 2 * inset, n - 2 * inset, 10, "none", stroke="rgb(255,214,80)",
             stroke_width=7)
    svg.rect(inset, inset, n - 2 * inset, n - 2 * inset, 10, "none", stroke="white",
             stroke_width=3)


def draw_line(svg):
    """The payline: a red glowing rule with gold arrow heads pointing in from both ends."""
    w, h = 480, 14
    glow = svg.blur(2)
    svg.rect(10, h / 2 - 3, w - 20, 6, 3, "rgb(255,40,90)", fill_opacity=0.55, filter=glow)
    svg.rect(10, h / 2 - 1.6, w - 20, 3.2, 1.6, "rgb(255,36,84)")
    svg.rect(10, h / 2 - 0.5, w - 20, 1, 0.5, "white", fill_opacity=0.7)
    gold = svg.vertical([(0, LIGHT_GOLD), (0.5, FLAT_GOLD), (1, hexc("#a05a00"))], 0, h)
    for tip, back in ((16, 1), (w - 16, w - 1)):
        arrow = polygon([(back, 1), (tip, h / 2), (back, h - 1)])
        svg.path(arrow, gold, stroke=f"rgb{INK}", stroke_width=1.4, stroke_linejoin="round")


def draw_number_bg(svg):
    """A dark display window in a gold bezel; 48 x 48 with 14-pixel borders."""
    n = 48
    bezel = svg.vertical([(0, LIGHT_GOLD), (0.5, FLAT_GOLD), (1, hexc("#8a4a00"))], 0, n)
    svg.rect(0, 0, n, n, 12, f"rgb{INK}")
    svg.rect(1, 1, n - 2, n - 2, 11, bezel)
    glass = svg.vertical([(0, hexc("#050102")), (0.5, hexc("#1a0609")), (1, hexc("#2a0a10"))],
                         5, n - 5)
    svg.rect(5, 5, n - 10, n - 10, 8, glass, stroke=f"rgb{INK}", stroke_width=1)
    shine = svg.vertical([(0, WHITE, 0.14), (1, WHITE, 0)], 6, n / 2)
    svg.rect(7, 6, n - 14, n / 2 - 6, 6, shine)


def sprites(Sprite):
    return [
        Sprite("bg", (BG_W, BG_H), BG_BORDER, draw_bg),
        Sprite("reel", (64, 64), (12, 12, 12, 12), draw_reel),
        Sprite("reel_cover", (64, 128), (18, 48, 18, 48), draw_reel_cover),
        Sprite("reel_cover_on", (128, 128), (56, 56, 56, 56), draw_reel_cover_on),
        Sprite("line_0", (480, 14), None, draw_line),
        Sprite("number_bg", (48, 48), (14, 14, 14, 14), draw_number_bg),
    ]
