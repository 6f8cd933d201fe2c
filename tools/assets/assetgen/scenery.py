"""Town pieces: sky, clouds, buildings, trees, street furniture, litter and comic marks."""

import math

from . import palette
from .palette import OUTLINE, WHITE


def sky(canvas, top, bottom, height=None):
    canvas.vertical_gradient(0, 0, canvas.width, canvas.height if height is None else height, top, bottom)


def cloud(canvas, x, y, size, colour=WHITE, outline=OUTLINE):
    """A puffy cloud whose flat base is at (x, y)."""
    puffs = ((-0.55, -0.25, 0.32), (-0.15, -0.5, 0.42), (0.3, -0.38, 0.36), (0.62, -0.2, 0.26))
    ctx = canvas.ctx
    for dx, dy, r in puffs:
        canvas.circle(x + dx * size, y + dy * size, r * size)
    canvas.rounded_rect(x - 0.85 * size, y - 0.3 * size, 1.7 * size, 0.3 * size, 0.15 * size)
    if outline is not None:
        canvas.stroke(outline, 6)
        for dx, dy, r in puffs:
            canvas.circle(x + dx * size, y + dy * size, r * size)
        canvas.rounded_rect(x - 0.85 * size, y - 0.3 * size, 1.7 * size, 0.3 * size, 0.15 * size)
    ctx.set_source_rgb(*colour)
    ctx.fill()


def sun(canvas, x, y, r):
    ctx = canvas.ctx
    for i in range(12):
        a = i * math.pi / 6
        ctx.move_to(x + math.cos(a) * r * 1.25, y + math.sin(a) * r * 1.25)
        ctx.line_to(x + math.cos(a) * r * 1.6, y + math.sin(a) * r * 1.6)
    canvas.stroke(palette.YELLOW, 6)
    canvas.circle(x, y, r)
    canvas.fill(palette.YELLOW)
    canvas.circle(x - r * 0.3, y - r * 0.05, r * 0.08)
    canvas.circle(x + r * 0.3, y - r * 0.05, r * 0.08)
    canvas.fill(OUTLINE, outline=None)
    ctx.new_path()
    ctx.arc(x, y + r * 0.1, r * 0.35, 0.2 * math.pi, 0.8 * math.pi)
    canvas.stroke(OUTLINE, 3)


def lightning(canvas, x, y, size):
    outline = ((0, 0), (0.3, 0), (0.12, 0.4), (0.35, 0.4), (-0.05, 1), (0.05, 0.55), (-0.15, 0.55))
    canvas.polygon([(x + dx * size, y + dy * size) for dx, dy in outline])
    canvas.fill(palette.YELLOW)


def rain(canvas, rng, top, bottom, count):
    ctx = canvas.ctx
    for _ in range(count):
        x = rng.uniform(0, canvas.width)
        y = rng.uniform(top, bottom)
        ctx.move_to(x, y)
        ctx.line_to(x - 6, y + 22)
    canvas.stroke(palette.lighter(palette.BLUE, 0.3), 2.5, alpha=0.7)


def building(canvas, x, ground, w, h, colour, windows=True, lit=True, roof=None, cracked=False):
    canvas.rounded_rect(x, ground - h, w, h + 4, 6)
    canvas.fill(colour)
    if roof is not None:
        canvas.rounded_rect(x - 6, ground - h - 12, w + 12, 16, 5)
        canvas.fill(roof)
    if not windows:
        return
    cols = max(1, int(w // 42))
    rows = max(1, int((h - 30) // 46))
    cell_w = w / cols
    for row in range(rows):
        for col in range(cols):
            wx = x + col * cell_w + cell_w * 0.22
            wy = ground - h + 20 + row * 46
            canvas.rounded_rect(wx, wy, cell_w * 0.56, 28, 4)
            glass = palette.lighter(palette.YELLOW, 0.5) if lit and (row + col) % 3 == 0 else palette.lighter(
                palette.BLUE, 0.6)
            canvas.fill(glass, width=2)
            if cracked and (row * 3 + col) % 4 == 1:
                canvas.ctx.move_to(wx + 4, wy + 4)
                canvas.ctx.line_to(wx + cell_w * 0.3, wy + 14)
                canvas.ctx.line_to(wx + cell_w * 0.2, wy + 24)
                canvas.stroke(OUTLINE, 2)


def shop(canvas, x, ground, w, h, colour, awning, sign):
    building(canvas, x, ground, w, h, colour, windows=False)
    stripes = 6
    for i in range(stripes):
        canvas.rounded_rect(x + 4 + i * (w - 8) / stripes, ground - h + 34, (w - 8) / stripes, 26, 3)
        canvas.fill(awning if i % 2 == 0 else WHITE, width=2)
    canvas.rounded_rect(x + 12, ground - h + 8, w - 24, 24, 5)
    canvas.fill(WHITE, width=2)
    canvas.centred_text(sign, x + w / 2, ground - h + 20, 16, OUTLINE, max_width=w - 36)
    canvas.rounded_rect(x + w * 0.15, ground - h + 72, w * 0.7, h - 76, 4)
    canvas.fill(palette.lighter(palette.BLUE, 0.65), width=2)


def tree(canvas, x, ground, h, colour=palette.GREEN, bare=False):
    canvas.rounded_rect(x - h * 0.06, ground - h * 0.5, h * 0.12, h * 0.5 + 2, h * 0.04)
    canvas.fill(palette.HAIR_BROWN)
    if bare:
        for side in (-1, 1):
            canvas.line([(x, ground - h * 0.45), (x + side * h * 0.2, ground - h * 0.75)], palette.HAIR_BROWN,
                        h * 0.04)
        return
    for dx, dy, r in ((-0.18, -0.62, 0.22), (0.18, -0.64, 0.22), (0.0, -0.82, 0.26)):
        canvas.circle(x + dx * h, ground + dy * h, r * h)
    canvas.fill(colour)
    for dx, dy, r in ((-0.18, -0.62, 0.22), (0.18, -0.64, 0.22), (0.0, -0.82, 0.26)):
        canvas.circle(x + dx * h, ground + dy * h, r * h - 1.5)
    canvas.fill(colour, outline=None)


def flower(canvas, x, ground, colour):
    canvas.line([(x, ground), (x, ground - 18)], palette.darker(palette.GREEN, 0.2), 3, outline=None)
    for i in range(5):
        a = i * 2 * math.pi / 5
        canvas.circle(x + math.cos(a) * 5, ground - 22 + math.sin(a) * 5, 4.5)
    canvas.fill(colour, width=1.5)
    canvas.circle(x, ground - 22, 3)
    canvas.fill(palette.YELLOW, outline=None)


def bus_stop(canvas, x, ground, h):
    canvas.rounded_rect(x - 4, ground - h, 8, h, 3)
    canvas.fill(palette.GREY)
    canvas.circle(x, ground - h, 26)
    canvas.fill(palette.RED)
    canvas.circle(x, ground - h, 18)
    canvas.fill(WHITE, width=2)
    canvas.centred_text("バス", x, ground - h, 13, OUTLINE)
    canvas.rounded_rect(x - 16, ground - 4, 32, 8, 3)
    canvas.fill(palette.DARK_GREY)


def bench(canvas, x, ground, w):
    for dx in (0.12, 0.88):
        canvas.rounded_rect(x + w * dx - 4, ground - 34, 8, 34, 2)
        canvas.fill(palette.DARK_GREY)
    canvas.rounded_rect(x, ground - 40, w, 10, 4)
    canvas.fill(palette.HAIR_BROWN)
    canvas.rounded_rect(x, ground - 66, w, 10, 4)
    canvas.fill(palette.HAIR_BROWN)


def trash_can(canvas, x, ground, knocked=False):
    ctx = canvas.ctx
    ctx.save()
    ctx.translate(x, ground)
    if knocked:
        ctx.rotate(math.radians(-80))
    canvas.polygon([(-20, -56), (20, -56), (16, 0), (-16, 0)])
    canvas.fill(palette.BLUE)
    for dx in (-8, 0, 8):
        ctx.move_to(dx, -48)
        ctx.line_to(dx * 0.85, -8)
    canvas.stroke(palette.darker(palette.BLUE, 0.3), 2)
    canvas.rounded_rect(-24, -64, 48, 10, 4)
    canvas.fill(palette.darker(palette.BLUE, 0.2))
    ctx.restore()


def can(canvas, x, y, angle, colour=palette.RED):
    ctx = canvas.ctx
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(angle))
    canvas.rounded_rect(-6, -10, 12, 20, 3)
    canvas.fill(colour, width=2)
    canvas.rounded_rect(-6, -3, 12, 5, 1)
    canvas.fill(WHITE, outline=None)
    ctx.restore()


def paper(canvas, x, y, angle):
    ctx = canvas.ctx
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(angle))
    canvas.polygon([(-10, -6), (4, -9), (10, 2), (-2, 8), (-9, 4)])
    canvas.fill(WHITE, width=2)
    ctx.restore()


def banana(canvas, x, y, angle):
    ctx = canvas.ctx
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(angle))
    ctx.new_path()
    ctx.arc(0, -10, 14, 0.15 * math.pi, 0.85 * math.pi)
    ctx.arc_negative(0, -14, 12, 0.8 * math.pi, 0.2 * math.pi)
    ctx.close_path()
    canvas.fill(palette.YELLOW, width=2)
    ctx.restore()


def anger_mark(canvas, x, y, size, colour=palette.RED):
    """The comic cross of bulging veins."""
    ctx = canvas.ctx
    for i in range(4):
        a = i * math.pi / 2 + math.pi / 4
        cx, cy = x + math.cos(a) * size * 0.35, y + math.sin(a) * size * 0.35
        ctx.new_path()
        ctx.arc(cx, cy, size * 0.28, a + math.pi * 0.55, a + math.pi * 1.45)
        canvas.stroke(colour, size * 0.14)


def sweat(canvas, x, y, size):
    ctx = canvas.ctx
    ctx.new_path()
    ctx.move_to(x, y - size)
    ctx.curve_to(x + size * 0.6, y - size * 0.1, x + size * 0.5, y + size * 0.5, x, y + size * 0.5)
    ctx.curve_to(x - size * 0.5, y + size * 0.5, x - size * 0.6, y - size * 0.1, x, y - size)
    canvas.fill(palette.lighter(palette.BLUE, 0.4), width=2)


def music_note(canvas, x, y, size, colour=palette.PURPLE):
    canvas.ellipse(x, y, size * 0.3, size * 0.22)
    canvas.fill(colour, width=2)
    canvas.line([(x + size * 0.27, y), (x + size * 0.27, y - size)], colour, size * 0.1, outline_width=1.5)
    canvas.line([(x + size * 0.27, y - size), (x + size * 0.6, y - size * 0.75)], colour, size * 0.1,
                outline_width=1.5)


def heart(canvas, x, y, size, colour=palette.RED):
    ctx = canvas.ctx
    ctx.new_path()
    ctx.move_to(x, y + size * 0.45)
    ctx.curve_to(x - size * 0.9, y - size * 0.1, x - size * 0.4, y - size * 0.75, x, y - size * 0.25)
    ctx.curve_to(x + size * 0.4, y - size * 0.75, x + size * 0.9, y - size * 0.1, x, y + size * 0.45)
    canvas.fill(colour, width=2)


def sound_marks(canvas, x, y, size, direction=1):
    """Three arcs showing a loud sound coming from (x, y)."""
    ctx = canvas.ctx
    for i in range(3):
        r = size * (0.4 + 0.3 * i)
        ctx.new_path()
        start = -math.pi / 4 if direction > 0 else math.pi * 3 / 4
        ctx.arc(x, y, r, start, start + math.pi / 2)
        canvas.stroke(OUTLINE, size * 0.12)


def pavement(canvas, top, colour=palette.PAVEMENT, tile=60):
    w, h = canvas.width, canvas.height
    canvas.ctx.rectangle(0, top, w, h - top)
    canvas.ctx.set_source_rgb(*colour)
    canvas.ctx.fill()
    ctx = canvas.ctx
    ctx.move_to(0, top)
    ctx.line_to(w, top)
    canvas.stroke(OUTLINE, 3)
    for i in range(int(w // tile) + 1):
        ctx.move_to(i * tile, top + 20)
        ctx.line_to(i * tile - 10, h)
    for y in range(int(top) + 40, h, 40):
        ctx.move_to(0, y)
        ctx.line_to(w, y)
    canvas.stroke(palette.darker(colour, 0.12), 2)
