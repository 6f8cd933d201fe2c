"""The eight sound effects, synthesised."""

import numpy as np

from . import dsp


def sounds():
    return {
        "click.aif": click,
        "b.aif": knock,
        "phone.aif": phone,
        "piyo.aif": piyo,
        "encount.aif": encounter,
        "gattai0.aif": part_flies_up,
        "gattai1.aif": combination,
        "vorpin.aif": vorpin,
    }


def _finish(signal, seconds, peak=0.85):
    out = np.zeros(dsp.samples(seconds))
    dsp.place(out, signal, 0)
    return dsp.fade_edges(dsp.normalise(out, peak), fade_in=0.0005)


def click():
    n = dsp.samples(0.08)
    tone = dsp.sine(dsp.phase(1500.0, n)) * dsp.decay(n, 0.012)
    tick = dsp.high_pass(dsp.noise(n, 1), 3) * dsp.decay(n, 0.002) * 0.5
    return _finish(tone + tick, 0.08, peak=0.6)


def knock():
    """A cartoon bonk: a wooden knock whose pitch drops."""
    n = dsp.samples(0.3)
    pitch = dsp.sweep(520.0, 140.0, n, curve=2)
    cycles = dsp.phase(pitch)
    body = (dsp.sine(cycles) + 0.25 * dsp.smooth(dsp.square(cycles), 6)) * dsp.decay(n, 0.07)
    wood = dsp.sine(cycles * 2.7) * dsp.decay(n, 0.015) * 0.5
    hit = dsp.smooth(dsp.noise(n, 2), 4) * dsp.decay(n, 0.004)
    return _finish(body + wood + hit, 0.3)


def phone():
    """Two rings of a bright two-tone bell trill."""
    ring = dsp.samples(0.6)
    tone = dsp.sine(dsp.phase(1320.0, ring)) + 0.8 * dsp.sine(dsp.phase(1650.0, ring))
    trill = dsp.smooth(dsp.square(dsp.phase(16.0, ring), 0.55) * 0.5 + 0.5, 60)
    burst = tone * trill * dsp.adsr(ring, 0.01, release=0.05)
    out = np.zeros(dsp.samples(1.6))
    dsp.place(out, burst, 0)
    dsp.place(out, burst, dsp.samples(0.8))
    return _finish(out, 1.6, peak=0.7)


def _chirp(seconds, start, end, vibrato):
    n = dsp.samples(seconds)
    pitch = dsp.sweep(start, end, n) * (1.0 + vibrato * dsp.sine(dsp.phase(38.0, n)))
    cycles = dsp.phase(pitch)
    voice = dsp.sine(cycles) + 0.2 * dsp.sine(cycles * 2)
    return voice * dsp.adsr(n, 0.008, release=0.03)


def piyo():
    out = np.zeros(dsp.samples(0.3))
    dsp.place(out, _chirp(0.09, 3000.0, 4300.0, 0.0), 0)
    dsp.place(out, _chirp(0.15, 4100.0, 2900.0, 0.02), dsp.samples(0.12))
    return _finish(out, 0.3, peak=0.6)


def _square_note(frequency, seconds, duty=0.5, time_constant=None):
    n = dsp.samples(seconds)
    wave = dsp.smooth(dsp.square(dsp.phase(frequency, n), duty), 3)
    shape = dsp.decay(n, time_constant) if time_constant else np.ones(n)
    return wave * shape * dsp.adsr(n, 0.002, release=0.01)


def encounter():
    """A retro battle alarm: a tumbling arpeggio, then a brassy stab."""
    out = np.zeros(dsp.samples(1.0))
    step = 0.03
    notes = ["C7", "G6", "B6", "F#6", "A#6", "F6", "A6", "E6", "G#6", "D#6", "G6", "D6", "F#6", "C#6",
             "F6", "C6"]
    for i, name in enumerate(notes):
        note = _square_note(dsp.note_frequency(name), step, duty=0.25) * 0.5
        dsp.place(out, note, dsp.samples(i * step))
    start = dsp.samples(len(notes) * step + 0.04)
    for name in ("C4", "G4", "C5", "E5"):
        dsp.place(out, _square_note(dsp.note_frequency(name), 0.5, 0.25, 0.25) * 0.3, start)
    return _finish(out, 1.0)


def part_flies_up():
    """A rising whoosh with a little engine tone under it."""
    n = dsp.samples(0.5)
    carrier = dsp.sine(dsp.phase(dsp.sweep(300.0, 2400.0, n)))
    # Low-passed noise shifted up by the rising carrier: a band of air that climbs.
    air = dsp.smooth(dsp.smooth(dsp.noise(n, 7), 24), 24) * carrier * 6.0
    engine = dsp.smooth(dsp.square(dsp.phase(dsp.sweep(180.0, 720.0, n))), 8) * 0.25
    shape = dsp.adsr(n, 0.25, release=0.24)
    return _finish((air + engine) * shape, 0.5, peak=0.7)


def _clank(seconds, seed):
    n = dsp.samples(seconds)
    ring = sum(dsp.sine(dsp.phase(f, n)) * dsp.decay(n, tc) * g
               for f, tc, g in ((523.0, 0.12, 1.0), (1371.0, 0.08, 0.7), (2213.0, 0.05, 0.5),
                                (3119.0, 0.03, 0.4)))
    hit = dsp.high_pass(dsp.noise(n, seed), 4) * dsp.decay(n, 0.01)
    return ring + hit


def combination():
    """Two clanks, then a swelling power chord that lands bright."""
    out = np.zeros(dsp.samples(1.3))
    dsp.place(out, _clank(0.3, 11) * 0.7, 0)
    dsp.place(out, _clank(0.3, 12) * 0.8, dsp.samples(0.16))
    n = dsp.samples(0.95)
    vibrato = 1.0 + 0.006 * dsp.sine(dsp.phase(6.0, n))
    chord = sum(dsp.smooth(dsp.saw(dsp.phase(dsp.note_frequency(name) * vibrato)), 4)
                for name in ("G3", "D4", "G4", "B4"))
    swell = dsp.adsr(n, 0.35, release=0.3)
    shimmer = dsp.sine(dsp.phase(dsp.note_frequency("G6") * vibrato)) * dsp.adsr(n, 0.5, release=0.3)
    dsp.place(out, (chord * 0.2 + shimmer * 0.25) * swell, dsp.samples(0.33))
    return _finish(out, 1.3)


# Formants (frequency, bandwidth, gain) of the voice's vowels and its closing hum.
_FORMANTS = {
    "o": ((500, 90, 1.0), (850, 110, 0.6), (2500, 200, 0.12)),
    "u": ((350, 80, 1.0), (1300, 120, 0.35), (2400, 200, 0.1)),
    "i": ((300, 70, 0.9), (2300, 140, 0.5), (3000, 220, 0.3)),
    "n": ((260, 60, 0.7), (1200, 200, 0.05), (2500, 300, 0.03)),
}


def _syllable(vowel, seconds, pitch_start, pitch_end, attack=0.015, release=0.05):
    """A sung vowel built from harmonics weighted by the vowel's formants."""
    n = dsp.samples(seconds)
    pitch = dsp.sweep(pitch_start, pitch_end, n) * (1.0 + 0.015 * dsp.sine(dsp.phase(5.5, n)))
    cycles = dsp.phase(pitch)
    voice = np.zeros(n)
    average = (pitch_start + pitch_end) / 2
    for k in range(1, int(4500 / average)):
        gain = sum(g / (1.0 + ((k * average - f) / b) ** 2) for f, b, g in _FORMANTS[vowel])
        voice += gain * dsp.sine(cycles * k)
    return voice * dsp.adsr(n, attack, release=release)


def vorpin():
    """The game's call, "bo-ru-pin!", as a cheerful cartoon voice."""
    out = np.zeros(dsp.samples(1.2))
    plosive = dsp.smooth(dsp.noise(dsp.samples(0.015), 21), 8) * 0.6
    dsp.place(out, plosive, 0)
    dsp.place(out, _syllable("o", 0.22, 330.0, 315.0), dsp.samples(0.01))
    dsp.place(out, _syllable("u", 0.18, 300.0, 290.0, attack=0.01), dsp.samples(0.25))
    pop = dsp.high_pass(dsp.noise(dsp.samples(0.012), 22), 2) * 0.5
    dsp.place(out, pop, dsp.samples(0.5))
    dsp.place(out, _syllable("i", 0.3, 430.0, 520.0, attack=0.01, release=0.02), dsp.samples(0.51))
    dsp.place(out, _syllable("n", 0.32, 520.0, 500.0, attack=0.02, release=0.2) * 0.8, dsp.samples(0.8))
    return _finish(out, 1.2)
