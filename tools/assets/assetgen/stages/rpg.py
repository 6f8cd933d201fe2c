"""The old role-playing game stage: a level-one hero crosses the field map, and the very first
random encounter brings three small fry and the demon lord himself.

Everything is drawn small without antialiasing and enlarged with square pixels. The field map is
the screen's size: the hero walks along its middle row from x 1036 to its centre. The battle frame
goes over the monsters, so its middle, where they stand, is left empty.
"""

import functools
import math

import cairo

from .. import palette, stage_kit
from ..canvas import Canvas
from ..palette import hex_colour

TITLE = "冒険"
COLOUR = palette.NAVY
PIXEL = 4
BLACK = hex_colour("#000000")
INK = hex_colour("#101018")
GRASS = hex_colour("#58a838")
GRASS_DARK = hex_colour("#3f8a2a")
FOREST = hex_colour("#1f6b2a")
SEA = hex_colour("#2f5fd0")
SEA_LIGHT = hex_colour("#7fb0ff")
SAND = hex_colour("#e8d08a")
MOUNTAIN = hex_colour("#9a7048")
SNOW = hex_colour("#f4f4f4")
PATH = hex_colour("#c8a060")
STONE = hex_colour("#a8a8b0")
ROOF = hex_colour("#d04030")
WHITE = hex_colour("#ffffff")

# Hero sprites, 16 x 16, facing left: the way he walks.
HERO_COLOURS = {"k": INK, "H": hex_colour("#3c7cd8"), "h": hex_colour("#245aa8"), "S": hex_colour("#f8c898"),
                "E": INK, "A": hex_colour("#f0c020"), "R": hex_colour("#d83020"), "P": hex_colour("#283878"),
                "B": hex_colour("#784820"), "W": hex_colour("#e8e8f0")}
HERO_TOP = (
    "......kkkk......",
    ".....kHHHHk.....",
    "....kHHHHHHk....",
    "....kHhhhhHk....",
    "...kSESShhHk....",
    "...kSSSShHkR....",
    "....kkSSkkRRR...",
    "..kkAAAAAkRRRR..",
    ".kSkAAAAAkRRRR..",
    "WkSkAAAAAkRRRRR.",
    "W.kkAAAAAkRRRRR.",
    "W..kPPPPPkRRRR..",
)
HERO_LEGS = (
    ("...kPPkPPk......",
     "...kPk.kPk......",
     "..kBBk..kBBk....",
     "..kkk...kkkk...."),
    ("....kPPPk.......",
     "....kPPPk.......",
     "....kBBBk.......",
     "....kkkkk......."),
)


def images():
    return {
        "bg_rpg.png": functools.partial(pixelated, field_map),
        "hero01.png": functools.partial(pixelated, functools.partial(hero, 0)),
        "hero02.png": functools.partial(pixelated, functools.partial(hero, 1)),
        "hanezako.png": functools.partial(pixelated, bat),
        "zako.png": functools.partial(pixelated, slime),
        "mame.png": functools.partial(pixelated, bean),
        "mao.png": functools.partial(pixelated, demon_lord),
        "battleLayer01.png": functools.partial(pixelated, functools.partial(battle_frame, True), scale=2),
        "battleLayer02.png": functools.partial(pixelated, functools.partial(battle_frame, False), scale=2),
        "kStageRPG.png": card,
        "thum_1231.png": thumbnail,
        "thum_detail_1231.png": detail,
    }


def pixelated(draw, canvas, scale=PIXEL):
    """Draws on a canvas scale times smaller, without antialiasing, then enlarges it square."""
    small = Canvas(math.ceil(canvas.width / scale), math.ceil(canvas.height / scale))
    small.ctx.set_antialias(cairo.ANTIALIAS_NONE)
    options = cairo.FontOptions()
    options.set_antialias(cairo.ANTIALIAS_NONE)
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    small.ctx.set_font_options(options)
    draw(small)
    ctx = canvas.ctx
    ctx.save()
    ctx.scale(scale, scale)
    pattern = cairo.SurfacePattern(small.surface)
    pattern.set_filter(cairo.FILTER_NEAREST)
    ctx.set_source(pattern)
    ctx.paint()
    ctx.restore()


def _box(canvas, x, y, w, h, colour):
    canvas.ctx.rectangle(x, y, w, h)
    canvas.ctx.set_source_rgb(*colour)
    canvas.ctx.fill()


def _bitmap(canvas, rows, colours, x0=0, y0=0):
    for y, row in enumerate(rows):
        for x, key in enumerate(row):
            if key in colours:
                _box(canvas, x0 + x, y0 + y, 1, 1, colours[key])


# The field -------------------------------------------------------------------------------------

TILE = 8


def field_map(canvas):
    """An overworld of grass, sea, mountains and forest; a road runs from the town on the right to
    the middle of the map, where the hero's walk ends."""
    w, h = canvas.width, canvas.height
    _box(canvas, 0, 0, w, h, GRASS)
    for ty in range(0, h, TILE):
        for tx in range(0, w, TILE):
            if (tx * 7 + ty * 13) % 5 == 0:
                _box(canvas, tx + 2, ty + 3, 1, 2, GRASS_DARK)
                _box(canvas, tx + 5, ty + 5, 1, 2, GRASS_DARK)
    _sea(canvas)
    for tx, ty in ((96, 16), (104, 16), (112, 16), (104, 8), (120, 24), (176, 16), (184, 8), (192, 16),
                   (200, 8), (208, 16), (184, 24), (40, 120), (48, 128), (56, 120), (64, 136)):
        _mountain(canvas, tx, ty)
    for tx, ty in ((136, 40), (144, 40), (152, 48), (144, 48), (136, 48), (88, 104), (96, 104), (104, 112),
                   (96, 112), (168, 112), (176, 112), (184, 120), (176, 120), (160, 120), (232, 112),
                   (240, 104), (248, 112), (216, 32), (224, 40), (232, 32)):
        _tree(canvas, tx, ty)
    road_y = h // 2 - 4
    _box(canvas, w // 2 - 4, road_y, 124, TILE, PATH)
    _box(canvas, w // 2 + 40, road_y - 40, TILE, 40, PATH)
    _box(canvas, 52, 52, TILE, 100 - 52, PATH)
    _box(canvas, 52, 92, w // 2 - 48, TILE, PATH)
    _castle(canvas, 44, 30)
    _cave(canvas, w // 2 + 44, road_y - 40)
    _town(canvas, w // 2 + 118, road_y - 8)


def _sea(canvas):
    h = canvas.height
    _box(canvas, 0, 0, 24, h, SEA)
    _box(canvas, 24, 0, 8, 40, SEA)
    _box(canvas, 24, 60, 8, 100, SEA)
    _box(canvas, 0, h - 16, 80, 16, SEA)
    _box(canvas, 24, 40, 4, 20, SAND)
    for y in range(4, h, 12):
        x = 4 + (y * 5) % 14
        _box(canvas, x, y, 4, 1, SEA_LIGHT)


def _mountain(canvas, x, y):
    for row in range(8):
        half = row // 2 + 1
        _box(canvas, x + 4 - half, y + row, half * 2, 1, MOUNTAIN)
    _box(canvas, x + 3, y, 2, 2, SNOW)
    _box(canvas, x + 2, y + 2, 1, 1, SNOW)


def _tree(canvas, x, y):
    canvas.ctx.new_path()
    canvas.circle(x + 4, y + 3, 3.5)
    canvas.ctx.set_source_rgb(*FOREST)
    canvas.ctx.fill()
    _box(canvas, x + 3, y + 6, 2, 2, MOUNTAIN)


def _cave(canvas, x, y):
    """A rocky mound with a dark mouth, where the road north ends."""
    for row in range(10):
        half = row + 3
        _box(canvas, x - half, y - 10 + row, half * 2, 1, MOUNTAIN)
    _box(canvas, x - 3, y - 5, 6, 5, INK)
    _box(canvas, x - 2, y - 6, 4, 1, INK)


def _castle(canvas, x, y):
    _box(canvas, x - 12, y, 32, 22, STONE)
    for i in range(5):
        _box(canvas, x - 12 + i * 7, y - 3, 4, 3, STONE)
    _box(canvas, x - 2, y - 12, 12, 14, STONE)
    _box(canvas, x - 2, y - 15, 3, 3, STONE)
    _box(canvas, x + 7, y - 15, 3, 3, STONE)
    _box(canvas, x + 2, y + 12, 4, 10, INK)
    _box(canvas, x + 3, y - 8, 2, 3, INK)
    _box(canvas, x + 3, y - 24, 1, 10, INK)
    _box(canvas, x + 4, y - 24, 5, 3, ROOF)


def _town(canvas, x, y):
    for dx, dy in ((0, 0), (12, -6), (12, 8), (-2, 14)):
        _box(canvas, x + dx, y + dy + 3, 9, 6, WHITE)
        for row in range(4):
            _box(canvas, x + dx + 3 - row, y + dy + row, 3 + row * 2, 1, ROOF)
        _box(canvas, x + dx + 4, y + dy + 6, 2, 3, INK)


def hero(frame, canvas):
    _bitmap(canvas, HERO_TOP + HERO_LEGS[frame], HERO_COLOURS)


# Monsters --------------------------------------------------------------------------------------

def _eye(canvas, x, y, size=2, pupil=INK):
    _box(canvas, x, y, size, size, WHITE)
    _box(canvas, x + size // 2, y + size // 2, max(1, size // 2), max(1, size // 2), pupil)


def bat(canvas):
    """The winged small fry: a round purple body with bat wings and one fang."""
    w = canvas.width
    body = hex_colour("#9050c0")
    ctx = canvas.ctx
    for side in (-1, 1):
        cx = w / 2
        canvas.polygon([(cx + side * 5, 10), (cx + side * 14, 3), (cx + side * 15, 6), (cx + side * 13, 10),
                        (cx + side * 14, 14), (cx + side * 10, 13), (cx + side * 8, 17), (cx + side * 4, 15)])
        ctx.set_source_rgb(*palette.darker(body, 0.2))
        ctx.fill()
    canvas.circle(w / 2, 13, 7)
    ctx.set_source_rgb(*body)
    ctx.fill()
    _eye(canvas, 12, 10)
    _eye(canvas, 16, 10)
    _box(canvas, 13, 16, 4, 1, INK)
    _box(canvas, 14, 17, 1, 2, WHITE)
    _box(canvas, 12, 20, 2, 3, body)
    _box(canvas, 16, 20, 2, 3, body)


def slime(canvas):
    """The small fry: a blue drop with a grin."""
    w = canvas.width
    blue = hex_colour("#3a78f0")
    ctx = canvas.ctx
    ctx.new_path()
    ctx.move_to(w / 2, 5)
    ctx.curve_to(w / 2 + 3, 11, w - 2, 14, w - 3, 22)
    ctx.curve_to(w - 4, 29, 4, 29, 3, 22)
    ctx.curve_to(2, 14, w / 2 - 3, 11, w / 2, 5)
    ctx.set_source_rgb(*blue)
    ctx.fill()
    _box(canvas, 9, 12, 2, 3, WHITE)
    _eye(canvas, 10, 17, 3)
    _eye(canvas, 17, 17, 3)
    _box(canvas, 11, 23, 8, 1, INK)
    _box(canvas, 10, 22, 1, 1, INK)
    _box(canvas, 19, 22, 1, 1, INK)
    _box(canvas, 12, 24, 6, 1, hex_colour("#e04040"))


def bean(canvas):
    """A bean monster: a little green bean on two legs."""
    w = canvas.width
    green = hex_colour("#80c040")
    canvas.ellipse(w / 2, 8, 6, 6)
    canvas.ctx.set_source_rgb(*green)
    canvas.ctx.fill()
    _box(canvas, w // 2 - 2, 1, 2, 2, hex_colour("#50a020"))
    _eye(canvas, 6, 6)
    _eye(canvas, 10, 6)
    _box(canvas, 7, 10, 4, 1, INK)
    _box(canvas, 6, 14, 1, 3, INK)
    _box(canvas, 11, 14, 1, 3, INK)


def demon_lord(canvas):
    """The demon lord: horned, caped, a crown and a staff, far too grand for a first encounter."""
    w, h = canvas.width, canvas.height
    ctx = canvas.ctx
    robe = hex_colour("#6a2ca0")
    cape = hex_colour("#b02030")
    skin = hex_colour("#70b070")
    gold = hex_colour("#f0c020")
    cx = w / 2
    canvas.polygon([(cx - 10, 18), (cx + 10, 18), (cx + 22, h - 2), (cx - 22, h - 2)])
    ctx.set_source_rgb(*cape)
    ctx.fill()
    canvas.polygon([(cx - 8, 20), (cx + 8, 20), (cx + 14, h - 3), (cx - 14, h - 3)])
    ctx.set_source_rgb(*robe)
    ctx.fill()
    _box(canvas, cx - 1, 26, 2, h - 30, gold)
    for side in (-1, 1):
        canvas.polygon([(cx + side * 5, 7), (cx + side * 12, 1), (cx + side * 9, 9)])
        ctx.set_source_rgb(*SNOW)
        ctx.fill()
    canvas.circle(cx, 13, 7)
    ctx.set_source_rgb(*skin)
    ctx.fill()
    _box(canvas, cx - 6, 4, 12, 3, gold)
    for dx in (-6, -1, 4):
        _box(canvas, cx + dx, 2, 2, 2, gold)
    _box(canvas, cx - 5, 11, 3, 2, hex_colour("#ff2020"))
    _box(canvas, cx + 2, 11, 3, 2, hex_colour("#ff2020"))
    _box(canvas, cx - 3, 16, 6, 1, INK)
    _box(canvas, cx - 2, 17, 1, 1, WHITE)
    _box(canvas, cx + 1, 17, 1, 1, WHITE)
    for side in (-1, 1):
        _box(canvas, cx + side * 12 - 2, 26, 4, 4, skin)
    _box(canvas, cx + 12, 8, 1, h - 12, MOUNTAIN)
    canvas.circle(cx + 12.5, 7, 2.5)
    ctx.set_source_rgb(*hex_colour("#ff4080"))
    ctx.fill()


# The battle frame ------------------------------------------------------------------------------

def _window(canvas, x, y, w, h):
    """A black window with the rounded white border of old games' menus."""
    canvas.rounded_rect(x, y, w, h, 4)
    canvas.ctx.set_source_rgb(*BLACK)
    canvas.ctx.fill()
    canvas.rounded_rect(x + 2.5, y + 2.5, w - 5, h - 5, 3)
    canvas.stroke(WHITE, 2)


def _pixel_text(canvas, text, x, y, size):
    ctx = canvas.ctx
    ctx.set_font_size(size)
    ctx.move_to(x, y)
    ctx.set_source_rgb(*WHITE)
    ctx.show_text(text)


def battle_frame(cursor, canvas):
    """The hero's status over the monsters and the message box under them; frame 1 shows the
    blinking cursor that frame 2 hides. The monsters' part of the screen stays empty."""
    w = canvas.width
    _window(canvas, 20, 4, 112, 34)
    _pixel_text(canvas, "ゆうしゃ  Lv 1", 28, 18, 11)
    _pixel_text(canvas, "HP 12   MP 0", 28, 32, 11)
    _window(canvas, 20, 176, w - 40, 70)
    _pixel_text(canvas, "まものの むれが あらわれた！", 36, 204, 16)
    _pixel_text(canvas, "ゆうしゃは どうする？", 36, 230, 16)
    if cursor:
        canvas.polygon([(w // 2 - 6, 236), (w // 2 + 6, 236), (w // 2, 242)])
        canvas.ctx.set_source_rgb(*WHITE)
        canvas.ctx.fill()


# Card and collection ---------------------------------------------------------------------------

SWORD = (
    "........kk",
    ".......kWk",
    "......kWk.",
    ".....kWk..",
    "..k.kWk...",
    "..kkWk....",
    "...kk.....",
    "..kAkk....",
    ".kAk.k....",
    "kk........",
)


def pictogram(canvas, cx, cy, size):
    """A sword in square pixels."""
    pixel = size / 10
    ctx = canvas.ctx
    ctx.save()
    ctx.translate(cx - size / 2, cy - size / 2)
    ctx.scale(pixel, pixel)
    _bitmap(canvas, SWORD, HERO_COLOURS)
    ctx.restore()


card = functools.partial(stage_kit.title_card, title=TITLE, colour=COLOUR, pictogram=pictogram)


def mock():
    """The battle screen."""
    m = stage_kit.StageMock(BLACK)
    w, h = stage_kit.SCREEN_W, stage_kit.SCREEN_H
    for name, x, y in (("hanezako.png", w / 2 + 250, h / 2 + 100), ("zako.png", w / 2 - 230, h / 2 + 50),
                       ("mame.png", w / 2 - 160, h / 2 + 20), ("mame.png", w / 2 - 80, h / 2 + 20),
                       ("mao.png", w / 2 + 80, h / 2 + 130)):
        m.place(name, x, y)
    m.place("battleLayer01.png", w / 2, h / 2 + 60)
    return m


THUMB_VIEW = (568, 380, 1000)
DETAIL_VIEW = (568, 375, 1060)


def thumbnail(canvas):
    stage_kit.thumbnail(canvas, mock(), THUMB_VIEW, TITLE, COLOUR)


def detail(canvas):
    stage_kit.detail(canvas, mock(), DETAIL_VIEW, TITLE, "魔王は最初に出てこない！", COLOUR)
