"""The stage collection: its buttons, the blank thumbnail and the detail dialog's backdrop."""

import functools

from . import palette, title, ui
from .palette import WHITE


def images():
    return {
        "collection_btn_back.png": title.back_button,
        "collection_btn_left.png": functools.partial(arrow_button, -1),
        "collection_btn_right.png": functools.partial(arrow_button, 1),
        "collection_btn_close.png": close_button,
        "thum_non.png": blank_thumbnail,
        "common_bg_dlg.png": detail_backdrop,
    }


def arrow_button(direction, canvas):
    face = ui.button(canvas, palette.YELLOW, radius=22)
    x, y, w, h = face
    ui.glyph_chevron(canvas, x + w / 2, y + h / 2, 40, direction)


def close_button(canvas):
    face = ui.button(canvas, palette.RED, radius=20)
    x, y, w, h = face
    ui.glyph_cross(canvas, x + 26, y + h / 2, 24)
    canvas.centred_text("とじる", x + w / 2 + 14, y + h / 2, 24, WHITE, weight=1, max_width=w - 54)


def blank_thumbnail(canvas):
    """The card of a stage not yet cleared."""
    w, h = canvas.width, canvas.height
    canvas.rounded_rect(3, 3, w - 6, h - 6, 18)
    canvas.fill(palette.lighter(palette.GREY, 0.55))
    canvas.rounded_rect(12, 12, w - 24, h - 24, 12)
    canvas.ctx.set_dash([10, 8])
    canvas.stroke(palette.GREY, 3)
    canvas.ctx.set_dash([])
    canvas.circle(w / 2, h * 0.42, 34)
    canvas.fill(WHITE, outline=palette.GREY)
    canvas.centred_text("？", w / 2, h * 0.42, 46, palette.GREY, weight=2)
    canvas.centred_text("まだクリアしていません", w / 2, h * 0.8, 15, palette.DARK_GREY, max_width=w - 30)


# The backdrop is centred on the screen and takes every tap that lands on it, so it reaches over
# the page's back button and arrows: none of them may close the collection under an open dialog.
# Its lowest band lies under the bottom bar and stays clear, so the panel keeps to the collection
# page's backdrop (bg.png) and hides behind the menu page should the collection close under it.
DETAIL_BAND = 84


def detail_backdrop(canvas):
    w, h = canvas.width, canvas.height - DETAIL_BAND
    ui.panel(canvas, WHITE, palette.lighter(palette.BLUE, 0.2), radius=36, height=h)
    for x, y in ((46, 46), (w - 46, 46), (46, h - 46), (w - 46, h - 46)):
        ui.star(canvas, x, y, 14, palette.YELLOW, width=2)
