"""The two fonts, made from installed Debian font packages, with their licence text.

Fonts/Rambla-Bold (captions and popups) is a bold condensed sans that also has the black star
of the review prompt; it is copied unchanged. Fonts/Digital-7MonoA (figures) is a
seven-segment face condensed from the package's fonts by digits.py to fit the displays.
"""

import collections
import os
import shutil
import subprocess

import digits

# package: the Debian package; sources: its font files used; file and licence: the names
# written to assets/Fonts; derive: None to copy the one source unchanged, or the module that
# makes `file` from the sources (make) and says how (origin).
Font = collections.namedtuple("Font", "package sources file licence derive")

# Resource path: its font.
FONTS = {
    "Fonts/Rambla-Bold": Font("fonts-dejavu-extra", ("DejaVuSansCondensed-Bold.ttf",),
                              "DejaVuSansCondensed-Bold.ttf", "DejaVu-LICENSE.txt", None),
    "Fonts/Digital-7MonoA": Font("fonts-dseg", (digits.DIGITS_SOURCE, digits.COMMA_SOURCE),
                                 digits.FILE_NAME, "DSEG-LICENSE.txt", digits),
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


def _write_font(font, files, target):
    """Copies or derives the font file; returns the licence file's opening lines."""
    sources = [_find(files, name, font.package) for name in font.sources]
    version = _version(font.package)
    if font.derive is None:
        shutil.copyfile(sources[0], target)
        return f"{font.file} comes unchanged from the Debian package {font.package} {version}.\n"
    font.derive.make(sources, target)
    return font.derive.origin(font.package, version)


def install(fonts_dir):
    """Writes the fonts and their licences; returns the manifest's "fonts" part."""
    os.makedirs(fonts_dir, exist_ok=True)
    entries = {}
    for resource, font in FONTS.items():
        files = _package_files(font.package)
        header = _write_font(font, files, os.path.join(fonts_dir, font.file))
        with open(_find(files, "copyright", font.package), encoding="utf-8") as f:
            licence = font_licence(f.read())
        with open(os.path.join(fonts_dir, font.licence), "w", encoding="utf-8") as f:
            f.write(header + "Its copyright and licence:\n\n" + licence)
        entries[resource] = {"file": f"Fonts/{font.file}", "license": f"Fonts/{font.licence}"}
    return entries
