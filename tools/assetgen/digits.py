"""Plum Digits, the face of the credits, winnings and bet figures, made from the DSEG fonts.

The displays draw their value at size 45 over ghost digits ("8", "88,888", "888,888,888"),
right-aligned in labels 40, 120 and 210 units wide inside boxes 56 units tall, and best fit
shrinks a text wider than its label. DSEG7 Classic Bold has the true seven-segment digits,
but they advance by 0.816 em and stand 1 em tall, and DSEG14's comma is as wide: at size 45
"888,888,888" would be 404 units wide, so the ghost would shrink while the value stays at
45, and the value, 45 units tall, would stick out of its box. This face is DSEG7 condensed:
every outline, advance width and vertical metric is scaled across by DIGIT_ADVANCE over the
digits' 0.816 em and up by DIGIT_HEIGHT over their 1 em. DSEG7 has no comma, so the comma of
DSEG14 Classic Bold (same design, same em) is scaled alike and added. The
group separator "," and the period take the narrow width of the colon, centred in it, so
every display lines its value up with its ghost: all digits advance alike, and so do both
separators. At size 45 "888,888,888" is 9 x 19.8 + 2 x 4.86 = 188 units wide and the digits
31.5 units tall.

The licence reserves the name "DSEG" for the original fonts, so the family is renamed.
"""

import copy
import textwrap

try:
    from fontTools.ttLib import TTFont
except ImportError:  # only needed when the fonts are made, not for --only sprite runs
    TTFont = None

FILE_NAME = "PlumDigits-Bold.ttf"
DIGITS_SOURCE = "DSEG7Classic-Bold.ttf"
COMMA_SOURCE = "DSEG14Classic-Bold.ttf"

DIGIT_ADVANCE = 0.44  # em, every digit
DIGIT_HEIGHT = 0.70  # em, from the baseline to the top of "8"
SEPARATORS = ("comma", "period")  # advance by the colon's scaled width

FAMILY = "Plum Digits"
# name ID: text, in every platform's record. IDs 0, 9 and 12 to 14 (the authors, their site
# and the licence) stay as they are.
NAMES = {
    1: FAMILY,
    3: "Plum Digits Bold 0.46",
    4: "Plum Digits Bold",
    6: "PlumDigits-Bold",
    10: f"A modified version of DSEG7 Classic Bold: condensed to digits {DIGIT_ADVANCE} em "
        f"wide and {DIGIT_HEIGHT} em tall, with the comma of DSEG14 Classic Bold.",
    19: "888,888,888",
}


def origin(package, version):
    """The first lines of the licence file: where the font comes from and how it differs."""
    text = (f"{FILE_NAME} is a modified version of {DIGITS_SOURCE} from the Debian package "
            f"{package} {version}, made by tools/assetgen/digits.py: its outlines, advance "
            f"widths and vertical metrics are scaled to digits {DIGIT_ADVANCE} em wide and "
            f"{DIGIT_HEIGHT} em tall, the comma of {COMMA_SOURCE} from the same package is "
            f"added, \",\" and \".\" advance by the colon's width, and the family is renamed "
            f"\"{FAMILY}\" because the licence reserves the name \"DSEG\".")
    return textwrap.fill(text, 90) + "\n"


def make(sources, target):
    """Writes the condensed face to `target` from the paths of DIGITS_SOURCE and
    COMMA_SOURCE, in that order."""
    if TTFont is None:
        raise SystemExit("fontTools is missing: apt-get install python3-fonttools")
    digits_path, comma_path = sources
    font = TTFont(digits_path, recalcTimestamp=False)
    comma_font = TTFont(comma_path)
    em = font["head"].unitsPerEm
    if comma_font["head"].unitsPerEm != em:
        raise SystemExit(f"{COMMA_SOURCE} and {DIGITS_SOURCE} differ in units per em")
    eight = font["glyf"]["eight"]
    sx = DIGIT_ADVANCE * em / font["hmtx"]["eight"][0]
    sy = DIGIT_HEIGHT * em / (eight.yMax - eight.yMin)

    _add_glyph(font, "comma", copy.deepcopy(comma_font["glyf"]["comma"]), 0x2C)
    _scale_outlines(font, sx, sy)
    _centre_separators(font, font["hmtx"]["colon"][0])
    _scale_vertical_metrics(font, sy)
    _scale_os2(font, sx, sy)
    _rename(font)
    del font["FFTM"]  # the original's build timestamps
    font.save(target)


def _add_glyph(font, name, glyph, code):
    if name in font.getGlyphOrder():
        raise SystemExit(f"{DIGITS_SOURCE} already has a glyph {name}")
    order = font.getGlyphOrder() + [name]
    font["glyf"][name] = glyph
    font.setGlyphOrder(order)
    font["glyf"].setGlyphOrder(order)
    font["hmtx"][name] = (0, 0)  # set by _centre_separators
    for table in font["cmap"].tables:
        table.cmap[code] = name


def _scale_outlines(font, sx, sy):
    glyf, hmtx = font["glyf"], font["hmtx"]
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        advance, _ = hmtx[name]
        if glyph.isComposite():
            raise SystemExit(f"{DIGITS_SOURCE}: composite glyph {name} is not handled")
        if glyph.numberOfContours > 0:
            glyph.coordinates.scale((sx, sy))
            glyph.coordinates.toInt()
            glyph.recalcBounds(glyf)
        hmtx[name] = (round(advance * sx), glyph.xMin if glyph.numberOfContours > 0 else 0)


def _centre_separators(font, width):
    glyf, hmtx = font["glyf"], font["hmtx"]
    for name in SEPARATORS:
        glyph = glyf[name]
        left = (width - (glyph.xMax - glyph.xMin)) // 2
        glyph.coordinates.translate((left - glyph.xMin, 0))
        glyph.recalcBounds(glyf)
        hmtx[name] = (width, glyph.xMin)


def _scale_vertical_metrics(font, sy):
    hhea, post = font["hhea"], font["post"]
    hhea.ascent, hhea.descent, hhea.lineGap = (round(v * sy) for v in
                                               (hhea.ascent, hhea.descent, hhea.lineGap))
    post.underlinePosition = round(post.underlinePosition * sy)
    post.underlineThickness = round(post.underlineThickness * sy)


def _scale_os2(font, sx, sy):
    os2 = font["OS/2"]
    for field, scale in (("sTypoAscender", sy), ("sTypoDescender", sy), ("sTypoLineGap", sy),
                         ("usWinAscent", sy), ("usWinDescent", sy), ("sCapHeight", sy),
                         ("sxHeight", sy), ("ySubscriptXSize", sx), ("ySubscriptYSize", sy),
                         ("ySubscriptXOffset", sx), ("ySubscriptYOffset", sy),
                         ("ySuperscriptXSize", sx), ("ySuperscriptYSize", sy),
                         ("ySuperscriptXOffset", sx), ("ySuperscriptYOffset", sy),
                         ("yStrikeoutSize", sy), ("yStrikeoutPosition", sy)):
        setattr(os2, field, round(getattr(os2, field) * scale))
    os2.recalcAvgCharWidth(font)


def _rename(font):
    name_table = font["name"]
    platforms = {(r.platformID, r.platEncID, r.langID) for r in name_table.names}
    for name_id, text in NAMES.items():
        for platform, encoding, language in sorted(platforms):
            name_table.setName(text, name_id, platform, encoding, language)
