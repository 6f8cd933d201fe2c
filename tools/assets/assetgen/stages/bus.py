"""Bus stage: a queue at a bus stop, and a man who pushes in at its front.

The five in the queue and the queue-jumper are one picture; the jumper is told apart only by what
he does. The picture faces left, towards the stop; the jumper walks in mirrored.
"""

import functools

from .. import figures, palette, scenery, stage_kit, ui
from ..figures import Look, Pose
from ..palette import OUTLINE, WHITE

TITLE = "バス停"
COLOUR = palette.RED
COMMUTER = Look(top=palette.NAVY, bottom=palette.NAVY, extras=frozenset({"tie", "briefcase"}))
SHOVED = Pose(arm_back=(-140, -165), arm_front=(140, 165), leg_back=(-12, -12), leg_front=(40, 5),
              lean=-10)


def images():
    return {
        "bus_person.png": person,
        "bus_surprisedPerson.png": shoved_person,
        "poll.png": pole,
        "bus_f.png": bubble,
        "effect.png": impact,
        "kStageBus.png": card,
        "thum_1227.png": thumbnail,
        "thum_detail_1227.png": detail,
    }


def _figure(canvas, look, pose, height, dx=0.0):
    w, h = canvas.width, canvas.height
    feet = h - 8
    canvas.shadow(w / 2, feet, w * 0.32, 6)
    figures.draw_person(canvas, look, pose, w / 2 + dx, figures.standing_hip(feet, height), height, -1)


def person(canvas):
    _figure(canvas, COMMUTER, figures.STAND, canvas.height - 18, dx=4)


def shoved_person(canvas):
    _figure(canvas, COMMUTER.having(mood="surprised"), SHOVED, canvas.height - 46, dx=2)
    scenery.sweat(canvas, 16, 66, 8)
    canvas.centred_text("!", canvas.width / 2 + 8, 17, 26, palette.RED, weight=2, outline=OUTLINE, outline_width=2)


def pole(canvas):
    w, h = canvas.width, canvas.height
    cx = w / 2
    sign_r = w / 2 - 4
    canvas.rounded_rect(cx - 16, h - 12, 32, 9, 4)
    canvas.fill(palette.DARK_GREY)
    canvas.rounded_rect(cx - 5, sign_r * 2, 10, h - 10 - sign_r * 2, 4)
    canvas.fill(palette.GREY)
    plate_y = sign_r * 2 + 26
    canvas.rounded_rect(cx - 22, plate_y, 44, 58, 5)
    canvas.fill(WHITE)
    for i in range(4):
        y = plate_y + 12 + i * 11
        canvas.ctx.move_to(cx - 14, y)
        canvas.ctx.line_to(cx + 14, y)
    canvas.stroke(palette.GREY, 3)
    canvas.circle(cx, sign_r + 3, sign_r)
    canvas.fill(palette.RED)
    canvas.circle(cx, sign_r + 3, sign_r - 9)
    canvas.fill(WHITE, width=2)
    canvas.centred_text("バス", cx, sign_r + 3, 21, OUTLINE, weight=0.8)


def bubble(canvas):
    w, h = canvas.width, canvas.height
    stage_kit.speech_bubble(canvas, 5, 5, w - 10, h - 36, (w / 2 - 10, h - 3))
    canvas.centred_text("列に並ぶの", w / 2, 33, 26, OUTLINE, weight=0.6)
    canvas.centred_text("めんどくさいなぁ…", w / 2, 66, 26, OUTLINE, weight=0.6, max_width=w - 30)


def impact(canvas):
    w, h = canvas.width, canvas.height
    ui.burst(canvas, w / 2, h / 2, w / 2 - 3, w / 2 * 0.55, palette.YELLOW, points=11, rotation=0.2)
    ui.burst(canvas, w / 2, h / 2, w / 2 * 0.6, w / 2 * 0.35, palette.RED, points=11, rotation=0.2)
    canvas.centred_text("ドン", w / 2, h / 2, 30, WHITE, weight=1.5, outline=OUTLINE, outline_width=2.5)


def pictogram(canvas, cx, cy, size):
    s = size
    ground = cy + s * 0.42
    canvas.rounded_rect(cx - s * 0.34, ground - s * 0.62, s * 0.07, s * 0.62, 3)
    canvas.fill(palette.GREY)
    canvas.circle(cx - s * 0.3, ground - s * 0.7, s * 0.17)
    canvas.fill(palette.RED)
    canvas.circle(cx - s * 0.3, ground - s * 0.7, s * 0.1)
    canvas.fill(WHITE, width=2)
    for i in range(3):
        x = cx - s * 0.05 + i * s * 0.2
        canvas.circle(x, ground - s * 0.5, s * 0.08)
        canvas.fill(palette.NAVY, width=2)
        canvas.rounded_rect(x - s * 0.08, ground - s * 0.4, s * 0.16, s * 0.4, s * 0.06)
        canvas.fill(palette.NAVY, width=2)


card = functools.partial(stage_kit.title_card, title=TITLE, colour=COLOUR, pictogram=pictogram)


def mock():
    """The push: the jumper barges in at the front and the front person is knocked aside."""
    m = stage_kit.StageMock()
    _street(m.canvas)
    w, h = stage_kit.SCREEN_W, stage_kit.SCREEN_H
    for t in range(4, 0, -1):
        m.place("bus_person.png", w / 2 + 80 + 85 * t, h / 2 + 35 + 42 * t)
    m.place("poll.png", w / 2 - 90, h / 2 + 50)
    _path(m.canvas, w / 2 - 330, w / 2 - 10, h - (h / 2 - 60))
    m.place("bus_surprisedPerson.png", w / 2 + 170, h / 2 + 35)
    m.place("bus_person.png", w / 2 + 30, h / 2 + 35, flip=True, rotation=8)
    m.place("effect.png", w / 2 + 100, h / 2 + 60, scale=0.8)
    return m


def _path(canvas, start, end, y):
    """A dashed arrow along the ground from where the jumper waited to the front of the queue."""
    ctx = canvas.ctx
    ctx.set_dash([14, 10])
    ctx.move_to(start, y)
    ctx.line_to(end - 20, y)
    canvas.stroke(palette.RED, 6)
    ctx.set_dash([])
    canvas.polygon([(end, y), (end - 26, y - 15), (end - 26, y + 15)])
    canvas.fill(palette.RED, width=2)


def _street(canvas):
    h = canvas.height
    scenery.sky(canvas, palette.lighter(palette.BLUE, 0.55), palette.SKY, h * 0.45)
    scenery.cloud(canvas, 300, 120, 70)
    scenery.cloud(canvas, 860, 90, 50)
    scenery.pavement(canvas, h * 0.45)


THUMB_VIEW = (700, 420, 620)
DETAIL_VIEW = (640, 430, 860)


def thumbnail(canvas):
    stage_kit.thumbnail(canvas, mock(), THUMB_VIEW, TITLE, COLOUR)


def detail(canvas):
    stage_kit.detail(canvas, mock(), DETAIL_VIEW, TITLE, "横入りはやめよう！", COLOUR)
