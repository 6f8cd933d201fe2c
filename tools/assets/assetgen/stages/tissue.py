"""Tissue stage: a man hands out free tissues to the women who pass, but not to the plain one.

The three passers-by replace each other on one sprite, and the man's two pictures on another; each
set shares one size. Everyone walks left to right; the man faces left, towards them.
"""

import functools

from .. import figures, palette, scenery, stage_kit
from ..figures import Look, Pose
from ..palette import OUTLINE, WHITE

TITLE = "ティッシュ配り"
COLOUR = palette.BLUE
PACKET_AD = palette.hex_colour("#ff8fa3")

MAN = Look(hair_style="cap", hair=palette.NAVY, top=palette.GREEN, bottom=palette.NAVY, mood="happy")
HOLDING = Pose(arm_back=(-8, -4), arm_front=(40, 110))
HANDING = Pose(arm_back=(-10, -6), arm_front=(85, 95), lean=4)

GIRLS = {
    "tissue_girl1.png": Look(hair=palette.HAIR_BROWN, hair_style="long", top=palette.RED, bottom=palette.NAVY,
                             skirt=True, shoes=palette.RED, mood="happy"),
    "tissue_girl2.png": Look(skin=palette.SKIN_MEDIUM, hair_style="ponytail", top=palette.YELLOW,
                             bottom=palette.BLUE, skirt=True, mood="happy"),
    "tissue_girl_ugly.png": Look(skin=palette.SKIN_DARK, hair=palette.HAIR_BROWN, hair_style="bun",
                                 top=palette.PURPLE, bottom=palette.HAIR_BROWN, skirt=True,
                                 extras=frozenset({"glasses", "shopping_bag"}), mood="neutral"),
}


def images():
    made = {
        "tissueBox.png": box,
        "tissueMan01.png": functools.partial(man, False),
        "tissueMan02.png": functools.partial(man, True),
        "kStageTissue.png": card,
        "thum_1240.png": thumbnail,
        "thum_detail_1240.png": detail,
    }
    for name, look in GIRLS.items():
        made[name] = functools.partial(passer_by, look)
    return made


def packet(canvas, x, y, w, angle=0.0):
    """A pocket tissue packet centred on (x, y), w wide, with its advertising card."""
    ctx = canvas.ctx
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    h = w * 0.62
    canvas.rounded_rect(-w / 2, -h / 2, w, h, h * 0.2)
    canvas.fill(WHITE, width=2.5)
    canvas.rounded_rect(-w * 0.32, -h * 0.28, w * 0.64, h * 0.56, h * 0.1)
    canvas.fill(PACKET_AD, outline=None)
    ctx.move_to(-w * 0.2, 0)
    ctx.line_to(w * 0.2, 0)
    canvas.stroke(WHITE, max(1.5, h * 0.1))
    ctx.restore()


def box(canvas):
    """An open box of packets on a folding stand, whose feet stand on the man's ground."""
    w, h = canvas.width, canvas.height
    for side in (-1, 1):
        canvas.line([(w / 2 + side * 34, 96), (w / 2 - side * 30, h - 8)], palette.DARK_GREY, 6)
    for i in range(5):
        packet(canvas, 22 + i * 19, 30 + (i % 2) * 6, 40, angle=-0.3 + i * 0.15)
    canvas.polygon([(6, 34), (w - 6, 34), (w - 14, 100), (14, 100)])
    canvas.fill(palette.hex_colour("#c9a26b"))
    canvas.rounded_rect(24, 50, w - 48, 30, 6)
    canvas.fill(WHITE, width=2)
    canvas.centred_text("ご自由に", w / 2, 65, 17, OUTLINE, max_width=w - 60)


def man(handing, canvas):
    w, h = canvas.width, canvas.height
    feet = h - 8
    height = h - 30
    canvas.shadow(w / 2, feet, w * 0.3, 7)
    hip_x = w / 2 + 28
    hip_y = figures.standing_hip(feet, height)
    pose = HANDING if handing else HOLDING
    figures.draw_person(canvas, MAN, pose, hip_x, hip_y, height, -1)
    shoulder_x = hip_x - 0.02 * height
    shoulder_y = hip_y - (figures.TORSO_TOP - 0.06) * height
    if handing:
        packet(canvas, shoulder_x - 0.33 * height, shoulder_y + 0.03 * height, 40, angle=0.15)
    else:
        for i in range(3):
            packet(canvas, shoulder_x - 0.13 * height, shoulder_y + 0.02 * height - i * 11, 38, angle=-0.1)


def passer_by(look, canvas):
    w, h = canvas.width, canvas.height
    feet = h - 8
    height = h - 26
    canvas.shadow(w / 2, feet, w * 0.3, 7)
    figures.draw_person(canvas, look, figures.WALK, w / 2, figures.standing_hip(feet, height), height, 1)


def pictogram(canvas, cx, cy, size):
    packet(canvas, cx - size * 0.08, cy + size * 0.12, size * 0.62, angle=-0.2)
    packet(canvas, cx + size * 0.1, cy - size * 0.12, size * 0.62, angle=0.15)


card = functools.partial(stage_kit.title_card, title=TITLE, colour=COLOUR, pictogram=pictogram)


def mock():
    """The refusal: the plain woman passes and the man keeps his tissues to himself."""
    m = stage_kit.StageMock()
    w, h = stage_kit.SCREEN_W, stage_kit.SCREEN_H
    scenery.sky(m.canvas, palette.lighter(palette.BLUE, 0.55), palette.SKY, h * 0.4)
    scenery.building(m.canvas, 300, h * 0.4, 200, 200, palette.lighter(palette.PURPLE, 0.5))
    scenery.shop(m.canvas, 540, h * 0.4, 260, 190, palette.lighter(palette.YELLOW, 0.5), palette.RED, "ドラッグストア")
    scenery.building(m.canvas, 840, h * 0.4, 220, 230, palette.lighter(palette.GREEN, 0.4))
    scenery.pavement(m.canvas, h * 0.4)
    man_x = w / 2 + 200
    m.place("tissueBox.png", w / 2 + 350, h / 2 + 40)
    m.place("tissueMan01.png", man_x, h / 2 + 100)
    m.place("tissue_girl1.png", man_x + 290, h / 2)
    m.place("tissue_girl_ugly.png", man_x - 150, h / 2)
    m.canvas.centred_text("？", man_x - 110, 170, 40, palette.BLUE, weight=2, outline=OUTLINE, outline_width=2)
    return m


THUMB_VIEW = (740, 370, 700)
DETAIL_VIEW = (720, 370, 880)


def thumbnail(canvas):
    stage_kit.thumbnail(canvas, mock(), THUMB_VIEW, TITLE, COLOUR)


def detail(canvas):
    stage_kit.detail(canvas, mock(), DETAIL_VIEW, TITLE, "人を見た目で選ばない！", COLOUR)
