"""Writes mono samples as a 16-bit PCM AIFF (sox) or an MP3 (lame)."""

import os
import subprocess
import tempfile
import wave

import numpy as np

from .dsp import RATE


def to_pcm16(samples):
    clipped = np.clip(samples, -1.0, 1.0)
    return np.rint(clipped * 32767.0).astype("<i2").tobytes()


def write_aiff(path, samples):
    # -R and an empty comment keep sox from writing a seed-dependent dither and a dated comment.
    command = ["sox", "-R", "-t", "raw", "-r", str(RATE), "-e", "signed-integer", "-b", "16", "-c", "1",
               "-L", "-", "--comment", "", "-t", "aiff", path]
    subprocess.run(command, input=to_pcm16(samples), check=True)


def write_mp3(path, samples):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "track.wav")
        with wave.open(source, "wb") as pcm:
            pcm.setnchannels(1)
            pcm.setsampwidth(2)
            pcm.setframerate(RATE)
            pcm.writeframes(to_pcm16(samples))
        command = ["lame", "--silent", "-m", "m", "-b", "96", "-q", "2", source, path]
        subprocess.run(command, check=True)
