"""Finds what makes each file and writes it.

Every picture module has images() returning {file name: draw(canvas)}; the canvas has the size
that the manifest gives. The stage modules live in the stages package, one module per stage, and
are found by name. Sounds and tracks come from sounds() and tracks(), each returning
{file name: render()} with render giving mono samples in [-1, 1].
"""

import functools
import importlib
import os
import pkgutil

from . import chrome, collection, help_pages, result, shell, stages, title
from .audio import effects, encode, music
from .canvas import Canvas

SCREEN_MODULES = (chrome, title, result, collection, help_pages, shell)

# Rough relative cost of one file of each kind, to start the long jobs first.
COST = {"music": 100, "sound": 2, "image": 1}


def stage_modules():
    return [importlib.import_module(f"{stages.__name__}.{info.name}")
            for info in sorted(pkgutil.iter_modules(stages.__path__), key=lambda i: i.name)]


@functools.lru_cache(maxsize=None)
def all_makers():
    makers = {}
    for module in SCREEN_MODULES + tuple(stage_modules()):
        _add(makers, module.images())
    _add(makers, effects.sounds())
    _add(makers, music.tracks())
    return makers


def _add(makers, more):
    clash = set(makers) & set(more)
    if clash:
        raise ValueError(f"made twice: {sorted(clash)}")
    makers.update(more)


def produce(entry, out_dir):
    path = os.path.join(out_dir, entry.file)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    make = all_makers()[entry.file]
    if entry.kind == "image":
        canvas = Canvas(*entry.dimensions)
        make(canvas)
        canvas.save(path)
    elif entry.kind == "sound":
        encode.write_aiff(path, make())
    else:
        encode.write_mp3(path, make())
