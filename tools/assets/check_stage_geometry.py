#!/usr/bin/python3
"""Checks the generated stage pictures against what the stages do with them.

    /usr/bin/python3 tools/assets/check_stage_geometry.py --resources build/Resources

- Pictures drawn over characters leave them visible: the train car's windows, the battle frame's
  middle, and the focus lines around the assembled robot are see-through; the speed lines are
  only lines.
- Sizes that the stages' layouts depend on: the train car narrow enough for the stage to end, the
  toilet queue tall enough to be sent back to its end, the detective stage's panels fitting the
  narrow screen, the robot's head on the screen, the young man's sprite tall enough to hold the
  snot bubble.
- The snot bubble hung on the sleeping young man sits on his face: on his skin, and on no face of
  the passengers beside him, nor under the one drawn after him.

Stage points are the positions the stages give their sprites (origin at the bottom left of a
1136 x 640 screen); picture pixels have their origin at the top left.
"""

import argparse
import os
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from assetgen import manifest, palette  # noqa: E402

W, H = 1136, 640
TRAIN_DEPARTURE_LIMIT = 2276  # the second car stops at x -1706; it must pass -568 - iw/2

BATTLE_FRAME = ("battleLayer01.png", "battleLayer02.png")
BATTLE_FRAME_AT = (W / 2, H / 2 + 60)
MONSTERS = (("hanezako.png", W / 2 + 250, H / 2 + 100), ("zako.png", W / 2 - 230, H / 2 + 50),
            ("mame.png", W / 2 - 160, H / 2 + 20), ("mame.png", W / 2 - 80, H / 2 + 20),
            ("mao.png", W / 2 + 80, H / 2 + 130))
ROBOT = (("gattai_body.png", W / 2, 0.6 * H), ("gattai_hand.png", W / 2 + 200, 0.65 * H),
         ("gattai_kinoko.png", 0.4 * W - 50, 0.65 * H), ("gattai_head.png", 0.5 * W + 20, 0.85 * H + 10),
         ("gattai_leg_right.png", W / 2 + 50, H / 2 - 130), ("gattai_leg_left.png", W / 2 - 120, H / 2 - 100))
FOCUS_LINES = ("concentration1.png", "concentration2.png", "concentration3.png")
SPEED_LINES = ("speed1.png", "speed2.png", "speed3.png")
MOST_SPEED_LINE_COVER = 0.3
MOST_FOCUS_LINE_COVER_ON_ROBOT = 0.01
SLEEPER = "train_young_sleep.png"
SLEEPER_NEIGHBOURS = ("train_gge.png", "train_bba.png")
SNOT_BUBBLE = "hanachochin.png"
SNOT_BUBBLE_AT = (6, 270)  # its centre in the sleeper's sprite, from the sprite's bottom left
SEAT_STEP = (95, -15)  # from one seat to the next on its right, in stage points
LEAST_SNOT_BUBBLE_ON_HIS_FACE = 0.4
MOST_SNOT_BUBBLE_ON_A_NEIGHBOUR = 0.02
SKIN_TOLERANCE = 12


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--resources", required=True, help="the generated folder")
    return parser.parse_args()


class Pictures:
    def __init__(self, folder, entries):
        self.folder = folder
        self.entries = entries
        self._alpha = {}

    def size(self, name):
        return self.entries[name].dimensions

    def rgba(self, name):
        with Image.open(os.path.join(self.folder, name)) as picture:
            return picture.convert("RGBA")

    def alpha(self, name):
        if name not in self._alpha:
            with Image.open(os.path.join(self.folder, name)) as picture:
                self._alpha[name] = picture.convert("RGBA").getchannel("A")
        return self._alpha[name]

    def cover(self, name, box):
        """The share of the box's pixels that are not fully transparent; box is (left, top,
        right, bottom) in the picture's pixels, clipped to the picture."""
        w, h = self.size(name)
        left, top, right, bottom = (max(0, round(box[0])), max(0, round(box[1])),
                                    min(w, round(box[2])), min(h, round(box[3])))
        if right <= left or bottom <= top:
            return 0.0
        region = self.alpha(name).crop((left, top, right, bottom))
        covered = sum(count for value, count in enumerate(region.histogram()) if value > 0)
        return covered / ((right - left) * (bottom - top))


def box_in(pictures, over, over_at, name, at, shrink=1.0):
    """The box of sprite name centred at the stage point at, in the pixels of picture over, which
    is centred at the stage point over_at; shrink scales the box about its centre."""
    ow, oh = pictures.size(over)
    w, h = pictures.size(name)
    x = at[0] - (over_at[0] - ow / 2)
    y = (over_at[1] + oh / 2) - at[1]
    return (x - w * shrink / 2, y - h * shrink / 2, x + w * shrink / 2, y + h * shrink / 2)


def see_through_problems(pictures):
    problems = []
    car_w, car_h = pictures.size("train_body.png")
    pw, ph = pictures.size("passenger.png")
    for x in (100, car_w / 2, car_w - 100):
        window = (x - pw / 4, car_h / 2 - ph / 5, x + pw / 4, car_h / 2 + ph / 5)
        if pictures.cover("train_body.png", window) > 0:
            problems.append(f"train_body.png: the window at x {x:g} hides its passenger")
    for frame in BATTLE_FRAME:
        for name, x, y in MONSTERS:
            if pictures.cover(frame, box_in(pictures, frame, BATTLE_FRAME_AT, name, (x, y))) > 0:
                problems.append(f"{frame}: covers {name} at ({x:g}, {y:g})")
    for frame in FOCUS_LINES:
        for name, x, y in ROBOT:
            cover = pictures.cover(frame, box_in(pictures, frame, (W / 2, H / 2), name, (x, y)))
            if cover > MOST_FOCUS_LINE_COVER_ON_ROBOT:
                problems.append(f"{frame}: covers {cover:.0%} of {name}")
    for frame in SPEED_LINES:
        w, h = pictures.size(frame)
        cover = pictures.cover(frame, (0, 0, w, h))
        if cover > MOST_SPEED_LINE_COVER:
            problems.append(f"{frame}: covers {cover:.0%} of the screen, at most {MOST_SPEED_LINE_COVER:.0%}")
    return problems


def size_problems(pictures):
    problems = []
    car_w, _ = pictures.size("train_body.png")
    if car_w >= TRAIN_DEPARTURE_LIMIT:
        problems.append(f"train_body.png: {car_w} wide, the train stage never ends from "
                        f"{TRAIN_DEPARTURE_LIMIT}")
    for name in ("girl_a.png", "girl_b.png"):
        w, h = pictures.size(name)
        # Hopping up the queue's slope, her box first reaches the screen's middle column with its
        # centre 62.5 - w/8 above the screen's centre.
        if h / 2 + w / 8 < 62.5:
            problems.append(f"{name}: {w}x{h} never contains the screen's centre, the queue walks off")
    for n in range(1, 7):
        name = f"suspectedPerson{n}.png"
        w, h = pictures.size(name)
        if not 596 <= w <= 628 or h > 530:
            problems.append(f"{name}: {w}x{h}; the half-size panels need 596 to 628 wide and at most "
                            "530 high to fit the 960-wide screen in two rows")
    _, head_h = pictures.size("gattai_head.png")
    if 0.85 * H + 10 + head_h / 2 > H:
        problems.append(f"gattai_head.png: {head_h} high reaches above the screen")
    for name in ("train_young.png", "train_young_sleep.png"):
        if pictures.size(name)[1] < 270:
            problems.append(f"{name}: lower than the snot bubble hung on it at y 270")
    return problems


def is_skin(pixel):
    return pixel[3] > 0 and any(all(abs(pixel[i] - round(skin[i] * 255)) <= SKIN_TOLERANCE for i in range(3))
                                for skin in palette.SKINS)


def pixel_at(picture, x, y):
    """The picture's RGBA pixel, transparent outside it."""
    inside = 0 <= x < picture.width and 0 <= y < picture.height
    return picture.getpixel((x, y)) if inside else (0, 0, 0, 0)


def hung_bubble_points(pictures):
    """The sleeper's pixels under the snot bubble's shown ones, the bubble hung at SNOT_BUBBLE_AT."""
    bubble = pictures.rgba(SNOT_BUBBLE)
    left = round(SNOT_BUBBLE_AT[0] - bubble.width / 2)
    top = round(pictures.size(SLEEPER)[1] - SNOT_BUBBLE_AT[1] - bubble.height / 2)
    return [(left + x, top + y) for x in range(bubble.width) for y in range(bubble.height)
            if bubble.getpixel((x, y))[3] > 0]


def snot_bubble_problems(pictures):
    """Where the bubble falls with each kind of passenger on the seats beside the sleeper: the one
    on his left is drawn before him and shows where he does not; the one on his right is drawn
    after him, over the bubble."""
    points = hung_bubble_points(pictures)
    sleeper = pictures.rgba(SLEEPER)
    dx, dy = SEAT_STEP[0], -SEAT_STEP[1]
    problems = []
    on_face = sum(is_skin(pixel_at(sleeper, x, y)) for x, y in points) / len(points)
    if on_face < LEAST_SNOT_BUBBLE_ON_HIS_FACE:
        problems.append(f"{SNOT_BUBBLE}: {on_face:.0%} of it on {SLEEPER}'s face, at least "
                        f"{LEAST_SNOT_BUBBLE_ON_HIS_FACE:.0%}")
    for name in SLEEPER_NEIGHBOURS:
        neighbour = pictures.rgba(name)
        on_left_face = sum(pixel_at(sleeper, x, y)[3] == 0 and is_skin(pixel_at(neighbour, x + dx, y + dy))
                           for x, y in points) / len(points)
        under_right = sum(pixel_at(neighbour, x - dx, y - dy)[3] > 0 for x, y in points) / len(points)
        if on_left_face > MOST_SNOT_BUBBLE_ON_A_NEIGHBOUR:
            problems.append(f"{SNOT_BUBBLE}: {on_left_face:.0%} of it on the face of {name} on the seat "
                            "to the sleeper's left")
        if under_right > MOST_SNOT_BUBBLE_ON_A_NEIGHBOUR:
            problems.append(f"{SNOT_BUBBLE}: {under_right:.0%} of it under {name} on the seat to the "
                            "sleeper's right")
    return problems


def main():
    args = parse_arguments()
    pictures = Pictures(args.resources, manifest.load())
    problems = size_problems(pictures) + see_through_problems(pictures) + snot_bubble_problems(pictures)
    for problem in problems:
        print(f"error: {problem}")
    print(f"checked the stage pictures in {args.resources}: {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
