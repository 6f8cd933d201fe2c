"""A cairo drawing surface with the shapes and type every picture uses."""

import math

import cairo
from PIL import Image

from . import palette

OUTLINE_WIDTH = 3.0
GOTHIC = "IPAPGothic"


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        options = cairo.FontOptions()
        # Fixed font options keep the type identical whatever the machine's fontconfig says.
        options.set_hint_style(cairo.HINT_STYLE_NONE)
        options.set_hint_metrics(cairo.HINT_METRICS_OFF)
        options.set_antialias(cairo.ANTIALIAS_GRAY)
        self.ctx.set_font_options(options)
        self.ctx.select_font_face(GOTHIC)

    def image(self):
        """The picture as straight (not premultiplied) RGBA."""
        self.surface.flush()
        data = bytes(self.surface.get_data())
        premultiplied = Image.frombuffer(
            "RGBa", (self.width, self.height), data, "raw", "BGRa", self.surface.get_stride(), 1)
        return premultiplied.convert("RGBA")

    def save(self, path):
        self.image().save(path, format="PNG", optimize=False, compress_level=9)

    # Paths -----------------------------------------------------------------

    def rounded_rect(self, x, y, w, h, r):
        ctx = self.ctx
        r = min(r, w / 2, h / 2)
        ctx.new_sub_path()
        ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
        ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
        ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
        ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
        ctx.close_path()

    def circle(self, x, y, r):
        self.ctx.new_sub_path()
        self.ctx.arc(x, y, r, 0, 2 * math.pi)

    def ellipse(self, x, y, rx, ry):
        ctx = self.ctx
        ctx.save()
        ctx.translate(x, y)
        ctx.scale(rx, ry)
        ctx.new_sub_path()
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()

    def polygon(self, points):
        ctx = self.ctx
        ctx.move_to(*points[0])
        for point in points[1:]:
            ctx.line_to(*point)
        ctx.close_path()

    # Painting --------------------------------------------------------------

    def fill(self, colour, outline=palette.OUTLINE, width=OUTLINE_WIDTH, alpha=1.0):
        """Fills the current path, then strokes it with the outline (None for no outline)."""
        ctx = self.ctx
        ctx.set_source_rgba(*colour, alpha)
        if outline is None:
            ctx.fill()
            return
        ctx.fill_preserve()
        ctx.set_source_rgb(*outline)
        ctx.set_line_width(width)
        ctx.stroke()

    def stroke(self, colour, width, alpha=1.0):
        self.ctx.set_source_rgba(*colour, alpha)
        self.ctx.set_line_width(width)
        self.ctx.stroke()

    def line(self, points, colour, width, outline=palette.OUTLINE, outline_width=OUTLINE_WIDTH):
        """A thick rounded line, drawn over a wider one in the outline colour."""
        if outline is not None:
            self._polyline(points)
            self.stroke(outline, width + 2 * outline_width)
        self._polyline(points)
        self.stroke(colour, width)

    def _polyline(self, points):
        self.ctx.move_to(*points[0])
        for point in points[1:]:
            self.ctx.line_to(*point)

    def shadow(self, x, y, rx, ry):
        self.ellipse(x, y, rx, ry)
        self.ctx.set_source_rgba(0, 0, 0, 0.2)
        self.ctx.fill()

    def vertical_gradient(self, x, y, w, h, top, bottom):
        gradient = cairo.LinearGradient(0, y, 0, y + h)
        gradient.add_color_stop_rgb(0, *top)
        gradient.add_color_stop_rgb(1, *bottom)
        self.ctx.rectangle(x, y, w, h)
        self.ctx.set_source(gradient)
        self.ctx.fill()

    def clear(self, colour):
        self.ctx.rectangle(0, 0, self.width, self.height)
        self.ctx.set_source_rgb(*colour)
        self.ctx.fill()

    # Type ------------------------------------------------------------------

    def text_size(self, text, size):
        self.ctx.set_font_size(size)
        extents = self.ctx.text_extents(text)
        return extents.x_advance, extents.height

    def fit_size(self, text, size, max_width):
        """The largest size up to size at which text is no wider than max_width."""
        width, _ = self.text_size(text, size)
        return size if width <= max_width else size * max_width / width

    def text(self, text, x, y, size, colour, align="center", outline=None, outline_width=0.0,
             weight=0.0, max_width=None):
        """Draws text with its baseline's centre (or left or right end) at (x, y).

        weight thickens the glyphs with a stroke of their own colour (the font has no bold face);
        outline draws a wider stroke underneath.
        """
        ctx = self.ctx
        if max_width is not None:
            size = self.fit_size(text, size, max_width)
        ctx.set_font_size(size)
        advance = ctx.text_extents(text).x_advance
        start = {"center": x - advance / 2, "left": x, "right": x - advance}[align]
        if outline is not None:
            ctx.move_to(start, y)
            ctx.text_path(text)
            self.stroke(outline, weight + 2 * outline_width)
        ctx.move_to(start, y)
        ctx.text_path(text)
        ctx.set_source_rgb(*colour)
        if weight > 0:
            ctx.fill_preserve()
            self.stroke(colour, weight)
        else:
            ctx.fill()

    def centred_text(self, text, cx, cy, size, colour, **options):
        """Draws text centred on (cx, cy), vertically by the height of its glyphs."""
        ctx = self.ctx
        if options.get("max_width") is not None:
            size = self.fit_size(text, size, options.pop("max_width"))
        ctx.set_font_size(size)
        extents = ctx.text_extents(text)
        baseline = cy - extents.y_bearing - extents.height / 2
        self.text(text, cx, baseline, size, colour, **options)
