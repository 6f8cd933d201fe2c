"""What every screen carries: the logo, the home button, the banners, the hit mark and the ranks."""

import functools
import math

from . import palette, ui
from .palette import OUTLINE, WHITE

LOGO_COLOURS = (palette.RED, palette.YELLOW, palette.BLUE, palette.GREEN, palette.PURPLE)

# Letter, colour and the two short words of each rank; e has one picture.
RANKS = {
    "s": (palette.GOLD, ("神反応！", "すばらしい！")),
    "a": (palette.RED, ("はやい！", "おみごと！")),
    "b": (palette.BLUE, ("いいね！", "なかなか！")),
    "c": (palette.GREEN, ("まあまあ", "もう少し！")),
    "d": (palette.GREY, ("おそい…", "ざんねん…")),
    "e": (palette.PURPLE, ("フライング！",)),
}

BANNERS = {
    "common_banner_0.png": (palette.RED, "gift", "無料アプリで遊ぼう！", "タップしてチェック"),
    "common_banner_1.png": (palette.GREEN, "star", "おすすめアプリ", "毎日更新中！"),
    "common_banner_2.png": (palette.PURPLE, "gamepad", "人気のゲームをさがそう", "無料でダウンロード"),
    "common_banner_play.png": (palette.BLUE, "gamepad", "ほかのゲームもあそんでね！", "シリーズ作品はこちら"),
}


def images():
    made = {
        "vorpin.png": logo,
        "homeBtn.png": home_button,
        "attack.png": hit_mark,
    }
    for name, design in BANNERS.items():
        made[name] = functools.partial(banner, *design)
    for letter, (colour, words) in RANKS.items():
        if letter == "e":
            made["e.png"] = functools.partial(rank_picture, "E", colour, words[0], 1)
            continue
        for variant, word in enumerate(words, start=1):
            made[f"{letter}{variant}.png"] = functools.partial(rank_picture, letter.upper(), colour, word,
                                                                variant)
    return made


def logo(canvas):
    """The shout "ぼるぴん！" in fat sticker type, its glyphs kept high above the rank picture."""
    w = canvas.width
    for x, y, r in ((30, 30, 12), (w - 28, 26, 10), (w - 50, 92, 7)):
        ui.star(canvas, x, y, r, palette.YELLOW, width=2)
    ui.sticker_text(canvas, "ぼるぴん！", w / 2, 88, 78, LOGO_COLOURS, spacing=-4)


def home_button(canvas):
    cx, cy, r = ui.round_button(canvas, palette.YELLOW)
    ui.glyph_house(canvas, cx, cy, r * 1.1)


def banner(colour, icon, headline, subline, canvas):
    w, h = canvas.width, canvas.height
    canvas.vertical_gradient(0, 0, w, h, palette.lighter(colour, 0.15), palette.darker(colour, 0.15))
    ctx = canvas.ctx
    for i in range(-2, 14):
        x = i * 60
        canvas.polygon([(x, 0), (x + 30, 0), (x - 20, h), (x - 50, h)])
        ctx.set_source_rgba(1, 1, 1, 0.08)
        ctx.fill()
    canvas.circle(60, h / 2, 36)
    canvas.fill(WHITE)
    if icon == "gift":
        ui.glyph_gift(canvas, 60, h / 2 + 2, 48, palette.YELLOW)
    elif icon == "star":
        ui.star(canvas, 60, h / 2 + 2, 28, palette.YELLOW)
    else:
        ui.glyph_gamepad(canvas, 60, h / 2, 52, palette.lighter(colour, 0.6))
    canvas.text(headline, 120, 50, 34, WHITE, align="left", outline=OUTLINE, outline_width=3, weight=1.5,
                max_width=380)
    canvas.text(subline, 122, 84, 20, palette.lighter(colour, 0.85), align="left", max_width=380)
    canvas.rounded_rect(w - 118, 26, 100, 48, 24)
    canvas.fill(palette.YELLOW)
    canvas.centred_text("GO!", w - 68, 50, 26, OUTLINE, weight=1.5)
    canvas.ctx.rectangle(1.5, 1.5, w - 3, h - 3)
    canvas.stroke(OUTLINE, 3)


def hit_mark(canvas):
    c = canvas.width / 2
    ui.burst(canvas, c, c, c - 4, c * 0.55, palette.YELLOW, points=11, rotation=0.2)
    ui.burst(canvas, c, c, c * 0.6, c * 0.33, palette.RED, points=9, width=2.5, rotation=0.5)
    canvas.circle(c, c, c * 0.16)
    canvas.fill(WHITE, outline=None)


def rank_picture(letter, colour, word, variant, canvas):
    """A round badge with the rank's letter over a ribbon with its word.

    The logo is shown above the picture at the same time, so nothing here rises higher than 62
    points over the picture's centre.
    """
    w = canvas.width
    cx, cy, r = w / 2, 142, 66
    if variant == 1:
        ui.burst(canvas, cx, cy, r * 1.22, r * 1.02, palette.lighter(colour, 0.55), points=20, width=2.5)
    else:
        for i in range(8):
            a = -math.pi / 2 + i * math.pi / 4
            ui.star(canvas, cx + math.cos(a) * r * 1.12, cy + math.sin(a) * r * 1.12, 12,
                    palette.lighter(colour, 0.3) if i % 2 else palette.YELLOW, width=2.5)
    canvas.circle(cx, cy, r)
    canvas.fill(colour, width=4)
    canvas.circle(cx, cy, r * 0.8)
    canvas.stroke(palette.lighter(colour, 0.55), 5)
    canvas.centred_text(letter, cx, cy, 96, WHITE, weight=5, outline=OUTLINE, outline_width=4)
    ribbon = palette.RED if colour == palette.GOLD else palette.darker(colour, 0.1)
    ui.ribbon(canvas, cx, 246, 290, 58, ribbon)
    canvas.centred_text(word, cx, 246, 38, WHITE, weight=2, outline=OUTLINE, outline_width=3, max_width=260)
