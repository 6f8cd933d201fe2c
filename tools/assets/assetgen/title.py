"""The title screen: the title, its switches and share buttons, the menu and level pages, the page
backdrop shared with the collection and the help, and the characters who set off into a course."""

import functools
import math

from . import figures, palette, scenery, ui
from .figures import Look
from .palette import OUTLINE, WHITE

TITLE = "ぼるぴんぼるぴん"
TAGLINE = "マナー違反にツッコミを入れよう！"
TITLE_COLOURS = (palette.RED, palette.YELLOW, palette.BLUE, palette.GREEN)

LEVELS = (
    ("レベル1", "はじめてコース", palette.GREEN),
    ("レベル2", "ちょいむずコース", palette.YELLOW),
    ("レベル3", "むずかしいコース", palette.RED),
)

# The seven characters who set off when a course starts.
TRAVELLERS = (
    Look(top=palette.NAVY, bottom=palette.NAVY, extras=frozenset({"tie", "briefcase"})),
    Look(hair=palette.HAIR_BROWN, hair_style="ponytail", top=palette.WHITE, bottom=palette.NAVY, skirt=True,
         extras=frozenset({"backpack", "schoolbag"})),
    Look(skin=palette.SKIN_MEDIUM, hair=palette.HAIR_GREY, hair_style="bald", top=palette.PURPLE,
         bottom=palette.HAIR_BROWN, extras=frozenset({"cane", "mustache"})),
    Look(hair_style="bun", top=palette.GREEN, bottom=palette.PURPLE, skirt=True,
         extras=frozenset({"apron", "shopping_bag"})),
    Look(skin=palette.SKIN_DARK, hair=palette.RED, hair_style="cap", top=palette.YELLOW, bottom=palette.BLUE,
         extras=frozenset({"backpack"})),
    Look(hair=palette.HAIR_BROWN, hair_style="long", top=palette.RED, bottom=palette.NAVY, skirt=True,
         extras=frozenset({"glasses"})),
    Look(skin=palette.SKIN_MEDIUM, hair_style="spiky", top=palette.BLUE, bottom=palette.NAVY,
         extras=frozenset({"flag"})),
)


def images():
    made = {
        "title.png": title_picture,
        "start.png": start_sign,
        "houseAd.png": functools.partial(promo_tile, palette.YELLOW, "gamepad", "おすすめゲーム"),
        "wallAd.png": functools.partial(promo_tile, palette.GREEN, "gift", "無料アプリ"),
        "title_btn_volume_on.png": functools.partial(switch, "volume", True),
        "title_btn_volume_off.png": functools.partial(switch, "volume", False),
        "title_btn_notification_on.png": functools.partial(switch, "notification", True),
        "title_btn_notification_off.png": functools.partial(switch, "notification", False),
        "btn_tw.png": functools.partial(share_button, palette.hex_colour("#3aa0e0"), "t"),
        "btn_fb.png": functools.partial(share_button, palette.hex_colour("#3b5a9a"), "f"),
        "btn_line.png": functools.partial(share_button, palette.hex_colour("#2fb44a"), "LINE"),
        "btn_help.png": help_button,
        "bg.png": page_backdrop,
        "btn_start.png": functools.partial(menu_button, palette.RED, "start", "スタート", False),
        "btn_start_on.png": functools.partial(menu_button, palette.RED, "start", "スタート", True),
        "btn_collection.png": functools.partial(menu_button, palette.BLUE, "collection", "コレクション", False),
        "btn_collection_on.png": functools.partial(menu_button, palette.BLUE, "collection", "コレクション", True),
        "level_btn_back.png": back_button,
        "sns_title.png": share_picture,
    }
    for level, (name, course, colour) in enumerate(LEVELS):
        made[f"level_btn_level_{level}_on.png"] = functools.partial(level_button, name, course, colour, True)
        if level:
            made[f"level_btn_level_{level}_off.png"] = functools.partial(level_button, name, course, colour,
                                                                         False)
    for k, look in enumerate(TRAVELLERS):
        made[f"back_chara_{k}_0.png"] = functools.partial(traveller, look, 0)
        made[f"back_chara_{k}_1.png"] = functools.partial(traveller, look, 1)
    return made


def back_button(canvas, text="もどる"):
    """The small back button of the level, collection and help pages."""
    face = ui.button(canvas, palette.NAVY, radius=20)
    x, y, w, h = face
    ui.glyph_arrow(canvas, x + 26, y + h / 2, 28, -1)
    canvas.centred_text(text, x + w / 2 + 12, y + h / 2, 24, WHITE, weight=1, max_width=w - 50)


def title_picture(canvas):
    w = canvas.width
    ui.sticker_text(canvas, TITLE, w / 2, 128, 86, TITLE_COLOURS, spacing=-6)
    for x, y, r in ((24, 40, 18), (w - 26, 36, 16), (w - 50, 146, 10), (44, 150, 10)):
        ui.star(canvas, x, y, r, palette.YELLOW)
    ui.ribbon(canvas, w / 2, 206, 470, 52, palette.NAVY)
    canvas.centred_text(TAGLINE, w / 2, 206, 28, WHITE, weight=1, max_width=440)


def start_sign(canvas):
    w, h = canvas.width, canvas.height
    canvas.rounded_rect(3, 3, w - 6, h - 6, (h - 6) / 2)
    canvas.fill(palette.RED)
    canvas.centred_text("タッチしてスタート", w / 2, h / 2, 26, WHITE, weight=1.5, max_width=w - 40)


def promo_tile(colour, icon, text, canvas):
    face = ui.button(canvas, colour, radius=28)
    x, y, w, h = face
    canvas.circle(x + w / 2, y + h * 0.4, 36)
    canvas.fill(WHITE)
    if icon == "gift":
        ui.glyph_gift(canvas, x + w / 2, y + h * 0.42, 50, palette.YELLOW)
    else:
        ui.glyph_gamepad(canvas, x + w / 2, y + h * 0.4, 56, palette.lighter(palette.BLUE, 0.5))
    canvas.centred_text(text, x + w / 2, y + h * 0.83, 20, WHITE, weight=1, outline=OUTLINE,
                        outline_width=2.5, max_width=w - 16)


def switch(kind, on, canvas):
    colour = (palette.BLUE if kind == "volume" else palette.YELLOW) if on else palette.GREY
    face = ui.button(canvas, colour, radius=16)
    x, y, w, h = face
    if kind == "volume":
        ui.glyph_speaker(canvas, x + w / 2, y + h * 0.4, 34, on)
    else:
        ui.glyph_bell(canvas, x + w / 2, y + h * 0.4, 34, on)
    canvas.centred_text("ON" if on else "OFF", x + w / 2, y + h * 0.83, 14, WHITE, weight=1, outline=OUTLINE,
                        outline_width=2)


def share_button(colour, letter, canvas):
    cx, cy, r = ui.round_button(canvas, colour)
    size = r * (1.4 if len(letter) == 1 else 0.62)
    canvas.centred_text(letter, cx, cy, size, WHITE, weight=size * 0.06)


def help_button(canvas):
    cx, cy, r = ui.round_button(canvas, palette.YELLOW)
    ui.glyph_question(canvas, cx, cy, r * 1.4)


def page_backdrop(canvas):
    """The backdrop of the menu, level, collection and help pages: a light panel with dots."""
    ui.panel(canvas, palette.lighter(palette.SKY, 0.4), palette.lighter(palette.BLUE, 0.3), radius=40)
    ctx = canvas.ctx
    for row in range(9):
        for col in range(15):
            x = 60 + col * 55 + (27 if row % 2 else 0)
            y = 50 + row * 55
            if x > canvas.width - 40 or y > canvas.height - 40:
                continue
            canvas.circle(x, y, 5)
    ctx.set_source_rgba(*palette.BLUE, 0.12)
    ctx.fill()


def menu_button(colour, icon, text, pressed, canvas):
    face = ui.button(canvas, colour, radius=34, pressed=pressed)
    x, y, w, h = face
    canvas.circle(x + w / 2, y + h * 0.38, 38)
    canvas.fill(WHITE)
    if icon == "start":
        ui.glyph_play(canvas, x + w / 2 + 5, y + h * 0.38, 44, colour)
    else:
        ui.glyph_book(canvas, x + w / 2, y + h * 0.38, 52, palette.lighter(colour, 0.75))
    canvas.centred_text(text, x + w / 2, y + h * 0.78, 36, WHITE, weight=2, outline=OUTLINE, outline_width=3,
                        max_width=w - 30)


def level_button(name, course, colour, unlocked, canvas):
    face = ui.button(canvas, colour if unlocked else palette.GREY, radius=26)
    x, y, w, h = face
    if unlocked:
        ui.star(canvas, x + 46, y + h / 2, 26, palette.YELLOW)
        caption = course
    else:
        canvas.circle(x + 46, y + h / 2, 27)
        canvas.fill(palette.DARK_GREY)
        ui.glyph_lock(canvas, x + 46, y + h / 2, 40)
        caption = "ロック中"
    canvas.text(name, x + 92, y + h * 0.52, 36, WHITE, align="left", weight=2, outline=OUTLINE,
                outline_width=3)
    canvas.text(caption, x + 94, y + h * 0.86, 19, WHITE, align="left", weight=1, outline=OUTLINE,
                outline_width=2)


def traveller(look, frame, canvas):
    """Frame 0 waves goodbye; frame 1 dashes off to the right."""
    w, h = canvas.width, canvas.height
    ground = h - 24
    height = 330
    canvas.shadow(w / 2, ground, 70, 14)
    if frame == 0:
        figures.draw_person(canvas, look.having(mood="happy"), figures.WAVE, w / 2,
                            figures.standing_hip(ground, height), height, facing=0)
        return
    ctx = canvas.ctx
    for i, y in enumerate((0.45, 0.6, 0.75)):
        ctx.move_to(12 + i * 10, ground - height * y)
        ctx.line_to(80 + i * 10, ground - height * y)
    canvas.stroke(palette.GREY, 6)
    figures.draw_person(canvas, look.having(mood="happy_closed"), figures.RUN, w / 2 + 20,
                        figures.standing_hip(ground, height) + 12, height, facing=1)


def share_picture(canvas):
    """The picture shared with the title: the title over a queue and the queue-jumper sent flying."""
    w, h = canvas.width, canvas.height
    ground = h - 50
    scenery.sky(canvas, palette.hex_colour("#7cc3ec"), palette.SKY, ground)
    scenery.pavement(canvas, ground)
    scenery.cloud(canvas, 70, 60, 36)
    scenery.cloud(canvas, 540, 50, 30)
    scenery.bus_stop(canvas, 540, ground + 6, 120)
    queue = (Look(top=palette.NAVY, extras=frozenset({"tie"}), mood="surprised"),
             Look(hair_style="long", top=palette.GREEN, skirt=True, mood="surprised"),
             Look(hair=palette.HAIR_GREY, hair_style="bald", top=palette.PURPLE, extras=frozenset({"cane"}),
                  mood="happy"))
    for i, look in enumerate(queue):
        x = 480 - i * 56
        canvas.shadow(x, ground + 8, 20, 5)
        figures.draw_person(canvas, look, figures.STAND, x, figures.standing_hip(ground + 8, 96), 96, 1)
    ctx = canvas.ctx
    ctx.save()
    ctx.translate(110, ground - 40)
    ctx.rotate(math.radians(-35))
    figures.draw_person(canvas, Look(hair_style="spiky", top=palette.RED, mood="surprised"), figures.CHEER,
                        0, 0, 96, 1)
    ctx.restore()
    ui.burst(canvas, 170, ground - 40, 30, 16, palette.YELLOW, points=10)
    ui.sticker_text(canvas, TITLE, w / 2, 78, 54, TITLE_COLOURS, spacing=-4)
    ui.ribbon(canvas, w / 2, 118, 360, 36, palette.NAVY)
    canvas.centred_text(TAGLINE, w / 2, 118, 21, WHITE, weight=1, max_width=330)
    ctx.rectangle(1.5, 1.5, w - 3, h - 3)
    canvas.stroke(OUTLINE, 3)
