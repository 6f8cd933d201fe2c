"""The title theme: a bright C major tune over a bouncing bass; it loops."""

from .. import instruments as ins
from ..sequencer import Score, arpeggio, bass_line, mixdown

BARS = 16
CHART = "C | Am | F | G | C | Am | F G | C | F | G | Em | Am | F | G | Em | G7"
VERSE = ("E5:1 G5:1 C6:1 G5:1  A5:1.5 G5:0.5 E5:1 C5:1  F5:1 A5:1 C6:1 A5:1  B5:1 A5:1 G5:2 "
         "E5:1 G5:1 C6:1 E6:1  D6:1.5 C6:0.5 A5:2  A5:1 C6:1 B5:1 D6:1  C6:3 -:1")
BRIDGE = ("A5:0.5 A5:0.5 C6:1 A5:1 F5:1  B5:0.5 B5:0.5 D6:1 B5:1 G5:1  G5:1 B5:1 E6:1 D6:1 "
          "C6:1.5 B5:0.5 A5:2  F5:1 A5:1 C6:1 F6:1  E6:1 D6:1 B5:1 G5:1  G5:1 B5:1 E6:1 D6:1 "
          "D6:2 B5:1 G5:1")
DRUMS = "|".join(["K.h.S.h.K.h.S.hh"] * 7 + ["K.h.S.h.K.KSSSS"])
KIT = {"k": "kick", "s": "snare", "h": "hat"}

VOICES = {
    "lead": (ins.square_lead, 0.32),
    "sparkle": (ins.bell, 0.2),
    "bass": (ins.triangle_bass, 0.45),
    "backing": (ins.soft_pulse, 0.22),
    "kick": (ins.kick, 0.5),
    "snare": (ins.snare, 0.28),
    "hat": (ins.hat, 0.25),
}


def score():
    s = Score(bpm=120)
    s.melody("lead", VERSE)
    s.melody("lead", BRIDGE, bar=8)
    s.melody("sparkle", BRIDGE, bar=8, transpose=12)
    bass_line(s, "bass", CHART, [(0, 1, 0), (1, 0.5, "o"), (1.5, 0.5, 0), (2, 1, 2), (3, 1, "o")])
    arpeggio(s, "backing", CHART)
    s.drums(KIT, DRUMS)
    s.drums(KIT, DRUMS, bar=8)
    return s


def render():
    return mixdown(score(), VOICES, BARS, loop=True)
