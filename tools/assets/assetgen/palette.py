"""The shared colours of every picture, as (r, g, b) floats for cairo."""


def hex_colour(code):
    code = code.lstrip("#")
    return tuple(int(code[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


OUTLINE = hex_colour("#2b2b2b")
WHITE = hex_colour("#ffffff")
BAR = hex_colour("#333333")

SKIN_LIGHT = hex_colour("#f6d7b0")
SKIN_MEDIUM = hex_colour("#e8b98a")
SKIN_DARK = hex_colour("#c68e5e")
SKINS = (SKIN_LIGHT, SKIN_MEDIUM, SKIN_DARK)

HAIR_BLACK = hex_colour("#2b2b2b")
HAIR_BROWN = hex_colour("#6b4a2b")
HAIR_GREY = hex_colour("#d9d9d9")

RED = hex_colour("#e4572e")
NAVY = hex_colour("#29335c")
YELLOW = hex_colour("#f3a712")
GREEN = hex_colour("#a8c686")
BLUE = hex_colour("#669bbc")
PURPLE = hex_colour("#8e6c8a")
CLOTHES = (RED, NAVY, YELLOW, GREEN, BLUE, PURPLE, WHITE)

SKY = hex_colour("#eef4f8")
PAVEMENT = hex_colour("#e9e4d8")
INTERIOR = hex_colour("#d8e2dc")

GOLD = hex_colour("#e8b923")
GREY = hex_colour("#9a9a9a")
DARK_GREY = hex_colour("#5c5c5c")
PHONE_GLOW = hex_colour("#b8f0ff")


def mix(a, b, t):
    """The colour t of the way from a to b."""
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def darker(colour, amount=0.25):
    return mix(colour, (0.0, 0.0, 0.0), amount)


def lighter(colour, amount=0.5):
    return mix(colour, (1.0, 1.0, 1.0), amount)
