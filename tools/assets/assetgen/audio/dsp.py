"""Oscillators, envelopes, noise and filters on numpy arrays of mono samples.

Sines and exponentials come from tables filled with Python's own math, and noise from an integer
hash, so that the samples do not depend on which vector code numpy picks on a given processor.
"""

import math

import numpy as np

RATE = 44100

_TABLE_SIZE = 8192
_SINE = np.array([math.sin(2 * math.pi * i / _TABLE_SIZE) for i in range(_TABLE_SIZE + 1)])
_EXP_SPAN = 24.0
_EXP = np.array([math.exp(-_EXP_SPAN * i / _TABLE_SIZE) for i in range(_TABLE_SIZE + 1)])


def samples(seconds):
    return int(round(seconds * RATE))


def _lookup(table, position):
    index = np.floor(position).astype(np.int64)
    fraction = position - index
    return table[index] * (1.0 - fraction) + table[index + 1] * fraction


def phase(frequency, n=None):
    """Phase in cycles of a constant frequency, or of a per-sample frequency array."""
    if np.isscalar(frequency):
        return np.arange(n) * (frequency / RATE)
    return np.concatenate(([0.0], np.cumsum(frequency[:-1]))) / RATE


def sine(cycles):
    fraction = cycles - np.floor(cycles)
    return _lookup(_SINE, fraction * _TABLE_SIZE)


def square(cycles, duty=0.5):
    fraction = cycles - np.floor(cycles)
    return np.where(fraction < duty, 1.0, -1.0)


def triangle(cycles):
    fraction = cycles - np.floor(cycles)
    return 4.0 * np.abs(fraction - 0.5) - 1.0


def saw(cycles):
    fraction = cycles - np.floor(cycles)
    return 2.0 * fraction - 1.0


def decay(n, time_constant):
    """exp(-t / time_constant) over n samples."""
    position = np.arange(n) / (time_constant * RATE) * (_TABLE_SIZE / _EXP_SPAN)
    return _lookup(_EXP, np.minimum(position, _TABLE_SIZE - 1))


def adsr(n, attack, decay_time=0.0, sustain=1.0, release=0.0):
    """Linear attack to 1, decay to sustain, and a release to 0 that ends with the signal."""
    env = np.full(n, float(sustain))
    a = min(n, samples(attack))
    d = min(n - a, samples(decay_time))
    r = min(n, samples(release))
    env[:a] = np.linspace(0.0, 1.0, a, endpoint=False)
    env[a:a + d] = np.linspace(1.0, sustain, d)
    if r:
        env[n - r:] *= np.linspace(1.0, 0.0, r)
    return env


def sweep(start, end, n, curve=1):
    """A value gliding from start to end; a whole curve above 1 lingers near the start."""
    t = np.linspace(0.0, 1.0, n)
    shaped = t.copy()
    for _ in range(curve - 1):
        shaped *= t
    return start + (end - start) * shaped


def noise(n, seed):
    """White noise in [-1, 1) from a 32-bit integer hash of the sample index."""
    x = (np.arange(n, dtype=np.uint64) + np.uint64(seed) * np.uint64(0x9E3779B9)) & np.uint64(0xFFFFFFFF)
    x ^= x >> np.uint64(16)
    x = (x * np.uint64(0x7FEB352D)) & np.uint64(0xFFFFFFFF)
    x ^= x >> np.uint64(15)
    x = (x * np.uint64(0x846CA68B)) & np.uint64(0xFFFFFFFF)
    x ^= x >> np.uint64(16)
    return x.astype(np.float64) / 2147483648.0 - 1.0


def smooth(signal, width):
    """A moving average over width samples: a gentle low-pass."""
    if width <= 1:
        return signal
    padded = np.concatenate((np.zeros(width), signal))
    running = np.cumsum(padded)
    return (running[width:] - running[:-width]) / width


def high_pass(signal, width):
    return signal - smooth(signal, width)


def note_number(name):
    """MIDI note number: 'A4' -> 69; sharps as 'C#5', flats as 'Bb3'."""
    steps = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    letter, rest = name[0], name[1:]
    number = steps[letter]
    while rest and rest[0] in "#b":
        number += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return number + 12 * (int(rest) + 1)


def midi_frequency(number):
    return 440.0 * 2.0 ** ((number - 69) / 12.0)


def note_frequency(name):
    return midi_frequency(note_number(name))


def place(buffer, signal, start):
    """Adds signal into buffer from sample start, clipped at the buffer's end."""
    end = min(len(buffer), start + len(signal))
    if end > start:
        buffer[start:end] += signal[:end - start]


def normalise(signal, peak=0.85):
    top = np.max(np.abs(signal))
    return signal if top == 0 else signal * (peak / top)


def fade_edges(signal, fade_in=0.002, fade_out=0.01):
    """Short ramps at both ends, against clicks."""
    out = signal.copy()
    a = min(len(out), samples(fade_in))
    r = min(len(out), samples(fade_out))
    if a:
        out[:a] *= np.linspace(0.0, 1.0, a)
    if r:
        out[-r:] *= np.linspace(1.0, 0.0, r)
    return out
