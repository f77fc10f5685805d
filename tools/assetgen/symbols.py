"""Symbol cells: Images/item_N and their lit versions Images/item_N_on.

Codes: 0 blank, 1 cherry, 2 seven, 3 triple bar, 4 double bar, 5 single bar. A cell is
150 x 76 (drawn at scale 0.95, 80 units apart, so neighbouring tiles keep a small gap). The
lit version is laid over the cell while it flashes, at up to 70 % opacity: a golden tile
with a brighter, glowing symbol.
"""

from style import BLACK, INK, WHITE, caption, sparkle
from svgkit import hexc, mix

W, H = 150, 76
CX, CY = W / 2, H / 2

BAR_COLOURS = {3: hexc("#4f63ff"), 4: hexc("#22b34a"), 5: hexc("#ff7d1a")}


def _light(colour, lit):
    """Colours of a lit symbol are pushed an eighth of the way to white."""
    return mix(colour, WHITE, 0.12) if lit else colour


def _tile(svg, lit):
    x, y, w, h, r = 3, 2, W - 6, H - 4, 12
    if lit:
        glow = svg.radial([(0, hexc("#fffef0")), (0.55, hexc("#ffe56b")), (1, hexc("#ffab1a"))],
                          CX, CY, W * 0.55, sy=0.55)
        svg.rect(x, y, w, h, r, glow)
        svg.rect(x + 1.5, y + 1.5, w - 3, h - 3, r - 1.5, "none", stroke="white",
                 stroke_width=2.5, stroke_opacity=0.9)
        svg.rect(x + 0.5, y + 0.5, w - 1, h - 1, r, "none", stroke=f"rgb{hexc('#c06a00')}",
                 stroke_width=1)
    else:
        face = svg.vertical([(0, hexc("#ffffff")), (0.6, hexc("#f6f1fc")), (1, hexc("#e6dcf3"))],
                            y, y + h)
        svg.rect(x, y, w, h, r, face)
        svg.rect(x + 0.5, y + 0.5, w - 1, h - 1, r, "none", stroke=f"rgb{hexc('#c9bcdd')}",
                 stroke_width=1)


def _halo(svg, rx, ry):
    """A white glow behind a lit symbol."""
    glow = svg.radial([(0, WHITE, 0.95), (0.6, WHITE, 0.5), (1, WHITE, 0)], CX, CY, rx,
                      sy=ry / rx)
    svg.ellipse(CX, CY, rx, ry, glow)


def _cherry(svg, lit):
    stem = f"rgb{_light(hexc('#3b7d12'), lit)}"
    svg.path("M60 40 C62 28 70 18 80 11 M91 38 C90 28 86 18 80 11", "none", stroke=f"rgb{INK}",
             stroke_width=5, stroke_linecap="round")
    svg.path("M60 40 C62 28 70 18 80 11 M91 38 C90 28 86 18 80 11", "none", stroke=stem,
             stroke_width=3, stroke_linecap="round")
    leaf = svg.linear([(0, _light(hexc("#8ef04a"), lit)), (1, _light(hexc("#2e8a12"), lit))],
                      80, 6, 104, 18)
    svg.path("M80 11 C86 2 100 2 106 8 C100 16 88 18 80 11 Z", leaf, stroke=f"rgb{INK}",
             stroke_width=1.5)
    svg.path("M82 10 C90 7 98 7 104 8", "none", stroke="white", stroke_opacity=0.5,
             stroke_width=1)
    for cx, cy in ((58, 52), (92, 50)):
        body = svg.radial([(0, _light(hexc("#ff8a8a"), lit)), (0.45, _light(hexc("#e8102e"), lit)),
                           (1, _light(hexc("#7c0016"), lit))], cx - 4, cy - 5, 19)
        svg.circle(cx, cy, 15.5, f"rgb{INK}")
        svg.circle(cx, cy, 14.5, body)
        svg.ellipse(cx - 5, cy - 6, 5, 3.5, "white", fill_opacity=0.8,
                    transform=f"rotate(-30 {cx - 5} {cy - 6})")
        svg.circle(cx + 6, cy + 6, 1.6, "white", fill_opacity=0.35)


_SEVEN = "M0 0 L46 0 L46 10 C35 21 27 37 25 60 L10 60 C12 39 20 23 31 12 L0 12 Z"


def _seven(svg, lit):
    at = f"translate({CX - 23} {CY - 30})"
    red = svg.vertical([(0, _light(hexc("#ff7a6a"), lit)), (0.45, _light(hexc("#ea1026"), lit)),
                        (1, _light(hexc("#8c0014"), lit))], CY - 30, CY + 30)
    gold = svg.vertical([(0, hexc("#fff3b0")), (0.5, hexc("#ffc21f")), (1, hexc("#b86a00"))],
                        CY - 34, CY + 34)
    svg.path(_SEVEN, "none", stroke=f"rgb{INK}", stroke_width=9, stroke_linejoin="round",
             transform=at)
    svg.path(_SEVEN, "none", stroke=gold, stroke_width=6, stroke_linejoin="round", transform=at)
    svg.path(_SEVEN, red, transform=at)
    svg.path("M3 2.5 L43 2.5 L43 5", "none", stroke="white", stroke_opacity=0.7,
             stroke_width=2.2, stroke_linecap="round", transform=at)
    sparkle(svg, CX + 33, CY - 19, 6, 0.9)
    sparkle(svg, CX - 30, CY + 22, 4, 0.7)


def _bars(svg, lit, count):
    colour = _light(BAR_COLOURS[{3: 3, 2: 4, 1: 5}[count]], lit)
    height, gap, width = {3: (16, 4, 104), 2: (22, 6, 108), 1: (30, 0, 114)}[count]
    top = CY - (count * height + (count - 1) * gap) / 2
    for i in range(count):
        y = top + i * (height + gap)
        x = CX - width / 2
        face = svg.vertical([(0, mix(colour, WHITE, 0.45)), (0.5, colour),
                             (1, mix(colour, BLACK, 0.45))], y, y + height)
        svg.rect(x - 1.5, y - 1.5, width + 3, height + 3, 6, f"rgb{INK}")
        svg.rect(x, y, width, height, 5, face)
        svg.rect(x + 3, y + 1.5, width - 6, height * 0.35, 3, "white", fill_opacity=0.35)
        caption(svg, "BAR", CX, y + height / 2, height * 0.58, ink=mix(colour, BLACK, 0.7),
                weight_ratio=0.26, outline_ratio=0.45, tracking=0.3, shadow=False)


def _symbol(svg, code, lit):
    if code == 1:
        _cherry(svg, lit)
    elif code == 2:
        _seven(svg, lit)
    elif code in (3, 4, 5):
        _bars(svg, lit, {3: 3, 4: 2, 5: 1}[code])


def draw_item(code, lit):
    def draw(svg):
        _tile(svg, lit)
        if lit and code != 0:
            _halo(svg, 62, 34)
        _symbol(svg, code, lit)

    return draw


def sprites(Sprite):
    out = []
    for code in range(6):
        out.append(Sprite(f"item_{code}", (W, H), None, draw_item(code, False)))
        out.append(Sprite(f"item_{code}_on", (W, H), None, draw_item(code, True)))
    return out
