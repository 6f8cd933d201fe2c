"""The passing-train stage: a two-car commuter train crosses the screen with passengers at its
windows, one of them talking loudly on the phone.

The cars draw over the passengers, so each car has three glass-free windows at (100, ih/2),
(iw/2, ih/2) and (iw - 100, ih/2), where the stage puts them. A car is 1134 wide, the distance
between the two cars' centres, so they meet at their gangways; the stage only ends once a car
narrower than 2276 has left the screen.
"""

import functools
import math

import cairo

from .. import figures, palette, stage_kit
from ..figures import Look, Pose
from ..palette import OUTLINE, WHITE
from ..scenery import sound_marks

TITLE = "電車"
COLOUR = palette.BLUE
CAR_SIZE = (1134, 360)
WINDOW_W, WINDOW_H = 150, 140
WINDOW_RAISE = 10  # the windows sit a little above the car's middle line, heads inside them
BODY = palette.hex_colour("#dfe3e6")
STRIPE = palette.darker(palette.GREEN, 0.1)
PASSENGER_HEIGHT = 250
PASSENGER = Look(skin=palette.SKIN_LIGHT, hair=palette.HAIR_BLACK, top=palette.NAVY,
                 extras=frozenset({"tie"}), mood="neutral")
CALLER = Look(skin=palette.SKIN_MEDIUM, hair=palette.HAIR_BROWN, hair_style="spiky", top=palette.RED,
              mood="happy")


def images():
    return {
        "train_body.png": car,
        "passenger.png": strap_holder,
        "passenger_phone.png": caller,
        "kStageJikochu.png": card,
        "thum_1239.png": thumbnail,
        "thum_detail_1239.png": detail,
    }


def window_centres(w, h):
    return [(x, h / 2) for x in (100, w / 2, w - 100)]


# The car ---------------------------------------------------------------------------------------

def car(canvas):
    w, h = canvas.width, canvas.height
    ctx = canvas.ctx
    body_top, body_bottom = 26, h - 52
    _gangways(canvas, body_top, body_bottom)
    for x in (70, w / 2 - 150, w / 2 + 150, w - 70):
        _air_conditioner(canvas, x, body_top)
    _bogies(canvas, body_bottom)
    _body_path(canvas, body_top, body_bottom)
    canvas.fill(BODY, width=4)
    ctx.save()
    _body_path(canvas, body_top, body_bottom)
    ctx.clip()
    _stripes(canvas, body_top, body_bottom)
    for x in (w / 4 + 50, 3 * w / 4 - 50):
        _door(canvas, x, body_top, body_bottom)
    ctx.restore()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    for cx, cy in window_centres(w, h):
        _window_frame(canvas, cx, cy - WINDOW_RAISE)
    _destination_sign(canvas, w / 2 + 150 + 120, body_top + 22)


def _body_path(canvas, top, bottom):
    """The car's side with the three passenger windows as holes; sets the even-odd rule."""
    w, h = canvas.width, canvas.height
    canvas.rounded_rect(12, top, w - 24, bottom - top, 18)
    for cx, cy in window_centres(w, h):
        canvas.rounded_rect(cx - WINDOW_W / 2, cy - WINDOW_H / 2 - WINDOW_RAISE, WINDOW_W, WINDOW_H, 14)
    canvas.ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)


def _gangways(canvas, top, bottom):
    w = canvas.width
    for x in (0, w - 16):
        canvas.rounded_rect(x, top + 40, 16, bottom - top - 70, 4)
        canvas.fill(palette.DARK_GREY, width=2)
        for i in range(1, 4):
            canvas.ctx.move_to(x + i * 4, top + 46)
            canvas.ctx.line_to(x + i * 4, bottom - 36)
        canvas.stroke(OUTLINE, 1.5)


def _air_conditioner(canvas, x, top):
    canvas.rounded_rect(x - 60, top - 20, 120, 28, 8)
    canvas.fill(palette.lighter(palette.GREY, 0.3), width=3)
    for i in range(5):
        canvas.ctx.move_to(x - 40 + i * 20, top - 14)
        canvas.ctx.line_to(x - 40 + i * 20, top)
    canvas.stroke(palette.DARK_GREY, 2)


def _bogies(canvas, body_bottom):
    w = canvas.width
    for centre in (190, w - 190):
        canvas.rounded_rect(centre - 110, body_bottom - 6, 220, 30, 8)
        canvas.fill(palette.DARK_GREY, width=3)
        for dx in (-65, 65):
            canvas.circle(centre + dx, body_bottom + 26, 22)
            canvas.fill(palette.OUTLINE, width=3)
            canvas.circle(centre + dx, body_bottom + 26, 9)
            canvas.fill(palette.GREY, width=2)


def _stripes(canvas, top, bottom):
    w = canvas.width
    ctx = canvas.ctx
    ctx.rectangle(0, bottom - 70, w, 22)
    ctx.set_source_rgb(*STRIPE)
    ctx.fill()
    ctx.rectangle(0, top + 30, w, 8)
    ctx.fill()
    ctx.rectangle(0, bottom - 20, w, 20)
    ctx.set_source_rgb(*palette.GREY)
    ctx.fill()
    # Panel seams of a steel body.
    for x in range(40, w, 90):
        ctx.move_to(x, top + 42)
        ctx.line_to(x, top + 60)
        ctx.move_to(x, bottom - 44)
        ctx.line_to(x, bottom - 26)
    canvas.stroke(palette.darker(BODY, 0.12), 2)


def _door(canvas, x, top, bottom):
    """A pair of sliding doors with opaque tinted glass."""
    for side in (-1, 1):
        left = x if side > 0 else x - 62
        canvas.rounded_rect(left, top + 18, 62, bottom - top - 20, 6)
        canvas.fill(palette.lighter(BODY, 0.3), width=3)
        canvas.rounded_rect(left + 12, top + 40, 38, 110, 8)
        canvas.fill(palette.mix(palette.BLUE, palette.NAVY, 0.25), width=3)
        canvas.ctx.move_to(left + 18, top + 60)
        canvas.ctx.line_to(left + 30, top + 48)
        canvas.stroke(palette.lighter(palette.BLUE, 0.6), 3)
    canvas.rounded_rect(x - 62, bottom - 70, 124, 22, 2)
    canvas.fill(STRIPE, width=2)


def _window_frame(canvas, cx, cy):
    canvas.rounded_rect(cx - WINDOW_W / 2, cy - WINDOW_H / 2, WINDOW_W, WINDOW_H, 14)
    canvas.stroke(palette.DARK_GREY, 7)
    canvas.rounded_rect(cx - WINDOW_W / 2 - 4, cy - WINDOW_H / 2 - 4, WINDOW_W + 8, WINDOW_H + 8, 17)
    canvas.stroke(OUTLINE, 2.5)
    # A glint on the corner of the glass, clear of the passenger's face.
    ctx = canvas.ctx
    ctx.move_to(cx + WINDOW_W / 2 - 30, cy - WINDOW_H / 2 + 10)
    ctx.line_to(cx + WINDOW_W / 2 - 10, cy - WINDOW_H / 2 + 30)
    canvas.stroke(WHITE, 5, alpha=0.8)


def _destination_sign(canvas, x, y):
    canvas.rounded_rect(x - 56, y - 12, 112, 26, 4)
    canvas.fill(OUTLINE, width=2)
    canvas.centred_text("各駅停車", x, y + 1, 17, palette.lighter(palette.YELLOW, 0.2))


# Passengers ------------------------------------------------------------------------------------

def _passenger(canvas, look, pose, x, facing):
    """A standing passenger seen from the chest up; the car hides the rest. Returns the head's
    centre height."""
    head_top = 30
    head_to_hip = (figures.TORSO_TOP + 0.92 * figures.HEAD_RADIUS + figures.HEAD_RADIUS) * PASSENGER_HEIGHT
    figures.draw_person(canvas, look, pose, x, head_top + head_to_hip, PASSENGER_HEIGHT, facing=facing)
    return head_top + figures.HEAD_RADIUS * PASSENGER_HEIGHT


def strap_holder(canvas):
    """A passenger holding a strap."""
    w = canvas.width
    ctx = canvas.ctx
    grip_x, grip_y = w / 2 + 37, 22
    ctx.move_to(grip_x, 0)
    ctx.line_to(grip_x, grip_y - 12)
    canvas.stroke(OUTLINE, 4)
    _passenger(canvas, PASSENGER, Pose(arm_back=(-10, -6), arm_front=(155, 178)), w / 2, 0)
    canvas.circle(grip_x, grip_y, 11)
    canvas.stroke(OUTLINE, 8)
    canvas.circle(grip_x, grip_y, 11)
    canvas.stroke(WHITE, 4)


def caller(canvas):
    """The passenger talking loudly into the phone at his ear."""
    w = canvas.width
    x = w / 2 - 8
    h = PASSENGER_HEIGHT
    head_y = _passenger(canvas, CALLER, Pose(arm_back=(-10, -6), arm_front=(135, 248)), x, 0)
    _phone_at_ear(canvas, x + 0.15 * h, head_y + 0.01 * h, 0.075 * h)
    sound_marks(canvas, x - 0.1 * h, head_y + 0.06 * h, 34, direction=-1)
    ctx = canvas.ctx
    for i in range(3):
        a = math.radians(-125 + i * 25)
        r0, r1 = 40, 54
        ctx.move_to(x + math.cos(a) * r0, head_y + math.sin(a) * r0)
        ctx.line_to(x + math.cos(a) * r1, head_y + math.sin(a) * r1)
    canvas.stroke(palette.RED, 4)


def _phone_at_ear(canvas, x, y, size):
    ctx = canvas.ctx
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(12))
    canvas.circle(0, 0, size * 0.95)
    ctx.set_source_rgba(*palette.PHONE_GLOW, 0.5)
    ctx.fill()
    canvas.rounded_rect(-size * 0.3, -size * 0.6, size * 0.6, size * 1.2, size * 0.12)
    canvas.fill(palette.NAVY, width=2.5)
    canvas.rounded_rect(-size * 0.2, -size * 0.48, size * 0.4, size * 0.86, size * 0.06)
    canvas.fill(palette.PHONE_GLOW, outline=None)
    ctx.restore()


# Card and collection ---------------------------------------------------------------------------

def pictogram(canvas, cx, cy, size):
    """A train seen from the side, its pantograph up."""
    s = size
    ctx = canvas.ctx
    ctx.move_to(cx - s * 0.2, cy - s * 0.26)
    ctx.line_to(cx - s * 0.05, cy - s * 0.42)
    ctx.line_to(cx + s * 0.1, cy - s * 0.26)
    ctx.move_to(cx - s * 0.16, cy - s * 0.42)
    ctx.line_to(cx + s * 0.06, cy - s * 0.42)
    canvas.stroke(OUTLINE, 3)
    canvas.rounded_rect(cx - s * 0.48, cy - s * 0.26, s * 0.96, s * 0.44, s * 0.08)
    canvas.fill(BODY, width=3)
    canvas.rounded_rect(cx - s * 0.48, cy + s * 0.04, s * 0.96, s * 0.06, 1)
    canvas.fill(STRIPE, outline=None)
    for x in (-0.36, -0.1, 0.16):
        canvas.rounded_rect(cx + x * s, cy - s * 0.18, s * 0.18, s * 0.16, s * 0.03)
        canvas.fill(palette.lighter(palette.BLUE, 0.5), width=2)
    for x in (-0.3, 0.3):
        canvas.circle(cx + x * s, cy + s * 0.22, s * 0.07)
        canvas.fill(OUTLINE, outline=None)


card = functools.partial(stage_kit.title_card, title=TITLE, colour=COLOUR, pictogram=pictogram)

MOCK_TIME = 2.45  # seconds: the culprit is near the middle of the screen


def mock():
    """The culprit's car passing the middle of the screen."""
    m = stage_kit.StageMock()
    h = stage_kit.SCREEN_H
    iw, ih = CAR_SIZE
    speed = 4546 / 5.0
    for start, culprit_car in ((1706, False), (2840, True)):
        x = start - speed * MOCK_TIME
        for i, (px, py) in enumerate(window_centres(iw, ih)):
            name = "passenger_phone.png" if culprit_car and i == 1 else "passenger.png"
            m.place(name, x - iw / 2 + px, h / 2 + 50 - ih / 2 + py)
        m.place("train_body.png", x, h / 2 + 50)
    return m


THUMB_VIEW = (612, 390, 700)
DETAIL_VIEW = (612, 390, 1100)


def thumbnail(canvas):
    stage_kit.thumbnail(canvas, mock(), THUMB_VIEW, TITLE, COLOUR)


def detail(canvas):
    stage_kit.detail(canvas, mock(), DETAIL_VIEW, TITLE, "車内の通話はひかえよう！", COLOUR)
