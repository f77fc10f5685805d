"""The game's icon: a plum on the main panel's purple, in the sizes a desktop asks for.

Written to assets/Icons/plumparade-N.png (N x N pixels); the window shows one of them and
`cmake --install` puts each into the hicolor icon theme. Not in the manifest: no screen draws it.

The browser page's icons go to assets/Web/ (copied beside the page, not into its data): the
same drawing at 192 and 512 for the web app manifest and as the 32-pixel favicon, and a
full-bleed form (the purple to every edge, the plum inside the central circle a launcher
may cut the icon to) as the manifest's maskable icons and the 180-pixel apple-touch-icon.
"""

import os
import subprocess

from promo import _plum
from style import sparkle
from svgkit import Svg, hexc

NAME = "plumparade"
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
BOX = 128  # the drawing's own size; every file is this drawing scaled


def draw(svg):
    back = svg.vertical([(0, hexc("#6a2fb0")), (1, hexc("#1f0f45"))], 0, BOX)
    svg.rect(4, 4, BOX - 8, BOX - 8, 26, back)
    _plum(svg, 62, 74, 36)
    sparkle(svg, 100, 30, 10)


def draw_full_bleed(svg):
    back = svg.vertical([(0, hexc("#6a2fb0")), (1, hexc("#1f0f45"))], 0, BOX)
    svg.rect(0, 0, BOX, BOX, 0, back)
    _plum(svg, 62, 68, 27)
    sparkle(svg, 88, 40, 8)


WEB = (  # file, drawing, size
    ("icon-192.png", draw, 192),
    ("icon-512.png", draw, 512),
    ("favicon.png", draw, 32),
    ("icon-maskable-192.png", draw_full_bleed, 192),
    ("icon-maskable-512.png", draw_full_bleed, 512),
    ("apple-touch-icon.png", draw_full_bleed, 180),
)


def render_web(out_dir, scratch):
    folder = os.path.join(out_dir, "Web")
    os.makedirs(folder, exist_ok=True)
    for name, drawing, size in WEB:
        svg = Svg(BOX, BOX)
        drawing(svg)
        source = os.path.join(scratch, drawing.__name__ + ".svg")
        with open(source, "w", encoding="utf-8") as f:
            f.write(svg.text())
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o",
                        os.path.join(folder, name), source], check=True)


def render(out_dir, scratch):
    folder = os.path.join(out_dir, "Icons")
    os.makedirs(folder, exist_ok=True)
    svg = Svg(BOX, BOX)
    draw(svg)
    source = os.path.join(scratch, NAME + ".svg")
    with open(source, "w", encoding="utf-8") as f:
        f.write(svg.text())
    for size in SIZES:
        target = os.path.join(folder, f"{NAME}-{size}.png")
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", target, source],
                       check=True)
    render_web(out_dir, scratch)
