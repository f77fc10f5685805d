"""The development promotion server's banner: a poster for another title of ours, 560 x 800.

Written to assets/Promo/plum_orchard.png at 1x only: the game downloads it as a picture of
its pixel size, so it is neither a sprite nor in the manifest.
"""

import os
import subprocess

import letters
from style import GOLD, INK, WHITE, caption, sparkle, word_art
from svgkit import Svg, hexc

W, H = 560, 800
NAME = "plum_orchard"


def _plum(svg, cx, cy, r):
    skin = svg.radial([(0, hexc("#e7a6ff")), (0.45, hexc("#8f2fd0")), (1, hexc("#3a0a66"))],
                      cx - r * 0.35, cy - r * 0.35, r * 1.3)
    svg.circle(cx, cy, r, skin, stroke=f"rgb{INK}", stroke_width=3)
    svg.path(f"M{cx} {cy - r} Q{cx + r * 0.15} {cy - r * 1.45} {cx + r * 0.4} {cy - r * 1.6}",
             "none", stroke=hexc_text("#5a3410"), stroke_width=5, stroke_linecap="round")
    svg.ellipse(cx + r * 0.55, cy - r * 1.25, r * 0.45, r * 0.2, hexc_text("#4fcf3a"),
                transform=f"rotate(-25 {cx + r * 0.55} {cy - r * 1.25})")
    svg.ellipse(cx - r * 0.35, cy - r * 0.4, r * 0.22, r * 0.13, "white", fill_opacity=0.7)


def hexc_text(text):
    return f"rgb{hexc(text)}"


def draw(svg):
    sky = svg.vertical([(0, hexc("#ffcf7a")), (0.55, hexc("#ff7aa8")), (1, hexc("#5a1a8e"))],
                       0, H)
    svg.rect(0, 0, W, H, 28, sky)
    svg.rect(0, H * 0.66, W, H * 0.34, 28, hexc_text("#3f9a3a"))
    for cx, cy, r in ((140, 410, 66), (290, 440, 82), (430, 400, 62), (215, 545, 56),
                      (370, 555, 66)):
        _plum(svg, cx, cy, r)
    gold = [(0, GOLD[0]), (0.4, GOLD[1]), (0.72, GOLD[2]), (1, GOLD[3])]
    word_art(svg, "PLUM", W / 2, 120, letters.fit_cap("PLUM", W - 80, 96, 0.3, 0.16), gold,
             tracking=0.16)
    word_art(svg, "ORCHARD", W / 2, 235, letters.fit_cap("ORCHARD", W - 60, 80, 0.3, 0.16),
             gold, tracking=0.16, bend=0.06)
    # The bottom 130 pixels stay plain: the game puts its "DOWNLOAD" button there.
    caption(svg, "NEW FREE GAME", W / 2, 640, 34, fill="white")
    for sx, sy, r in ((60, 60, 16), (W - 64, 70, 12), (W - 90, 330, 10), (80, 300, 9)):
        sparkle(svg, sx, sy, r)
    svg.rect(4, 4, W - 8, H - 8, 24, "none", stroke=f"rgb{WHITE}", stroke_width=6,
             stroke_opacity=0.8)


def render(out_dir, scratch):
    folder = os.path.join(out_dir, "Promo")
    os.makedirs(folder, exist_ok=True)
    svg = Svg(W, H)
    draw(svg)
    source = os.path.join(scratch, NAME + ".svg")
    with open(source, "w", encoding="utf-8") as f:
        f.write(svg.text())
    target = os.path.join(folder, NAME + ".png")
    subprocess.run(["rsvg-convert", "-w", str(W), "-h", str(H), "-o", target, source],
                   check=True)
