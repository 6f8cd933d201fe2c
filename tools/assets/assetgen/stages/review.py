"""App-review stage: four reviews slide into a phone's review page, and one of them is abuse.

The stage stacks the four reviews in the large phone from 1260 points above its bottom edge, and
puts the phone's centre at y 178: only a very tall phone shows them on the screen. The phone is
1620 tall, so the screen shows its rows 732 to 1272 above its bottom edge: a page heading, the four
reviews (each 110 tall), and a little of the page below.
"""

import functools

from .. import figures, palette, scenery, stage_kit, ui
from ..figures import Look, Pose
from ..palette import OUTLINE, WHITE

TITLE = "アプリのレビュー"
COLOUR = palette.BLUE
BODY = palette.hex_colour("#30343f")
PAGE = palette.hex_colour("#f4f6f8")
STAR = palette.hex_colour("#f5b700")

# Reviews by comment number: (name, avatar colour, stars, lines).
REVIEWS = {
    1: ("ゆうき", palette.GREEN, 5, ("毎日あそんでます！", "ランクSめざしてがんばる！")),
    2: ("名無し", palette.GREY, 1, ("つまらん。作ったヤツ才能ゼロ！", "二度とアプリ作るな！！")),
    3: ("ミカ", palette.PURPLE, 4, ("ちょっとむずかしいけど", "楽しいです♪")),
    4: ("たろう", palette.YELLOW, 3, ("もっとステージが", "ふえるといいな。")),
}

READING = Pose(arm_back=(-8, -4), arm_front=(15, 125))

# Large phone geometry, in its own pixels with y down.
FRAME = 20
# The first row of the large phone that the screen shows.
SHOWN_TOP = 1620 - 1272


def images():
    made = {
        "smallSp.png": small_phone,
        "largeSp.png": large_phone,
        "kStageReview.png": card,
        "thum_1230.png": thumbnail,
        "thum_detail_1230.png": detail,
    }
    for number in REVIEWS:
        made[f"comment{number}.png"] = functools.partial(comment, number)
    return made


def _phone_body(canvas, x, y, w, h, radius, frame):
    canvas.rounded_rect(x, y, w, h, radius)
    canvas.fill(BODY)
    canvas.rounded_rect(x + frame, y + frame * 2.5, w - 2 * frame, h - frame * 5, radius * 0.3)
    canvas.fill(PAGE, width=2)
    canvas.rounded_rect(x + w / 2 - frame * 1.2, y + frame, frame * 2.4, frame * 0.5, frame * 0.25)
    canvas.fill(palette.DARK_GREY, outline=None)
    canvas.circle(x + w / 2, y + h - frame * 1.25, frame * 0.8)
    canvas.fill(palette.DARK_GREY, width=2)


def small_phone(canvas):
    """The phone in the player's hand, open on the app's store page."""
    w, h = canvas.width, canvas.height
    canvas.ellipse(w / 2 + 20, h - 30, 70, 60)
    canvas.fill(palette.SKIN_LIGHT)
    _phone_body(canvas, 14, 4, w - 28, h - 40, 26, 12)
    left, top = 26, 34
    inner_w = w - 52
    canvas.rounded_rect(left + 8, top + 8, 48, 48, 12)
    canvas.fill(palette.RED)
    canvas.centred_text("ぼ", left + 32, top + 32, 26, WHITE, weight=1)
    canvas.text("ぼるぴん", left + 64, top + 26, 15, OUTLINE, align="left", max_width=inner_w - 70)
    _stars(canvas, left + 69, top + 46, 4, 5)
    for i in range(3):
        y = top + 70 + i * 44
        canvas.rounded_rect(left + 6, y, inner_w - 12, 36, 6)
        canvas.fill(WHITE, width=2)
        canvas.circle(left + 22, y + 18, 9)
        canvas.fill(palette.CLOTHES[i], width=1.5)
        for line in range(2):
            canvas.ctx.move_to(left + 40, y + 12 + line * 12)
            canvas.ctx.line_to(left + inner_w - 24 - line * 30, y + 12 + line * 12)
        canvas.stroke(palette.GREY, 3)
    canvas.ellipse(w / 2 + 58, h - 78, 18, 40)
    canvas.fill(palette.SKIN_LIGHT)


def large_phone(canvas):
    w, h = canvas.width, canvas.height
    _phone_body(canvas, 2, 2, w - 4, h - 4, 70, FRAME)
    left, right = FRAME + 2, w - FRAME - 2
    top = 2 + FRAME * 2.5
    canvas.ctx.rectangle(left, top, right - left, 120)
    canvas.fill(palette.NAVY, outline=None)
    canvas.centred_text("ストア", w / 2, top + 60, 40, WHITE, weight=1)
    canvas.rounded_rect(left + 30, top + 150, 130, 130, 30)
    canvas.fill(palette.RED)
    canvas.centred_text("ぼ", left + 95, top + 215, 70, WHITE, weight=2)
    canvas.text("ぼるぴん", left + 180, top + 200, 40, OUTLINE, align="left", weight=1)
    _stars(canvas, left + 196, top + 250, 4, 16)
    heading = SHOWN_TOP + 6
    canvas.ctx.rectangle(left, heading, right - left, 52)
    canvas.fill(palette.lighter(COLOUR, 0.6), outline=None)
    canvas.text("みんなのレビュー", left + 24, heading + 36, 30, OUTLINE, align="left", weight=1)
    canvas.text("★4.2", right - 24, heading + 36, 28, palette.darker(STAR, 0.2), align="right", weight=1)


def _stars(canvas, x, y, count, size):
    for i in range(5):
        ui.star(canvas, x + i * size * 2.3, y, size, STAR if i < count else palette.lighter(palette.GREY, 0.5),
                width=1.5)


def comment(number, canvas):
    name, avatar, stars, lines = REVIEWS[number]
    w, h = canvas.width, canvas.height
    canvas.rounded_rect(3, 3, w - 6, h - 6, 16)
    canvas.fill(WHITE)
    canvas.circle(48, h / 2, 30)
    canvas.fill(avatar)
    canvas.circle(48, h / 2 - 8, 11)
    canvas.fill(WHITE, outline=None)
    canvas.ellipse(48, h / 2 + 16, 18, 11)
    canvas.fill(WHITE, outline=None)
    canvas.text(name, 94, 32, 20, palette.DARK_GREY, align="left")
    _stars(canvas, 94 + canvas.text_size(name, 20)[0] + 22, 25, stars, 10)
    for i, line in enumerate(lines):
        canvas.text(line, 94, 64 + i * 28, 23, OUTLINE, align="left", max_width=w - 110)


def pictogram(canvas, cx, cy, size):
    s = size
    canvas.rounded_rect(cx - s * 0.28, cy - s * 0.48, s * 0.56, s * 0.96, s * 0.1)
    canvas.fill(BODY)
    canvas.rounded_rect(cx - s * 0.22, cy - s * 0.38, s * 0.44, s * 0.72, s * 0.04)
    canvas.fill(PAGE, outline=None)
    for i in range(3):
        ui.star(canvas, cx - s * 0.12 + i * s * 0.12, cy - s * 0.2, s * 0.06, STAR, width=1.5)
    for i in range(3):
        canvas.ctx.move_to(cx - s * 0.15, cy - s * 0.02 + i * s * 0.12)
        canvas.ctx.line_to(cx + s * 0.15, cy - s * 0.02 + i * s * 0.12)
    canvas.stroke(palette.GREY, 3)


card = functools.partial(stage_kit.title_card, title=TITLE, colour=COLOUR, pictogram=pictogram)


def mock():
    """The review page full, and its reader dismayed by the abusive review."""
    w, h = stage_kit.SCREEN_W, stage_kit.SCREEN_H
    m = stage_kit.StageMock()
    phone_w, phone_h = stage_kit.size_of("largeSp.png")
    phone_x, phone_y = w / 2 + 170, h / 2 - 142
    m.place("largeSp.png", phone_x, phone_y)
    _, comment_h = stage_kit.size_of("comment1.png")
    bottom = phone_y - phone_h / 2
    for slot, number in enumerate((3, 2, 1, 4)):
        m.place(f"comment{number}.png", phone_x, bottom + h - 30 - (slot + 1) * comment_h + 650)
    reader = Look(hair=palette.HAIR_BROWN, hair_style="long", top=palette.GREEN, bottom=palette.NAVY, skirt=True,
                  mood="worried", extras=frozenset({"phone"}))
    canvas = m.canvas
    canvas.shadow(300, 520, 50, 9)
    figures.draw_person(canvas, reader, READING, 300, figures.standing_hip(520, 300), 300, 1)
    scenery.sweat(canvas, 262, 236, 14)
    return m


THUMB_VIEW = (700, 400, 640)
DETAIL_VIEW = (610, 378, 900)


def thumbnail(canvas):
    stage_kit.thumbnail(canvas, mock(), THUMB_VIEW, TITLE, COLOUR)


def detail(canvas):
    stage_kit.detail(canvas, mock(), DETAIL_VIEW, "レビュー", "悪口を書きこまない！", COLOUR)
