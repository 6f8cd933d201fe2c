"""What the stage pictures share: the title card, the collection's thumbnail and detail picture, and
a mock of a stage's screen built from the stage's own images, from which the last two are cut.

Stage points have their origin at the bottom left of the 1136 x 640 screen, as the stages place
their sprites; one image pixel is one point.
"""

import functools
import math

import cairo

from . import manifest, palette, ui
from .canvas import Canvas
from .palette import OUTLINE, WHITE

SCREEN_W, SCREEN_H = 1136, 640
# Where the detail dialog's close button begins, in the detail picture's own pixels.
CLOSE_BUTTON_LEFT = 456


@functools.lru_cache(maxsize=None)
def _entries():
    return manifest.load()


@functools.lru_cache(maxsize=None)
def rendered(name):
    """The named image as its generator draws it, at its manifest size."""
    from . import producers  # the producers import every stage module, this one's users included

    canvas = Canvas(*_entries()[name].dimensions)
    producers.all_makers()[name](canvas)
    return canvas.surface


def size_of(name):
    return _entries()[name].dimensions


class StageMock:
    """A 1136 x 640 picture of a stage's screen.

    Its canvas draws as any other (y down), which suits backdrops; place() takes stage points.
    """

    def __init__(self, background=WHITE):
        self.canvas = Canvas(SCREEN_W, SCREEN_H)
        self.canvas.clear(background)

    def place(self, name, x, y, scale=1.0, flip=False, rotation=0.0):
        """Draws an image centred on (x, y) in stage points, as a centre-anchored sprite."""
        surface = rendered(name)
        w, h = surface.get_width(), surface.get_height()
        ctx = self.canvas.ctx
        ctx.save()
        ctx.translate(x, SCREEN_H - y)
        ctx.rotate(math.radians(rotation))
        ctx.scale(-scale if flip else scale, scale)
        ctx.set_source_surface(surface, -w / 2, -h / 2)
        ctx.paint()
        ctx.restore()

    def paint_view(self, canvas, view, x, y, w, h, radius):
        """Paints a part of the screen into a rounded box (x, y, w, h) of another canvas.

        view is (centre x, centre y, width) in stage points; its height follows from the box.
        """
        centre_x, centre_y, view_w = view
        scale = w / view_w
        ctx = canvas.ctx
        ctx.save()
        canvas.rounded_rect(x, y, w, h, radius)
        ctx.clip()
        ctx.translate(x + w / 2, y + h / 2)
        ctx.scale(scale, scale)
        ctx.translate(-centre_x, -(SCREEN_H - centre_y))
        pattern = cairo.SurfacePattern(self.canvas.surface)
        pattern.set_filter(cairo.FILTER_BEST)
        ctx.set_source(pattern)
        ctx.paint()
        ctx.restore()
        canvas.rounded_rect(x, y, w, h, radius)
        canvas.stroke(OUTLINE, 3)


def thumbnail(canvas, mock, view, title, colour):
    """The collection's card of a cleared stage: its scene with its title on a coloured strip."""
    w, h = canvas.width, canvas.height
    canvas.rounded_rect(3, 3, w - 6, h - 6, 18)
    canvas.fill(colour)
    strip = 34
    mock.paint_view(canvas, view, 10, 10, w - 20, h - 20 - strip, 10)
    canvas.centred_text(title, w / 2, h - 10 - strip / 2, 20, WHITE, weight=1, outline=OUTLINE,
                        outline_width=2, max_width=w - 28)


def detail(canvas, mock, view, title, lesson, colour):
    """The collection's detail picture: the scene, its title and the manner it teaches.

    The dialog's close button lands on the lower right corner, so the words keep to the left.
    """
    w, h = canvas.width, canvas.height
    ui.panel(canvas, WHITE, palette.lighter(colour, 0.2), radius=28, border_width=5)
    margin, band = 20, 56
    mock.paint_view(canvas, view, margin, margin, w - 2 * margin, h - 2 * margin - band, 16)
    tag_w = 180
    middle = h - margin - band / 2 + 2
    canvas.rounded_rect(margin, middle - 21, tag_w, 42, 14)
    canvas.fill(colour)
    canvas.centred_text(title, margin + tag_w / 2, middle, 24, WHITE, weight=1, max_width=tag_w - 20)
    left = margin + tag_w + 16
    canvas.text(lesson, left, middle + 9, 24, OUTLINE, align="left", max_width=CLOSE_BUTTON_LEFT - left)


def title_card(canvas, title, colour, pictogram):
    """The white card shown before a stage: a pictogram of the scene, the title and a thin rule.

    pictogram(canvas, cx, cy, size) draws the scene's sign centred on (cx, cy).
    """
    w, h = canvas.width, canvas.height
    canvas.clear(WHITE)
    icon = 150
    gap = 36
    size = canvas.fit_size(title, 96, w - icon - gap - 80)
    text_w, _ = canvas.text_size(title, size)
    left = (w - (icon + gap + text_w)) / 2
    cy = h * 0.45
    canvas.circle(left + icon / 2, cy, icon / 2)
    canvas.fill(palette.lighter(colour, 0.75), outline=None)
    pictogram(canvas, left + icon / 2, cy, icon * 0.72)
    canvas.centred_text(title, left + icon + gap + text_w / 2, cy, size, OUTLINE, weight=size * 0.04)
    rule_y = h * 0.82
    canvas.rounded_rect(w * 0.12, rule_y, w * 0.76, 5, 2.5)
    canvas.fill(colour, outline=None)


def speech_bubble(canvas, x, y, w, h, tip, fill=WHITE, width=3.0):
    """A rounded bubble (x, y, w, h) whose tail runs from its nearest edge to the point tip."""
    tx, ty = tip
    cx, cy = x + w / 2, y + h / 2
    radius = min(w, h) * 0.45
    base = min(w, h) * 0.14
    if abs(ty - cy) * w >= abs(tx - cx) * h:
        root_y = y + h - 2 if ty > cy else y + 2
        root_x = min(max(tx, x + radius), x + w - radius)
        root = [(root_x - base, root_y), (root_x + base, root_y)]
    else:
        root_x = x + w - 2 if tx > cx else x + 2
        root_y = min(max(ty, y + radius), y + h - radius)
        root = [(root_x, root_y - base), (root_x, root_y + base)]
    canvas.polygon([root[0], (tx, ty), root[1]])
    canvas.fill(fill, width=width)
    canvas.rounded_rect(x, y, w, h, radius)
    canvas.fill(fill, width=width)
    canvas.polygon([root[0], (tx, ty), root[1]])
    canvas.fill(fill, outline=None)
