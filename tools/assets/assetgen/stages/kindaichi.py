"""The detective stage: a detective names the room's suspects, whose portraits then pop up as comic
panels; the culprit's panel is the black figure with the glaring eyes.

tantei01.png also walks through the garbage stage, carrying a bag that the stage hangs on its
sprite at (145, 40): the back hand of the figure is drawn right above that point.
"""

import functools
import math

from .. import figures, palette, stage_kit, ui
from ..figures import Look, Pose
from ..palette import OUTLINE, WHITE
from ..scenery import sweat

DETECTIVE_HEIGHT = 262
DETECTIVE_HIP_X = 119
COAT = palette.mix(palette.YELLOW, palette.HAIR_BROWN, 0.55)
HAT = palette.darker(palette.HAIR_BROWN, 0.2)

DETECTIVE_LOOK = Look(skin=palette.SKIN_LIGHT, hair=palette.HAIR_BLACK, hair_style="spiky", top=COAT,
                      bottom=palette.NAVY, shoes=palette.HAIR_BROWN)
# The back hand hangs behind the hip, where the garbage stage hangs its bag.
DETECTIVE_STAND = Pose(arm_back=(-25, -20), arm_front=(10, 20), leg_back=(-6, -6), leg_front=(6, 6))
DETECTIVE_POINT = Pose(arm_back=(-25, -20), arm_front=(95, 92), leg_back=(-14, -14), leg_front=(16, 10))

LINE = "犯人はこの中にいる！"
TITLE = "名探偵"
COLOUR = palette.NAVY
PANEL_SIZE = (620, 524)
# The suspect in each slot of the mock, left to right and top row first.
MOCK_ORDER = (2, 4, 5, 1, 6, 3)


# The suspects by panel number (5, the culprit, has his own drawing): a look, a name for the
# caption and the panel's colour.
SUSPECTS = {
    1: (Look(hair=palette.HAIR_GREY, hair_style="bald", top=palette.NAVY, bottom=palette.NAVY,
             extras=frozenset({"mustache", "tie"}), mood="worried"), "執事", palette.BLUE),
    2: (Look(hair=palette.HAIR_BROWN, hair_style="long", top=palette.RED, mood="surprised"), "令嬢",
        palette.RED),
    3: (Look(skin=palette.SKIN_MEDIUM, hair_style="spiky", top=palette.YELLOW, mood="angry"), "大学生",
        palette.YELLOW),
    4: (Look(hair=palette.HAIR_GREY, hair_style="bun", top=palette.PURPLE, mood="sad"), "大奥様",
        palette.PURPLE),
    6: (Look(skin=palette.SKIN_DARK, hair=palette.HAIR_BROWN, top=WHITE, extras=frozenset({"glasses", "tie"}),
             mood="surprised"), "医師", palette.GREEN),
}


def images():
    made = {
        "suspectedPersons.png": suspects_backdrop,
        "tantei01.png": functools.partial(detective, False),
        "tantei02.png": functools.partial(detective, True),
        "serihu.png": line_bubble,
        "suspectedPerson5.png": culprit_panel,
        "kStageKindaichi.png": card,
        "thum_1232.png": thumbnail,
        "thum_detail_1232.png": detail,
    }
    for number in SUSPECTS:
        made[f"suspectedPerson{number}.png"] = functools.partial(suspect_panel, number)
    return made


# The detective ---------------------------------------------------------------------------------

def _head_centre(hip_x, hip_y, height):
    """Where draw_person puts the head of an upright figure, and its radius."""
    return hip_x, hip_y - (figures.TORSO_TOP + 0.92 * figures.HEAD_RADIUS) * height, \
        figures.HEAD_RADIUS * height


def detective(pointing, canvas):
    h = DETECTIVE_HEIGHT
    ground = canvas.height - 6
    hip_y = figures.standing_hip(ground, h)
    canvas.shadow(DETECTIVE_HIP_X, ground, 48, 7)
    look = DETECTIVE_LOOK.having(mood="angry" if pointing else "neutral")
    pose = DETECTIVE_POINT if pointing else DETECTIVE_STAND
    figures.draw_person(canvas, look, pose, DETECTIVE_HIP_X, hip_y, h, facing=-1)
    _coat_tails(canvas, hip_y, h)
    _bowler_hat(canvas, *_head_centre(DETECTIVE_HIP_X, hip_y, h))


def _coat_tails(canvas, hip_y, h):
    """The long coat's skirt over the tops of the legs."""
    x = DETECTIVE_HIP_X
    half = 0.12 * h
    canvas.polygon([(x - half, hip_y - 0.04 * h), (x + half, hip_y - 0.04 * h),
                    (x + half + 0.03 * h, hip_y + 0.2 * h), (x - half - 0.02 * h, hip_y + 0.2 * h)])
    canvas.fill(COAT, width=2.5)
    canvas.ctx.move_to(x - 0.02 * h, hip_y)
    canvas.ctx.line_to(x - 0.03 * h, hip_y + 0.19 * h)
    canvas.stroke(palette.darker(COAT, 0.25), 2)


def _bowler_hat(canvas, cx, cy, r):
    ctx = canvas.ctx
    top = cy - r * 0.55
    ctx.new_path()
    ctx.arc(cx + r * 0.05, top, r * 0.78, math.pi, 2 * math.pi)
    ctx.line_to(cx + r * 0.83, top + r * 0.05)
    ctx.line_to(cx - r * 0.73, top + r * 0.05)
    ctx.close_path()
    canvas.fill(HAT, width=2.5)
    canvas.rounded_rect(cx - r * 0.8, top - r * 0.2, r * 1.7, r * 0.2, r * 0.05)
    canvas.fill(palette.RED, width=2)
    canvas.ellipse(cx + r * 0.05, top + r * 0.08, r * 1.25, r * 0.16)
    canvas.fill(HAT, width=2.5)


def line_bubble(canvas):
    """The detective's line; its tail points down right, where he stands."""
    w, h = canvas.width, canvas.height
    ctx = canvas.ctx
    body_h = h - 34
    canvas.polygon([(w * 0.72, body_h - 10), (w - 20, h - 4), (w * 0.86, body_h - 10)])
    canvas.fill(WHITE, width=4)
    canvas.rounded_rect(4, 4, w - 8, body_h - 6, body_h * 0.4)
    canvas.fill(WHITE, width=4)
    canvas.polygon([(w * 0.72 + 3, body_h - 14), (w - 24, h - 10), (w * 0.86 - 3, body_h - 14)])
    ctx.set_source_rgb(*WHITE)
    ctx.fill()
    canvas.centred_text(LINE, w / 2, body_h / 2 + 1, 44, palette.RED, weight=2.2, max_width=w - 60)


# The suspects ----------------------------------------------------------------------------------

def suspects_backdrop(canvas):
    """Three of the suspects standing side by side; the stage shows the picture twice, the second
    copy lower and to the left, as a crowd in two rows."""
    w, h = canvas.width, canvas.height
    ground = h - 8
    height = h * 0.92
    for x, number, facing in ((w * 0.2, 4, 1), (w * 0.5, 1, 0), (w * 0.8, 6, -1)):
        look, _, _ = SUSPECTS[number]
        hip_y = figures.standing_hip(ground, height)
        canvas.shadow(x, ground, 38, 6)
        pose = Pose(arm_back=(-6, -10), arm_front=(20, 60)) if facing else figures.STAND
        figures.draw_person(canvas, look, pose, x, hip_y, height, facing=facing)


def _panel_frame(canvas, background, tone):
    """A comic panel: a thick border around a tinted ground with a dot screen."""
    w, h = canvas.width, canvas.height
    canvas.ctx.rectangle(6, 6, w - 12, h - 12)
    canvas.ctx.set_source_rgb(*background)
    canvas.ctx.fill()
    ctx = canvas.ctx
    ctx.set_source_rgba(*tone, 0.35)
    step = 22
    for row, y in enumerate(range(18, h, step)):
        for x in range(18 + (row % 2) * step // 2, w, step):
            ctx.new_sub_path()
            ctx.arc(x, y, 4.0, 0, 2 * math.pi)
    ctx.fill()


def _panel_border(canvas):
    w, h = canvas.width, canvas.height
    canvas.ctx.rectangle(6, 6, w - 12, h - 12)
    canvas.stroke(OUTLINE, 12)


def _caption(canvas, text):
    """The narration box in the top left corner."""
    width = canvas.text_size(text, 44)[0] + 48
    canvas.ctx.rectangle(12, 12, width, 72)
    canvas.fill(WHITE, width=6)
    canvas.centred_text(text, 12 + width / 2, 48, 44, OUTLINE, weight=1.5)


def _rays(canvas, cx, cy, colour, count, alpha):
    ctx = canvas.ctx
    reach = math.hypot(canvas.width, canvas.height)
    for i in range(count):
        a = 2 * math.pi * i / count
        spread = math.pi / count * 0.45
        ctx.move_to(cx, cy)
        ctx.line_to(cx + math.cos(a - spread) * reach, cy + math.sin(a - spread) * reach)
        ctx.line_to(cx + math.cos(a + spread) * reach, cy + math.sin(a + spread) * reach)
        ctx.close_path()
    ctx.set_source_rgba(*colour, alpha)
    ctx.fill()


def _bust(canvas, look):
    """A figure seen from the chest up, facing the reader; returns its head's centre and radius."""
    height = 2.0 * canvas.height
    head_y = canvas.height * 0.42
    hip_y = head_y + (figures.TORSO_TOP + 0.92 * figures.HEAD_RADIUS) * height
    figures.draw_person(canvas, look, Pose(arm_back=(-12, -8), arm_front=(12, 8)), canvas.width / 2,
                        hip_y, height, facing=0)
    return canvas.width / 2, head_y, figures.HEAD_RADIUS * height


def suspect_panel(number, canvas):
    look, name, colour = SUSPECTS[number]
    w, h = canvas.width, canvas.height
    _panel_frame(canvas, palette.lighter(colour, 0.8), palette.lighter(colour, 0.2))
    _bust(canvas, look)
    if look.mood in ("worried", "sad", "surprised"):
        for x, y in ((w * 0.74, h * 0.3), (w * 0.8, h * 0.42)):
            sweat(canvas, x, y, 22)
    _caption(canvas, name)
    _panel_border(canvas)


def culprit_panel(canvas):
    """The culprit as comics draw the unknown criminal: a black figure with glaring eyes."""
    w, h = canvas.width, canvas.height
    _panel_frame(canvas, palette.darker(palette.PURPLE, 0.45), palette.darker(palette.PURPLE, 0.7))
    _rays(canvas, w / 2, h * 0.35, palette.lighter(palette.RED, 0.2), 28, 0.55)
    shadow_look = Look(skin=OUTLINE, hair=OUTLINE, top=OUTLINE, bottom=OUTLINE)
    cx, head_y, r = _bust(canvas, shadow_look)
    ctx = canvas.ctx
    for side in (-1, 1):
        ex = cx + side * r * 0.4
        ctx.move_to(ex - side * r * 0.28, head_y - r * 0.12)
        ctx.line_to(ex + side * r * 0.22, head_y + r * 0.02)
        ctx.line_to(ex - side * r * 0.22, head_y + r * 0.12)
        ctx.close_path()
    ctx.set_source_rgb(*WHITE)
    ctx.fill()
    ctx.new_path()
    ctx.move_to(cx - r * 0.45, head_y + r * 0.4)
    ctx.curve_to(cx - r * 0.2, head_y + r * 0.75, cx + r * 0.2, head_y + r * 0.75, cx + r * 0.45,
                 head_y + r * 0.4)
    ctx.curve_to(cx + r * 0.2, head_y + r * 0.56, cx - r * 0.2, head_y + r * 0.56, cx - r * 0.45,
                 head_y + r * 0.4)
    ctx.set_source_rgb(*WHITE)
    ctx.fill()
    ui.sticker_text(canvas, "ニヤリ", w * 0.82, h * 0.62, 64, [palette.RED, palette.YELLOW])
    _caption(canvas, "？？？")
    _panel_border(canvas)


# Card and collection ---------------------------------------------------------------------------

def pictogram(canvas, cx, cy, size):
    """A magnifying glass."""
    s = size
    canvas.line([(cx + s * 0.12, cy + s * 0.12), (cx + s * 0.4, cy + s * 0.4)], palette.HAIR_BROWN, s * 0.12)
    canvas.circle(cx - s * 0.08, cy - s * 0.08, s * 0.28)
    canvas.fill(palette.lighter(palette.PHONE_GLOW, 0.3), width=3)
    canvas.circle(cx - s * 0.08, cy - s * 0.08, s * 0.28)
    canvas.stroke(palette.NAVY, s * 0.08)
    canvas.ctx.new_path()
    canvas.ctx.arc(cx - s * 0.08, cy - s * 0.08, s * 0.17, math.pi * 1.1, math.pi * 1.45)
    canvas.stroke(WHITE, s * 0.05)


card = functools.partial(stage_kit.title_card, title=TITLE, colour=COLOUR, pictogram=pictogram)


def mock():
    """All six panels over the dark backdrop."""
    m = stage_kit.StageMock(palette.BAR)
    h = stage_kit.SCREEN_H
    iw, ih = PANEL_SIZE
    for slot, number in zip(range(1, 7), MOCK_ORDER):
        row_x = slot if slot <= 3 else slot - 3
        y = h - ih / 4 - 5 if slot <= 3 else ih / 4 + 105
        m.place(f"suspectedPerson{number}.png", row_x * (iw / 2 + 5) - 60, y, scale=0.5)
    return m


THUMB_VIEW = (570, 370, 1000)
DETAIL_VIEW = (570, 370, 1130)


def thumbnail(canvas):
    stage_kit.thumbnail(canvas, mock(), THUMB_VIEW, TITLE, COLOUR)


def detail(canvas):
    stage_kit.detail(canvas, mock(), DETAIL_VIEW, TITLE, "犯人をすばやく見抜け！", COLOUR)
