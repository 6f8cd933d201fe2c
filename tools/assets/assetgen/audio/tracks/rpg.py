"""The retro battle: a driving D major square-wave fight with flat-six cadences; it loops."""

from .. import instruments as ins
from ..sequencer import Score, arpeggio, bass_line, mixdown

BARS = 20
CHART = ("D | D | C | C | Bb | C | D | D | G | A | F#m | Bm | G | A | Bb | C | "
         "D | C | Bb | A")
MELODY = (
    "A5:0.5 A5:0.5 F#5:0.5 A5:0.5 D6:1 A5:1  F#5:0.5 G5:0.5 A5:0.5 F#5:0.5 D5:2 "
    "G5:0.5 G5:0.5 E5:0.5 G5:0.5 C6:1 G5:1  E5:0.5 F5:0.5 G5:0.5 E5:0.5 C5:2 "
    "D5:1 F5:1 Bb5:1 D6:1  C6:1 E6:1 G6:1 E6:1  F#6:1.5 E6:0.5 D6:1 A5:1  D6:2 -:2 "
    "B5:1 D6:1 B5:0.5 A5:0.5 G5:1  C#6:1 E6:1 C#6:0.5 B5:0.5 A5:1  A5:1 C#6:1 F#6:1 E6:1 "
    "D6:1.5 C#6:0.5 B5:2  G5:0.5 A5:0.5 B5:0.5 D6:0.5 G6:1 D6:1 "
    "A5:0.5 B5:0.5 C#6:0.5 E6:0.5 A6:1 E6:1  F6:1 D6:1 Bb5:1 D6:1  E6:1 C6:1 G5:1 E6:1 "
    "D6:1 -:0.5 D6:0.5 -:1 A5:1  C6:1 -:0.5 C6:0.5 -:1 G5:1  Bb5:1 -:0.5 Bb5:0.5 -:1 F5:1 "
    "A5:0.5 C#6:0.5 E6:0.5 A6:0.5 E6:0.5 C#6:0.5 A5:0.5 E5:0.5"
)
BEAT = "K.h.S.hKK.h.S.h."
DRUMS = "|".join([BEAT] * 15 + ["K.h.S.hKS.SSSSSS"] + [BEAT] * 3 + ["KKSSKKSSTTTTTTTT"])

VOICES = {
    "lead": (ins.square_lead, 0.3),
    "echo": (ins.pulse_lead, 0.12),
    "bass": (ins.pulse_bass, 0.45),
    "arp": (ins.soft_pulse, 0.16),
    "kick": (ins.kick, 0.5),
    "snare": (ins.snare, 0.28),
    "hat": (ins.hat, 0.22),
    "tom": (ins.tom, 0.3),
}


def score():
    s = Score(bpm=160)
    s.melody("lead", MELODY)
    s.melody("echo", "-:0.25 " + MELODY, transpose=-12)
    bass_line(s, "bass", CHART, [(i * 0.5, 0.5, "o" if i % 2 else 0) for i in range(8)])
    arpeggio(s, "arp", CHART, step=0.25, octave=5)
    s.drums({"k": "kick", "s": "snare", "h": "hat", "t": "tom"}, DRUMS)
    return s


def render():
    return mixdown(score(), VOICES, BARS, loop=True)
