#!/usr/bin/env python3
"""Regenerates everything under assets/: sprites, fonts, sounds and assets/manifest.json.

Also the development promotion server's banner picture, assets/Promo/ (see promo.py), and
the game's icon in its desktop sizes, assets/Icons/, and the browser page's icons,
assets/Web/ (see icon.py).

Sprites are drawn as SVG by the modules next to this file and rasterised with rsvg-convert
at their native size (Images/name.png) and at twice that (Images/name@2x.png); a sprite that
fills the window also at the default window's width (Images/name@1080w.png). Sounds are
synthesised here. Fonts are copied from their installed Debian packages together with their
licence. The output depends only on these sources, so a second run changes nothing.

    python3 tools/assetgen/generate.py [--out DIR] [--svg DIR] [--only NAME ...]
"""

import argparse
import collections
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import buttons  # noqa: E402
import fonts  # noqa: E402
import icon  # noqa: E402
import machine  # noqa: E402
import pngfile  # noqa: E402
import popups  # noqa: E402
import promo  # noqa: E402
import sounds  # noqa: E402
import symbols  # noqa: E402
import titles  # noqa: E402
from svgkit import Svg  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# One sprite: resource name under Images/, native size (w, h) in pixels = design units,
# nine-slice borders (left, bottom, right, top) in native pixels or None when never drawn
# sliced, and the function that draws it into an Svg of the native size.
Sprite = collections.namedtuple("Sprite", "name size border draw")

# Sprites that fill the window are also shipped at the raster of the default window (1080
# pixels across), so the game decodes no more pixels than it shows there and scales almost
# nothing: name -> widths in pixels. Listed in the manifest as "rasters" with their scale.
DISPLAY_WIDTHS = {"bg": (1080,)}


def display_rasters(sprite):
    """(file name, width, height, scale) of each extra raster of a sprite."""
    width, height = sprite.size
    out = []
    for w in DISPLAY_WIDTHS.get(sprite.name, ()):
        scale = w / width
        out.append((f"{sprite.name}@{w}w.png", w, round(height * scale), scale))
    return out


def catalogue():
    out = []
    for module in (symbols, machine, buttons, popups, titles):
        out.extend(module.sprites(Sprite))
    names = [s.name for s in out]
    duplicates = {n for n in names if names.count(n) > 1}
    if duplicates:
        raise SystemExit(f"sprites drawn twice: {sorted(duplicates)}")
    return out


def render(sprite, images_dir, svg_dir):
    width, height = sprite.size
    svg = Svg(width, height)
    sprite.draw(svg)
    source = os.path.join(svg_dir, sprite.name + ".svg")
    with open(source, "w", encoding="utf-8") as f:
        f.write(svg.text())
    rasters = [(f"{sprite.name}{suffix}.png", width * scale, height * scale)
               for suffix, scale in (("", 1), ("@2x", 2))]
    rasters += [(name, w, h) for name, w, h, _ in display_rasters(sprite)]
    for name, w, h in rasters:
        target = os.path.join(images_dir, name)
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", target, source],
                       check=True)
        if pngfile.size(target) != (w, h):
            raise SystemExit(f"{target}: rendered at the wrong size")


def check_stretchable_rows(sprite, images_dir):
    """A sprite stretched only vertically (full-width centre) must repeat one row there,
    or stretching would smear its picture."""
    left, bottom, right, top = sprite.border
    if left or right:
        return
    image = pngfile.rows(os.path.join(images_dir, sprite.name + ".png"))
    middle = image[top:sprite.size[1] - bottom]
    if any(row != middle[0] for row in middle):
        raise SystemExit(f"{sprite.name}: the rows between the borders are not all alike")


def sprite_entry(sprite):
    entry = {"file": f"Images/{sprite.name}.png", "file2x": f"Images/{sprite.name}@2x.png",
             "size": list(sprite.size)}
    if sprite.border:
        entry["border"] = list(sprite.border)
    extra = display_rasters(sprite)
    if extra:
        entry["rasters"] = [{"file": f"Images/{name}", "scale": scale}
                            for name, _, _, scale in extra]
    return entry


def write_manifest(out_dir, sprites, font_entries, sound_names):
    manifest = {
        "sprites": {f"Images/{s.name}": sprite_entry(s) for s in sprites},
        "fonts": font_entries,
        "sounds": {f"Sounds/{n}": {"file": f"Sounds/{n}.wav"} for n in sound_names},
    }
    with open(os.path.join(out_dir, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2, ensure_ascii=False)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(REPO, "assets"),
                        help="assets folder to write (default: the repo's assets/)")
    parser.add_argument("--svg", help="also keep the SVG drawings in this folder")
    parser.add_argument("--only", nargs="*", help="render only these sprites (no manifest, "
                        "fonts or sounds), for working on a drawing")
    args = parser.parse_args()
    if shutil.which("rsvg-convert") is None:
        raise SystemExit("rsvg-convert is missing: apt-get install librsvg2-bin")

    sprites = catalogue()
    images_dir = os.path.join(args.out, "Images")
    os.makedirs(images_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        svg_dir = args.svg or scratch
        os.makedirs(svg_dir, exist_ok=True)
        for sprite in sprites:
            if args.only and sprite.name not in args.only:
                continue
            render(sprite, images_dir, svg_dir)
            if sprite.border:
                check_stretchable_rows(sprite, images_dir)
    if args.only:
        return

    with tempfile.TemporaryDirectory() as scratch:
        promo.render(args.out, args.svg or scratch)
        icon.render(args.out, args.svg or scratch)
    font_entries = fonts.install(os.path.join(args.out, "Fonts"))
    sound_names = sounds.write_all(os.path.join(args.out, "Sounds"))
    write_manifest(args.out, sprites, font_entries, sound_names)
    remove_stale(args.out, sprites, font_entries, sound_names)


def remove_stale(out_dir, sprites, font_entries, sound_names):
    """Files left from sprites or sounds that no longer exist would ship unused."""
    wanted = {"manifest.json"}
    for s in sprites:
        wanted.update({f"Images/{s.name}.png", f"Images/{s.name}@2x.png"})
        wanted.update(f"Images/{name}" for name, _, _, _ in display_rasters(s))
    for entry in font_entries.values():
        wanted.update({entry["file"], entry["license"]})
    wanted.update(f"Sounds/{n}.wav" for n in sound_names)
    for folder in ("Images", "Fonts", "Sounds"):
        for name in sorted(os.listdir(os.path.join(out_dir, folder))):
            if f"{folder}/{name}" not in wanted:
                os.remove(os.path.join(out_dir, folder, name))


if __name__ == "__main__":
    main()
