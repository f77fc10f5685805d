"""The two fonts, copied from installed Debian font packages with their licence text.

Fonts/Rambla-Bold (captions and popups) is a bold condensed sans that also has the black star
of the review prompt. Fonts/Digital-7MonoA (figures) is a segment-display face; the 7-segment
cut of its family has no comma, so the 14-segment cut is used, whose digits look the same and
which has "," for the group separators.
"""

import os
import shutil
import subprocess

# Resource path: (Debian package, font file name, licence file name in assets/Fonts).
FONTS = {
    "Fonts/Rambla-Bold": ("fonts-dejavu-extra", "DejaVuSansCondensed-Bold.ttf",
                          "DejaVu-LICENSE.txt"),
    "Fonts/Digital-7MonoA": ("fonts-dseg", "DSEG14Classic-Bold.ttf", "DSEG-LICENSE.txt"),
}


def _package_files(package):
    try:
        listing = subprocess.run(["dpkg", "-L", package], check=True, capture_output=True,
                                 text=True).stdout
    except (OSError, subprocess.CalledProcessError):
        raise SystemExit(f"the font package {package} is not installed: "
                         f"apt-get install {package}")
    return listing.split("\n")


def _find(files, name, package):
    for f in files:
        if os.path.basename(f) == name and os.path.isfile(f):
            return f
    raise SystemExit(f"{package} has no file {name}")


def _version(package):
    return subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package], check=True,
                          capture_output=True, text=True).stdout


def font_licence(copyright_text):
    """The upstream part of a machine-readable Debian copyright file as plain text: the
    stanzas that cover the font files, without the packaging's own."""
    stanzas = copyright_text.split("\n\n")
    out = []
    for stanza in stanzas:
        lines = stanza.strip("\n").split("\n")
        if not lines or not lines[0].startswith("Files:") or "debian/" in lines[0]:
            continue
        for line in lines:
            if line.startswith(" "):
                body = line[1:]
                out.append("" if body == "." else body)
            else:
                out.append(line)
        out.append("")
    if not out:
        raise SystemExit("no licence stanza for the font files")
    return "\n".join(out)


def install(fonts_dir):
    """Copies the fonts and writes their licences; returns the manifest's "fonts" part."""
    os.makedirs(fonts_dir, exist_ok=True)
    entries = {}
    for resource, (package, name, licence_name) in FONTS.items():
        files = _package_files(package)
        shutil.copyfile(_find(files, name, package), os.path.join(fonts_dir, name))
        with open(_find(files, "copyright", package), encoding="utf-8") as f:
            licence = font_licence(f.read())
        header = (f"{name} comes unchanged from the Debian package {package} "
                  f"{_version(package)}.\nIts copyright and licence:\n\n")
        with open(os.path.join(fonts_dir, licence_name), "w", encoding="utf-8") as f:
            f.write(header + licence)
        entries[resource] = {"file": f"Fonts/{name}", "license": f"Fonts/{licence_name}"}
    return entries
