"""Soccer stage: a team lines up for its photo, and a middle-aged man has slipped into the back row.

The back row stands behind a crouching front row, so only the heads and chests of the back row
show: the man gives himself away by his bald head and moustache, not by his kit.
"""

import functools
import math

from .. import figures, palette, scenery, stage_kit
from ..figures import Look, Pose
from ..palette import OUTLINE, WHITE

TITLE = "サッカー部"
COLOUR = palette.GREEN
KIT = palette.BLUE
KEEPER_KIT = palette.YELLOW
PITCH = palette.hex_colour("#7fb069")
SOCKS = palette.NAVY

# Legs are drawn bare (bottom = skin) and the shorts and socks put on afterwards.
PLAYER = Look(skin=palette.SKIN_MEDIUM, hair_style="spiky", top=KIT, bottom=palette.SKIN_MEDIUM, mood="happy")
KEEPER = Look(skin=palette.SKIN_LIGHT, hair=palette.HAIR_BROWN, hair_style="cap", top=KEEPER_KIT,
              bottom=palette.SKIN_LIGHT, mood="neutral")
UNCLE = Look(skin=palette.SKIN_DARK, hair=palette.HAIR_GREY, hair_style="bald", top=KIT, bottom=palette.SKIN_DARK,
             extras=frozenset({"mustache", "glasses"}), mood="smug")
FRONT = Look(skin=palette.SKIN_LIGHT, hair_style="short", top=KIT, bottom=palette.SKIN_LIGHT, mood="happy")
SHORTS = {KEEPER: palette.NAVY}

UPRIGHT = Pose(arm_back=(-12, -4), arm_front=(12, 4), leg_back=(-3, -3), leg_front=(3, 3))
CROUCH = Pose(arm_back=(-40, -12), arm_front=(40, 12), leg_back=(-62, -8), leg_front=(62, 8))


def images():
    return {
        "footerRect.png": pitch,
        "player.png": functools.partial(standing, PLAYER, 7),
        "goalKeeper.png": functools.partial(standing, KEEPER, 1),
        "oyajiPlayer.png": uncle,
        "frontPlayer.png": crouching,
        "ball.png": ball,
        "kStageSoccer.png": card,
        "thum_1228.png": thumbnail,
        "thum_detail_1228.png": detail,
    }


def pitch(canvas):
    """The strip of ground under the team, with advertising boards along its back edge."""
    w, h = canvas.width, canvas.height
    canvas.clear(PITCH)
    stripe = 96
    for i in range(0, w // stripe + 1, 2):
        canvas.ctx.rectangle(i * stripe, 40, stripe, h - 40)
    canvas.ctx.set_source_rgb(*palette.darker(PITCH, 0.08))
    canvas.ctx.fill()
    canvas.ctx.move_to(0, 84)
    canvas.ctx.line_to(w, 84)
    canvas.stroke(WHITE, 6)
    boards = (palette.RED, palette.YELLOW, palette.NAVY, palette.GREEN, palette.BLUE, palette.PURPLE)
    board_w = w / 8
    for i in range(8):
        canvas.ctx.rectangle(i * board_w, 0, board_w, 40)
        canvas.fill(boards[i % len(boards)], width=2)
        canvas.centred_text("GOAL!" if i % 2 else "サッカー", (i + 0.5) * board_w, 20, 20, WHITE, weight=0.8,
                            max_width=board_w - 20)
    canvas.ctx.move_to(0, 40)
    canvas.ctx.line_to(w, 40)
    canvas.stroke(OUTLINE, 3)


def _kit(canvas, look, number, hip_x, hip_y, height, pose):
    figures.draw_person(canvas, look, pose, hip_x, hip_y, height, 0)
    h = height
    for side in (-1, 1):
        angle = math.radians(side * abs(pose.leg_front[0]))
        knee_x = hip_x + side * 0.07 * h + math.sin(angle) * 0.2 * h
        knee_y = hip_y - 0.02 * h + math.cos(angle) * 0.2 * h
        shin = math.radians(side * abs(pose.leg_front[1]))
        canvas.line([(knee_x + math.sin(shin) * 0.06 * h, knee_y + math.cos(shin) * 0.06 * h),
                     (knee_x + math.sin(shin) * 0.16 * h, knee_y + math.cos(shin) * 0.16 * h)],
                    SOCKS, 0.085 * h, outline=None)
    canvas.rounded_rect(hip_x - 0.13 * h, hip_y - 0.04 * h, 0.26 * h, 0.13 * h, 0.03 * h)
    canvas.fill(SHORTS.get(look, WHITE), width=2.5)
    canvas.ctx.move_to(hip_x, hip_y + 0.03 * h)
    canvas.ctx.line_to(hip_x, hip_y + 0.09 * h)
    canvas.stroke(OUTLINE, 2.5)
    if number is not None:
        canvas.centred_text(str(number), hip_x, hip_y - 0.22 * h, 0.11 * h, WHITE, weight=1.2, outline=OUTLINE,
                            outline_width=1.5)


def _stand(canvas, look, number):
    w, h = canvas.width, canvas.height
    feet = h - 8
    height = h - 20
    canvas.shadow(w / 2, feet, w * 0.34, 6)
    _kit(canvas, look, number, w / 2, figures.standing_hip(feet, height), height, UPRIGHT)
    return height


def standing(look, number, canvas):
    height = _stand(canvas, look, number)
    if look is KEEPER:
        _gloves(canvas, height)


def _gloves(canvas, height):
    w, h = canvas.width, canvas.height
    hip_y = figures.standing_hip(h - 8, height)
    for side in (-1, 1):
        x = w / 2 + side * (0.13 * height + math.sin(math.radians(12)) * 0.16 * height +
                            math.sin(math.radians(4)) * 0.15 * height)
        y = hip_y - (figures.TORSO_TOP - 0.06) * height + 0.31 * height
        canvas.circle(x, y, 0.055 * height)
        canvas.fill(palette.GREEN, width=2)


def uncle(canvas):
    _stand(canvas, UNCLE, 55)


def crouching(canvas):
    w, h = canvas.width, canvas.height
    height = 168
    feet = h - 8
    hip_y = feet - (0.2 * math.cos(math.radians(62)) + 0.19 * math.cos(math.radians(8)) + 0.01) * height
    canvas.shadow(w / 2, feet, w * 0.42, 6)
    _kit(canvas, FRONT, None, w / 2, hip_y, height, CROUCH)


def ball(canvas):
    w, h = canvas.width, canvas.height
    cx, cy, r = w / 2, h / 2, w / 2 - 3
    canvas.circle(cx, cy, r)
    canvas.fill(WHITE)
    _pentagon(canvas, cx, cy, r * 0.32, -math.pi / 2)
    for i in range(5):
        a = -math.pi / 2 + i * 2 * math.pi / 5
        _pentagon(canvas, cx + math.cos(a) * r * 0.82, cy + math.sin(a) * r * 0.82, r * 0.24, a + math.pi / 5)
    canvas.circle(cx, cy, r)
    canvas.stroke(OUTLINE, 3)


def _pentagon(canvas, cx, cy, r, rotation):
    canvas.polygon([(cx + math.cos(rotation + i * 2 * math.pi / 5) * r,
                     cy + math.sin(rotation + i * 2 * math.pi / 5) * r) for i in range(5)])
    canvas.fill(OUTLINE, outline=None)


def pictogram(canvas, cx, cy, size):
    r = size * 0.42
    canvas.circle(cx, cy, r)
    canvas.fill(WHITE)
    _pentagon(canvas, cx, cy, r * 0.32, -math.pi / 2)
    for i in range(5):
        a = -math.pi / 2 + i * 2 * math.pi / 5
        _pentagon(canvas, cx + math.cos(a) * r * 0.82, cy + math.sin(a) * r * 0.82, r * 0.24, a + math.pi / 5)
    canvas.circle(cx, cy, r)
    canvas.stroke(OUTLINE, 3)


card = functools.partial(stage_kit.title_card, title=TITLE, colour=COLOUR, pictogram=pictogram)


def mock():
    """The finished line-up, the uncle third in the back row."""
    m = stage_kit.StageMock()
    w, h = stage_kit.SCREEN_W, stage_kit.SCREEN_H
    scenery.sky(m.canvas, palette.lighter(palette.BLUE, 0.5), palette.SKY, h)
    scenery.cloud(m.canvas, 260, 150, 60)
    scenery.cloud(m.canvas, 900, 110, 50)
    fw, fh = stage_kit.size_of("footerRect.png")
    m.place("footerRect.png", w / 2, fh / 2)
    iw, ih = stage_kit.size_of("player.png")
    backs = ("player.png", "goalKeeper.png", "oyajiPlayer.png", "player.png", "player.png")
    for i, name in enumerate(backs):
        m.place(name, w / 2 + 0.75 * i * iw, h / 2 + ih / 2 - 25 * i)
    jw, _ = stage_kit.size_of("frontPlayer.png")
    for j in range(6):
        m.place("frontPlayer.png", w / 2 - 85 + 0.75 * j * jw, h / 2 + 30 - 25 * j)
    m.place("ball.png", w / 2 - 300, h / 2 - 60)
    return m


THUMB_VIEW = (690, 370, 560)
DETAIL_VIEW = (640, 380, 760)


def thumbnail(canvas):
    stage_kit.thumbnail(canvas, mock(), THUMB_VIEW, TITLE, COLOUR)


def detail(canvas):
    stage_kit.detail(canvas, mock(), DETAIL_VIEW, TITLE, "部外者はまぎれこまない！", COLOUR)
