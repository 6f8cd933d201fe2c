"""The cinema organ: an F major waltz for the picture house; played once."""

from .. import instruments as ins
from ..sequencer import Score, bass_line, mixdown, stabs

BARS = 26
CHART = ("F | F | C7 | C7 | C7 | C7 | F | F | F | F7 | Bb | Bb | F | C7 | F | F | "
         "Dm | Dm | Gm | Gm | C7 | C7 | F | F | C7 | F")
MELODY = (
    "A4:1 C5:1 F5:1  A5:2 G5:1  G5:1 E5:1 C5:1  Bb5:2 A5:1  G5:1 E5:1 G5:1  C6:2 Bb5:1 "
    "A5:1 F5:1 A5:1  F5:3 "
    "A5:1 C6:1 F6:1  Eb6:2 C6:1  D6:1 Bb5:1 F5:1  D5:2 F5:1  C5:1 F5:1 A5:1  G5:2 Bb5:1 "
    "A5:1 G5:1 F5:1  F5:3 "
    "D5:1 F5:1 A5:1  D6:2 C6:1  Bb5:1 G5:1 D5:1  G5:2 Bb5:1  E5:1 G5:1 C6:1  Bb5:2 G5:1 "
    "A5:1 C6:1 A5:1  F5:3 "
    "G5:1 E5:1 C5:1  F5:3"
)

VOICES = {
    "lead": (ins.organ, 0.5),
    "chords": (ins.organ, 0.16),
    "pedal": (ins.pedal, 0.5),
    "hat": (ins.hat, 0.12),
}


def score():
    s = Score(bpm=138, beats_per_bar=3)
    s.melody("lead", MELODY)
    bass_line(s, "pedal", CHART, [(0, 1, 0)])
    stabs(s, "chords", CHART, offsets=(1, 2), length=0.7)
    s.drums({"h": "hat"}, "|".join(["..h.h."] * 25 + ["......"]), steps_per_beat=2)
    return s


def render():
    return mixdown(score(), VOICES, BARS, loop=False, tail=1.8)
