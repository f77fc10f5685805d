#!/usr/bin/env python3
"""Composes the main screen and the popups from the sprites in assets/, for a look.

The layout follows the game's: the 640 x 1136 frame with the banner reserve of 100 units, so
the reels sit on y = -100, the number boxes on -305 and the buttons on -400 (y up from the
centre). Sliced sprites are nine-sliced as the game draws them. Captions use the system's
copy of their font; the figures use Plum Digits from assets/Fonts, which only the generator
makes, so fontconfig is pointed at that folder.

    python3 tools/assetgen/preview.py OUT_DIR [ZOOM]   main, win, free, info and confirm .png
"""

import base64
import json
import os
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(REPO, "assets")
W, H = 640, 1136
GREY = "rgb(100,90,90)"
DIGITS = "Plum Digits"

# The system's font configuration (found by its relative name in fontconfig's own folder)
# plus assets/Fonts.
FONTCONFIG = ('<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
              '<include ignore_missing="yes">fonts.conf</include><dir>{}</dir></fontconfig>')


class Screen:
    """An SVG of the design frame; positions are centre offsets in design units, y up."""

    def __init__(self):
        with open(os.path.join(ASSETS, "manifest.json"), encoding="utf-8") as f:
            self.sprites = json.load(f)["sprites"]
        self.out = [f'<rect width="{W}" height="{H}" fill="rgb(21,14,45)"/>']
        self.images = {}

    def _href(self, name):
        if name not in self.images:
            with open(os.path.join(ASSETS, self.sprites[name]["file2x"]), "rb") as f:
                self.images[name] = base64.b64encode(f.read()).decode()
        return f"data:image/png;base64,{self.images[name]}"

    def sprite(self, name, x, y, size=None, scale=1.0, alpha=1.0, clip=None):
        """Draws a sprite centred on (x, y): natively, or nine-sliced to `size`."""
        entry = self.sprites[f"Images/{name}"]
        nw, nh = entry["size"]
        w, h = size or (nw * scale, nh * scale)
        left, top = W / 2 + x - w / 2, H / 2 - y - h / 2
        attrs = f'opacity="{alpha}"' + (f' clip-path="url(#{clip})"' if clip else "")
        if size is None or "border" not in entry:
            self.out.append(f'<image x="{left}" y="{top}" width="{w}" height="{h}" {attrs} '
                            f'preserveAspectRatio="none" href="{self._href(f"Images/{name}")}"/>')
            return
        bl, bb, br, bt = entry["border"]
        src_x = [0, bl, nw - br, nw]
        src_y = [0, bt, nh - bb, nh]
        dst_x = [left, left + bl, left + w - br, left + w]
        dst_y = [top, top + bt, top + h - bb, top + h]
        parts = []
        for i in range(3):
            for j in range(3):
                sw, sh = src_x[i + 1] - src_x[i], src_y[j + 1] - src_y[j]
                dw, dh = dst_x[i + 1] - dst_x[i], dst_y[j + 1] - dst_y[j]
                if sw <= 0 or sh <= 0 or dw <= 0 or dh <= 0:
                    continue
                parts.append(
                    f'<svg x="{dst_x[i]}" y="{dst_y[j]}" width="{dw}" height="{dh}" '
                    f'viewBox="{src_x[i]} {src_y[j]} {sw} {sh}" preserveAspectRatio="none">'
                    f'<image width="{nw}" height="{nh}" preserveAspectRatio="none" '
                    f'href="{self._href(f"Images/{name}")}"/></svg>')
        self.out.append(f"<g {attrs}>{''.join(parts)}</g>")

    def text(self, text, x, y, size, colour="white", font="DejaVu Sans Condensed",
             anchor="middle", outline=None):
        stroke = f' stroke="{outline}" stroke-width="2" paint-order="stroke"' if outline else ""
        self.out.append(f'<text x="{W / 2 + x}" y="{H / 2 - y + size * 0.36}" font-size="{size}" '
                        f'font-family="{font}" font-weight="bold" fill="{colour}" '
                        f'text-anchor="{anchor}"{stroke}>{text}</text>')

    def dim(self):
        self.out.append(f'<rect width="{W}" height="{H}" fill="black" opacity="0.5"/>')

    def clip_rect(self, cid, x, y, w, h):
        self.out.append(f'<clipPath id="{cid}"><rect x="{W / 2 + x - w / 2}" '
                        f'y="{H / 2 - y - h / 2}" width="{w}" height="{h}"/></clipPath>')

    def write(self, path, zoom=1):
        svg = path[:-4] + ".svg"
        with open(svg, "w", encoding="utf-8") as f:
            f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}">'
                    f'{"".join(self.out)}</svg>')
        with tempfile.NamedTemporaryFile("w", suffix=".conf") as conf:
            conf.write(FONTCONFIG.format(os.path.join(ASSETS, "Fonts")))
            conf.flush()
            subprocess.run(["rsvg-convert", "-z", str(zoom), "-o", path, svg], check=True,
                           env=dict(os.environ, FONTCONFIG_FILE=conf.name))
        os.remove(svg)


def _display(s, x, width, label_width, ghost, value, caption):
    """A display box with its ghost digits and value at size 45, right-aligned in a label of
    `label_width` centred on the box (centred in it when there is one ghost digit)."""
    s.sprite("number_bg", x, -305, (width, 56))
    anchor, tx = ("middle", x) if len(ghost) == 1 else ("end", x + label_width / 2)
    s.text(ghost, tx, -300, 45, "rgba(100,90,90,0.5)", DIGITS, anchor)
    s.text(value, tx, -300, 45, "rgb(255,0,0)", DIGITS, anchor, "rgb(150,0,0)")
    s.text(caption, x, -265, 25)


def main_screen(reels, lit=False):
    s = Screen()
    s.sprite("bg", 0, 0)
    s.sprite("bt_setting", W / 2 - 35, H / 2 - 35)
    for i, column in enumerate(reels):
        x = 190 * i - 190
        s.clip_rect(f"reel{i}", x, -100, 170, 280)
        s.sprite("reel", x, -100, (170, 280))
        for row, code in zip((1, 0, -1), column):
            s.sprite(f"item_{code}", x, -100 + row * 80, scale=0.95, clip=f"reel{i}")
            if lit and row == 0:
                s.sprite(f"item_{code}_on", x, -100, scale=1.0, alpha=0.7, clip=f"reel{i}")
    for i in range(3):
        s.sprite("reel_cover", 190 * i - 190, -100, (190, 280))
        if lit:
            s.sprite("reel_cover_on", 190 * i - 190, -100, (250, 340))
    s.sprite("line_0", 0, -100, scale=1.2)
    _display(s, 215, 64, 40, "8", "3", "BET")
    _display(s, 80, 150, 120, "88,888", "60" if lit else "0", "WINNINGS")
    _display(s, -150, 252, 210, "888,888,888", "1,257", "CREDITS")
    for name, x in (("bt_spin", 220), ("bt_betmax", 100), ("bt_betone", -10),
                    ("bt_leader", -120), ("bt_free", -230)):
        s.sprite(name + ("_on" if name == "bt_betone" and not lit else ""), x, -400)
    s.sprite("bt_free_fire", -230, -400, alpha=0.8)
    if lit:
        s.sprite("txt_seven", 0, 0)
    return s


def _popup(panel, size, close_below_top):
    """The main screen dimmed under a popup panel raised by half the banner reserve (50),
    with its close button near the top-right corner."""
    s = main_screen([(3, 1, 0), (0, 4, 5), (2, 0, 3)])
    s.dim()
    s.sprite(panel, 0, 50, size)
    s.sprite("bt_close", size[0] / 2 - 7, 50 + size[1] / 2 - close_below_top)
    return s


def free_view():
    s = _popup("popup_freecredits", (540, 850), 60)
    s.sprite("number_bg", 0, 300, (252, 56))
    s.text("1,257", 0, 305, 45, "rgb(255,0,0)", DIGITS, outline="rgb(150,0,0)")
    s.text("CURRENT CREDITS", 0, 342, 25, GREY)
    rows = (("Collect free 50 CREDITS every 4 hours!", 190, "Get 50 Credits"),
            ("Collect free 250 CREDITS every day!", 10, "Get 250 Credits"))
    for caption, y, label in rows:
        s.text(caption, 0, y, 28, GREY)
        s.sprite("bt_blue", 0, y - 80)
        s.text(label, 0, y - 80, 35, outline="black")
    s.text("Watch a Video ad", 0, -160, 28, GREY)
    s.text("and get free 30 CREDITS!", 0, -195, 28, GREY)
    s.sprite("bt_blue", 0, -270, (316, 60))
    s.text("WATCH AD &amp; GET 30", 0, -270, 33, outline="black")
    return s


def info_view():
    s = _popup("popup_empty", (540, 740), 7)
    rows = (("Check your Achievements!", 275, 210, "bt_blue", "Achievements", None),
            ("Check your Total Wins and Rank!", 125, 60, "bt_blue", "Leaderboard", None),
            ("Check some exciting games!", -250, -310, "bt_green", "More Games", (316, 60)))
    for caption, cy, by, sprite, label, size in rows:
        s.text(caption, 0, 50 + cy, 28, GREY)
        s.sprite(sprite, 0, 50 + by, size)
        s.text(label, 0, 50 + by, 35, outline="black")
    s.text("Are you enjoying 'Plum Parade'?", 0, 50 - 30, 26, GREY)
    s.text("Please rate and review 'Plum Parade'!", 0, 50 - 62, 26, GREY)
    for i in range(5):
        s.sprite("star", 100 - 50 * i, 50 - 110)
    s.sprite("bt_green", 0, 50 - 170, (316, 60))
    s.text("RATE NOW", 0, 50 - 170, 35, outline="black")
    return s


def confirm():
    s = main_screen([(3, 1, 0), (0, 4, 5), (2, 0, 3)])
    s.dim()
    s.sprite("popup_empty", 0, 0, (540, 320))
    s.text("Enjoying Plum Parade?", 0, 100, 40, GREY)
    s.text("Please rate us or leave us a review!!", 0, 30, 28, GREY)
    s.text("★★★★★", 0, -20, 50, "#ff9900")
    s.sprite("bt_green", 120, -100, (220, 60))
    s.text("Rate Now", 120, -100, 35, outline="black")
    s.sprite("bt_gray", -120, -100, (220, 60))
    s.text("Later", -120, -100, 35, outline="black")
    return s


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__.strip().splitlines()[-1].strip())
    out = sys.argv[1]
    zoom = float(sys.argv[2]) if len(sys.argv) == 3 else 1
    os.makedirs(out, exist_ok=True)
    screens = {
        "main": main_screen([(3, 1, 0), (0, 4, 5), (2, 0, 3)]),
        "win": main_screen([(5, 2, 0), (1, 2, 4), (0, 2, 3)], lit=True),
        "free": free_view(),
        "info": info_view(),
        "confirm": confirm(),
    }
    for name, screen in screens.items():
        screen.write(os.path.join(out, name + ".png"), zoom)


if __name__ == "__main__":
    main()
