"""The littering stage: by the neighbourhood's garbage rules, two people carry their bags past while
a woman kicks her empty can along and then boots it at the poster.

The stage moves the can with the woman, 63 right of and 130 below her sprite's centre: at her back
heel. The walkers' bags hang from their sprites at fixed points low behind them, so each bag is
tall enough for its knot to reach the carrying hand. The detective of the detective stage is the
second walker (tantei01.png).
"""

import functools
import math

from .. import figures, palette, stage_kit
from ..figures import Look, Pose
from ..palette import OUTLINE, WHITE
from ..scenery import can

TITLE = "ゴミ捨て場"
COLOUR = palette.GREEN
POSTER_AT = (368, 420)
LANDING = (POSTER_AT[0] - 20, POSTER_AT[1] - 190)
OKAN = Look(skin=palette.SKIN_MEDIUM, hair=palette.HAIR_BROWN, hair_style="bun", top=palette.PURPLE,
            bottom=palette.NAVY, skirt=True, shoes=palette.RED, extras=frozenset({"apron"}), mood="smug")
WALKER = Look(skin=palette.SKIN_LIGHT, hair=palette.HAIR_BLACK, top=palette.BLUE, bottom=palette.NAVY,
              shoes=palette.HAIR_BROWN, mood="neutral")
BAG = palette.hex_colour("#f4f7f2")
BAG_SHADE = palette.hex_colour("#cfdccf")


def images():
    return {
        "gabbagePoster.png": poster,
        "okan.png": woman,
        "akikan.png": empty_can,
        "left_person.png": walker,
        "gabage.png": bag,
        "kStageGarbage.png": card,
        "thum_1238.png": thumbnail,
        "thum_detail_1238.png": detail,
    }


def poster(canvas):
    """The garbage-rules board on two posts, the ground at the bottom edge."""
    w, h = canvas.width, canvas.height
    for x in (w * 0.2, w * 0.8):
        canvas.rounded_rect(x - 7, h * 0.5, 14, h * 0.5 - 2, 4)
        canvas.fill(palette.GREY)
    top, bottom = 6, h * 0.78
    canvas.rounded_rect(6, top, w - 12, bottom - top, 14)
    canvas.fill(palette.GREEN, width=4)
    canvas.rounded_rect(18, top + 12, w - 36, bottom - top - 24, 8)
    canvas.fill(WHITE, width=3)
    canvas.centred_text("ゴミ出しルール", w / 2, top + 42, 28, palette.darker(palette.GREEN, 0.5),
                        weight=1.2, max_width=w - 60)
    rows = (("燃えるゴミ", "月・木", palette.RED), ("缶・びん", "水", palette.BLUE),
            ("プラ", "金", palette.YELLOW))
    for i, (kind, days, colour) in enumerate(rows):
        y = top + 80 + i * 38
        canvas.rounded_rect(30, y - 14, 100, 28, 6)
        canvas.fill(colour, width=2)
        canvas.centred_text(kind, 80, y, 16, WHITE, weight=0.6, max_width=90)
        canvas.centred_text(days, 176, y, 20, OUTLINE, weight=0.8)
    _no_littering(canvas, w / 2, top + 224, 44)


def _no_littering(canvas, cx, cy, r):
    """A can inside the crossed-out circle, and the words that forbid throwing it away."""
    can(canvas, cx - 52, cy, 20)
    ctx = canvas.ctx
    canvas.circle(cx - 52, cy, r * 0.62)
    canvas.stroke(palette.RED, 6)
    ctx.move_to(cx - 52 - r * 0.44, cy - r * 0.44)
    ctx.line_to(cx - 52 + r * 0.44, cy + r * 0.44)
    canvas.stroke(palette.RED, 6)
    canvas.centred_text("ポイ捨て", cx + 34, cy - 14, 22, palette.RED, weight=1.2)
    canvas.centred_text("禁止！", cx + 34, cy + 16, 24, palette.RED, weight=1.4)


def woman(canvas):
    """The woman walking left, her can at her back heel."""
    w, h = canvas.width, canvas.height
    ground = h - 4
    height = 262
    x = w / 2 + 2
    canvas.shadow(x, ground, 52, 7)
    pose = Pose(arm_back=(-25, -40), arm_front=(20, 40), leg_back=(-22, -34), leg_front=(22, 6))
    figures.draw_person(canvas, OKAN, pose, x, figures.standing_hip(ground, height), height, facing=-1)


def empty_can(canvas):
    w, h = canvas.width, canvas.height
    ctx = canvas.ctx
    canvas.rounded_rect(4, 6, w - 8, h - 10, 6)
    canvas.fill(palette.RED, width=3)
    canvas.rounded_rect(4, h * 0.38, w - 8, h * 0.2, 2)
    canvas.fill(WHITE, width=2)
    canvas.ellipse(w / 2, 7, w / 2 - 4, 4)
    canvas.fill(palette.lighter(palette.GREY, 0.4), width=2)
    ctx.move_to(10, h * 0.25)
    ctx.line_to(10, h * 0.32)
    canvas.stroke(WHITE, 3, alpha=0.8)


def walker(canvas):
    """A man walking right, his bag in the hand behind him."""
    h = canvas.height
    ground = h - 6
    height = 268
    x = 56
    canvas.shadow(x, ground, 40, 6)
    pose = Pose(arm_back=(-20, -14), arm_front=(24, 34), leg_back=(-18, -26), leg_front=(20, 6))
    figures.draw_person(canvas, WALKER, pose, x, figures.standing_hip(ground, height), height, facing=1)


def bag(canvas):
    """A full garbage bag: its tied ears at the top edge, where the hand holds it."""
    w, h = canvas.width, canvas.height
    ctx = canvas.ctx
    for side in (-1, 1):
        canvas.ellipse(w / 2 + side * 9, 14, 9, 13)
        canvas.fill(BAG, width=2.5)
    ctx.new_path()
    ctx.move_to(w / 2 - 8, 26)
    ctx.curve_to(w / 2 - 10, 50, 4, 60, 4, h * 0.72)
    ctx.curve_to(4, h - 4, w - 4, h - 4, w - 4, h * 0.72)
    ctx.curve_to(w - 4, 60, w / 2 + 10, 50, w / 2 + 8, 26)
    ctx.close_path()
    canvas.fill(BAG, width=3)
    # Folds, and the shapes of what is inside.
    for a, b in (((w * 0.3, h * 0.45), (w * 0.36, h * 0.8)), ((w * 0.72, h * 0.5), (w * 0.64, h * 0.86))):
        ctx.move_to(*a)
        ctx.line_to(*b)
    canvas.stroke(BAG_SHADE, 3)
    canvas.circle(w * 0.55, h * 0.62, w * 0.14)
    ctx.set_source_rgba(*palette.GREEN, 0.35)
    ctx.fill()
    canvas.rounded_rect(w * 0.24, h * 0.66, w * 0.22, w * 0.3, 4)
    ctx.set_source_rgba(*palette.YELLOW, 0.35)
    ctx.fill()
    canvas.rounded_rect(w / 2 - 6, 22, 12, 10, 4)
    canvas.fill(BAG, width=2.5)
    ctx.new_path()
    ctx.arc(w / 2, h * 0.7, w * 0.3, math.pi * 1.15, math.pi * 1.35)
    canvas.stroke(WHITE, 3)


# Card and collection ---------------------------------------------------------------------------

def pictogram(canvas, cx, cy, size):
    """The no-littering sign: a can in a crossed-out circle."""
    s = size
    ctx = canvas.ctx
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(s / 60, s / 60)
    can(canvas, 0, 0, 20)
    ctx.restore()
    canvas.circle(cx, cy, s * 0.38)
    canvas.stroke(palette.RED, s * 0.08)
    ctx.move_to(cx - s * 0.27, cy - s * 0.27)
    ctx.line_to(cx + s * 0.27, cy + s * 0.27)
    canvas.stroke(palette.RED, s * 0.08)


card = functools.partial(stage_kit.title_card, title=TITLE, colour=COLOUR, pictogram=pictogram)


def mock():
    """The toss: the can in mid-air on its way to the poster, its path dashed behind it."""
    m = stage_kit.StageMock()
    w, h = stage_kit.SCREEN_W, stage_kit.SCREEN_H
    m.place("gabbagePoster.png", *POSTER_AT)
    woman_x = w / 2 + 300
    m.place("okan.png", woman_x, h / 2)
    start = (woman_x + 63, h / 2 - 130)
    _toss_path(m.canvas, start, LANDING, 0.55)
    t = 0.55
    m.place("akikan.png", start[0] + (LANDING[0] - start[0]) * t,
            start[1] + (LANDING[1] - start[1]) * t + 300 * 4 * t * (1 - t))
    _walker_with_bag(m, "tantei01.png", (w / 2 - 10, h / 2 - 75), 1.2, (180, 300), (145, 40))
    _walker_with_bag(m, "left_person.png", (w / 2 + 150, h / 2 - 80), -1.0, (120, 290), (22, 58))
    return m


def _toss_path(canvas, start, end, upto):
    """The can's jump (height 300) as a dashed arc, drawn in stage points."""
    ctx = canvas.ctx
    ctx.set_dash([12, 10])
    steps = 24
    for i in range(steps + 1):
        t = upto * i / steps
        x = start[0] + (end[0] - start[0]) * t
        y = start[1] + (end[1] - start[1]) * t + 300 * 4 * t * (1 - t)
        (ctx.move_to if i == 0 else ctx.line_to)(x, stage_kit.SCREEN_H - y)
    canvas.stroke(palette.RED, 5)
    ctx.set_dash([])


def _walker_with_bag(m, name, node, scale, size, bag_at):
    """A walker's sprite with the bag the stage hangs on it, turned by a negative scale."""
    w, h = size
    flip = scale < 0
    dx = (bag_at[0] - w / 2) * abs(scale) * (-1 if flip else 1)
    dy = (bag_at[1] - h / 2) * abs(scale)
    m.place(name, node[0], node[1], scale=abs(scale), flip=flip)
    m.place("gabage.png", node[0] + dx, node[1] + dy, scale=abs(scale), flip=flip)


THUMB_VIEW = (620, 380, 820)
DETAIL_VIEW = (620, 380, 1000)


def thumbnail(canvas):
    stage_kit.thumbnail(canvas, mock(), THUMB_VIEW, TITLE, COLOUR)


def detail(canvas):
    stage_kit.detail(canvas, mock(), DETAIL_VIEW, TITLE, "ポイ捨てはやめよう！", COLOUR)
