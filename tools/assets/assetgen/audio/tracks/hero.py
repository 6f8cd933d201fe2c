"""The hero march: brass over a marching snare, C major with a bold flat seventh; it loops."""

from .. import instruments as ins
from ..sequencer import Score, bass_line, mixdown, stabs

BARS = 16
CHART = "C | Bb F | C | G | C | Bb F | Ab Bb | C | Am | F | G | C | Am | F | Dm G | G"
MELODY = (
    "G4:0.5 C5:0.5 E5:0.5 G5:2.5  F5:1.5 D5:0.5 C5:1 F5:1  E5:0.5 G5:0.5 C6:1 G5:1 E5:1  D5:1 G5:1 B5:2 "
    "G4:0.5 C5:0.5 E5:0.5 G5:2.5  Bb5:1.5 A5:0.5 F5:1 C6:1  C6:1 Ab5:1 D6:1 Bb5:1  C6:3 -:1 "
    "E5:1 A5:1 C6:1 A5:1  F5:1 A5:1 C6:1 F6:1  D6:1 B5:1 G5:1 B5:1  C6:2 G5:2 "
    "A5:0.5 B5:0.5 C6:1 E6:1 C6:1  F6:1.5 E6:0.5 D6:1 C6:1  D6:1 F6:1 G6:1 D6:1 "
    "G5:0.5 A5:0.5 B5:0.5 D6:0.5 G6:2"
)
MARCH = "K.s.S.s.K.s.S.ss"
DRUMS = "|".join([MARCH] * 7 + ["K.s.S.s.SsSsSSSS"])

VOICES = {
    "lead": (ins.brass, 0.36),
    "bass": (ins.pulse_bass, 0.4),
    "chords": (ins.soft_pulse, 0.18),
    "kick": (ins.kick, 0.55),
    "snare": (ins.snare, 0.26),
}


def score():
    s = Score(bpm=132)
    s.melody("lead", MELODY)
    bass_line(s, "bass", CHART, [(0, 0.5, 0), (0.5, 0.5, 0), (1, 0.5, "o"), (1.5, 0.5, 0),
                                 (2, 0.5, 2), (2.5, 0.5, 2), (3, 0.5, "o"), (3.5, 0.5, 2)])
    stabs(s, "chords", CHART, offsets=(0, 0.75, 1.5), length=0.3)
    s.drums({"k": "kick", "s": "snare"}, DRUMS)
    s.drums({"k": "kick", "s": "snare"}, DRUMS, bar=8)
    return s


def render():
    return mixdown(score(), VOICES, BARS, loop=True)
