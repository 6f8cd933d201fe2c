"""Hina stage: five chicks pop up in a nest beside their parent, and one of them is a man in a chick
suit.

The stage puts the nest's front part 160 points left of and 68 below its back part, while the chicks
sit over the back part. So the front is a wide picture whose left part is empty and whose nest lies
in its right part, over the chicks; its rim dips in the middle as the chicks' row does, so that it
shows each settled chick down to its beak and only the top of its head before it pops up.
"""

import functools
import math

from .. import palette, stage_kit
from ..palette import OUTLINE

TITLE = "ひな鳥"
COLOUR = palette.YELLOW
TWIG = palette.hex_colour("#9c6b3c")
TWIG_DARK = palette.hex_colour("#6b4a2b")
NEST_INSIDE = palette.hex_colour("#4a3322")
CHICK = palette.hex_colour("#ffd93d")
PARENT = palette.hex_colour("#f08a4b")

# Stage points of the nest on the 1136-wide screen: the middle chick's x, and the rim there.
NEST_X = 0.52 * 1136 - 100 + 80 * 3
RIM_LOW = 256
RIM_HALF_WIDTH = 218
FRONT_CENTRE = (1136 / 2, 640 / 2 - 100)
BACK_CENTRE = (1136 / 2 + 160, 0.45 * 640)


def images():
    return {
        "nest_back.png": nest_back,
        "nest_front.png": nest_front,
        "doodle_child.png": chick,
        "aitsu.png": intruder,
        "doodle.png": parent,
        "kStageHina.png": card,
        "thum_1242.png": thumbnail,
        "thum_detail_1242.png": detail,
    }


def front_rim(dx):
    """Stage y of the front rim's top, dx points from the middle chick."""
    return RIM_LOW - 10 + 0.25 * math.hypot(dx, 40)


def _to_image(canvas, centre, x, y):
    return x - centre[0] + canvas.width / 2, canvas.height / 2 - (y - centre[1])


def nest_front(canvas):
    def point(dx, y):
        return _to_image(canvas, FRONT_CENTRE, NEST_X + dx, y)

    steps = [RIM_HALF_WIDTH * (i / 20 - 1) for i in range(41)]
    rim = [point(dx, front_rim(dx)) for dx in steps]
    ctx = canvas.ctx
    ctx.move_to(*rim[0])
    for p in rim[1:]:
        ctx.line_to(*p)
    right, bottom, left = point(RIM_HALF_WIDTH - 30, 160), point(0, 132), point(-RIM_HALF_WIDTH + 30, 160)
    ctx.curve_to(right[0] + 10, right[1] - 20, right[0], bottom[1], bottom[0], bottom[1])
    ctx.curve_to(left[0], bottom[1], left[0] - 10, left[1] - 20, *rim[0])
    ctx.close_path()
    canvas.fill(TWIG)
    _twigs(canvas, [point(dx, front_rim(dx) - 40 - 30 * (1 - (dx / RIM_HALF_WIDTH) ** 2)) for dx in steps[4:-4]])
    ctx.move_to(*rim[0])
    for p in rim[1:]:
        ctx.line_to(*p)
    canvas.stroke(OUTLINE, 16)
    ctx.move_to(*rim[0])
    for p in rim[1:]:
        ctx.line_to(*p)
    canvas.stroke(palette.lighter(TWIG, 0.25), 10)
    for dx, angle in ((-RIM_HALF_WIDTH + 10, -0.6), (RIM_HALF_WIDTH - 14, 0.5)):
        _leaf(canvas, *point(dx, front_rim(dx) - 14), 28, angle)


def _twigs(canvas, path):
    """Short crossing strokes inside the nest wall, along a path of image points."""
    ctx = canvas.ctx
    for i, (x, y) in enumerate(path):
        lean = 14 if i % 2 else -14
        ctx.move_to(x - 18, y - lean * 0.5 + (i % 3) * 6)
        ctx.line_to(x + 18, y + lean * 0.5 + (i % 3) * 6)
        ctx.move_to(x - 14, y + 30 - lean * 0.3)
        ctx.line_to(x + 14, y + 30 + lean * 0.3)
    canvas.stroke(TWIG_DARK, 3)


def _leaf(canvas, x, y, size, angle):
    ctx = canvas.ctx
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    ctx.move_to(-size, 0)
    ctx.curve_to(-size * 0.4, -size * 0.6, size * 0.4, -size * 0.6, size, 0)
    ctx.curve_to(size * 0.4, size * 0.6, -size * 0.4, size * 0.6, -size, 0)
    canvas.fill(palette.GREEN, width=2.5)
    ctx.restore()


def nest_back(canvas):
    """The far half of the rim and the dark inside, seen above the chicks' backs."""
    def point(dx, y):
        return _to_image(canvas, BACK_CENTRE, NEST_X + dx, y)

    steps = [RIM_HALF_WIDTH * (i / 20 - 1) for i in range(41)]
    arch = [point(dx, front_rim(dx) + 34 * (1 - (dx / RIM_HALF_WIDTH) ** 2)) for dx in steps]
    ctx = canvas.ctx
    ctx.move_to(*arch[0])
    for p in arch[1:]:
        ctx.line_to(*p)
    for dx in reversed(steps):
        ctx.line_to(*point(dx, front_rim(dx) - 30))
    ctx.close_path()
    canvas.fill(NEST_INSIDE)
    ctx.move_to(*arch[0])
    for p in arch[1:]:
        ctx.line_to(*p)
    canvas.stroke(OUTLINE, 16)
    ctx.move_to(*arch[0])
    for p in arch[1:]:
        ctx.line_to(*p)
    canvas.stroke(TWIG, 10)


def _chick_body(canvas):
    w, h = canvas.width, canvas.height
    for side in (-1, 1):
        canvas.ellipse(w / 2 + side * 30, h * 0.66, 10, 16)
        canvas.fill(palette.darker(CHICK, 0.1), width=2.5)
    canvas.ellipse(w / 2, h / 2 + 6, 32, 34)
    canvas.fill(CHICK)
    ctx = canvas.ctx
    ctx.move_to(w / 2 - 4, h / 2 - 26)
    ctx.curve_to(w / 2 - 10, h / 2 - 40, w / 2 + 2, h / 2 - 44, w / 2 + 4, h / 2 - 32)
    canvas.stroke(OUTLINE, 3)


def chick(canvas):
    w, h = canvas.width, canvas.height
    _chick_body(canvas)
    for side in (-1, 1):
        canvas.circle(w / 2 + side * 12, h / 2 - 4, 4)
        canvas.fill(OUTLINE, outline=None)
    canvas.polygon([(w / 2 - 9, h / 2 + 6), (w / 2 + 9, h / 2 + 6), (w / 2, h / 2 + 12)])
    canvas.fill(palette.hex_colour("#f28f3b"), width=2)
    canvas.polygon([(w / 2 - 8, h / 2 + 14), (w / 2 + 8, h / 2 + 14), (w / 2, h / 2 + 20)])
    canvas.fill(palette.hex_colour("#f28f3b"), width=2)
    for side in (-1, 1):
        canvas.ellipse(w / 2 + side * 20, h / 2 + 8, 5, 3)
        canvas.ctx.set_source_rgba(*palette.RED, 0.4)
        canvas.ctx.fill()


def intruder(canvas):
    """A middle-aged man's face in the opening of a chick suit."""
    w, h = canvas.width, canvas.height
    _chick_body(canvas)
    cx, cy = w / 2, h / 2 + 4
    canvas.circle(cx, cy, 20)
    canvas.fill(palette.SKIN_MEDIUM, width=2.5)
    for side in (-1, 1):
        canvas.ctx.move_to(cx + side * 12, cy - 10)
        canvas.ctx.line_to(cx + side * 3, cy - 7)
        canvas.stroke(OUTLINE, 3)
        canvas.circle(cx + side * 7, cy - 2, 2.5)
        canvas.fill(OUTLINE, outline=None)
    canvas.ellipse(cx, cy + 8, 10, 3.5)
    canvas.fill(OUTLINE, outline=None)
    for i in range(7):
        canvas.circle(cx - 9 + i * 3, cy + 14 + (i % 2) * 1.5, 0.9)
        canvas.fill(palette.DARK_GREY, outline=None)
    canvas.polygon([(cx - 5, cy - 28), (cx + 5, cy - 28), (cx, cy - 22)])
    canvas.fill(palette.hex_colour("#f28f3b"), width=2)


def parent(canvas):
    """The parent bird on a twig, looking right, towards the nest."""
    w, h = canvas.width, canvas.height
    perch = h - 26
    canvas.line([(12, perch + 8), (w - 12, perch - 4)], TWIG, 12)
    _leaf(canvas, 28, perch - 8, 20, -0.5)
    for dx in (-14, 14):
        canvas.line([(w / 2 + dx, perch - 60), (w / 2 + dx + 4, perch)], palette.hex_colour("#f28f3b"), 6,
                    outline_width=2)
    canvas.ellipse(w / 2 - 4, perch - 96, 62, 56)
    canvas.fill(PARENT)
    canvas.polygon([(w / 2 - 60, perch - 110), (w / 2 - 96, perch - 140), (w / 2 - 86, perch - 96)])
    canvas.fill(palette.darker(PARENT, 0.2))
    canvas.ellipse(w / 2 - 10, perch - 92, 34, 24)
    canvas.fill(palette.darker(PARENT, 0.15), width=2.5)
    head_x, head_y = w / 2 + 34, perch - 160
    canvas.polygon([(head_x - 6, head_y - 30), (head_x, head_y - 52), (head_x + 8, head_y - 30),
                    (head_x + 16, head_y - 46), (head_x + 18, head_y - 26)])
    canvas.fill(palette.RED)
    canvas.circle(head_x, head_y, 34)
    canvas.fill(PARENT)
    canvas.polygon([(head_x + 28, head_y - 4), (head_x + 56, head_y + 6), (head_x + 28, head_y + 14)])
    canvas.fill(palette.YELLOW)
    canvas.circle(head_x + 12, head_y - 6, 5)
    canvas.fill(OUTLINE, outline=None)
    canvas.ellipse(head_x + 4, head_y + 12, 7, 4)
    canvas.ctx.set_source_rgba(*palette.RED, 0.45)
    canvas.ctx.fill()


def pictogram(canvas, cx, cy, size):
    s = size
    canvas.circle(cx, cy - s * 0.08, s * 0.24)
    canvas.fill(CHICK)
    canvas.polygon([(cx - s * 0.06, cy - s * 0.04), (cx + s * 0.06, cy - s * 0.04), (cx, cy + s * 0.04)])
    canvas.fill(palette.hex_colour("#f28f3b"), width=2)
    for side in (-1, 1):
        canvas.circle(cx + side * s * 0.09, cy - s * 0.14, s * 0.03)
        canvas.fill(OUTLINE, outline=None)
    ctx = canvas.ctx
    ctx.move_to(cx - s * 0.46, cy + s * 0.06)
    ctx.curve_to(cx - s * 0.2, cy + s * 0.16, cx + s * 0.2, cy + s * 0.16, cx + s * 0.46, cy + s * 0.06)
    ctx.curve_to(cx + s * 0.4, cy + s * 0.5, cx - s * 0.4, cy + s * 0.5, cx - s * 0.46, cy + s * 0.06)
    canvas.fill(TWIG)


card = functools.partial(stage_kit.title_card, title=TITLE, colour=COLOUR, pictogram=pictogram)


def mock():
    """The brood settled in the nest, the intruder second from the right."""
    w, h = stage_kit.SCREEN_W, stage_kit.SCREEN_H
    m = stage_kit.StageMock(palette.lighter(palette.GREEN, 0.75))
    canvas = m.canvas
    for x, y, r in ((120, 520, 140), (1020, 560, 170), (620, 640, 220)):
        canvas.circle(x, y, r)
        canvas.fill(palette.lighter(palette.GREEN, 0.45), outline=None)
    m.place("nest_back.png", *BACK_CENTRE)
    for k in range(1, 6):
        name = "aitsu.png" if k == 4 else "doodle_child.png"
        m.place(name, 0.52 * w - 100 + 80 * k, 0.45 * h - 35 + 20 * abs(3 - k) + 35)
    m.place("nest_front.png", *FRONT_CENTRE)
    m.place("doodle.png", w / 2 - 350, h / 2 + 120)
    return m


THUMB_VIEW = (700, 300, 560)
DETAIL_VIEW = (560, 370, 860)


def thumbnail(canvas):
    stage_kit.thumbnail(canvas, mock(), THUMB_VIEW, TITLE, COLOUR)


def detail(canvas):
    stage_kit.detail(canvas, mock(), DETAIL_VIEW, TITLE, "よその巣にまぎれこまない！", COLOUR)
