"""The result screen: the grade pictures (from chaos at 0 to a calm town at 6), its buttons and
the unlock dialog."""

import functools
import random
import zlib

from . import figures, palette, scenery, ui
from .figures import Look
from .palette import OUTLINE, WHITE

GRADE_WORDS = ("無法地帯…", "大混乱！", "ざわざわ…", "ふつうの町", "いい感じの町", "きちんとした町", "平和な町！")
PLACES = ("street", "park", "station")

# Where the pavement starts. Below GROUND + 30 the picture stays plain: the button row sits there,
# 70 points above the picture's bottom edge.
GROUND = 330

UNLOCKS = {
    1: ("レベル2", "が遊べるようになったよ！"),
    2: ("レベル3", "が遊べるようになったよ！"),
    3: ("全レベル制覇！", "マナーの達人だね！おめでとう！"),
}


def images():
    made = {"result_bg_0_0.png": functools.partial(grade_picture, 0, 0)}
    for grade in range(1, 7):
        for variant in range(3):
            made[f"result_bg_{grade}_{variant}.png"] = functools.partial(grade_picture, grade, variant)
    made.update({
        "gfBtn.png": functools.partial(small_button, palette.GREEN, "gift", "無料アプリ"),
        "pfBtn.png": functools.partial(small_button, palette.BLUE, "gamepad", "おすすめ"),
        "retryBtn.png": retry_button,
        "dlg_bg.png": dialog_backdrop,
        "dlg_btn_ok.png": ok_button,
    })
    for level, words in UNLOCKS.items():
        made[f"dlg_get_level_{level}.png"] = functools.partial(unlock_picture, *words)
    return made


# Grade pictures ------------------------------------------------------------

def grade_picture(grade, variant, canvas):
    rng = random.Random(zlib.crc32(f"result_bg_{grade}_{variant}".encode()))
    calm = grade / 6
    _sky(canvas, grade, rng)
    place = PLACES[variant]
    {"street": _street, "park": _park, "station": _station}[place](canvas, grade, rng)
    scenery.pavement(canvas, GROUND, palette.mix(palette.mix(palette.PAVEMENT, palette.DARK_GREY, 0.35),
                                                 palette.PAVEMENT, calm))
    _people(canvas, grade, place, rng)
    _litter(canvas, grade, rng)
    _title_plate(canvas, grade)
    canvas.ctx.rectangle(1.5, 1.5, canvas.width - 3, canvas.height - 3)
    canvas.stroke(OUTLINE, 3)


def _sky(canvas, grade, rng):
    calm = grade / 6
    storm_top, storm_bottom = palette.hex_colour("#4a4560"), palette.hex_colour("#8d87a3")
    clear_top, clear_bottom = palette.hex_colour("#7cc3ec"), palette.SKY
    top = palette.mix(storm_top, clear_top, calm)
    scenery.sky(canvas, top, palette.mix(storm_bottom, clear_bottom, calm), GROUND)
    cloud_colour = palette.mix(palette.hex_colour("#5b5670"), WHITE, calm)
    right = 660 if grade >= 4 else 860
    for _ in range(7 - grade // 2):
        scenery.cloud(canvas, rng.uniform(40, right), rng.uniform(60, 150), rng.uniform(40, 70), cloud_colour)
    if grade >= 4:
        scenery.sun(canvas, 800, 80, 34 + 4 * (grade - 4))
    if grade == 0:
        scenery.lightning(canvas, 700, 40, 110)
        scenery.lightning(canvas, 150, 60, 80)
    if grade <= 1:
        scenery.rain(canvas, rng, 0, GROUND, 70 - 30 * grade)


def _street(canvas, grade, rng):
    calm = grade / 6
    colours = (palette.lighter(palette.RED, 0.5), palette.lighter(palette.BLUE, 0.45),
               palette.lighter(palette.YELLOW, 0.5), palette.lighter(palette.PURPLE, 0.5))
    dim = 0.35 * (1 - calm)
    x = -20
    heights = (210, 170, 235, 185, 220, 160, 200)
    for i, h in enumerate(heights):
        w = 130 + (i % 3) * 10
        colour = palette.darker(colours[i % 4], dim)
        if i in (2, 5):
            scenery.shop(canvas, x, GROUND - 10, w, h - 40, colour, palette.RED if i == 2 else palette.GREEN,
                         "パン屋" if i == 2 else "カフェ")
        else:
            scenery.building(canvas, x, GROUND - 10, w, h, colour, lit=grade >= 3, cracked=grade <= 1,
                             roof=palette.darker(colour, 0.3))
        x += w + 4
    scenery.bus_stop(canvas, 720, GROUND + 6, 150)
    scenery.trash_can(canvas, 90, GROUND + 8, knocked=grade <= 2)


def _park(canvas, grade, rng):
    calm = grade / 6
    hill = palette.mix(palette.hex_colour("#7d8f6a"), palette.GREEN, calm)
    ctx = canvas.ctx
    ctx.move_to(0, GROUND)
    ctx.curve_to(200, 230, 420, 260, 560, 270)
    ctx.curve_to(700, 280, 820, 230, 900, 250)
    ctx.line_to(900, GROUND)
    ctx.close_path()
    canvas.fill(hill)
    leaves = palette.mix(palette.hex_colour("#6f7d55"), palette.GREEN, calm)
    for x, h in ((70, 170), (250, 140), (640, 180), (830, 150)):
        scenery.tree(canvas, x, GROUND - 8, h, leaves, bare=grade <= 1 and x % 2 == 0)
    scenery.bench(canvas, 380, GROUND + 2, 130)
    if grade >= 3:
        for i in range(3 + grade * 2):
            scenery.flower(canvas, 20 + i * 58 + rng.uniform(-8, 8), GROUND + 2,
                           (palette.RED, palette.YELLOW, palette.PURPLE, WHITE)[i % 4])
    scenery.trash_can(canvas, 560, GROUND + 8, knocked=grade <= 2)


def _station(canvas, grade, rng):
    calm = grade / 6
    wall = palette.mix(palette.hex_colour("#9aa39d"), palette.INTERIOR, calm)
    canvas.rounded_rect(-10, 150, 920, GROUND - 150, 0)
    canvas.fill(wall)
    canvas.rounded_rect(-10, 130, 920, 26, 4)
    canvas.fill(palette.darker(palette.NAVY, 0.1))
    for x in (120, 450, 780):
        canvas.rounded_rect(x - 8, 156, 16, GROUND - 156, 3)
        canvas.fill(palette.lighter(palette.GREY, 0.3))
    canvas.rounded_rect(250, 175, 170, 44, 8)
    canvas.fill(palette.NAVY)
    canvas.centred_text("のりば 1", 335, 197, 24, WHITE)
    canvas.rounded_rect(520, 175, 150, 44, 8)
    canvas.fill(palette.GREEN if grade >= 3 else palette.RED)
    canvas.centred_text("定刻" if grade >= 3 else "遅れ", 595, 197, 24, WHITE)
    canvas.rounded_rect(-10, GROUND - 22, 920, 22, 0)
    canvas.fill(palette.YELLOW)
    for i in range(0, 900, 30):
        canvas.circle(i + 15, GROUND - 11, 4)
    canvas.fill(palette.darker(palette.YELLOW, 0.3), outline=None)


def _crowd_look(rng, mood):
    hair = rng.choice((palette.HAIR_BLACK, palette.HAIR_BROWN, palette.HAIR_BLACK, palette.HAIR_GREY))
    style = "bald" if hair == palette.HAIR_GREY and rng.random() < 0.5 else rng.choice(
        ("short", "long", "bun", "ponytail", "spiky", "cap"))
    skirt = style in ("long", "bun", "ponytail") and rng.random() < 0.6
    extras = set()
    if rng.random() < 0.25:
        extras.add("glasses")
    if hair == palette.HAIR_GREY:
        extras.add("cane")
    return Look(skin=rng.choice(palette.SKINS), hair=hair, hair_style=style,
                top=rng.choice(palette.CLOTHES), bottom=rng.choice((palette.NAVY, palette.DARK_GREY,
                                                                    palette.HAIR_BROWN, palette.PURPLE)),
                skirt=skirt, extras=frozenset(extras), mood=mood)


def _people(canvas, grade, place, rng):
    if grade >= 4:
        _orderly_people(canvas, grade, place, rng)
        return
    slots = [60 + i * 130 + rng.uniform(-20, 20) for i in range(7)]
    unruly = 7 - 2 * grade
    chosen = sorted(rng.sample(slots, unruly + grade))
    calm = set(rng.sample(range(len(chosen)), grade))
    acts = iter(UNRULY_ACTS)
    for i, x in enumerate(chosen):
        if i in calm:
            _calm_person(canvas, x, rng)
        else:
            _unruly_person(canvas, x, *next(acts), rng)


def _orderly_people(canvas, grade, place, rng):
    """A tidy queue (or a calm park) of smiling people."""
    count = 4 + grade // 2
    if place == "park":
        spots = [(120, figures.WALK, 1), (330, figures.STAND, 0), (470, figures.SIT, 1),
                 (720, figures.WAVE, -1), (800, figures.STAND, -1)]
    else:
        start = 760 if place == "street" else 620
        spots = [(start - 64 - i * 70, figures.STAND, 1) for i in range(count)]
    for i, (x, pose, facing) in enumerate(spots[:count]):
        mood = "happy" if (i + grade) % 3 else "happy_closed"
        height = rng.uniform(118, 138)
        feet = GROUND + 10
        hip_y = feet - 56 if pose is figures.SIT else figures.standing_hip(feet, height)
        canvas.shadow(x, feet, 26, 6)
        figures.draw_person(canvas, _crowd_look(rng, mood), pose, x, hip_y, height, facing)
        if grade == 6 and i % 2 == 0:
            scenery.music_note(canvas, x + 34, feet - height + 14, 18)
    if grade >= 5:
        scenery.heart(canvas, 480, GROUND - 150, 18)


def _calm_person(canvas, x, rng):
    height = rng.uniform(118, 138)
    feet = GROUND + rng.uniform(4, 14)
    canvas.shadow(x, feet, 26, 6)
    figures.draw_person(canvas, _crowd_look(rng, rng.choice(("neutral", "worried"))), figures.STAND, x,
                        figures.standing_hip(feet, height), height, rng.choice((1, -1)))


# What the unruly do, in the order they appear.
UNRULY_ACTS = (
    (figures.RUN, "angry", ()),
    (figures.THROW, "smug", ()),
    (figures.PHONE, "angry", ("phone",)),
    (figures.STAND, "surprised", ()),
    (figures.RUN, "surprised", ()),
    (figures.CHEER, "angry", ()),
    (figures.PHONE, "smug", ("phone",)),
)


def _unruly_person(canvas, x, pose, mood, extras, rng):
    height = rng.uniform(115, 140)
    facing = rng.choice((1, -1))
    look = _crowd_look(rng, mood).having(*extras)
    feet = GROUND + rng.uniform(4, 16)
    canvas.shadow(x, feet, 26, 6)
    figures.draw_person(canvas, look, pose, x, figures.standing_hip(feet, height), height, facing)
    head_y = feet - height
    if mood == "angry":
        scenery.anger_mark(canvas, x + 26 * facing, head_y + 4, 26)
    elif mood == "surprised":
        scenery.sweat(canvas, x - 22 * facing, head_y + 16, 10)
    if "phone" in extras:
        scenery.sound_marks(canvas, x + 40 * facing, head_y + 30, 26, facing)


def _litter(canvas, grade, rng):
    for _ in range((6 - grade) * 4):
        x, y = rng.uniform(20, 880), rng.uniform(GROUND + 14, GROUND + 30)
        kind = rng.random()
        if kind < 0.4:
            colour = rng.choice((palette.RED, palette.BLUE, palette.YELLOW))
            scenery.can(canvas, x, y, rng.uniform(60, 120), colour)
        elif kind < 0.8:
            scenery.paper(canvas, x, y, rng.uniform(0, 360))
        else:
            scenery.banana(canvas, x, y, rng.uniform(-30, 30))


def _title_plate(canvas, grade):
    """The grade's word over a row of six stars, grade of them lit."""
    cx = canvas.width / 2
    canvas.rounded_rect(cx - 210, 14, 420, 112, 22)
    canvas.fill(WHITE, width=3, alpha=0.92)
    canvas.centred_text(GRADE_WORDS[grade], cx, 54, 44, palette.mix(palette.PURPLE, palette.RED, grade / 6),
                        weight=2, max_width=380)
    for i in range(6):
        lit = palette.YELLOW if i < grade else palette.lighter(palette.GREY, 0.5)
        ui.star(canvas, cx - 125 + i * 50, 100, 20, lit, width=2.5)


# Buttons and the unlock dialog -------------------------------------------------

def small_button(colour, icon, text, canvas):
    face = ui.button(canvas, colour, radius=18)
    x, y, w, h = face
    if icon == "gift":
        ui.glyph_gift(canvas, x + w / 2, y + h * 0.38, 30, WHITE, palette.RED)
    else:
        ui.glyph_gamepad(canvas, x + w / 2, y + h * 0.36, 40)
    canvas.centred_text(text, x + w / 2, y + h * 0.8, 15, WHITE, weight=1, outline=OUTLINE, outline_width=2,
                        max_width=w - 10)


def retry_button(canvas):
    face = ui.button(canvas, palette.RED, radius=22)
    x, y, w, h = face
    ui.glyph_retry(canvas, x + 34, y + h / 2, 36)
    canvas.centred_text("もう一回", x + w / 2 + 18, y + h / 2, 26, WHITE, weight=1.5, outline=OUTLINE,
                        outline_width=2.5, max_width=w - 70)


def ok_button(canvas):
    face = ui.button(canvas, palette.GREEN, radius=26)
    ui.label(canvas, "OK", face, 40, outline=OUTLINE)


def dialog_backdrop(canvas):
    ui.panel(canvas, WHITE, palette.YELLOW, radius=36)
    rng = random.Random(zlib.crc32(b"dlg_bg"))
    colours = (palette.RED, palette.YELLOW, palette.BLUE, palette.GREEN, palette.PURPLE)
    for i in range(46):
        x, y = rng.uniform(40, canvas.width - 40), rng.uniform(40, canvas.height - 40)
        if 120 < x < canvas.width - 120 and 80 < y < canvas.height - 60:
            continue
        canvas.ctx.save()
        canvas.ctx.translate(x, y)
        canvas.ctx.rotate(rng.uniform(0, 3.1))
        canvas.rounded_rect(-7, -3.5, 14, 7, 2)
        canvas.fill(colours[i % len(colours)], outline=None)
        canvas.ctx.restore()


def unlock_picture(headline, message, canvas):
    """The dialog's news, kept in the upper part: the OK button covers the bottom middle."""
    w = canvas.width
    ui.ribbon(canvas, w / 2, 76, 420, 96, palette.RED)
    canvas.centred_text(headline, w / 2, 76, 58, WHITE, weight=3, outline=OUTLINE, outline_width=4,
                        max_width=390)
    for x, y, r in ((70, 60, 26), (w - 70, 60, 26), (110, 150, 16), (w - 110, 150, 16)):
        ui.star(canvas, x, y, r, palette.YELLOW)
    canvas.centred_text(message, w / 2, 178, 30, OUTLINE, weight=1, max_width=w - 60)
