"""The toilet stage: a long queue for the women's toilet, a man pacing in need on the right, and a
woman who slips into the men's side, hidden behind the wall in the middle, and strolls out again.

The stage's white stripe (185 wide, in the middle) is the wall between the two entrances: it hides
the inner 33 points of each entrance picture, so nothing that matters is drawn there. The queueing
women are tall enough that each one's box reaches the screen's centre as she hops past it, which
is what sends her back to the end of the queue.
"""

import functools
import math

from .. import figures, palette, stage_kit
from ..figures import Look, Pose
from ..palette import OUTLINE, WHITE
from ..scenery import sweat

TITLE = "トイレ"
COLOUR = palette.RED
STRIPE_WIDTH = 185
TILE = palette.lighter(palette.BLUE, 0.8)
LADIES = palette.RED
GENTS = palette.hex_colour("#3a6ea5")

GIRL_A = Look(hair=palette.HAIR_BROWN, hair_style="ponytail", top=palette.GREEN, bottom=palette.NAVY,
              skirt=True, shoes=palette.RED, mood="worried")
GIRL_B = Look(skin=palette.SKIN_MEDIUM, hair=palette.HAIR_BLACK, hair_style="long", top=palette.RED,
              bottom=palette.BLUE, shoes=palette.OUTLINE, extras=frozenset({"shopping_bag"}), mood="sad")
OKAN = Look(skin=palette.SKIN_LIGHT, hair=palette.HAIR_BROWN, hair_style="bun", top=palette.YELLOW,
            bottom=palette.PURPLE, skirt=True, shoes=palette.HAIR_BROWN, extras=frozenset({"shopping_bag"}),
            mood="smug")
MAN = Look(skin=palette.SKIN_LIGHT, hair=palette.HAIR_BLACK, top=WHITE, bottom=palette.NAVY,
           extras=frozenset({"tie"}), mood="worried")


def images():
    return {
        "toilet_girls.png": functools.partial(entrance, "女", LADIES, True),
        "toilet_boys.png": functools.partial(entrance, "男", GENTS, False),
        "girl_a.png": functools.partial(queuer, GIRL_A, Pose(arm_back=(-10, -30), arm_front=(16, 50))),
        "girl_b.png": functools.partial(queuer, GIRL_B, Pose(arm_back=(-8, -4), arm_front=(10, 30))),
        "okan_bad.png": woman,
        "toilet_person.png": pacing_man,
        "kStageToilet.png": card,
        "thum_1237.png": thumbnail,
        "thum_detail_1237.png": detail,
    }


def entrance(word, colour, ladies, canvas):
    """A tiled stretch of wall with a doorway and the sign over it."""
    w, h = canvas.width, canvas.height
    ctx = canvas.ctx
    canvas.rounded_rect(2, 2, w - 4, h - 4, 10)
    canvas.fill(TILE, width=3)
    ctx.save()
    canvas.rounded_rect(2, 2, w - 4, h - 4, 10)
    ctx.clip()
    for y in range(2, h, 26):
        ctx.move_to(0, y)
        ctx.line_to(w, y)
    for row, y in enumerate(range(2, h, 26)):
        for x in range(2 + (row % 2) * 13, w, 26):
            ctx.move_to(x, y)
            ctx.line_to(x, y + 26)
    canvas.stroke(palette.darker(TILE, 0.08), 1.5)
    ctx.restore()
    door_x, door_w = 46, w - 92
    canvas.rounded_rect(door_x, 104, door_w, h - 104, 8)
    canvas.fill(palette.darker(palette.INTERIOR, 0.45), width=3)
    canvas.rounded_rect(door_x + 8, 112, door_w - 16, h - 112, 4)
    canvas.fill(palette.darker(palette.INTERIOR, 0.6), outline=None)
    canvas.rounded_rect(door_x - 6, 12, door_w + 12, 82, 10)
    canvas.fill(WHITE, width=3)
    _pictogram(canvas, door_x + 30, 53, 66, colour, ladies)
    canvas.centred_text(word, door_x + door_w - 30, 53, 44, colour, weight=2)


def _pictogram(canvas, cx, cy, size, colour, skirt):
    """The public-toilet sign's person: a round head over a body, a skirt for the ladies."""
    ctx = canvas.ctx
    s = size
    canvas.circle(cx, cy - s * 0.34, s * 0.12)
    ctx.set_source_rgb(*colour)
    ctx.fill()
    if skirt:
        canvas.polygon([(cx - s * 0.08, cy - s * 0.18), (cx + s * 0.08, cy - s * 0.18),
                        (cx + s * 0.22, cy + s * 0.2), (cx - s * 0.22, cy + s * 0.2)])
    else:
        canvas.rounded_rect(cx - s * 0.16, cy - s * 0.18, s * 0.32, s * 0.36, s * 0.06)
    ctx.set_source_rgb(*colour)
    ctx.fill()
    for side in (-1, 1):
        canvas.rounded_rect(cx + side * s * 0.07 - s * 0.05, cy + s * 0.12, s * 0.1, s * 0.36, s * 0.04)
        ctx.set_source_rgb(*colour)
        ctx.fill()


def queuer(look, pose, canvas):
    """A woman waiting her turn, facing the front of the queue on the right."""
    w, h = canvas.width, canvas.height
    ground = h - 6
    height = h - 20
    canvas.shadow(w / 2, ground, 36, 5)
    figures.draw_person(canvas, look, pose, w / 2, figures.standing_hip(ground, height), height, facing=1)


def woman(canvas):
    """The woman who skips the queue, strolling left with her shopping."""
    w, h = canvas.width, canvas.height
    ground = h - 6
    height = h - 36
    canvas.shadow(w / 2, ground, 44, 6)
    pose = Pose(arm_back=(-20, -30), arm_front=(20, 10), leg_back=(-16, -24), leg_front=(18, 6))
    figures.draw_person(canvas, OKAN, pose, w / 2, figures.standing_hip(ground, height), height, facing=-1)


def pacing_man(canvas):
    """A man who badly needs the toilet: bent, knees together, hands clutched in front, sweating."""
    w, h = canvas.width, canvas.height
    ground = h - 6
    height = h - 24
    x = w / 2 + 6
    canvas.shadow(x, ground, 40, 6)
    pose = Pose(arm_back=(20, -5), arm_front=(30, 5), leg_back=(14, -16), leg_front=(-12, 8), lean=20)
    hip_y = figures.standing_hip(ground, height)
    figures.draw_person(canvas, MAN, pose, x, hip_y, height, facing=-1)
    reach = (figures.TORSO_TOP + 0.92 * figures.HEAD_RADIUS) * height
    head_x = x - reach * math.sin(math.radians(pose.lean))
    head_y = hip_y - reach * math.cos(math.radians(pose.lean))
    sweat(canvas, head_x + 30, head_y - 22, 12)
    sweat(canvas, head_x + 38, head_y + 4, 9)
    ctx = canvas.ctx
    # Fidgeting marks beside the knees.
    for side in (-1, 1):
        for i in range(2):
            bx = x + side * (34 + i * 10)
            ctx.move_to(bx, hip_y + 30)
            ctx.curve_to(bx + side * 6, hip_y + 38, bx + side * 6, hip_y + 48, bx, hip_y + 56)
    canvas.stroke(OUTLINE, 2.5)


# Card and collection ---------------------------------------------------------------------------

def pictogram(canvas, cx, cy, size):
    _pictogram(canvas, cx - size * 0.2, cy, size * 0.8, GENTS, False)
    _pictogram(canvas, cx + size * 0.2, cy, size * 0.8, LADIES, True)


card = functools.partial(stage_kit.title_card, title=TITLE, colour=COLOUR, pictogram=pictogram)


def mock():
    """The woman coming out of the men's side, past the man still waiting."""
    m = stage_kit.StageMock()
    w, h = stage_kit.SCREEN_W, stage_kit.SCREEN_H
    m.place("toilet_boys.png", w / 2 + 160, 0.65 * h)
    m.place("toilet_girls.png", w / 2 - 160, 0.65 * h)
    for i in range(1, 6):
        m.place("girl_b.png" if i % 2 else "girl_a.png", w / 2 - 150 - 100 * i, h / 2 - 20 * i)
    m.canvas.ctx.rectangle(w / 2 - STRIPE_WIDTH / 2, 0, STRIPE_WIDTH, h)
    m.canvas.ctx.set_source_rgb(*WHITE)
    m.canvas.ctx.fill()
    m.place("okan_bad.png", w / 2 + 150, h / 2 + 10, flip=True)
    m.place("toilet_person.png", w / 2 + 300, h / 2 - 100)
    return m


THUMB_VIEW = (560, 360, 800)
DETAIL_VIEW = (560, 370, 1000)


def thumbnail(canvas):
    stage_kit.thumbnail(canvas, mock(), THUMB_VIEW, TITLE, COLOUR)


def detail(canvas):
    stage_kit.detail(canvas, mock(), DETAIL_VIEW, TITLE, "順番を守ろう！", COLOUR)
