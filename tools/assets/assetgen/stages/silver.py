"""The priority-seat stage: five passengers on a train's long seat, a young man among them; when an
elderly woman comes to stand before him he pretends to sleep.

The seats step 95 right and 15 down, so the car is drawn slanting down to the right, seen from
the aisle. The passengers sit facing left, the way the woman arrives. The stage hangs the snot
bubble on the young man's sprite at (6, 270): 6 from its left edge, where his left-hand
neighbour's face is. So the sleeper nods forward over the back of that neighbour's head, and the
bubble, drawn off its picture's centre, swells from his nose over his own face.
"""

import dataclasses
import functools
import math

from .. import figures, palette, stage_kit
from ..figures import Look, Pose
from ..palette import OUTLINE, WHITE
from ..scenery import sweat

SEAT_STEP = (95, 15)
FIRST_SEAT = (208, 224)  # screen pixels (from the top) of seat 0's sprite centre
PASSENGER_SIZE = (140, 300)
SEATED_HEIGHT = 330
SEATED_HIP = (100, 213)  # in the passenger picture
SEATED = Pose(arm_back=(8, 75), arm_front=(12, 80), leg_back=(78, 8), leg_front=(82, 4))
SLEEP_LEAN = 17
BUBBLE_AT = (6, 270)  # the bubble's centre in the young man's sprite, from its bottom left
BUBBLE_RADIUS = 18

YOUNG = Look(skin=palette.SKIN_MEDIUM, hair=palette.HAIR_BROWN, hair_style="spiky", top=palette.YELLOW,
             bottom=palette.BLUE, shoes=palette.RED, mood="smug")
OLD_MAN = Look(hair=palette.HAIR_GREY, hair_style="bald", top=palette.GREEN,
               bottom=palette.HAIR_BROWN, extras=frozenset({"mustache"}), mood="happy")
OLD_WOMAN = Look(skin=palette.SKIN_MEDIUM, hair=palette.HAIR_GREY, hair_style="bun", top=palette.PURPLE,
                 bottom=palette.NAVY, skirt=True, mood="neutral")
STANDING_WOMAN = Look(hair=palette.HAIR_GREY, hair_style="bun", top=palette.RED, bottom=palette.PURPLE,
                      skirt=True, shoes=palette.HAIR_BROWN, extras=frozenset({"cane"}), mood="worried")
TITLE = "優先席"
COLOUR = palette.PURPLE
SEAT_BLUE = palette.mix(palette.BLUE, palette.NAVY, 0.35)
FLOOR = palette.mix(palette.PAVEMENT, palette.GREY, 0.35)
WALL = palette.INTERIOR


def images():
    return {
        "bg_train.png": background,
        "train_young.png": functools.partial(seated, YOUNG, False),
        "train_young_sleep.png": functools.partial(seated, YOUNG.having(mood="asleep"), True),
        "train_gge.png": functools.partial(seated, OLD_MAN, False),
        "train_bba.png": functools.partial(seated, OLD_WOMAN, False),
        "train_bba_standing.png": standing_woman,
        "hanachochin.png": snot_bubble,
        "kStageWakamono.png": card,
        "thum_1241.png": thumbnail,
        "thum_detail_1241.png": detail,
    }


# Passengers ------------------------------------------------------------------------------------

def seated(look, asleep, canvas):
    hip_x, hip_y = SEATED_HIP
    pose = dataclasses.replace(SEATED, lean=SLEEP_LEAN if asleep else 0)
    figures.draw_person(canvas, look, pose, hip_x, hip_y, SEATED_HEIGHT, facing=-1)
    if asleep:
        # Pretending: one bead of sweat on the back of his head.
        head_x, head_y = _head_centre(hip_x, hip_y, SLEEP_LEAN)
        sweat(canvas, head_x + 30, head_y - 26, 11)


def _head_centre(hip_x, hip_y, lean):
    """The head centre of the seated figure facing left, leaning forward by lean degrees."""
    reach = (figures.TORSO_TOP + 0.92 * figures.HEAD_RADIUS) * SEATED_HEIGHT
    a = math.radians(lean)
    return hip_x - reach * math.sin(a), hip_y - reach * math.cos(a)


def _sleeper_nose():
    """Where the sleeper's nose is, in his picture: the front of his face, a little below his eyes,
    turned with his lean."""
    head_x, head_y = _head_centre(*SEATED_HIP, SLEEP_LEAN)
    r = figures.HEAD_RADIUS * SEATED_HEIGHT
    forward, down = r, 0.25 * r
    a = math.radians(SLEEP_LEAN)
    return (head_x - (forward * math.cos(a) - down * math.sin(a)),
            head_y + forward * math.sin(a) + down * math.cos(a))


def standing_woman(canvas):
    """An elderly woman bent over her cane, walking left."""
    h = 290
    ground = canvas.height - 8
    x = canvas.width * 0.6
    canvas.shadow(x, ground, 46, 7)
    pose = Pose(arm_back=(-10, -20), arm_front=(35, 20), leg_back=(-14, -18), leg_front=(14, 6), lean=14)
    figures.draw_person(canvas, STANDING_WOMAN, pose, x, figures.standing_hip(ground, h), h, facing=-1)


def snot_bubble(canvas):
    """A sleeper's bubble, drawn where his nose is once the picture's centre is hung at BUBBLE_AT:
    it swells from his nose over the front of his face, short of his neighbour's face."""
    nose_x, nose_y = _sleeper_nose()
    # From his picture's pixels to this one's, whose centre hangs at BUBBLE_AT (counted from his
    # picture's bottom left).
    dx = canvas.width / 2 - BUBBLE_AT[0]
    dy = canvas.height / 2 - (PASSENGER_SIZE[1] - BUBBLE_AT[1])
    nx, ny = nose_x + dx, nose_y + dy
    r = BUBBLE_RADIUS
    cx, cy = nx + r * 0.65, ny - r * 0.35
    canvas.circle(cx, cy, r)
    canvas.fill(palette.lighter(palette.PHONE_GLOW, 0.2), width=2.5, alpha=0.85)
    canvas.ctx.new_path()
    canvas.ctx.arc(cx, cy, r * 0.62, math.pi * 1.1, math.pi * 1.45)
    canvas.stroke(WHITE, 3)


# The car ---------------------------------------------------------------------------------------

def _slant(x):
    """How far a line of the car's long side drops at x, on the seats' slope."""
    return (x - FIRST_SEAT[0]) * SEAT_STEP[1] / SEAT_STEP[0]


def _band_path(canvas, top, bottom, x0, x1):
    """A strip of the long side between two slanting lines (offsets from seat 0's centre)."""
    y0 = FIRST_SEAT[1]
    canvas.polygon([(x0, y0 + top + _slant(x0)), (x1, y0 + top + _slant(x1)),
                    (x1, y0 + bottom + _slant(x1)), (x0, y0 + bottom + _slant(x0))])


def _band(canvas, top, bottom, x0, x1, colour, outline=OUTLINE, width=3):
    _band_path(canvas, top, bottom, x0, x1)
    canvas.fill(colour, outline=outline, width=width)


def background(canvas):
    w, h = canvas.width, canvas.height
    canvas.clear(WALL)
    # Floor, from the foot of the seats to the bottom.
    _band(canvas, 140, 900, -100, w + 100, FLOOR)
    for i in range(-4, 16):
        x = i * 110
        canvas.ctx.move_to(x, FIRST_SEAT[1] + 140 + _slant(x))
        canvas.ctx.line_to(x - 260, h)
    canvas.stroke(palette.darker(FLOOR, 0.1), 2)
    _windows(canvas)
    _seat(canvas, 70, 680)
    _seat(canvas, 930, w + 100)
    _door(canvas, 750, 860)
    _ceiling(canvas)
    _priority_sign(canvas, 398, -166)


def _windows(canvas):
    """Windows onto a town going by, between the straps and the seats' backs."""
    y0 = FIRST_SEAT[1]
    top, bottom = -195, -50
    ctx = canvas.ctx
    for x0, x1 in ((40, 330), (360, 690), (920, 1210)):
        ctx.save()
        _band_path(canvas, top, bottom, x0, x1)
        ctx.clip()
        canvas.vertical_gradient(x0, y0 + top - 40, x1 - x0, 240, palette.lighter(palette.BLUE, 0.55),
                                 palette.SKY)
        for i, (bx, bh) in enumerate(((0.05, 70), (0.25, 110), (0.45, 60), (0.62, 130), (0.82, 90))):
            bx = x0 + bx * (x1 - x0)
            ctx.rectangle(bx, y0 + bottom + _slant(bx) - bh, (x1 - x0) * 0.16, bh + 40)
            ctx.set_source_rgb(*palette.lighter(palette.NAVY if i % 2 else palette.PURPLE, 0.55))
            ctx.fill()
        ctx.restore()
        _band_path(canvas, top, bottom, x0, x1)
        canvas.stroke(palette.GREY, 10)
        _band_path(canvas, top, bottom, x0, x1)
        canvas.stroke(OUTLINE, 3)


def _seat(canvas, x0, x1):
    """The long seat: backrest, cushion and the panel under it, in priority-seat blue."""
    _band(canvas, -60, 60, x0, x1, SEAT_BLUE)
    _band(canvas, 50, 78, x0 - 10, x1 + 10, palette.lighter(SEAT_BLUE, 0.15))
    _band(canvas, 78, 142, x0, x1, palette.darker(palette.GREY, 0.1))
    for x in (x0, x1):
        y0 = FIRST_SEAT[1] + _slant(x)
        canvas.rounded_rect(x - 12, y0 - 80, 24, 222, 8)
        canvas.fill(palette.lighter(palette.GREY, 0.3))


def _door(canvas, x0, x1):
    _band(canvas, -228, 140, x0, x1, palette.lighter(palette.GREY, 0.45))
    middle = (x0 + x1) / 2
    ctx = canvas.ctx
    ctx.move_to(middle, FIRST_SEAT[1] - 228 + _slant(middle))
    ctx.line_to(middle, FIRST_SEAT[1] + 140 + _slant(middle))
    canvas.stroke(OUTLINE, 3)
    for a, b in ((x0 + 14, middle - 14), (middle + 14, x1 - 14)):
        _band(canvas, -195, -40, a, b, palette.lighter(palette.BLUE, 0.55), width=2)


def _ceiling(canvas):
    w = canvas.width
    ctx = canvas.ctx
    _band(canvas, -600, -240, -100, w + 100, palette.lighter(WALL, 0.5))
    # Luggage rack and the bar the straps hang from.
    _band(canvas, -226, -212, -100, w + 100, palette.GREY, width=2)
    for x in range(60, w, 48):
        ctx.move_to(x, FIRST_SEAT[1] - 226 + _slant(x))
        ctx.line_to(x + 4, FIRST_SEAT[1] - 212 + _slant(x))
    canvas.stroke(palette.DARK_GREY, 2)
    for i, x in enumerate(range(100, w, 120)):
        top = FIRST_SEAT[1] - 190 + _slant(x)
        ctx.move_to(x, top - 60)
        ctx.line_to(x, top)
        canvas.stroke(OUTLINE, 4)
        canvas.circle(x, top + 14, 14)
        canvas.stroke(OUTLINE, 9)
        canvas.circle(x, top + 14, 14)
        canvas.stroke(palette.YELLOW if i % 3 == 1 else WHITE, 5)


def _priority_sign(canvas, x, dy):
    """The priority-seat sticker on the window above the seats."""
    y = FIRST_SEAT[1] + dy + _slant(x)
    canvas.rounded_rect(x - 80, y - 26, 160, 52, 10)
    canvas.fill(palette.YELLOW, width=3)
    canvas.centred_text("優先席", x + 18, y, 30, OUTLINE, weight=1.2)
    _elder_pictogram(canvas, x - 54, y, 40)


def _elder_pictogram(canvas, cx, cy, s):
    """The priority-seat sign's person with a cane."""
    ctx = canvas.ctx
    canvas.circle(cx, cy - s * 0.3, s * 0.13)
    canvas.fill(OUTLINE, outline=None)
    ctx.move_to(cx - s * 0.02, cy - s * 0.14)
    ctx.line_to(cx + s * 0.08, cy + s * 0.12)
    ctx.line_to(cx - s * 0.04, cy + s * 0.45)
    ctx.move_to(cx + s * 0.08, cy + s * 0.12)
    ctx.line_to(cx + s * 0.16, cy + s * 0.45)
    ctx.move_to(cx + 0.0, cy - s * 0.05)
    ctx.line_to(cx - s * 0.22, cy + s * 0.08)
    ctx.line_to(cx - s * 0.24, cy + s * 0.45)
    canvas.stroke(OUTLINE, s * 0.1)


# Card and collection ---------------------------------------------------------------------------

def pictogram(canvas, cx, cy, size):
    """The priority seat's sign: a seat, and the elder with a cane beside it."""
    s = size
    ink = palette.NAVY
    canvas.rounded_rect(cx - s * 0.05, cy - s * 0.3, s * 0.1, s * 0.5, s * 0.04)
    canvas.fill(ink, outline=None)
    canvas.rounded_rect(cx - s * 0.05, cy + s * 0.12, s * 0.42, s * 0.1, s * 0.04)
    canvas.fill(ink, outline=None)
    canvas.rounded_rect(cx + s * 0.27, cy + s * 0.12, s * 0.08, s * 0.3, s * 0.03)
    canvas.fill(ink, outline=None)
    _elder_pictogram(canvas, cx - s * 0.25, cy, s * 0.8)


card = functools.partial(stage_kit.title_card, title=TITLE, colour=COLOUR, pictogram=pictogram)

MOCK_SEAT = 3


def _seat_point(seat):
    return stage_kit.SCREEN_W / 2 - 360 + 95 * seat, 0.65 * stage_kit.SCREEN_H - 15 * seat


def mock():
    """The woman has arrived before the young man, and he is fast asleep."""
    m = stage_kit.StageMock()
    m.place("bg_train.png", stage_kit.SCREEN_W / 2, stage_kit.SCREEN_H / 2)
    names = ("train_gge.png", "train_bba.png", "train_gge.png", "train_young_sleep.png", "train_bba.png")
    for seat, name in enumerate(names):
        m.place(name, *_seat_point(seat))
    x, y = _seat_point(MOCK_SEAT)
    pw, ph = PASSENGER_SIZE
    m.place("hanachochin.png", x - pw / 2 + BUBBLE_AT[0], y - ph / 2 + BUBBLE_AT[1])
    m.place("train_bba_standing.png", x - 100, y - 100, flip=True)
    return m


THUMB_VIEW = (440, 390, 520)
DETAIL_VIEW = (470, 400, 780)


def thumbnail(canvas):
    stage_kit.thumbnail(canvas, mock(), THUMB_VIEW, TITLE, COLOUR)


def detail(canvas):
    stage_kit.detail(canvas, mock(), DETAIL_VIEW, TITLE, "寝たふりはやめよう！", COLOUR)
