"""Instruments: each turns (frequency, seconds held) into samples that may ring past the hold."""

import numpy as np

from . import dsp


def _held(seconds, release):
    return dsp.samples(seconds) + dsp.samples(release)


def _vibrato(n, depth, rate=5.5, delay=0.15):
    onset = np.clip((np.arange(n) / dsp.RATE - delay) / 0.2, 0.0, 1.0)
    return 1.0 + depth * onset * dsp.sine(dsp.phase(rate, n))


def square_lead(frequency, seconds, duty=0.5):
    n = _held(seconds, 0.04)
    cycles = dsp.phase(frequency * _vibrato(n, 0.006))
    wave = dsp.smooth(dsp.square(cycles, duty), 4)
    return wave * dsp.adsr(n, 0.005, 0.08, 0.7, 0.05)


def pulse_lead(frequency, seconds):
    return square_lead(frequency, seconds, duty=0.25)


def clarinet(frequency, seconds):
    n = _held(seconds, 0.06)
    cycles = dsp.phase(frequency * _vibrato(n, 0.008, rate=5.0))
    wave = dsp.smooth(dsp.square(cycles), 10) + 0.3 * dsp.sine(cycles)
    return wave * dsp.adsr(n, 0.03, 0.1, 0.8, 0.06)


def brass(frequency, seconds):
    n = _held(seconds, 0.06)
    cycles = dsp.phase(frequency * _vibrato(n, 0.007))
    wave = dsp.smooth(dsp.saw(cycles), 5) + 0.4 * dsp.smooth(dsp.square(cycles, 0.3), 5)
    return wave * dsp.adsr(n, 0.02, 0.12, 0.75, 0.06) * 0.8


def triangle_bass(frequency, seconds):
    n = _held(seconds, 0.02)
    return dsp.triangle(dsp.phase(frequency, n)) * dsp.adsr(n, 0.004, 0.1, 0.85, 0.03)


def pulse_bass(frequency, seconds):
    n = _held(seconds, 0.02)
    wave = dsp.smooth(dsp.square(dsp.phase(frequency, n), 0.25), 8)
    return wave * dsp.adsr(n, 0.003, 0.06, 0.7, 0.02) * 0.7


def soft_pulse(frequency, seconds):
    """A quiet thin pulse for chord backings."""
    n = _held(seconds, 0.03)
    wave = dsp.smooth(dsp.square(dsp.phase(frequency, n), 0.125), 6)
    return wave * dsp.adsr(n, 0.004, 0.1, 0.5, 0.03) * 0.5


def bell(frequency, seconds):
    n = _held(seconds, 0.6)
    cycles = dsp.phase(frequency, n)
    tone = dsp.sine(cycles) + 0.35 * dsp.sine(cycles * 2.76) * dsp.decay(n, 0.08)
    return tone * dsp.decay(n, 0.35) * dsp.adsr(n, 0.002, release=0.05)


def organ(frequency, seconds):
    """A theatre organ: drawbar sines with a slow tremolo."""
    n = _held(seconds, 0.08)
    cycles = dsp.phase(frequency * _vibrato(n, 0.004, rate=6.5, delay=0.0))
    tone = (dsp.sine(cycles) + 0.6 * dsp.sine(cycles * 2) + 0.45 * dsp.sine(cycles * 3)
            + 0.3 * dsp.sine(cycles * 4) + 0.15 * dsp.sine(cycles * 6) + 0.1 * dsp.sine(cycles * 8))
    tremolo = 1.0 + 0.12 * dsp.sine(dsp.phase(6.5, n))
    return tone * tremolo * dsp.adsr(n, 0.015, 0.0, 1.0, 0.07) * 0.4


def pedal(frequency, seconds):
    n = _held(seconds, 0.1)
    cycles = dsp.phase(frequency, n)
    tone = dsp.sine(cycles) + 0.5 * dsp.sine(cycles * 2) + 0.2 * dsp.sine(cycles * 3)
    return tone * dsp.adsr(n, 0.01, 0.2, 0.7, 0.1) * 0.6


def whistle(frequency, seconds):
    """A steam whistle: two close tones with a breathy edge."""
    n = _held(seconds, 0.1)
    tone = (dsp.sine(dsp.phase(frequency, n)) + 0.8 * dsp.sine(dsp.phase(frequency * 1.26, n))
            + 0.15 * dsp.smooth(dsp.noise(n, 77), 4))
    return tone * dsp.adsr(n, 0.05, 0.0, 1.0, 0.1) * 0.5


# Drums ignore the frequency; their length is their own.

def kick(frequency, seconds):
    n = dsp.samples(0.25)
    cycles = dsp.phase(dsp.sweep(150.0, 45.0, n, curve=3))
    return dsp.sine(cycles) * dsp.decay(n, 0.08) * dsp.adsr(n, 0.001)


def snare(frequency, seconds):
    n = dsp.samples(0.18)
    rattle = dsp.high_pass(dsp.noise(n, 101), 3) * dsp.decay(n, 0.05)
    body = dsp.sine(dsp.phase(190.0, n)) * dsp.decay(n, 0.03)
    return (0.8 * rattle + 0.6 * body) * dsp.adsr(n, 0.001)


def hat(frequency, seconds):
    n = dsp.samples(0.06)
    return dsp.high_pass(dsp.noise(n, 202), 2) * dsp.decay(n, 0.012) * 0.5


def brush(frequency, seconds):
    """A soft brushed snare for the train's chugging."""
    n = dsp.samples(0.1)
    return dsp.smooth(dsp.high_pass(dsp.noise(n, 303), 4), 2) * dsp.decay(n, 0.025) * 0.6


def clap(frequency, seconds):
    n = dsp.samples(0.2)
    noise = dsp.high_pass(dsp.noise(n, 404), 3)
    shape = np.zeros(n)
    for delay in (0.0, 0.01, 0.02):
        start = dsp.samples(delay)
        shape[start:] = np.maximum(shape[start:], dsp.decay(n - start, 0.012 if delay < 0.02 else 0.06))
    return noise * shape


def tom(frequency, seconds):
    n = dsp.samples(0.3)
    cycles = dsp.phase(dsp.sweep(140.0, 95.0, n))
    return dsp.sine(cycles) * dsp.decay(n, 0.1) * dsp.adsr(n, 0.002)


def rim(frequency, seconds):
    n = dsp.samples(0.05)
    cycles = dsp.phase(1700.0, n)
    return (dsp.sine(cycles) * 0.6 + dsp.high_pass(dsp.noise(n, 505), 2) * 0.4) * dsp.decay(n, 0.008)


def crowd(frequency, seconds):
    """A stadium's murmur that swells into a cheer over the held time."""
    n = dsp.samples(seconds)
    murmur = dsp.smooth(dsp.noise(n, 606), 9) - dsp.smooth(dsp.noise(n, 607), 40) * 0.5
    wave = dsp.sine(dsp.phase(0.23, n) - 0.25)
    swell = 0.5 + 0.5 * wave * wave
    return murmur * swell * dsp.adsr(n, 1.0, release=1.0)
