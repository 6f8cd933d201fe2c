"""Buttons, badges, panels and the simple glyphs drawn on them."""

import math

from . import palette
from .palette import OUTLINE, WHITE

PRESS_DEPTH = 5


def button(canvas, colour, x=0, y=0, w=None, h=None, radius=None, pressed=False):
    """A rounded button with a darker lip under it; a pressed button sinks onto its lip.

    Returns the face's (x, y, w, h) so that labels can be centred on it.
    """
    w = canvas.width - x if w is None else w
    h = canvas.height - y if h is None else h
    inset = 2.0
    radius = min(w, h) * 0.3 if radius is None else radius
    face_h = h - PRESS_DEPTH - 2 * inset
    lip_y = y + inset + PRESS_DEPTH
    canvas.rounded_rect(x + inset, lip_y, w - 2 * inset, face_h, radius)
    canvas.fill(palette.darker(colour, 0.35))
    face_y = lip_y if pressed else y + inset
    face_colour = palette.darker(colour, 0.15) if pressed else colour
    canvas.rounded_rect(x + inset, face_y, w - 2 * inset, face_h, radius)
    canvas.fill(face_colour)
    if not pressed:
        canvas.rounded_rect(x + inset + radius * 0.5, face_y + 5, w - 2 * inset - radius, face_h * 0.28,
                            face_h * 0.14)
        canvas.ctx.set_source_rgba(1, 1, 1, 0.25)
        canvas.ctx.fill()
    return x + inset, face_y, w - 2 * inset, face_h


def round_button(canvas, colour, pressed=False):
    """A round button filling the canvas; returns its centre and radius."""
    r = min(canvas.width, canvas.height - PRESS_DEPTH) / 2 - 2
    cx = canvas.width / 2
    canvas.circle(cx, r + 2 + PRESS_DEPTH, r)
    canvas.fill(palette.darker(colour, 0.35))
    cy = r + 2 + (PRESS_DEPTH if pressed else 0)
    canvas.circle(cx, cy, r)
    canvas.fill(colour)
    return cx, cy, r


def label(canvas, text, face, size, colour=WHITE, outline=None, dy=0.0):
    x, y, w, h = face
    canvas.centred_text(text, x + w / 2, y + h / 2 + dy, size, colour, weight=size * 0.06,
                        outline=outline, outline_width=size * 0.08 if outline else 0.0,
                        max_width=w * 0.86)


def panel(canvas, fill, border, radius=32, inset=4, border_width=6, height=None):
    """A rounded panel filling the canvas, or its top `height` pixels, with transparent corners."""
    w, h = canvas.width, canvas.height if height is None else height
    canvas.rounded_rect(inset, inset, w - 2 * inset, h - 2 * inset, radius)
    canvas.fill(fill, outline=OUTLINE, width=3)
    canvas.rounded_rect(inset + 8, inset + 8, w - 2 * inset - 16, h - 2 * inset - 16, radius - 8)
    canvas.stroke(border, border_width)


def sticker_text(canvas, text, x, y, size, colours, outline_width=None, spacing=0.0):
    """Fat cartoon type: each character in its own colour, with a white rim and a dark edge.

    (x, y) is the centre of the baseline.
    """
    ctx = canvas.ctx
    ctx.set_font_size(size)
    advances = [ctx.text_extents(ch).x_advance + spacing for ch in text]
    start = x - (sum(advances) - spacing) / 2
    edge = size * 0.16 if outline_width is None else outline_width
    for layer in ("edge", "rim", "face"):
        pen = start
        for i, (ch, advance) in enumerate(zip(text, advances)):
            ctx.move_to(pen, y)
            ctx.text_path(ch)
            if layer == "edge":
                canvas.stroke(OUTLINE, edge * 2 + size * 0.05)
            elif layer == "rim":
                canvas.stroke(WHITE, edge + size * 0.05)
            else:
                colour = colours[i % len(colours)]
                ctx.set_source_rgb(*colour)
                ctx.fill_preserve()
                canvas.stroke(colour, size * 0.05)
            pen += advance


def star_points(cx, cy, outer, inner, points=5, rotation=-math.pi / 2):
    result = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = rotation + i * math.pi / points
        result.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return result


def star(canvas, cx, cy, outer, colour, inner_ratio=0.48, outline=OUTLINE, width=3, points=5):
    canvas.polygon(star_points(cx, cy, outer, outer * inner_ratio, points))
    canvas.fill(colour, outline=outline, width=width)


def burst(canvas, cx, cy, outer, inner, colour, points=12, width=3, rotation=0.0):
    canvas.polygon(star_points(cx, cy, outer, inner, points, rotation))
    canvas.fill(colour, width=width)


def ribbon(canvas, cx, cy, w, h, colour):
    """A banner ribbon with folded tails behind its ends."""
    tail = h * 0.8
    for side in (-1, 1):
        x = cx + side * (w / 2 - h * 0.2)
        shape = ((0, -0.3), (1, -0.3), (0.7, 0.2), (1, 0.7), (0, 0.7))
        canvas.polygon([(x + side * tail * dx, cy + h * dy) for dx, dy in shape])
        canvas.fill(palette.darker(colour, 0.3))
    canvas.rounded_rect(cx - w / 2, cy - h / 2, w, h, h * 0.2)
    canvas.fill(colour)


# Glyphs: white (or given colour) shapes centred on (cx, cy) with size s. ---------------------

def glyph_play(canvas, cx, cy, s, colour=WHITE):
    canvas.polygon([(cx - s * 0.35, cy - s * 0.45), (cx + s * 0.5, cy), (cx - s * 0.35, cy + s * 0.45)])
    canvas.fill(colour, width=3)


def glyph_arrow(canvas, cx, cy, s, direction, colour=WHITE):
    """A fat arrow pointing left (-1) or right (1)."""
    shape = ((0.5, 0), (0, -0.45), (0, -0.2), (-0.5, -0.2), (-0.5, 0.2), (0, 0.2), (0, 0.45))
    canvas.polygon([(cx + direction * dx * s, cy + dy * s) for dx, dy in shape])
    canvas.fill(colour, width=3)


def glyph_chevron(canvas, cx, cy, s, direction, colour=WHITE):
    shape = ((-0.2, -0.5), (0.35, 0), (-0.2, 0.5), (-0.42, 0.32), (0, 0), (-0.42, -0.32))
    canvas.polygon([(cx + direction * dx * s, cy + dy * s) for dx, dy in shape])
    canvas.fill(colour, width=3)


def glyph_cross(canvas, cx, cy, s, colour=WHITE):
    for angle in (45, -45):
        ctx = canvas.ctx
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(math.radians(angle))
        canvas.rounded_rect(-s * 0.5, -s * 0.12, s, s * 0.24, s * 0.08)
        canvas.fill(colour, width=3)
        ctx.restore()


def glyph_house(canvas, cx, cy, s, colour=WHITE):
    shape = ((0, -0.5), (0.5, -0.02), (0.36, -0.02), (0.36, 0.45), (0.1, 0.45), (0.1, 0.15), (-0.1, 0.15),
             (-0.1, 0.45), (-0.36, 0.45), (-0.36, -0.02), (-0.5, -0.02))
    canvas.polygon([(cx + dx * s, cy + dy * s) for dx, dy in shape])
    canvas.fill(colour, width=3)


def glyph_speaker(canvas, cx, cy, s, on, colour=WHITE):
    x = cx - s * 0.2
    canvas.polygon([(x - s * 0.3, cy - s * 0.15), (x - s * 0.1, cy - s * 0.15), (x + s * 0.15, cy - s * 0.4),
                    (x + s * 0.15, cy + s * 0.4), (x - s * 0.1, cy + s * 0.15), (x - s * 0.3, cy + s * 0.15)])
    canvas.fill(colour, width=3)
    ctx = canvas.ctx
    if on:
        for r in (s * 0.28, s * 0.48):
            ctx.new_path()
            ctx.arc(x + s * 0.15, cy, r, -math.pi / 4, math.pi / 4)
            canvas.stroke(OUTLINE, s * 0.14)
            ctx.new_path()
            ctx.arc(x + s * 0.15, cy, r, -math.pi / 4, math.pi / 4)
            canvas.stroke(colour, s * 0.08)
    else:
        glyph_cross(canvas, cx + s * 0.3, cy, s * 0.4, colour)


def glyph_bell(canvas, cx, cy, s, on, colour=WHITE):
    ctx = canvas.ctx
    ctx.new_path()
    ctx.move_to(cx - s * 0.4, cy + s * 0.25)
    ctx.curve_to(cx - s * 0.25, cy + s * 0.1, cx - s * 0.35, cy - s * 0.4, cx, cy - s * 0.4)
    ctx.curve_to(cx + s * 0.35, cy - s * 0.4, cx + s * 0.25, cy + s * 0.1, cx + s * 0.4, cy + s * 0.25)
    ctx.close_path()
    canvas.fill(colour, width=3)
    canvas.circle(cx, cy + s * 0.35, s * 0.1)
    canvas.fill(colour, width=3)
    canvas.circle(cx, cy - s * 0.45, s * 0.06)
    canvas.fill(colour, width=2)
    if not on:
        ctx.move_to(cx - s * 0.45, cy - s * 0.45)
        ctx.line_to(cx + s * 0.45, cy + s * 0.45)
        canvas.stroke(OUTLINE, s * 0.16)
        ctx.move_to(cx - s * 0.45, cy - s * 0.45)
        ctx.line_to(cx + s * 0.45, cy + s * 0.45)
        canvas.stroke(palette.RED, s * 0.08)


def glyph_book(canvas, cx, cy, s, colour=WHITE):
    for side in (-1, 1):
        canvas.polygon([(cx, cy - s * 0.3), (cx + side * s * 0.45, cy - s * 0.4),
                        (cx + side * s * 0.45, cy + s * 0.35), (cx, cy + s * 0.42)])
        canvas.fill(colour, width=3)
    for i in range(3):
        y = cy - s * 0.18 + i * s * 0.16
        for side in (-1, 1):
            canvas.ctx.move_to(cx + side * s * 0.1, y)
            canvas.ctx.line_to(cx + side * s * 0.35, y - s * 0.04)
            canvas.stroke(palette.GREY, 2)


def glyph_gamepad(canvas, cx, cy, s, colour=WHITE):
    canvas.rounded_rect(cx - s * 0.5, cy - s * 0.25, s, s * 0.5, s * 0.22)
    canvas.fill(colour, width=3)
    canvas.rounded_rect(cx - s * 0.36, cy - s * 0.04, s * 0.24, s * 0.08, 2)
    canvas.fill(OUTLINE, outline=None)
    canvas.rounded_rect(cx - s * 0.28, cy - s * 0.12, s * 0.08, s * 0.24, 2)
    canvas.fill(OUTLINE, outline=None)
    for dx, dy, c in ((0.22, -0.06, palette.RED), (0.34, 0.06, palette.BLUE)):
        canvas.circle(cx + s * dx, cy + s * dy, s * 0.06)
        canvas.fill(c, outline=None)


def glyph_gift(canvas, cx, cy, s, colour=WHITE, ribbon_colour=palette.RED):
    canvas.rounded_rect(cx - s * 0.4, cy - s * 0.1, s * 0.8, s * 0.5, 4)
    canvas.fill(colour, width=3)
    canvas.rounded_rect(cx - s * 0.46, cy - s * 0.28, s * 0.92, s * 0.2, 4)
    canvas.fill(colour, width=3)
    canvas.rounded_rect(cx - s * 0.07, cy - s * 0.28, s * 0.14, s * 0.68, 2)
    canvas.fill(ribbon_colour, width=2)
    for side in (-1, 1):
        canvas.ellipse(cx + side * s * 0.14, cy - s * 0.36, s * 0.14, s * 0.08)
        canvas.fill(ribbon_colour, width=2)


def glyph_lock(canvas, cx, cy, s, colour=WHITE):
    ctx = canvas.ctx
    ctx.new_path()
    ctx.arc(cx, cy - s * 0.1, s * 0.22, math.pi, 2 * math.pi)
    canvas.stroke(OUTLINE, s * 0.16)
    ctx.new_path()
    ctx.arc(cx, cy - s * 0.1, s * 0.22, math.pi, 2 * math.pi)
    canvas.stroke(colour, s * 0.08)
    canvas.rounded_rect(cx - s * 0.32, cy - s * 0.1, s * 0.64, s * 0.5, s * 0.08)
    canvas.fill(colour, width=3)
    canvas.circle(cx, cy + s * 0.1, s * 0.06)
    canvas.fill(OUTLINE, outline=None)


def glyph_retry(canvas, cx, cy, s, colour=WHITE):
    ctx = canvas.ctx
    for pen, width in ((OUTLINE, s * 0.24), (colour, s * 0.14)):
        ctx.new_path()
        ctx.arc(cx, cy, s * 0.32, math.radians(-60), math.radians(220))
        canvas.stroke(pen, width)
    a = math.radians(-60)
    tip_x, tip_y = cx + math.cos(a) * s * 0.32, cy + math.sin(a) * s * 0.32
    canvas.polygon([(tip_x - s * 0.2, tip_y - s * 0.06), (tip_x + s * 0.12, tip_y - s * 0.18),
                    (tip_x + s * 0.06, tip_y + s * 0.18)])
    canvas.fill(colour, width=3)


def glyph_question(canvas, cx, cy, s, colour=WHITE):
    canvas.centred_text("?", cx, cy, s, colour, weight=s * 0.08, outline=OUTLINE, outline_width=3)
