"""Reads manifest.tsv: every file the generator writes, with its size and role."""

import csv
import os
from dataclasses import dataclass

HERE = os.path.dirname(os.path.abspath(__file__))
MANIFEST_PATH = os.path.join(HERE, os.pardir, "manifest.tsv")


@dataclass(frozen=True)
class Entry:
    file: str
    kind: str  # image, sound or music
    size: str  # "WxH" for an image, seconds ("1.20s") for a sound or a track
    background: str  # transparent or opaque for an image, "-" otherwise
    group: str  # images of one group share one size; "-" for none
    role: str

    @property
    def dimensions(self):
        width, height = self.size.split("x")
        return int(width), int(height)

    @property
    def seconds(self):
        return float(self.size.rstrip("s"))


def load(path=MANIFEST_PATH):
    """The entries in file order, keyed by file name."""
    with open(path, newline="", encoding="utf-8") as handle:
        rows = csv.DictReader(handle, delimiter="\t")
        entries = [Entry(**row) for row in rows]
    return {entry.file: entry for entry in entries}
