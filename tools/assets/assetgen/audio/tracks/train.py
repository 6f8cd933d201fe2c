"""The train: a boogie in G with a chugging brushed beat and a whistle; it loops."""

from .. import instruments as ins
from ..sequencer import Score, bass_line, mixdown, stabs

BARS = 16
CHART = "G | G | C | G | D | C | G | D | G | G | C | C | G | D | G | D7"
MELODY = (
    "-:2 D5:0.5 G5:0.5 B5:1  A5:0.5 G5:0.5 E5:0.5 D5:0.5 G5:2 "
    "E5:0.5 G5:0.5 C6:1 B5:0.5 A5:0.5 G5:1  B5:1 G5:1 D5:2 "
    "F#5:0.5 A5:0.5 D6:1 C6:0.5 B5:0.5 A5:1  G5:0.5 A5:0.5 G5:0.5 E5:0.5 C5:2 "
    "D5:0.5 G5:0.5 B5:0.5 D6:0.5 B5:1 G5:1  A5:3 -:1 "
    "B5:0.5 B5:0.5 B5:1 A5:0.5 G5:0.5 D5:1  G5:0.5 A5:0.5 B5:0.5 D6:0.5 B5:2 "
    "C6:0.5 C6:0.5 C6:1 B5:0.5 A5:0.5 G5:1  E5:0.5 G5:0.5 A5:1 G5:2 "
    "D6:1 B5:1 G5:1 B5:1  A5:1 F#5:1 D5:1 F#5:1  G5:0.5 A5:0.5 B5:0.5 G5:0.5 D5:2 "
    "C6:1 A5:1 F#5:1 D5:1"
)
CHUG = "KbbBsbbBKbbBsbbB"
DRUMS = "|".join([CHUG] * 16)
# The boogie walks up and down each chord's sixth chord.
BASS_CHART = "G6 | G6 | C6 | G6 | D6 | C6 | G6 | D6 | G6 | G6 | C6 | C6 | G6 | D6 | G6 | D6"
BOOGIE = [(0, 0.5, 0), (0.5, 0.5, 1), (1, 0.5, 2), (1.5, 0.5, 3), (2, 0.5, "o"), (2.5, 0.5, 3),
          (3, 0.5, 2), (3.5, 0.5, 1)]

VOICES = {
    "lead": (ins.pulse_lead, 0.3),
    "whistle": (ins.whistle, 0.3),
    "bass": (ins.triangle_bass, 0.5),
    "chords": (ins.soft_pulse, 0.14),
    "kick": (ins.kick, 0.45),
    "snare": (ins.snare, 0.18),
    "brush": (ins.brush, 0.3),
}


def score():
    s = Score(bpm=132, swing=0.3)
    s.melody("lead", MELODY)
    s.melody("whistle", "A5:0.75 -:0.25 A5:1.25")
    bass_line(s, "bass", BASS_CHART, BOOGIE)
    stabs(s, "chords", CHART, offsets=(0.5, 2.5), length=0.3)
    s.drums({"k": "kick", "s": "snare", "b": "brush"}, DRUMS)
    return s


def render():
    return mixdown(score(), VOICES, BARS, loop=True)
