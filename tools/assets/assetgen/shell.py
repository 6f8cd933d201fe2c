"""The web page view's close bar and close button."""

from . import palette, ui
from .palette import OUTLINE, WHITE


def images():
    return {
        "webView/bg_close.png": close_bar,
        "webView/bg_btn_0.png": close_button,
    }


def close_bar(canvas):
    """Stretched across the bottom of the view, so it has no corners of its own."""
    w, h = canvas.width, canvas.height
    canvas.vertical_gradient(0, 0, w, h, palette.lighter(palette.BAR, 0.15), palette.BAR)
    canvas.ctx.move_to(0, 1.5)
    canvas.ctx.line_to(w, 1.5)
    canvas.stroke(OUTLINE, 3)


def close_button(canvas):
    face = ui.button(canvas, palette.RED, radius=18)
    ui.label(canvas, "閉じる", face, 24, WHITE)
