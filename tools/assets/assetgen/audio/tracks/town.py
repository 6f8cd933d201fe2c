"""The town stroll: a swinging F major walk with an oom-pah backing; played once, then it rests."""

from .. import instruments as ins
from ..sequencer import Score, bass_line, mixdown, stabs

BARS = 15
CHART = "F | Dm | Gm | C7 | F | Dm | Gm C7 | F | Bb | F | Gm | C7 | F Dm | Gm C7 | F"
MELODY = (
    "C5:0.75 F5:0.25 A5:1 G5:0.5 F5:0.5 A5:1  D5:0.75 F5:0.25 A5:1 G5:1 F5:1 "
    "Bb4:0.75 D5:0.25 G5:1 F5:0.5 E5:0.5 D5:1  E5:0.5 F5:0.5 G5:1 C5:2 "
    "C5:0.75 F5:0.25 A5:1 C6:1 A5:1  D6:1 C6:0.5 A5:0.5 F5:2 "
    "G5:1 Bb5:1 A5:0.5 G5:0.5 E5:1  F5:3 -:1 "
    "D5:0.5 F5:0.5 Bb5:1 A5:0.5 Bb5:0.5 D6:1  C6:1.5 A5:0.5 F5:2 "
    "Bb5:0.5 A5:0.5 G5:1 D5:1 G5:1  E5:1 G5:1 C6:1 Bb5:1 "
    "A5:1 F5:1 D6:1 A5:1  G5:1 Bb5:1 E5:1 G5:1  F5:4"
)
DRUMS = "|".join(["K...r.h.K...r.h."] * 14 + ["K..............."])

VOICES = {
    "lead": (ins.clarinet, 0.34),
    "bass": (ins.triangle_bass, 0.5),
    "chords": (ins.soft_pulse, 0.16),
    "kick": (ins.kick, 0.4),
    "rim": (ins.rim, 0.25),
    "hat": (ins.hat, 0.18),
}


def score():
    s = Score(bpm=104, swing=0.33)
    s.melody("lead", MELODY)
    bass_line(s, "bass", CHART, [(0, 1, 0), (1, 1, 2), (2, 1, 0), (3, 1, 2)])
    stabs(s, "chords", CHART, offsets=(1, 3), length=0.35)
    s.drums({"k": "kick", "r": "rim", "h": "hat"}, DRUMS)
    return s


def render():
    return mixdown(score(), VOICES, BARS, loop=False, tail=1.5)
