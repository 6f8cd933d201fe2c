"""People: a round head, a rounded body and thick rounded limbs, posed by joint angles.

A figure is placed by its hip point and sized by its standing height H. Angles are in degrees on
the screen for a figure facing right: 0 points down, 90 forward (right), -90 backward, 180 up.
A figure facing left is drawn mirrored; a figure facing the viewer (facing 0) spreads its limbs
to both sides.
"""

import math
from dataclasses import dataclass, replace

from . import palette

HEAD_RADIUS = 0.115
TORSO_TOP = 0.37  # above the hip
TORSO_WIDTH = 0.30
UPPER_ARM = 0.16
FOREARM = 0.15
ARM_WIDTH = 0.07
THIGH = 0.2
SHIN = 0.19
LEG_WIDTH = 0.085
STANDING_HIP = 0.42  # above the ground


@dataclass(frozen=True)
class Look:
    skin: tuple = palette.SKIN_LIGHT
    hair: tuple = palette.HAIR_BLACK
    hair_style: str = "short"
    top: tuple = palette.BLUE
    bottom: tuple = palette.NAVY
    skirt: bool = False
    shoes: tuple = palette.OUTLINE
    extras: frozenset = frozenset()
    mood: str = "neutral"

    def having(self, *extras, **changes):
        return replace(self, extras=self.extras | frozenset(extras), **changes)


@dataclass(frozen=True)
class Pose:
    """Upper and lower segment angles of each limb; 'back' limbs are drawn behind the body."""

    arm_back: tuple = (-8, -4)
    arm_front: tuple = (8, 4)
    leg_back: tuple = (-4, -4)
    leg_front: tuple = (4, 4)
    lean: float = 0.0


STAND = Pose()
WALK = Pose(arm_back=(28, 40), arm_front=(-28, -10), leg_back=(-24, -40), leg_front=(24, 8))
RUN = Pose(arm_back=(-50, 30), arm_front=(60, 140), leg_back=(-45, -100), leg_front=(55, 0), lean=14)
WAVE = Pose(arm_back=(-10, -6), arm_front=(150, 175))
CHEER = Pose(arm_back=(-150, -170), arm_front=(150, 170))
SIT = Pose(arm_back=(30, 70), arm_front=(35, 80), leg_back=(85, 5), leg_front=(90, 0))
THROW = Pose(arm_back=(-40, -20), arm_front=(135, 110), leg_back=(-20, -20), leg_front=(25, 10), lean=-8)
PHONE = Pose(arm_back=(-8, -4), arm_front=(40, 170))


def standing_hip(ground_y, height):
    return ground_y - STANDING_HIP * height


def draw_person(canvas, look, pose, hip_x, hip_y, height, facing=1):
    """Draws a whole figure; facing is 1 (right), -1 (left) or 0 (the viewer)."""
    ctx = canvas.ctx
    ctx.save()
    ctx.translate(hip_x, hip_y)
    if facing < 0:
        ctx.scale(-1, 1)
    figure = _Figure(canvas, look, pose, height, facing != 0)
    figure.draw()
    ctx.restore()


class _Figure:
    def __init__(self, canvas, look, pose, height, side_view):
        self.canvas = canvas
        self.look = look
        self.pose = pose
        self.h = height
        self.side = side_view
        self.outline = max(2.0, min(3.0, height / 60))

    def draw(self):
        look, pose = self.look, self.pose
        if "cane" in look.extras:
            self._cane()
        self._leg(pose.leg_back, -1, behind=True)
        self._arm(pose.arm_back, -1, behind=True)
        self._leg(pose.leg_front, 1, behind=False)
        ctx = self.canvas.ctx
        ctx.save()
        ctx.rotate(math.radians(pose.lean))
        if "backpack" in look.extras:
            self._backpack()
        self._torso()
        self._head()
        ctx.restore()
        self._arm(pose.arm_front, 1, behind=False)

    # Joints ----------------------------------------------------------------

    def _lean_point(self, x, y):
        angle = math.radians(self.pose.lean)
        return (x * math.cos(angle) - y * math.sin(angle), x * math.sin(angle) + y * math.cos(angle))

    def _shoulder(self, side):
        spread = 0.02 if self.side else 0.13
        return self._lean_point(side * spread * self.h, -(TORSO_TOP - 0.06) * self.h)

    def _hip(self, side):
        spread = 0.015 if self.side else 0.07
        return (side * spread * self.h, -0.02 * self.h)

    def _limb_points(self, start, angles, lengths, side):
        x, y = start
        points = [(x, y)]
        for angle, length in zip(angles, lengths):
            if not self.side:
                angle = side * abs(angle) if abs(angle) < 180 else angle
            a = math.radians(angle)
            x += math.sin(a) * length * self.h
            y += math.cos(a) * length * self.h
            points.append((x, y))
        return points

    # Parts -----------------------------------------------------------------

    def _shade(self, colour, behind):
        return palette.darker(colour, 0.15) if behind and self.side else colour

    def _leg(self, angles, side, behind):
        look = self.look
        points = self._limb_points(self._hip(side), angles, (THIGH, SHIN), side)
        colour = look.skin if look.skirt else look.bottom
        self.canvas.line(points, self._shade(colour, behind), LEG_WIDTH * self.h,
                         outline_width=self.outline)
        foot_x, foot_y = points[-1]
        forward = 1 if self.side else side * 0.6
        self.canvas.ellipse(foot_x + forward * 0.03 * self.h, foot_y + 0.01 * self.h,
                            0.055 * self.h, 0.03 * self.h)
        self.canvas.fill(self._shade(look.shoes, behind), width=self.outline)

    def _arm(self, angles, side, behind):
        look = self.look
        points = self._limb_points(self._shoulder(side), angles, (UPPER_ARM, FOREARM), side)
        self.canvas.line(points, self._shade(look.top, behind), ARM_WIDTH * self.h,
                         outline_width=self.outline)
        hand_x, hand_y = points[-1]
        self.canvas.circle(hand_x, hand_y, 0.035 * self.h)
        self.canvas.fill(self._shade(look.skin, behind), width=self.outline)
        if not behind:
            self._held_item(hand_x, hand_y)

    def _held_item(self, x, y):
        extras = self.look.extras
        h = self.h
        canvas = self.canvas
        if "phone" in extras:
            canvas.ctx.save()
            canvas.ctx.translate(x, y)
            canvas.circle(0, 0, 0.11 * h)
            canvas.ctx.set_source_rgba(*palette.PHONE_GLOW, 0.55)
            canvas.ctx.fill()
            canvas.rounded_rect(-0.03 * h, -0.055 * h, 0.06 * h, 0.1 * h, 0.012 * h)
            canvas.fill(palette.NAVY, width=self.outline)
            canvas.rounded_rect(-0.02 * h, -0.045 * h, 0.04 * h, 0.07 * h, 0.006 * h)
            canvas.fill(palette.PHONE_GLOW, outline=None)
            canvas.ctx.restore()
        if "briefcase" in extras:
            canvas.rounded_rect(x - 0.09 * h, y, 0.18 * h, 0.13 * h, 0.02 * h)
            canvas.fill(palette.HAIR_BROWN, width=self.outline)
        if "shopping_bag" in extras:
            canvas.rounded_rect(x - 0.07 * h, y + 0.02 * h, 0.14 * h, 0.15 * h, 0.02 * h)
            canvas.fill(palette.WHITE, width=self.outline)
            canvas.rounded_rect(x - 0.05 * h, y + 0.1 * h, 0.1 * h, 0.03 * h, 0.01 * h)
            canvas.fill(palette.GREEN, outline=None)
        if "flag" in extras:
            canvas.line([(x, y + 0.05 * h), (x, y - 0.3 * h)], palette.HAIR_BROWN, 0.02 * h,
                        outline_width=self.outline / 2)
            canvas.polygon([(x, y - 0.3 * h), (x + 0.16 * h, y - 0.25 * h), (x, y - 0.2 * h)])
            canvas.fill(palette.RED, width=self.outline)

    def _cane(self):
        h = self.h
        x = 0.2 * h
        self.canvas.line([(x, 0.42 * h), (x, -0.02 * h), (x - 0.05 * h, -0.05 * h)],
                         palette.HAIR_BROWN, 0.025 * h, outline_width=self.outline / 1.5)

    def _backpack(self):
        h = self.h
        top = -TORSO_TOP * h
        x = -0.24 * h if self.side else -0.17 * h
        width = 0.14 * h if self.side else 0.34 * h
        self.canvas.rounded_rect(x, top + 0.05 * h, width, 0.28 * h, 0.04 * h)
        self.canvas.fill(palette.darker(palette.RED, 0.1) if "schoolbag" in self.look.extras
                         else palette.YELLOW, width=self.outline)

    def _torso(self):
        look = self.look
        h = self.h
        canvas = self.canvas
        width = (0.22 if self.side else TORSO_WIDTH) * h
        top = -TORSO_TOP * h
        if look.skirt:
            skirt_top = -0.14 * h
            flare = 0.06 * h
            canvas.polygon([(-width / 2, skirt_top), (width / 2, skirt_top),
                            (width / 2 + flare, 0.1 * h), (-width / 2 - flare, 0.1 * h)])
            canvas.fill(look.bottom, width=self.outline)
            canvas.rounded_rect(-width / 2, top, width, skirt_top - top + 0.03 * h, 0.07 * h)
        else:
            canvas.rounded_rect(-width / 2, top, width, 0.39 * h, 0.07 * h)
        canvas.fill(look.top, width=self.outline)
        if "tie" in look.extras:
            canvas.polygon([(-0.02 * h, top + 0.01 * h), (0.02 * h, top + 0.01 * h),
                            (0.03 * h, top + 0.16 * h), (0, top + 0.2 * h),
                            (-0.03 * h, top + 0.16 * h)])
            canvas.fill(palette.RED, width=self.outline * 0.7)
        if "apron" in look.extras:
            canvas.rounded_rect(-width / 2 + 0.03 * h, top + 0.09 * h, width - 0.06 * h, 0.32 * h,
                                0.04 * h)
            canvas.fill(palette.WHITE, width=self.outline * 0.8)

    def _head(self):
        h = self.h
        r = HEAD_RADIUS * h
        neck_y = -TORSO_TOP * h
        ctx = self.canvas.ctx
        ctx.save()
        ctx.translate(0, neck_y)
        ctx.translate(0, -r * 0.92)
        self._hair_behind(r)
        self.canvas.circle(0, 0, r)
        self.canvas.fill(self.look.skin, width=self.outline)
        self._face(r)
        self._hair_front(r)
        ctx.restore()

    def _hair_behind(self, r):
        look = self.look
        canvas = self.canvas
        if look.hair_style == "long":
            canvas.rounded_rect(-r * 1.08, -r * 0.6, r * 2.16, r * 2.0, r * 0.6)
            canvas.fill(look.hair, width=self.outline)
        elif look.hair_style == "ponytail":
            canvas.ellipse(-r * 1.05, r * 0.1, r * 0.35, r * 0.7)
            canvas.fill(look.hair, width=self.outline)
        elif look.hair_style == "bun":
            canvas.circle(-r * 0.5 if self.side else 0, -r * 1.05, r * 0.45)
            canvas.fill(look.hair, width=self.outline)

    def _hair_front(self, r):
        look = self.look
        canvas = self.canvas
        ctx = canvas.ctx
        style = look.hair_style
        if style == "bald":
            for side in (-1, 1):
                canvas.ellipse(side * r * 0.85, r * 0.05, r * 0.22, r * 0.35)
                canvas.fill(look.hair, width=self.outline * 0.8)
            return
        if style == "cap":
            ctx.new_path()
            ctx.arc(0, -r * 0.1, r * 1.02, math.pi, 2 * math.pi)
            ctx.close_path()
            canvas.fill(look.hair, width=self.outline)
            brim_x = 0.0 if self.side else -r * 0.8
            canvas.rounded_rect(brim_x, -r * 0.22, r * 1.6, r * 0.2, r * 0.08)
            canvas.fill(palette.darker(look.hair, 0.2), width=self.outline)
            return
        ctx.new_path()
        if style == "spiky":
            points = []
            for i in range(9):
                a = math.pi + i * math.pi / 8
                reach = r * (1.35 if i % 2 else 1.0)
                points.append((math.cos(a) * reach, math.sin(a) * reach - r * 0.05))
            points.append((r * 0.9, -r * 0.1))
            canvas.polygon(points)
        elif self.side:
            ctx.arc(0, 0, r * 1.04, math.pi * 0.7, math.pi * 2.0)
            ctx.curve_to(r * 0.9, -r * 0.35, r * 0.4, -r * 0.45, r * 0.05, -r * 0.3)
            ctx.curve_to(-r * 0.2, -r * 0.05, -r * 0.5, r * 0.1, -r * 0.6, r * 0.55)
            ctx.close_path()
        else:
            ctx.arc(0, 0, r * 1.04, math.pi, math.pi * 2.0)
            ctx.line_to(r * 1.04, r * 0.1)
            ctx.curve_to(r * 0.8, -r * 0.3, r * 0.3, -r * 0.35, 0, -r * 0.15)
            ctx.curve_to(-r * 0.3, -r * 0.4, -r * 0.8, -r * 0.3, -r * 1.04, r * 0.1)
            ctx.close_path()
        canvas.fill(look.hair, width=self.outline)

    def _face(self, r):
        look = self.look
        canvas = self.canvas
        ctx = canvas.ctx
        shift = r * 0.3 if self.side else 0.0
        eye_y = r * 0.05
        spread = r * 0.36
        mood = look.mood
        eyes = [(shift - spread, eye_y), (shift + spread, eye_y)]
        if "glasses" in look.extras:
            for x, y in eyes:
                canvas.circle(x, y, r * 0.24)
                canvas.stroke(palette.OUTLINE, max(1.5, r * 0.07))
            ctx.move_to(eyes[0][0] + r * 0.24, eye_y)
            ctx.line_to(eyes[1][0] - r * 0.24, eye_y)
            canvas.stroke(palette.OUTLINE, max(1.5, r * 0.07))
        line_width = max(1.5, r * 0.09)
        for x, y in eyes:
            if mood == "happy_closed":
                ctx.move_to(x - r * 0.14, y)
                ctx.curve_to(x - r * 0.05, y + r * 0.1, x + r * 0.05, y + r * 0.1, x + r * 0.14, y)
                canvas.stroke(palette.OUTLINE, line_width)
            elif mood == "surprised":
                canvas.circle(x, y, r * 0.13)
                canvas.fill(palette.WHITE, width=line_width * 0.8)
                canvas.circle(x, y, r * 0.06)
                canvas.fill(palette.OUTLINE, outline=None)
            else:
                canvas.circle(x, y, r * 0.09)
                canvas.fill(palette.OUTLINE, outline=None)
        if mood in ("angry", "smug", "worried"):
            tilt = {"angry": 1, "smug": -0.5, "worried": -1}[mood]
            for side, (x, y) in zip((-1, 1), eyes):
                ctx.move_to(x - r * 0.17, y - r * 0.3 - side * tilt * r * 0.08)
                ctx.line_to(x + r * 0.17, y - r * 0.3 + side * tilt * r * 0.08)
                canvas.stroke(palette.OUTLINE, line_width)
        if "mustache" in look.extras:
            canvas.ellipse(shift, r * 0.42, r * 0.32, r * 0.1)
            canvas.fill(look.hair if look.hair != palette.HAIR_GREY else palette.GREY, outline=None)
        self._mouth(shift, r, line_width)
        if mood in ("happy", "happy_closed"):
            ctx.save()
            for x in (shift - r * 0.62, shift + r * 0.62):
                canvas.ellipse(x, r * 0.35, r * 0.16, r * 0.09)
                ctx.set_source_rgba(*palette.RED, 0.35)
                ctx.fill()
            ctx.restore()

    def _mouth(self, x, r, width):
        canvas = self.canvas
        ctx = canvas.ctx
        y = r * 0.5
        mood = self.look.mood
        if mood in ("happy", "happy_closed"):
            ctx.move_to(x - r * 0.28, y - r * 0.06)
            ctx.curve_to(x - r * 0.15, y + r * 0.22, x + r * 0.15, y + r * 0.22, x + r * 0.28, y - r * 0.06)
            ctx.close_path()
            canvas.fill(palette.mix(palette.RED, palette.WHITE, 0.2), width=width)
        elif mood in ("sad", "worried"):
            ctx.move_to(x - r * 0.2, y + r * 0.08)
            ctx.curve_to(x - r * 0.1, y - r * 0.06, x + r * 0.1, y - r * 0.06, x + r * 0.2, y + r * 0.08)
            canvas.stroke(palette.OUTLINE, width)
        elif mood == "surprised":
            canvas.ellipse(x, y + r * 0.03, r * 0.1, r * 0.14)
            canvas.fill(palette.darker(palette.RED, 0.3), width=width * 0.8)
        elif mood == "angry":
            ctx.move_to(x - r * 0.22, y + r * 0.05)
            ctx.line_to(x - r * 0.07, y - r * 0.03)
            ctx.line_to(x + r * 0.07, y + r * 0.05)
            ctx.line_to(x + r * 0.22, y - r * 0.03)
            canvas.stroke(palette.OUTLINE, width)
        elif mood == "smug":
            ctx.move_to(x - r * 0.2, y)
            ctx.curve_to(x, y + r * 0.05, x + r * 0.15, y, x + r * 0.25, y - r * 0.12)
            canvas.stroke(palette.OUTLINE, width)
        else:
            ctx.move_to(x - r * 0.18, y)
            ctx.line_to(x + r * 0.18, y)
            canvas.stroke(palette.OUTLINE, width)
