"""Hero stage: a hero transforms while eight monsters wait, as the genre says they must; one doesn't.

The eight transformation frames play on one sprite and share one size; the two monster pictures are
mirror images. The monsters are drawn in the top of their pictures because the front pair stands
half over the bottom bar.
"""

import functools
import math

from .. import figures, palette, stage_kit, ui
from ..figures import Look, Pose
from ..palette import OUTLINE, WHITE

TITLE = "ヒーロー"
COLOUR = palette.RED
MONSTER = palette.hex_colour("#7d5ba6")
BELT = palette.YELLOW

CIVILIAN = Look(skin=palette.SKIN_LIGHT, hair_style="spiky", top=palette.WHITE, bottom=palette.NAVY,
                mood="angry")
SUITED = Look(skin=palette.RED, hair_style="bald", hair=palette.RED, top=palette.RED, bottom=palette.RED,
              shoes=WHITE, mood="neutral")

READY = Pose(arm_back=(-20, -10), arm_front=(20, 10), leg_back=(-12, -4), leg_front=(12, 4))
RAISE = Pose(arm_back=(-35, -90), arm_front=(150, 200), leg_back=(-12, -4), leg_front=(12, 4))
CROSS = Pose(arm_back=(-160, -220), arm_front=(160, 220), leg_back=(-14, -4), leg_front=(14, 4))
POSE = Pose(arm_back=(-60, -150), arm_front=(150, 170), leg_back=(-18, -6), leg_front=(18, 6))

# (look, pose, glow 0..1, suit shown) for the frames hero1 to hero8.
FRAMES = (
    (CIVILIAN, READY, 0.0, False),
    (CIVILIAN, RAISE, 0.0, False),
    (CIVILIAN, CROSS, 0.3, False),
    (CIVILIAN, CROSS, 0.7, False),
    (SUITED, CROSS, 1.0, True),
    (SUITED, CROSS, 0.7, True),
    (SUITED, RAISE, 0.35, True),
    (SUITED, POSE, 0.0, True),
)


def images():
    made = {
        "kaijin_right.png": functools.partial(monster, 1),
        "kaijin_left.png": functools.partial(monster, -1),
        "hero_f0.png": functools.partial(bubble, "現れたな、怪人ども！", 1),
        "hero_f1.png": functools.partial(bubble, "変身ッ！！", -1),
        "kStageHero.png": card,
        "thum_1233.png": thumbnail,
        "thum_detail_1233.png": detail,
    }
    for number, frame in enumerate(FRAMES, start=1):
        made[f"hero{number}.png"] = functools.partial(hero, *frame)
    return made


def hero(look, pose, glow, suited, canvas):
    w, h = canvas.width, canvas.height
    feet = h - 10
    height = h - 44
    hip_x, hip_y = w / 2, figures.standing_hip(feet, height)
    if glow:
        _glow(canvas, w / 2, hip_y - height * 0.12, glow)
    canvas.shadow(w / 2, feet, w * 0.26, 7)
    figures.draw_person(canvas, look, pose, hip_x, hip_y, height, 0)
    _belt(canvas, hip_x, hip_y, height, glow)
    if suited:
        _helmet(canvas, hip_x, hip_y, height)
    if glow >= 0.7:
        _silhouette_light(canvas, w / 2, hip_y - height * 0.12, height, glow)


def _glow(canvas, cx, cy, strength):
    ctx = canvas.ctx
    for i in range(12):
        a = i * math.pi / 6 + 0.2
        ctx.move_to(cx + math.cos(a) * 40, cy + math.sin(a) * 40)
        ctx.line_to(cx + math.cos(a) * (60 + 40 * strength), cy + math.sin(a) * (60 + 40 * strength))
    canvas.stroke(palette.YELLOW, 6, alpha=0.4 + 0.6 * strength)
    for r, alpha in ((90, 0.25), (65, 0.35)):
        canvas.circle(cx, cy, r * (0.6 + 0.4 * strength))
        ctx.set_source_rgba(1, 0.95, 0.6, alpha * strength + 0.1)
        ctx.fill()


def _silhouette_light(canvas, cx, cy, height, strength):
    """The light that hides the body while the suit forms."""
    canvas.ellipse(cx, cy, height * 0.3, height * 0.55)
    canvas.ctx.set_source_rgba(1, 1, 0.85, 0.75 * strength)
    canvas.ctx.fill()
    ui.star(canvas, cx - height * 0.2, cy - height * 0.35, 12, palette.YELLOW, width=2)
    ui.star(canvas, cx + height * 0.22, cy + height * 0.1, 9, palette.YELLOW, width=2)


def _belt(canvas, hip_x, hip_y, height, glow):
    canvas.rounded_rect(hip_x - 0.15 * height, hip_y - 0.06 * height, 0.3 * height, 0.05 * height, 3)
    canvas.fill(palette.DARK_GREY, width=2)
    canvas.circle(hip_x, hip_y - 0.035 * height, 0.055 * height)
    canvas.fill(BELT, width=2.5)
    canvas.circle(hip_x, hip_y - 0.035 * height, 0.025 * height)
    canvas.fill(palette.RED if glow == 0 else palette.PHONE_GLOW, outline=None)


def _helmet(canvas, hip_x, hip_y, height):
    r = figures.HEAD_RADIUS * height
    cy = hip_y - figures.TORSO_TOP * height - r * 0.92
    canvas.circle(hip_x, cy, r * 1.05)
    canvas.fill(palette.RED)
    canvas.polygon([(hip_x - r * 0.8, cy - r * 0.05), (hip_x + r * 0.8, cy - r * 0.05),
                    (hip_x + r * 0.55, cy + r * 0.4), (hip_x, cy + r * 0.25), (hip_x - r * 0.55, cy + r * 0.4)])
    canvas.fill(OUTLINE, outline=None)
    canvas.polygon([(hip_x, cy - r * 1.35), (hip_x + r * 0.2, cy - r * 0.6), (hip_x - r * 0.2, cy - r * 0.6)])
    canvas.fill(palette.YELLOW, width=2)
    canvas.rounded_rect(hip_x - r * 1.2, cy + r * 1.05, r * 2.4, r * 0.4, r * 0.2)
    canvas.fill(WHITE, width=2)


def monster(facing, canvas):
    """A horned monster facing right (1) or left (-1), crouched and ready."""
    w = canvas.width
    ctx = canvas.ctx
    ctx.save()
    if facing < 0:
        ctx.translate(w, 0)
        ctx.scale(-1, 1)
    ctx.translate(w * 0.05, 6)
    ctx.scale(0.9, 0.9)
    body = MONSTER
    ground = 136
    for dx in (-24, 18):
        canvas.rounded_rect(w / 2 + dx - 10, ground - 30, 22, 30, 8)
        canvas.fill(palette.darker(body, 0.2))
    canvas.ellipse(w / 2 - 2, ground - 50, 40, 36)
    canvas.fill(body)
    canvas.ellipse(w / 2 + 2, ground - 44, 24, 20)
    canvas.fill(palette.lighter(body, 0.45), outline=None)
    canvas.polygon([(w / 2 - 40, ground - 62), (w / 2 - 62, ground - 70), (w / 2 - 44, ground - 50)])
    canvas.fill(palette.darker(body, 0.2))
    head_x, head_y = w / 2 + 14, ground - 86
    for dx in (-22, 16):
        canvas.polygon([(head_x + dx, head_y - 18), (head_x + dx + 4, head_y - 44), (head_x + dx + 14, head_y - 14)])
        canvas.fill(palette.YELLOW)
    canvas.circle(head_x, head_y, 28)
    canvas.fill(body)
    canvas.circle(head_x + 10, head_y - 4, 10)
    canvas.fill(palette.YELLOW, width=2.5)
    canvas.circle(head_x + 13, head_y - 4, 4)
    canvas.fill(OUTLINE, outline=None)
    canvas.polygon([(head_x - 2, head_y + 12), (head_x + 24, head_y + 10), (head_x + 20, head_y + 20)])
    canvas.fill(WHITE, width=2)
    for dy in (0, 18):
        hand_x, hand_y = w / 2 + 44, ground - 60 + dy
        canvas.line([(w / 2 + 20, ground - 62 + dy), (hand_x, hand_y)], body, 12)
        for claw in (-6, 0, 6):
            canvas.polygon([(hand_x, hand_y + claw - 2), (hand_x + 14, hand_y + claw), (hand_x, hand_y + claw + 2)])
            canvas.fill(WHITE, width=1.5)
    ctx.restore()


def bubble(text, towards, canvas):
    """A speech bubble whose tail points sideways and down, towards the hero between the two."""
    w, h = canvas.width, canvas.height
    tip = (w - 4, h - 20) if towards > 0 else (4, h - 20)
    stage_kit.speech_bubble(canvas, 24, 6, w - 48, h - 44, tip)
    canvas.centred_text(text, w / 2, 6 + (h - 44) / 2, 30, OUTLINE, weight=0.8, max_width=w - 80)


def pictogram(canvas, cx, cy, size):
    r = size * 0.36
    canvas.circle(cx, cy, r)
    canvas.fill(palette.RED)
    canvas.polygon([(cx - r * 0.8, cy - r * 0.05), (cx + r * 0.8, cy - r * 0.05), (cx + r * 0.55, cy + r * 0.4),
                    (cx, cy + r * 0.25), (cx - r * 0.55, cy + r * 0.4)])
    canvas.fill(OUTLINE, outline=None)
    canvas.polygon([(cx, cy - r * 1.35), (cx + r * 0.22, cy - r * 0.55), (cx - r * 0.22, cy - r * 0.55)])
    canvas.fill(palette.YELLOW, width=2)


card = functools.partial(stage_kit.title_card, title=TITLE, colour=COLOUR, pictogram=pictogram)

# The left column's monsters, front to back, from the middle of the screen; the right column mirrors it.
COLUMNS = ((-110, 60), (-260, 120), (-140, 180), (-290, 240))


def mock():
    """The foul: mid-transformation, one monster leaps at the hero."""
    w, h = stage_kit.SCREEN_W, stage_kit.SCREEN_H
    m = stage_kit.StageMock(palette.SKY)
    canvas = m.canvas
    canvas.ctx.rectangle(0, h * 0.55, w, h)
    canvas.fill(palette.hex_colour("#c9b79c"), outline=None)
    for x in range(40, w, 160):
        canvas.ellipse(x, h * 0.55 + 10, 90, 20)
        canvas.fill(palette.hex_colour("#b5a083"), outline=None)
    m.place("hero6.png", w / 2, h / 2 + 100)
    for i, (dx, dy) in enumerate(COLUMNS):
        m.place("kaijin_right.png", w / 2 + dx, 0.1 * h + dy)
        if i != 2:
            m.place("kaijin_left.png", w / 2 - dx, 0.1 * h + dy)
    ui.burst(canvas, w / 2 + 20, h - (h / 2 + 110), 50, 26, palette.YELLOW, points=10)
    m.place("kaijin_left.png", w / 2 + 90, h / 2 + 95, rotation=-20)
    return m


THUMB_VIEW = (568, 350, 860)
DETAIL_VIEW = (568, 360, 1000)


def thumbnail(canvas):
    stage_kit.thumbnail(canvas, mock(), THUMB_VIEW, TITLE, COLOUR)


def detail(canvas):
    stage_kit.detail(canvas, mock(), DETAIL_VIEW, TITLE, "変身中はおとなしく待とう！", COLOUR)
