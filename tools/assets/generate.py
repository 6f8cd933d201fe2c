#!/usr/bin/python3
"""Draws and composes every picture, sound and track of the game.

    /usr/bin/python3 tools/assets/generate.py --out build/Resources [--contact-sheet sheet.png]

Each file is written under its exact name. The output is the same bytes on every run.
"""

import argparse
import fnmatch
import multiprocessing
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import contact_sheet, manifest, producers  # noqa: E402


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="folder to write the files into")
    parser.add_argument("--contact-sheet", help="also write one PNG showing every image with its name")
    parser.add_argument("--only", action="append", default=[],
                        help="generate only the files matching this glob (repeatable)")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    return parser.parse_args()


def check_coverage(entries, makers):
    missing = sorted(set(entries) - set(makers))
    unlisted = sorted(set(makers) - set(entries))
    for name in missing:
        print(f"error: {name} is in the manifest but nothing makes it", file=sys.stderr)
    for name in unlisted:
        print(f"error: {name} is made but not in the manifest", file=sys.stderr)
    return not missing and not unlisted


def selected(names, patterns):
    if not patterns:
        return list(names)
    return [name for name in names if any(fnmatch.fnmatch(name, p) for p in patterns)]


def _make(task):
    entry, out = task
    producers.produce(entry, out)


def main():
    args = parse_arguments()
    entries = manifest.load()
    makers = producers.all_makers()
    if not check_coverage(entries, makers):
        return 1
    names = selected(entries, args.only)
    # The longest jobs (the tracks) go first so that the pool finishes evenly.
    names.sort(key=lambda name: producers.COST[entries[name].kind], reverse=True)
    started = time.monotonic()
    tasks = [(entries[name], args.out) for name in names]
    with multiprocessing.Pool(max(1, args.jobs)) as pool:
        pool.map(_make, tasks, chunksize=1)
    print(f"generated {len(names)} files into {args.out} in {time.monotonic() - started:.1f} s")
    if args.contact_sheet:
        images = [entries[name] for name in entries if entries[name].kind == "image"]
        contact_sheet.write(args.contact_sheet, args.out, images)
        print(f"wrote the contact sheet {args.contact_sheet}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
