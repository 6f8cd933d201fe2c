"""The combining-robot stage: six parts rocket up through the screen under speed lines, then the
robot assembles amid sparks and focus lines, with a mushroom where its left arm should be.

Each part is drawn once, in its own unit size, and used twice: large with a jet flame for the
flight, and at its place in the assembled robot. The stage puts the assembled parts at fixed
points that are not symmetric about the body (the head 20 right of it, the legs at -120 and +50),
so each picture draws its part off its own centre where that puts the robot together. The speed
and focus lines draw over everything, so they are lines on a transparent ground; the focus lines
leave the robot's whole area clear.
"""

import functools
import math
import random

from .. import palette, stage_kit
from ..palette import OUTLINE, WHITE

TITLE = "合体ロボ"
COLOUR = palette.YELLOW
ROBOT_BLUE = palette.hex_colour("#2f5fb3")
ROBOT_RED = palette.RED
ROBOT_YELLOW = palette.YELLOW
STEEL = palette.hex_colour("#e6e9ee")
VISOR = palette.hex_colour("#7fe0ff")
CAP_RED = palette.hex_colour("#d8322a")
LEG_UNIT = 99
SPEED_COLOURS = (palette.BLUE, palette.NAVY, palette.lighter(palette.BLUE, 0.4))


def images():
    made = {}
    for n in (1, 2, 3):
        made[f"speed{n}.png"] = functools.partial(speed_lines, n)
        made[f"concentration{n}.png"] = functools.partial(focus_lines, n)
        made[f"electric{n}.png"] = functools.partial(spark, n)
    flights = (("leg1.png", _leg, 1), ("leg2.png", _leg, -1), ("hand.png", _arm, 1),
               ("kinoko.png", _mushroom, 1), ("body.png", _body, 1), ("head.png", _head, 1))
    for name, part, side in flights:
        made[name] = functools.partial(flying, part, side)
    made.update({
        "gattai_body.png": functools.partial(placed, _body, 1, (0, 0)),
        "gattai_hand.png": functools.partial(placed, _arm, 1, (-16, 0)),
        "gattai_kinoko.png": functools.partial(placed, _mushroom, 1, (0, 0)),
        "gattai_head.png": functools.partial(placed, _head, 1, (-20, 0)),
        "gattai_leg_right.png": functools.partial(placed, _leg, -1, (-8, 0)),
        "gattai_leg_left.png": functools.partial(placed, _leg, 1, (12, 30)),
        "kStageGattai.png": card,
        "thum_1234.png": thumbnail,
        "thum_detail_1234.png": detail,
    })
    return made


# Parts: each drawn centred on (0, 0) in a box about 2 units wide --------------------------------

def _body(canvas, s, side):
    ctx = canvas.ctx
    canvas.rounded_rect(-0.95 * s, -0.9 * s, 1.9 * s, 1.8 * s, 0.22 * s)
    canvas.fill(ROBOT_BLUE, width=4)
    canvas.polygon([(-0.8 * s, -0.8 * s), (0.8 * s, -0.8 * s), (0.55 * s, 0.1 * s), (-0.55 * s, 0.1 * s)])
    canvas.fill(ROBOT_RED, width=4)
    canvas.polygon([(-0.5 * s, -0.62 * s), (-0.3 * s, -0.62 * s), (0, -0.05 * s), (0.3 * s, -0.62 * s),
                    (0.5 * s, -0.62 * s), (0.06 * s, 0.12 * s), (-0.06 * s, 0.12 * s)])
    canvas.fill(ROBOT_YELLOW, width=3)
    canvas.rounded_rect(-0.45 * s, 0.3 * s, 0.9 * s, 0.45 * s, 0.08 * s)
    canvas.fill(STEEL, width=3)
    for i in range(3):
        y = 0.4 * s + i * 0.12 * s
        ctx.move_to(-0.35 * s, y)
        ctx.line_to(0.35 * s, y)
    canvas.stroke(palette.GREY, 3)
    for x in (-0.78 * s, 0.78 * s):
        canvas.circle(x, 0.55 * s, 0.09 * s)
        canvas.fill(ROBOT_YELLOW, width=3)


def _head(canvas, s, side):
    ctx = canvas.ctx
    canvas.rounded_rect(-0.2 * s, 0.55 * s, 0.4 * s, 0.4 * s, 0.06 * s)
    canvas.fill(palette.GREY, width=3)
    for x in (-0.72 * s, 0.72 * s):
        canvas.rounded_rect(x - 0.14 * s, -0.2 * s, 0.28 * s, 0.55 * s, 0.08 * s)
        canvas.fill(ROBOT_RED, width=3)
    canvas.rounded_rect(-0.62 * s, -0.55 * s, 1.24 * s, 1.2 * s, 0.3 * s)
    canvas.fill(ROBOT_BLUE, width=4)
    canvas.rounded_rect(-0.44 * s, 0.0, 0.88 * s, 0.56 * s, 0.12 * s)
    canvas.fill(STEEL, width=3)
    canvas.rounded_rect(-0.46 * s, -0.2 * s, 0.92 * s, 0.2 * s, 0.08 * s)
    canvas.fill(VISOR, width=3)
    for x in (-0.22 * s, 0.22 * s):
        canvas.polygon([(x - 0.12 * s, -0.15 * s), (x + 0.12 * s, -0.15 * s), (x, -0.04 * s)])
        canvas.fill(ROBOT_YELLOW, width=2)
    for i in range(3):
        ctx.move_to(-0.2 * s, 0.2 * s + i * 0.1 * s)
        ctx.line_to(0.2 * s, 0.2 * s + i * 0.1 * s)
    canvas.stroke(palette.GREY, 3)
    # The crest: a yellow V over the forehead.
    canvas.polygon([(-0.9 * s, -0.95 * s), (-0.65 * s, -0.98 * s), (0, -0.5 * s), (0.65 * s, -0.98 * s),
                    (0.9 * s, -0.95 * s), (0.08 * s, -0.32 * s), (-0.08 * s, -0.32 * s)])
    canvas.fill(ROBOT_YELLOW, width=3)
    canvas.circle(0, -0.42 * s, 0.1 * s)
    canvas.fill(ROBOT_RED, width=3)


def _arm(canvas, s, side):
    """A right arm raised in a fist, its shoulder on the left."""
    canvas.line([(-0.65 * s, -0.05 * s), (0.2 * s, 0.35 * s), (0.45 * s, -0.45 * s)], STEEL, 0.38 * s,
                outline_width=4)
    canvas.circle(-0.62 * s, -0.05 * s, 0.34 * s)
    canvas.fill(ROBOT_BLUE, width=4)
    canvas.circle(0.2 * s, 0.35 * s, 0.16 * s)
    canvas.fill(ROBOT_YELLOW, width=3)
    canvas.rounded_rect(0.18 * s, -0.98 * s, 0.56 * s, 0.56 * s, 0.14 * s)
    canvas.fill(ROBOT_RED, width=4)
    ctx = canvas.ctx
    for i in range(1, 3):
        x = 0.18 * s + i * 0.187 * s
        ctx.move_to(x, -0.98 * s)
        ctx.line_to(x, -0.78 * s)
    canvas.stroke(OUTLINE, 3)


def _leg(canvas, s, side):
    """A leg with the hip joint on top; side -1 draws the right leg, standing straight, and 1 the
    left leg, stepping out."""
    ctx = canvas.ctx
    ctx.save()
    if side > 0:
        ctx.rotate(math.radians(10))
    canvas.circle(0, -0.85 * s, 0.24 * s)
    canvas.fill(palette.GREY, width=3)
    canvas.rounded_rect(-0.3 * s, -0.8 * s, 0.6 * s, 0.75 * s, 0.14 * s)
    canvas.fill(ROBOT_BLUE, width=4)
    canvas.circle(0, 0, 0.24 * s)
    canvas.fill(STEEL, width=3)
    canvas.rounded_rect(-0.34 * s, 0.1 * s, 0.68 * s, 0.62 * s, 0.14 * s)
    canvas.fill(STEEL, width=4)
    canvas.rounded_rect(-0.2 * s, 0.22 * s, 0.4 * s, 0.1 * s, 0.04 * s)
    canvas.fill(ROBOT_YELLOW, width=2)
    canvas.polygon([(-0.42 * s, 0.72 * s), (0.42 * s, 0.72 * s), (0.5 * s, 0.98 * s), (-0.5 * s, 0.98 * s)])
    canvas.fill(ROBOT_RED, width=4)
    ctx.restore()


def _mushroom(canvas, s, side):
    """A plain forest mushroom, with a face that knows it should not be here."""
    ctx = canvas.ctx
    canvas.rounded_rect(-0.32 * s, -0.1 * s, 0.64 * s, 1.0 * s, 0.25 * s)
    canvas.fill(palette.lighter(palette.YELLOW, 0.8), width=4)
    ctx.new_path()
    ctx.move_to(-0.95 * s, 0.05 * s)
    ctx.curve_to(-1.0 * s, -0.9 * s, 1.0 * s, -0.9 * s, 0.95 * s, 0.05 * s)
    ctx.curve_to(0.5 * s, 0.15 * s, -0.5 * s, 0.15 * s, -0.95 * s, 0.05 * s)
    canvas.fill(CAP_RED, width=4)
    for x, y, r in ((-0.5, -0.25, 0.14), (0.05, -0.5, 0.17), (0.55, -0.2, 0.12), (-0.15, -0.05, 0.09)):
        canvas.circle(x * s, y * s, r * s)
        canvas.fill(WHITE, width=2.5)
    for x in (-0.12 * s, 0.12 * s):
        canvas.circle(x, 0.35 * s, 0.05 * s)
        canvas.fill(OUTLINE, outline=None)
    ctx.new_path()
    ctx.arc(0, 0.5 * s, 0.08 * s, 0.15 * math.pi, 0.85 * math.pi)
    canvas.stroke(OUTLINE, 3)
    for x in (-0.24 * s, 0.24 * s):
        canvas.ellipse(x, 0.48 * s, 0.06 * s, 0.035 * s)
        ctx.set_source_rgba(*palette.RED, 0.4)
        ctx.fill()


def placed(part, side, offset, canvas):
    """A part of the assembled robot, moved by offset from its picture's centre. Legs are a unit
    wide and two tall, the other parts two by two; all share one scale but the legs, which fit the
    legs' height."""
    w, h = canvas.width, canvas.height
    ctx = canvas.ctx
    ctx.save()
    ctx.translate(w / 2 + offset[0], h / 2 + offset[1])
    part(canvas, LEG_UNIT if part is _leg else min(w, h) / 2 - 6, side)
    ctx.restore()


def flying(part, side, canvas):
    """A part rocketing up, a jet flame under it."""
    w, h = canvas.width, canvas.height
    ctx = canvas.ctx
    _flame(canvas, w / 2, h * 0.62, w * 0.26, h * 0.37)
    ctx.save()
    ctx.translate(w / 2, h * 0.38)
    part(canvas, w * (0.3 if part is _leg else 0.36), side)
    ctx.restore()


def _flame(canvas, x, top, half_width, length):
    for scale, colour in ((1.0, ROBOT_RED), (0.7, ROBOT_YELLOW), (0.4, WHITE)):
        ctx = canvas.ctx
        ctx.new_path()
        ctx.move_to(x - half_width * scale, top)
        ctx.curve_to(x - half_width * scale, top + length * 0.5 * scale, x - half_width * 0.2 * scale,
                     top + length * 0.7 * scale, x, top + length * scale)
        ctx.curve_to(x + half_width * 0.2 * scale, top + length * 0.7 * scale, x + half_width * scale,
                     top + length * 0.5 * scale, x + half_width * scale, top)
        ctx.close_path()
        canvas.fill(colour, outline=OUTLINE if scale == 1.0 else None, width=3)


# Backdrops and sparks --------------------------------------------------------------------------

def speed_lines(frame, canvas):
    """Streaks falling past the rising parts; each frame draws them further down."""
    w, h = canvas.width, canvas.height
    rng = random.Random(4121)
    ctx = canvas.ctx
    for _ in range(70):
        x = rng.uniform(0, w)
        length = rng.uniform(120, 420)
        y = (rng.uniform(0, h + length) + frame * 150) % (h + length) - length
        width = rng.choice((2, 3, 4, 6))
        colour = rng.choice(SPEED_COLOURS)
        ctx.move_to(x, y)
        ctx.line_to(x, y + length)
        canvas.stroke(colour, width, alpha=0.75)


def focus_lines(frame, canvas):
    """Manga focus lines pointing at the robot: black wedges from the edges, stopping on an
    ellipse that keeps the robot clear."""
    w, h = canvas.width, canvas.height
    rng = random.Random(1234 + frame)
    ctx = canvas.ctx
    cx, cy = w / 2, h * 0.47
    rx, ry = 0.37 * w, 0.56 * h
    reach = math.hypot(w, h)
    count = 150
    # A clear rim keeps the corners transparent, as every overlay's are.
    ctx.rectangle(1, 1, w - 2, h - 2)
    ctx.clip()
    for i in range(count):
        a = 2 * math.pi * (i + rng.uniform(-0.3, 0.3)) / count
        inner = 1.0 + rng.uniform(0.0, 0.25)
        sx, sy = cx + math.cos(a) * rx * inner, cy + math.sin(a) * ry * inner
        spread = rng.uniform(0.003, 0.012)
        ctx.move_to(sx, sy)
        ctx.line_to(cx + math.cos(a - spread) * reach, cy + math.sin(a - spread) * reach)
        ctx.line_to(cx + math.cos(a + spread) * reach, cy + math.sin(a + spread) * reach)
        ctx.close_path()
    ctx.set_source_rgb(*OUTLINE)
    ctx.fill()


def spark(frame, canvas):
    """An electric spark at a joint: a yellow zigzag that changes shape each frame."""
    w, h = canvas.width, canvas.height
    rng = random.Random(9500 + frame)
    for _ in range(2):
        points = []
        steps = 6
        for i in range(steps + 1):
            y = 6 + (h - 12) * i / steps
            x = w / 2 + (rng.uniform(8, 22) * (1 if i % 2 else -1) if 0 < i < steps else 0)
            points.append((x, y))
        canvas.line(points, ROBOT_YELLOW, 5, outline_width=2)
    canvas.circle(w / 2, h / 2, 8 + frame * 2)
    canvas.fill(WHITE, outline=ROBOT_YELLOW, width=3)


# Card and collection ---------------------------------------------------------------------------

def pictogram(canvas, cx, cy, size):
    """The robot's head."""
    ctx = canvas.ctx
    ctx.save()
    ctx.translate(cx, cy + size * 0.05)
    _head(canvas, size * 0.42, 1)
    ctx.restore()


card = functools.partial(stage_kit.title_card, title=TITLE, colour=COLOUR, pictogram=pictogram)


_W, _H = stage_kit.SCREEN_W, stage_kit.SCREEN_H
# Where the stage puts the assembled parts and the sparks (x, y, rotation).
ASSEMBLED = (("gattai_head.png", 0.5 * _W + 20, 0.85 * _H + 10),
             ("gattai_kinoko.png", 0.4 * _W - 50, 0.65 * _H),
             ("gattai_body.png", _W / 2, 0.6 * _H),
             ("gattai_hand.png", _W / 2 + 200, 0.65 * _H),
             ("gattai_leg_right.png", _W / 2 + 50, _H / 2 - 130),
             ("gattai_leg_left.png", _W / 2 - 120, _H / 2 - 100))
SPARKS = ((_W / 2 - 90, _H / 2 + 90, -90), (_W / 2 + 10, _H / 2 + 150, 0), (_W / 2 - 34, _H / 2 - 20, 20),
          (_W / 2 + 25, _H / 2 - 20, -18), (_W / 2 + 90, _H / 2 + 90, -90))


def mock():
    """The assembled robot in its focus lines, sparks at its joints."""
    m = stage_kit.StageMock()
    for name, x, y in ASSEMBLED:
        m.place(name, x, y)
    for x, y, rotation in SPARKS:
        m.place("electric2.png", x, y, rotation=rotation)
    m.place("concentration1.png", _W / 2, _H / 2)
    return m


THUMB_VIEW = (580, 380, 700)
DETAIL_VIEW = (580, 370, 1130)


def thumbnail(canvas):
    stage_kit.thumbnail(canvas, mock(), THUMB_VIEW, TITLE, COLOUR)


def detail(canvas):
    stage_kit.detail(canvas, mock(), DETAIL_VIEW, TITLE, "キノコは合体しない！", COLOUR)
