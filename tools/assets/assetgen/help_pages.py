"""The five help pages and their back button."""

import functools
import math

from . import chrome, figures, palette, scenery, title, ui
from .figures import Look
from .palette import OUTLINE, WHITE

PAGES = (
    ("あそびかた", ("マナー違反をしている人を", "見つけたら、すばやくタッチ！")),
    ("はやさでランクが決まる", ("悪いことをしてからタッチするまでの", "はやさで、ランクS〜Dがつくよ。")),
    ("フライングに注意", ("悪いことをする前にタッチすると", "フライングでランクEになっちゃう。")),
    ("関係ない人はタッチしない", ("まちがえてふっとばしすぎると", "町が大混乱！ 成績が0になるよ。")),
    ("レベルとコレクション", ("5ステージで1レベル。いい成績で次のレベルへ！", "クリアしたステージはコレクションで見られるよ。")),
)
PAGE_COLOURS = (palette.RED, palette.YELLOW, palette.PURPLE, palette.BLUE, palette.GREEN)

CULPRIT = Look(hair_style="spiky", top=palette.RED, bottom=palette.NAVY, mood="smug")
QUEUE = (
    Look(top=palette.NAVY, extras=frozenset({"tie"}), mood="worried"),
    Look(hair_style="long", hair=palette.HAIR_BROWN, top=palette.GREEN, skirt=True, mood="worried"),
    Look(hair=palette.HAIR_GREY, hair_style="bald", top=palette.PURPLE, extras=frozenset({"cane"}),
         mood="sad"),
)


def images():
    made = {f"help_{i}.png": functools.partial(page, i) for i in range(len(PAGES))}
    made["help_btn_back.png"] = title.back_button
    return made


def page(index, canvas):
    heading, lines = PAGES[index]
    colour = PAGE_COLOURS[index]
    w, h = canvas.width, canvas.height
    ui.panel(canvas, WHITE, palette.lighter(colour, 0.3), radius=30, border_width=5)
    canvas.rounded_rect(24, 20, w - 48, 52, 16)
    canvas.fill(colour)
    canvas.centred_text(f"{index + 1}/{len(PAGES)}", 64, 46, 22, WHITE, weight=1)
    canvas.centred_text(heading, w / 2 + 20, 46, 32, WHITE, weight=1.5, outline=OUTLINE, outline_width=2.5,
                        max_width=w - 160)
    ILLUSTRATIONS[index](canvas, w / 2, 186)
    for i, line in enumerate(lines):
        canvas.centred_text(line, w / 2, 274 + i * 34, 24, OUTLINE, max_width=w - 60)


def finger(canvas, x, y, angle=-30, size=60):
    """A pointing hand whose fingertip is at (x, y)."""
    ctx = canvas.ctx
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(angle))
    s = size
    canvas.rounded_rect(-0.12 * s, 0, 0.24 * s, 0.6 * s, 0.12 * s)
    canvas.fill(palette.SKIN_LIGHT)
    canvas.rounded_rect(-0.3 * s, 0.42 * s, 0.56 * s, 0.5 * s, 0.2 * s)
    canvas.fill(palette.SKIN_LIGHT)
    canvas.rounded_rect(-0.26 * s, 0.9 * s, 0.48 * s, 0.25 * s, 0.06 * s)
    canvas.fill(palette.BLUE)
    ctx.restore()


def _how_to_play(canvas, cx, cy):
    ground = cy + 56
    scenery.bus_stop(canvas, cx - 190, ground, 120)
    for i, look in enumerate(QUEUE):
        x = cx + 60 + i * 62
        canvas.shadow(x, ground, 20, 5)
        figures.draw_person(canvas, look, figures.STAND, x, figures.standing_hip(ground, 110), 110, -1)
    canvas.shadow(cx - 40, ground, 20, 5)
    figures.draw_person(canvas, CULPRIT, figures.WALK, cx - 40, figures.standing_hip(ground, 110), 110, -1)
    tap_x, tap_y = cx - 30, ground - 92
    ui.burst(canvas, tap_x, tap_y, 30, 16, palette.YELLOW, points=10)
    finger(canvas, tap_x + 4, tap_y + 2, angle=-145, size=64)
    canvas.centred_text("ぼるぴん！", cx + 130, cy - 86, 28, palette.RED, weight=1.5, outline=WHITE,
                        outline_width=3)


def _ranks(canvas, cx, cy):
    for i, letter in enumerate("sabcd"):
        colour = chrome.RANKS[letter][0]
        x = cx - 220 + i * 110
        canvas.circle(x, cy - 36, 40)
        canvas.fill(colour, width=3)
        canvas.centred_text(letter.upper(), x, cy - 36, 52, WHITE, weight=2.5, outline=OUTLINE,
                            outline_width=3)
    ui.glyph_arrow(canvas, cx, cy + 34, 60, 1, palette.lighter(palette.GREY, 0.2))
    canvas.centred_text("はやい", cx - 180, cy + 34, 22, palette.RED, weight=1)
    canvas.centred_text("おそい", cx + 180, cy + 34, 22, palette.DARK_GREY, weight=1)


def _false_start(canvas, cx, cy):
    canvas.circle(cx - 150, cy + 4, 62)
    canvas.fill(WHITE, width=4)
    for i in range(12):
        a = i * math.pi / 6
        canvas.ctx.move_to(cx - 150 + math.cos(a) * 50, cy + 4 + math.sin(a) * 50)
        canvas.ctx.line_to(cx - 150 + math.cos(a) * 56, cy + 4 + math.sin(a) * 56)
    canvas.stroke(OUTLINE, 3)
    canvas.line([(cx - 150, cy + 4), (cx - 150, cy - 36)], OUTLINE, 5, outline=None)
    canvas.line([(cx - 150, cy + 4), (cx - 124, cy + 18)], OUTLINE, 5, outline=None)
    canvas.centred_text("まだ！", cx - 150, cy - 86, 26, palette.RED, weight=1.5)
    figures.draw_person(canvas, CULPRIT.having(mood="neutral"), figures.STAND, cx + 10,
                        figures.standing_hip(cy + 70, 120), 120, 0)
    finger(canvas, cx + 30, cy - 10, angle=-30, size=60)
    canvas.circle(cx + 170, cy, 52)
    canvas.fill(chrome.RANKS["e"][0], width=3)
    canvas.centred_text("E", cx + 170, cy, 70, WHITE, weight=3, outline=OUTLINE, outline_width=3)


def _innocents(canvas, cx, cy):
    ctx = canvas.ctx
    for i, (dx, angle) in enumerate(((-170, -40), (-60, 25), (60, -20))):
        ctx.save()
        ctx.translate(cx + dx, cy + 10 - (i % 2) * 30)
        ctx.rotate(math.radians(angle))
        figures.draw_person(canvas, QUEUE[i].having(mood="surprised"), figures.CHEER, 0, 0, 90, 1)
        ctx.restore()
    canvas.circle(cx + 190, cy + 5, 56)
    canvas.fill(palette.lighter(palette.RED, 0.8), width=3)
    ui.glyph_cross(canvas, cx + 190, cy + 5, 80, palette.RED)
    for x, y in ((cx - 120, cy - 60), (cx + 5, cy - 70), (cx + 100, cy - 40)):
        scenery.sweat(canvas, x, y, 10)


def _levels(canvas, cx, cy):
    for i, (name, _, colour) in enumerate(title.LEVELS):
        x, y = cx - 250, cy - 86 + i * 46
        canvas.rounded_rect(x, y, 200, 38, 14)
        canvas.fill(colour, width=3)
        canvas.centred_text(name, x + 100, y + 19, 22, WHITE, weight=1.5, outline=OUTLINE, outline_width=2)
    ui.glyph_arrow(canvas, cx, cy - 20, 50, 1, palette.lighter(palette.GREY, 0.2))
    canvas.rounded_rect(cx + 60, cy - 90, 200, 134, 24)
    canvas.fill(palette.BLUE, width=3)
    ui.glyph_book(canvas, cx + 160, cy - 36, 76, palette.lighter(palette.BLUE, 0.75))
    canvas.centred_text("コレクション", cx + 160, cy + 20, 22, WHITE, weight=1.5, outline=OUTLINE, outline_width=2)


ILLUSTRATIONS = (_how_to_play, _ranks, _false_start, _innocents, _levels)
