"""The stadium: a G major fanfare over stomp-stomp-clap and a crowd; played once."""

from .. import instruments as ins
from ..sequencer import Score, bass_line, mixdown, stabs

BARS = 19
CHART = "G | C | D | G | G | C | D | D | Em | C | G | D | Em | C | D | D | G | D | G"
MELODY = (
    "D5:0.5 D5:0.5 G5:1 B5:1 G5:1  C6:1 B5:0.5 A5:0.5 G5:1 E5:1  F#5:1 A5:1 D6:1 C6:1  B5:2 G5:2 "
    "D5:0.5 D5:0.5 G5:1 B5:1 D6:1  E6:1 D6:0.5 C6:0.5 B5:1 A5:1  A5:1 B5:1 C6:1 A5:1  D6:3 -:1 "
    "E5:0.5 E5:0.5 G5:1 B5:1 E6:1  C6:1 B5:1 A5:1 G5:1  B5:0.5 B5:0.5 D6:1 G5:2  A5:1 F#5:1 D5:2 "
    "G5:1 B5:1 E6:1 D6:1  C6:1 E6:1 D6:1 C6:1  B5:1 A5:1 F#5:1 A5:1  D6:2 -:2 "
    "G5:1 -:1 G5:1 -:1  A5:1 -:1 F#5:1 -:1  G5:4"
)
DRUMS = "|".join(["K.K.C...K.K.C..."] * 15 + ["K.K.C.C.CCCCTTTT"] + ["K...C...K...C..."] * 2
                 + ["K..............."])

VOICES = {
    "lead": (ins.brass, 0.34),
    "bass": (ins.pulse_bass, 0.42),
    "chords": (ins.soft_pulse, 0.16),
    "crowd": (ins.crowd, 0.22),
    "kick": (ins.kick, 0.55),
    "clap": (ins.clap, 0.3),
    "tom": (ins.tom, 0.3),
}


def score():
    s = Score(bpm=132)
    s.melody("lead", MELODY)
    bass_line(s, "bass", CHART, [(0, 0.5, 0), (0.5, 0.5, "o"), (1, 0.5, 0), (1.5, 0.5, "o"),
                                 (2, 0.5, 2), (2.5, 0.5, "o"), (3, 0.5, 2), (3.5, 0.5, "o")])
    stabs(s, "chords", CHART, offsets=(0, 1.5, 3), length=0.3)
    s.add("crowd", 0, BARS * 4, 0)
    s.drums({"k": "kick", "c": "clap", "t": "tom"}, DRUMS)
    return s


def render():
    return mixdown(score(), VOICES, BARS, loop=False, tail=1.5)
