"""A small SVG writer for the sprite drawings.

Coordinates are sprite pixels at the 1x size (design units), y down as in SVG. A drawing is
written once at its native size; the renderer scales the same vector picture to 2x.
"""


def fmt(v):
    """A number as short, stable text (the SVG files are rendered, never diffed)."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def hexc(text):
    """'#rrggbb' as an (r, g, b) tuple."""
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    """Linear blend of two colours: t = 0 gives a, t = 1 gives b."""
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


class Svg:
    """One sprite drawing: a defs section with generated ids and a body of elements."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.defs = []
        self.body = []
        self._next_id = 0

    def new_id(self, kind):
        self._next_id += 1
        return f"{kind}{self._next_id}"

    def add(self, element):
        self.body.append(element)

    def text(self):
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" '
            f'height="{self.height}" viewBox="0 0 {self.width} {self.height}">\n'
            f"<defs>\n{''.join(self.defs)}</defs>\n{''.join(self.body)}</svg>\n"
        )

    # Paint servers ------------------------------------------------------------------------

    def linear(self, stops, x1, y1, x2, y2):
        """A linear gradient in sprite pixels; stops are (offset, colour[, alpha])."""
        return self._define(
            "lg", f'<linearGradient id="@" gradientUnits="userSpaceOnUse" x1="{fmt(x1)}" '
            f'y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}">{_stops(stops)}</linearGradient>')

    def vertical(self, stops, y1, y2):
        return self.linear(stops, 0, y1, 0, y2)

    def radial(self, stops, cx, cy, r, fx=None, fy=None, sy=1.0):
        """A radial gradient; sy squashes it vertically around its centre."""
        focus = ""
        if fx is not None:
            focus = f' fx="{fmt(fx)}" fy="{fmt(fy)}"'
        squash = ""
        if sy != 1.0:
            squash = (f' gradientTransform="translate(0 {fmt(cy)}) scale(1 {fmt(sy)}) '
                      f'translate(0 {fmt(-cy)})"')
        return self._define(
            "rg", f'<radialGradient id="@" gradientUnits="userSpaceOnUse" cx="{fmt(cx)}" '
            f'cy="{fmt(cy)}" r="{fmt(r)}"{focus}{squash}>{_stops(stops)}</radialGradient>')

    # Filters ------------------------------------------------------------------------------

    def blur(self, deviation):
        """A Gaussian blur filter with room around the shape for the spread."""
        return self._define("bl", '<filter id="@" x="-50%" y="-50%" width="200%" height="200%">'
                            f'<feGaussianBlur stdDeviation="{fmt(deviation)}"/></filter>')

    def clip(self, element):
        return self._define("cp", f'<clipPath id="@">{element}</clipPath>')

    def _define(self, kind, element):
        """Adds a definition whose id is written as @; returns the paint or reference."""
        ident = self.new_id(kind)
        self.defs.append(element.replace('id="@"', f'id="{ident}"', 1) + "\n")
        return f"url(#{ident})"

    # Shapes -------------------------------------------------------------------------------

    def rect(self, x, y, w, h, r=0, fill="none", **attrs):
        self.add(rect(x, y, w, h, r, fill, **attrs))

    def circle(self, cx, cy, r, fill="none", **attrs):
        self.add(f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{fill}"'
                 f"{_attrs(attrs)}/>\n")

    def ellipse(self, cx, cy, rx, ry, fill="none", **attrs):
        self.add(f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" '
                 f'fill="{fill}"{_attrs(attrs)}/>\n')

    def path(self, d, fill="none", **attrs):
        self.add(path(d, fill, **attrs))

    def group(self, elements, **attrs):
        self.add(f"<g{_attrs(attrs)}>\n{''.join(elements)}</g>\n")


def rect(x, y, w, h, r=0, fill="none", **attrs):
    return (f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" '
            f'rx="{fmt(r)}" fill="{fill}"{_attrs(attrs)}/>\n')


def path(d, fill="none", **attrs):
    return f'<path d="{d}" fill="{fill}"{_attrs(attrs)}/>\n'


def polygon(points):
    """Path data of a closed polygon through (x, y) points."""
    return "M" + " L".join(f"{fmt(x)} {fmt(y)}" for x, y in points) + " Z"


def _stops(stops):
    out = []
    for stop in stops:
        offset, colour = stop[0], stop[1]
        alpha = stop[2] if len(stop) > 2 else 1.0
        out.append(f'<stop offset="{fmt(offset)}" stop-color="rgb({colour[0]},{colour[1]},'
                   f'{colour[2]})" stop-opacity="{fmt(alpha)}"/>')
    return "".join(out)


def _attrs(attrs):
    """Keyword arguments as SVG attributes: stroke_width becomes stroke-width."""
    out = []
    for key, value in attrs.items():
        if value is None:
            continue
        if isinstance(value, float):
            value = fmt(value)
        out.append(f' {key.replace("_", "-")}="{value}"')
    return "".join(out)
