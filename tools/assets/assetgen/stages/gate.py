"""Gate stage: passengers pass a ticket gate one by one, and one taps a watermelon on the reader.

The stage shows the gate picture twice: once behind the aisle, and once, 200 right and 100 down,
in front of it and over the passenger. The picture is a gate cabinet in a 2:1 isometric view whose
aisle runs the way the passengers walk (down and to the left); placed so, the front copy hides the
passenger's legs and the back copy stands behind him, while the rest of the picture is clear.
"""

import functools

from .. import figures, palette, stage_kit
from ..figures import Look, Pose
from ..palette import WHITE

TITLE = "改札"
COLOUR = palette.GREEN

# Image coordinates (y down) of the gate picture. ALONG runs along the aisle, towards the entry;
# ACROSS runs from the cabinet's far side to its near side.
ALONG = (0.88, -0.47)
ACROSS = (0.89, 0.45)
CENTRE = (174, 234)  # the middle of the cabinet's footprint
HALF_LENGTH = 90
HALF_THICKNESS = 34
HEIGHT = 130
FLAP_REACH = 64

CABINET = palette.hex_colour("#e6e9ec")
TOP = palette.hex_colour("#5b6770")
READER = palette.hex_colour("#3bb3c3")

TRAVELLER = Look(top=palette.BLUE, bottom=palette.NAVY, extras=frozenset({"tie"}), mood="neutral")
SHOPPER = Look(skin=palette.SKIN_MEDIUM, hair=palette.RED, hair_style="cap", top=palette.YELLOW,
               bottom=palette.HAIR_BROWN, mood="happy")
TAPPING = Pose(arm_back=(-20, -30), arm_front=(70, 90), leg_back=(-24, -40), leg_front=(24, 8))
CARRYING = Pose(arm_back=(50, 115), arm_front=(55, 110), leg_back=(-24, -40), leg_front=(24, 8))


def images():
    return {
        "gateOpen.png": functools.partial(gate, True),
        "gateNormal.png": functools.partial(gate, False),
        "suica.png": card_passenger,
        "watermelon.png": melon_passenger,
        "kStageGate.png": card,
        "thum_1236.png": thumbnail,
        "thum_detail_1236.png": detail,
    }


def _point(along, across, up=0.0):
    return (CENTRE[0] + along * ALONG[0] + across * ACROSS[0],
            CENTRE[1] + along * ALONG[1] + across * ACROSS[1] - up)


def _face(canvas, corners, colour):
    canvas.polygon([_point(*corner) for corner in corners])
    canvas.fill(colour)


def gate(open_, canvas):
    L, T, H = HALF_LENGTH, HALF_THICKNESS, HEIGHT
    _face(canvas, [(-L, -T), (-L, T), (-L, T, H), (-L, -T, H)], palette.darker(CABINET, 0.2))
    _face(canvas, [(-L, T), (L, T), (L, T, H), (-L, T, H)], CABINET)
    _face(canvas, [(-L, -T, H), (L, -T, H), (L, T, H), (-L, T, H)], TOP)
    _face(canvas, [(L - 46, T - 26, H), (L - 8, T - 26, H), (L - 8, T - 4, H), (L - 46, T - 4, H)], READER)
    _face(canvas, [(-L + 10, -T + 10, H), (-L + 40, -T + 10, H), (-L + 40, T - 10, H), (-L + 10, T - 10, H)],
          palette.NAVY)
    _face(canvas, [(-L + 20, T, 40), (-L + 50, T, 40), (-L + 50, T, 80), (-L + 20, T, 80)], palette.GREEN)
    reach = 12 if open_ else FLAP_REACH
    _face(canvas, [(0, T), (0, T + reach), (0, T + reach, H - 20), (0, T, H - 20)], palette.RED)
    _face(canvas, [(-6, T), (-6, T + reach), (0, T + reach), (0, T)], palette.darker(palette.RED, 0.3))


def _passenger(canvas, look, pose):
    w, h = canvas.width, canvas.height
    feet = h - 8
    height = h - 22
    canvas.shadow(w / 2, feet, w * 0.3, 7)
    hip_x = w / 2 + 20
    hip_y = figures.standing_hip(feet, height)
    figures.draw_person(canvas, look, pose, hip_x, hip_y, height, -1)
    return hip_x, hip_y, height


def card_passenger(canvas):
    hip_x, hip_y, height = _passenger(canvas, TRAVELLER, TAPPING)
    x = hip_x - 0.33 * height
    y = hip_y - 0.3 * height
    canvas.rounded_rect(x - 16, y - 11, 32, 22, 4)
    canvas.fill(palette.hex_colour("#7bc67b"), width=2.5)
    canvas.centred_text("IC", x, y, 13, WHITE, weight=0.8)


def melon_passenger(canvas):
    """He holds the melon up on his palm, as the others hold up their cards."""
    hip_x, hip_y, height = _passenger(canvas, SHOPPER, CARRYING)
    hand_x, hand_y = hip_x - 0.29 * height, hip_y - 0.27 * height
    radius = 34
    watermelon(canvas, hand_x, hand_y - radius * 0.75, radius)
    canvas.circle(hand_x, hand_y, 0.035 * height)
    canvas.fill(SHOPPER.skin, width=2.5)


def watermelon(canvas, cx, cy, r):
    canvas.circle(cx, cy, r)
    canvas.fill(palette.hex_colour("#3f8f3a"))
    ctx = canvas.ctx
    ctx.save()
    canvas.circle(cx, cy, r - 2)
    ctx.clip()
    for i in range(-3, 4):
        x = cx + i * r * 0.32
        ctx.move_to(x, cy - r)
        ctx.curve_to(x + r * 0.25, cy - r * 0.4, x - r * 0.25, cy + r * 0.4, x, cy + r)
    canvas.stroke(palette.hex_colour("#1f4d1c"), r * 0.12)
    ctx.restore()
    canvas.ellipse(cx - r * 0.35, cy - r * 0.45, r * 0.22, r * 0.12)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.fill()


def pictogram(canvas, cx, cy, size):
    s = size
    for dx in (-0.32, 0.32):
        canvas.rounded_rect(cx + dx * s - s * 0.12, cy - s * 0.2, s * 0.24, s * 0.55, 5)
        canvas.fill(CABINET)
        canvas.rounded_rect(cx + dx * s - s * 0.12, cy - s * 0.2, s * 0.24, s * 0.1, 4)
        canvas.fill(TOP)
    canvas.rounded_rect(cx - s * 0.2, cy + s * 0.02, s * 0.4, s * 0.08, 3)
    canvas.fill(palette.RED)
    watermelon(canvas, cx, cy - s * 0.32, s * 0.14)


card = functools.partial(stage_kit.title_card, title=TITLE, colour=COLOUR, pictogram=pictogram)


def mock():
    """The watermelon passenger at the gate, tapping his melon on the reader."""
    w, h = stage_kit.SCREEN_W, stage_kit.SCREEN_H
    m = stage_kit.StageMock(palette.INTERIOR)
    ctx = m.canvas.ctx
    for i in range(-6, 10):
        ctx.move_to(i * 180, h)
        ctx.line_to(i * 180 + 1200, h - 640)
    m.canvas.stroke(palette.darker(palette.INTERIOR, 0.08), 40)
    m.place("gateNormal.png", w / 2 - 300, h / 2 + 150)
    m.place("gateOpen.png", w / 2 - 100, h / 2 + 50)
    m.place("suica.png", w / 2 + 226, h / 2 + 144)
    m.place("watermelon.png", w / 2 + 50, h / 2 + 50)
    m.place("gateNormal.png", w / 2 + 100, h / 2 - 50)
    m.place("gateNormal.png", w / 2 + 300, h / 2 - 150)
    return m


THUMB_VIEW = (640, 380, 540)
DETAIL_VIEW = (640, 390, 780)


def thumbnail(canvas):
    stage_kit.thumbnail(canvas, mock(), THUMB_VIEW, TITLE, COLOUR)


def detail(canvas):
    stage_kit.detail(canvas, mock(), DETAIL_VIEW, TITLE, "それはスイカちがい！", COLOUR)
