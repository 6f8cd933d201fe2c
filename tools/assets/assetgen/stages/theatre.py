"""Theatre stage: a cinema audience seen from behind, a film on the screen, and a phone that rings.

All ten spectators share one picture, so the ringing sign that the stage hangs over one of them is
what gives the culprit away. The signs hang at (70, 180) of a spectator's picture, by the top right
of its head, and draw their marks in their own upper right so as to clear the head.
"""

import functools
import math
import random

from .. import palette, scenery, stage_kit, ui
from ..palette import OUTLINE, WHITE

TITLE = "映画館"
COLOUR = palette.PURPLE
WALL = palette.hex_colour("#2e2a44")
SEAT = palette.hex_colour("#8c2f39")
CURTAIN = palette.hex_colour("#b23a48")
# Where the film's pictures sit on the background: centred 50 right of the middle, at the top.
SCREEN_OFFSET = 50


def images():
    made = {
        "theatreStageBack.png": background,
        "audience.png": spectator,
        "audience_r.png": near_spectator,
        "kosokoso.png": whisper_sign,
        "soundSign.png": ringing_sign,
        "kStageTheatre.png": card,
        "thum_1229.png": thumbnail,
        "thum_detail_1229.png": detail,
    }
    for number, film in enumerate(FILMS, start=1):
        made[f"mov0{number}.png"] = film
    return made


# The cinema --------------------------------------------------------------------------------------

def background(canvas):
    w = canvas.width
    canvas.clear(WALL)
    film_w, film_h = stage_kit.size_of("mov01.png")
    left = w / 2 + SCREEN_OFFSET - film_w / 2
    canvas.rounded_rect(left - 14, -10, film_w + 28, film_h + 24, 8)
    canvas.fill(palette.DARK_GREY)
    canvas.ctx.rectangle(left, 0, film_w, film_h)
    canvas.ctx.set_source_rgb(*palette.lighter(palette.GREY, 0.6))
    canvas.ctx.fill()
    for side in (-1, 1):
        _curtain(canvas, w / 2 + SCREEN_OFFSET + side * (film_w / 2 + 75), film_h + 60, side)
    _beam(canvas, w / 2 + SCREEN_OFFSET, film_h)
    for row in range(5):
        _seat_row(canvas, film_h + 40 + row * 62, row)


def _curtain(canvas, x, bottom, side):
    width = 150
    canvas.rounded_rect(x - width / 2, -20, width, bottom + 20, 20)
    canvas.fill(CURTAIN)
    for i in range(1, 4):
        fx = x - width / 2 + i * width / 4
        canvas.ctx.move_to(fx, 0)
        canvas.ctx.line_to(fx + side * 6, bottom - 10)
    canvas.stroke(palette.darker(CURTAIN, 0.3), 4)


def _beam(canvas, screen_x, screen_bottom):
    ctx = canvas.ctx
    ctx.move_to(screen_x - 60, screen_bottom)
    ctx.line_to(screen_x + 60, screen_bottom)
    ctx.line_to(canvas.width * 0.9, canvas.height)
    ctx.line_to(canvas.width * 0.7, canvas.height)
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 0.85, 0.06)
    ctx.fill()


def _seat_row(canvas, top, row):
    step = 86 + row * 6
    offset = (row % 2) * step / 2
    for i in range(-1, int(canvas.width / step) + 2):
        x = i * step + offset
        canvas.rounded_rect(x - step * 0.42, top, step * 0.84, 70, 16)
        canvas.fill(palette.darker(SEAT, 0.25 + row * 0.05), width=2)


def _seat_back(canvas, cx, top, width, colour):
    canvas.rounded_rect(cx - width / 2, top, width, canvas.height - top + 20, width * 0.25)
    canvas.fill(colour)
    canvas.rounded_rect(cx - width / 2 + 8, top + 8, width - 16, 24, 8)
    canvas.fill(palette.darker(colour, 0.15), outline=None)


def _back_of_head(canvas, cx, cy, r, hair, skin):
    for side in (-1, 1):
        canvas.ellipse(cx + side * r * 0.98, cy + r * 0.1, r * 0.2, r * 0.28)
        canvas.fill(skin, width=2.5)
    canvas.circle(cx, cy, r)
    canvas.fill(hair)
    canvas.ctx.new_path()
    canvas.ctx.arc(cx - r * 0.3, cy - r * 0.35, r * 0.4, math.pi * 1.1, math.pi * 1.6)
    canvas.stroke(palette.lighter(hair, 0.35), 3)


def spectator(canvas):
    """A spectator from behind: the back of the head over the shoulders and the seat back."""
    w = canvas.width
    canvas.rounded_rect(w / 2 - 34, 62, 68, 60, 22)
    canvas.fill(palette.BLUE)
    _back_of_head(canvas, w / 2 - 2, 46, 26, palette.HAIR_BROWN, palette.SKIN_LIGHT)
    _seat_back(canvas, w / 2, 88, w - 6, SEAT)


def near_spectator(canvas):
    """A spectator of the nearest row, in the dark just in front of the camera."""
    w = canvas.width
    shade = palette.darker(WALL, 0.35)
    canvas.rounded_rect(w / 2 - 38, 60, 76, 70, 24)
    canvas.fill(palette.darker(WALL, 0.1))
    canvas.circle(w / 2, 42, 30)
    canvas.fill(shade)
    _seat_back(canvas, w / 2, 92, w - 6, palette.darker(SEAT, 0.55))


def whisper_sign(canvas):
    w, h = canvas.width, canvas.height
    ctx = canvas.ctx
    canvas.rounded_rect(w * 0.32, 4, w * 0.64, h * 0.52, h * 0.2)
    ctx.set_dash([6, 4])
    canvas.fill(WHITE, width=2.5)
    ctx.set_dash([])
    for i, r in enumerate((6, 4)):
        canvas.circle(w * 0.3 - i * 10, h * 0.64 + i * 10, r)
        canvas.fill(WHITE, width=2)
    canvas.centred_text("ヒソヒソ", w * 0.64, 4 + h * 0.26, 17, palette.PURPLE, weight=0.6, max_width=w * 0.56)


def ringing_sign(canvas):
    """The phone sign, shown at half size: a glowing phone ringing, up and to the right."""
    w, h = canvas.width, canvas.height
    cx, cy = w * 0.55, h * 0.5
    canvas.circle(cx, cy, 52)
    canvas.fill(palette.YELLOW, width=4)
    canvas.rounded_rect(cx - 18, cy - 32, 36, 64, 8)
    canvas.fill(palette.NAVY, width=4)
    canvas.rounded_rect(cx - 12, cy - 24, 24, 44, 3)
    canvas.fill(palette.PHONE_GLOW, outline=None)
    for side in (-1, 1):
        for r in (26, 38):
            ctx = canvas.ctx
            ctx.new_path()
            middle = 0 if side > 0 else math.pi
            ctx.arc(cx + side * 10, cy - 4, r, middle - 0.5, middle + 0.5)
            canvas.stroke(palette.RED, 6)
    canvas.centred_text("♪", w * 0.14, h * 0.16, 34, palette.RED, weight=1.5, outline=OUTLINE, outline_width=2)


# The films ---------------------------------------------------------------------------------------

def _film_sunset(canvas):
    w, h = canvas.width, canvas.height
    scenery.sky(canvas, palette.hex_colour("#f28f3b"), palette.hex_colour("#ffd6a5"), h)
    canvas.circle(w * 0.5, h * 0.72, 70)
    canvas.fill(palette.hex_colour("#ffec99"), outline=None)
    canvas.ctx.rectangle(0, h * 0.72, w, h)
    canvas.ctx.set_source_rgb(*palette.hex_colour("#5c3d2e"))
    canvas.ctx.fill()
    for x, tall in ((w * 0.42, 110), (w * 0.56, 96)):
        canvas.circle(x, h * 0.72 - tall, 17)
        canvas.fill(palette.hex_colour("#5c3d2e"), outline=None)
        canvas.rounded_rect(x - 20, h * 0.72 - tall + 14, 40, tall - 14, 14)
        canvas.fill(palette.hex_colour("#5c3d2e"), outline=None)
    scenery.heart(canvas, w * 0.49, h * 0.22, 34)


def _film_space(canvas):
    w, h = canvas.width, canvas.height
    scenery.sky(canvas, palette.hex_colour("#0b1d3a"), palette.hex_colour("#27408b"), h)
    rng = random.Random(1229)
    for _ in range(60):
        canvas.circle(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(1, 3))
        canvas.fill(WHITE, outline=None)
    canvas.circle(w * 0.82, h * 0.75, 90)
    canvas.fill(palette.hex_colour("#e07a5f"))
    ctx = canvas.ctx
    ctx.save()
    ctx.translate(w * 0.38, h * 0.42)
    ctx.rotate(-0.35)
    canvas.polygon([(-110, -22), (80, -22), (130, 0), (80, 22), (-110, 22)])
    canvas.fill(palette.lighter(palette.GREY, 0.6))
    canvas.polygon([(-60, -22), (-110, -62), (-90, -22)])
    canvas.fill(palette.RED)
    canvas.polygon([(-60, 22), (-110, 62), (-90, 22)])
    canvas.fill(palette.RED)
    canvas.polygon([(-112, -14), (-170, 0), (-112, 14)])
    canvas.fill(palette.YELLOW)
    canvas.circle(50, 0, 11)
    canvas.fill(palette.PHONE_GLOW)
    ctx.restore()


def _film_monster(canvas):
    w, h = canvas.width, canvas.height
    scenery.sky(canvas, palette.hex_colour("#8fa3bf"), palette.hex_colour("#d8e2dc"), h)
    ground = h - 30
    canvas.ellipse(w * 0.62, ground - 120, 70, 120)
    canvas.fill(palette.darker(palette.GREEN, 0.3))
    canvas.circle(w * 0.58, ground - 250, 48)
    canvas.fill(palette.darker(palette.GREEN, 0.3))
    canvas.circle(w * 0.56, ground - 258, 9)
    canvas.fill(palette.YELLOW, width=2)
    for i in range(4):
        x = w * 0.66 + 8
        canvas.polygon([(x + i * 6, ground - 200 + i * 45), (x + 40 + i * 6, ground - 185 + i * 45),
                        (x + i * 6, ground - 170 + i * 45)])
        canvas.fill(palette.darker(palette.GREEN, 0.5))
    for i, (x, bh) in enumerate(((30, 120), (120, 160), (210, 90), (430, 110), (520, 170))):
        scenery.building(canvas, x, ground, 80, bh, palette.lighter(palette.NAVY, 0.3 + 0.1 * (i % 3)),
                         lit=False)
    canvas.ctx.rectangle(0, ground, w, 30)
    canvas.fill(palette.DARK_GREY, outline=None)
    scenery.lightning(canvas, w * 0.25, 10, 90)


def _film_chase(canvas):
    w, h = canvas.width, canvas.height
    scenery.sky(canvas, palette.hex_colour("#74c0e3"), palette.SKY, h * 0.55)
    canvas.ctx.rectangle(0, h * 0.55, w, h)
    canvas.fill(palette.DARK_GREY, outline=None)
    for i in range(6):
        canvas.rounded_rect(i * 110 + 20, h * 0.78, 60, 8, 4)
        canvas.fill(WHITE, outline=None)
    for x, colour in ((w * 0.3, palette.RED), (w * 0.7, palette.BLUE)):
        canvas.rounded_rect(x - 80, h * 0.55, 160, 50, 16)
        canvas.fill(colour)
        canvas.rounded_rect(x - 45, h * 0.55 - 36, 90, 42, 14)
        canvas.fill(palette.lighter(colour, 0.3))
        for dx in (-48, 48):
            canvas.circle(x + dx, h * 0.55 + 52, 20)
            canvas.fill(OUTLINE, outline=None)
            canvas.circle(x + dx, h * 0.55 + 52, 8)
            canvas.fill(palette.GREY, outline=None)
    for i in range(4):
        canvas.ctx.move_to(w * 0.08, h * 0.5 + i * 18)
        canvas.ctx.line_to(w * 0.16, h * 0.5 + i * 18)
    canvas.stroke(OUTLINE, 4)
    ui.burst(canvas, w * 0.88, h * 0.3, 50, 26, palette.YELLOW, points=10)


FILMS = (_film_sunset, _film_space, _film_monster, _film_chase)


# Card and collection -----------------------------------------------------------------------------

def pictogram(canvas, cx, cy, size):
    s = size
    canvas.rounded_rect(cx - s * 0.48, cy - s * 0.4, s * 0.96, s * 0.5, 6)
    canvas.fill(WHITE, width=3)
    for i in range(3):
        x = cx - s * 0.32 + i * s * 0.32
        canvas.circle(x, cy + s * 0.22, s * 0.1)
        canvas.fill(palette.HAIR_BROWN, width=2)
        canvas.rounded_rect(x - s * 0.14, cy + s * 0.3, s * 0.28, s * 0.2, 5)
        canvas.fill(SEAT, width=2)


card = functools.partial(stage_kit.title_card, title=TITLE, colour=COLOUR, pictogram=pictogram)


def mock():
    """The ring, its sign drawn larger than the stage shows it: one phone goes off, another spectator
    whispers."""
    w, h = stage_kit.SCREEN_W, stage_kit.SCREEN_H
    m = stage_kit.StageMock()
    m.place("theatreStageBack.png", w / 2, h / 2)
    film_w, film_h = stage_kit.size_of("mov03.png")
    m.place("mov03.png", w / 2 + SCREEN_OFFSET, h - film_h / 2)
    sw, sh = stage_kit.size_of("audience.png")
    for i in range(10):
        x = (w / 2 - 400) + 1.7 * i * sw - 50 * i - 10
        y = 300 - 14 * i
        m.place("audience.png", x, y)
        sign = {3: ("kosokoso.png", 1.0), 6: ("soundSign.png", 0.9)}.get(i)
        if sign:
            m.place(sign[0], x - sw / 2 + 70, y - sh / 2 + 180, scale=sign[1])
    rw, _ = stage_kit.size_of("audience_r.png")
    for j in range(11):
        m.place("audience_r.png", (w / 2 - 400) + 1.7 * j * rw - 50 * j - 160, 200 - 14 * j)
    return m


THUMB_VIEW = (600, 330, 640)
DETAIL_VIEW = (580, 340, 900)


def thumbnail(canvas):
    stage_kit.thumbnail(canvas, mock(), THUMB_VIEW, TITLE, COLOUR)


def detail(canvas):
    stage_kit.detail(canvas, mock(), DETAIL_VIEW, TITLE, "上映中は電源オフ！", COLOUR)
