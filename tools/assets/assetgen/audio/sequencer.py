"""A small score: parts of timed notes and drum hits, rendered with the instruments.

Melodies are written as "E5:1 G5:0.5 -:0.5", a pitch (or "-" for a rest) and a length in beats.
Chords are written per bar as "C | Am | F G | G7", a bar with two chords splitting it evenly.
Drum bars are written on a grid, "k...s...k.k.s..." with one letter per step.
"""

from dataclasses import dataclass

import numpy as np

from . import dsp

_CHORD_STEPS = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "6": (0, 4, 7, 9)}
_ROOTS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


@dataclass(frozen=True)
class Note:
    start: float  # beats
    beats: float
    midi: int  # 0 for a drum hit
    velocity: float


def chord_midis(symbol, octave=4):
    """'F#m' -> the MIDI numbers of F#, A and C# from the given octave up."""
    root = _ROOTS[symbol[0]]
    rest = symbol[1:]
    if rest[:1] in ("#", "b"):
        root += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    base = 12 * (octave + 1) + root
    return [base + step for step in _CHORD_STEPS[rest]]


class Score:
    def __init__(self, bpm, beats_per_bar=4, swing=0.0):
        self.bpm = bpm
        self.beats_per_bar = beats_per_bar
        self.swing = swing  # delays every off-beat eighth by this part of an eighth
        self.parts = {}

    @property
    def bar_seconds(self):
        return self.beats_per_bar * 60.0 / self.bpm

    def add(self, part, start, beats, midi, velocity=1.0):
        self.parts.setdefault(part, []).append(Note(start, beats, midi, velocity))

    def melody(self, part, text, bar=0, transpose=0):
        beat = bar * self.beats_per_bar
        for token in text.split():
            pitch, length = token.split(":")
            length = float(length)
            if pitch != "-":
                self.add(part, beat, length, dsp.note_number(pitch) + transpose)
            beat += length

    def chord_changes(self, text, bar=0):
        """[(start beat, beats, chord symbol)] of a chord chart."""
        changes = []
        for offset, cell in enumerate(text.split("|")):
            symbols = cell.split()
            share = self.beats_per_bar / len(symbols)
            for i, symbol in enumerate(symbols):
                start = (bar + offset) * self.beats_per_bar + i * share
                changes.append((start, share, symbol))
        return changes

    def drums(self, part_by_letter, text, bar=0, steps_per_beat=4):
        """Drum hits from grid bars separated by '|'; capitals are accented."""
        step_beats = 1.0 / steps_per_beat
        for offset, cell in enumerate(text.split("|")):
            for i, letter in enumerate(cell.strip()):
                if letter.lower() not in part_by_letter:
                    continue
                start = (bar + offset) * self.beats_per_bar + i * step_beats
                accent = 1.0 if letter.isupper() else 0.7
                self.add(part_by_letter[letter.lower()], start, step_beats, 0, accent)

    def seconds_at(self, beat):
        eighths = beat * 2
        if eighths == int(eighths) and int(eighths) % 2 == 1:
            beat += self.swing / 2
        return beat * 60.0 / self.bpm


def mixdown(score, voices, bars, loop, tail=2.0):
    """Mixes every part; voices maps a part to (instrument, gain).

    A looping track wraps what sounds past its last bar round to its start, so that it repeats
    without a seam; a track played once keeps a tail for its last notes to ring out.
    """
    length = dsp.samples(bars * score.bar_seconds)
    extra = dsp.samples(tail)
    mix = np.zeros(length + extra)
    cache = {}
    for part, notes in score.parts.items():
        instrument, gain = voices[part]
        for note in notes:
            seconds = note.beats * 60.0 / score.bpm
            key = (part, note.midi, round(seconds, 6), note.velocity)
            if key not in cache:
                cache[key] = instrument(dsp.midi_frequency(note.midi), seconds) * note.velocity
            start = dsp.samples(score.seconds_at(note.start))
            dsp.place(mix, cache[key] * gain, start)
    if loop:
        out = mix[:length].copy()
        out[:extra] += mix[length:]
        return dsp.normalise(out, 0.8)
    return dsp.fade_edges(dsp.normalise(mix, 0.8), fade_in=0.0, fade_out=0.5)


def bass_line(score, part, chart, pattern):
    """A bass under a chord chart: pattern is [(beat offset, beats, chord tone index or "o")],
    "o" being the root an octave up."""
    for start, beats, symbol in score.chord_changes(chart):
        notes = chord_midis(symbol, octave=2)
        for offset, length, degree in pattern:
            if offset >= beats:
                continue
            midi = notes[0] + 12 if degree == "o" else notes[degree % len(notes)]
            score.add(part, start + offset, min(length, beats - offset), midi)


def arpeggio(score, part, chart, step=0.5, octave=4, order=(0, 1, 2, 1)):
    for start, beats, symbol in score.chord_changes(chart):
        notes = chord_midis(symbol, octave)
        for i in range(int(round(beats / step))):
            score.add(part, start + i * step, step, notes[order[i % len(order)] % len(notes)])


def stabs(score, part, chart, offsets, length):
    """Chord hits at the given beat offsets of every chord."""
    for start, beats, symbol in score.chord_changes(chart):
        for offset in offsets:
            if offset < beats:
                for midi in chord_midis(symbol):
                    score.add(part, start + offset, length, midi)
