"""The game's icon: a plum on the main panel's purple, in the sizes a desktop asks for.

Written to assets/Icons/plumparade-N.png (N x N pixels); the window shows one of them and
`cmake --install` puts each into the hicolor icon theme. Not in the manifest: no screen draws it.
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
