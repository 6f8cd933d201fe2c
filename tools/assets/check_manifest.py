#!/usr/bin/python3
"""Checks the asset manifest against the files the game loads, and a generated folder against the
manifest.

    /usr/bin/python3 tools/assets/check_manifest.py --resources build/Resources

- Every file the game loads (required.tsv) is in the manifest, and the manifest lists nothing else.
  A stage whose art is not drawn yet (no file of it in the manifest) is reported and skipped; once
  any file of a stage is listed, all of its files are required.
- Images of one group have one size.
- Every manifest file is in the folder: a PNG of the stated size, with transparent corners where the
  manifest says so; a 16-bit PCM AIFF of at most two channels and the stated length; an MP3 of the
  stated length.
"""

import argparse
import collections
import csv
import os
import struct
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from assetgen import manifest  # noqa: E402

REQUIRED_PATH = os.path.join(HERE, "required.tsv")
SOUND_TOLERANCE = 0.005  # seconds
MUSIC_TOLERANCE = 0.1  # seconds; lame pads the last frame


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--resources", required=True, help="the generated folder")
    parser.add_argument("--manifest", default=manifest.MANIFEST_PATH)
    parser.add_argument("--required", default=REQUIRED_PATH)
    return parser.parse_args()


def load_required(path):
    with open(path, newline="", encoding="utf-8") as handle:
        return list(csv.DictReader(handle, delimiter="\t"))


def coverage_problems(required, entries):
    """Problems of the manifest against the required list, and the stages not drawn yet."""
    problems = []
    required_names = {row["file"] for row in required}
    listed_owners = {row["owner"] for row in required if row["file"] in entries}
    pending = collections.Counter()
    for row in required:
        name, kind, owner = row["file"], row["kind"], row["owner"]
        if name in entries:
            if entries[name].kind != kind:
                problems.append(f"{name}: the manifest says {entries[name].kind}, the game loads a {kind}")
        elif owner.startswith("stage:") and owner not in listed_owners:
            pending[owner] += 1
        else:
            problems.append(f"{name}: the game loads it but the manifest does not list it")
    for name in entries:
        if name not in required_names:
            problems.append(f"{name}: listed in the manifest but the game never loads it")
    return problems, pending


def group_problems(entries):
    sizes = collections.defaultdict(set)
    for entry in entries.values():
        if entry.group != "-":
            sizes[entry.group].add(entry.size)
    return [f"group {group} has more than one size: {sorted(found)}"
            for group, found in sorted(sizes.items()) if len(found) > 1]


def image_problems(path, entry):
    with Image.open(path) as picture:
        if picture.format != "PNG":
            return [f"{entry.file}: not a PNG"]
        if picture.size != entry.dimensions:
            return [f"{entry.file}: {picture.size[0]}x{picture.size[1]}, the manifest says {entry.size}"]
        rgba = picture.convert("RGBA")
    w, h = rgba.size
    corners = [rgba.getpixel(point)[3] for point in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1))]
    if entry.background == "transparent" and any(corners):
        return [f"{entry.file}: its corners should be transparent"]
    if entry.background == "opaque" and min(corners) != 255:
        return [f"{entry.file}: its corners should be opaque"]
    return []


def aiff_format(path):
    """(channels, frames, bits, rate) from an AIFF's COMM chunk."""
    with open(path, "rb") as handle:
        data = handle.read()
    if data[:4] != b"FORM" or data[8:12] != b"AIFF":
        raise ValueError("not an AIFF file")
    offset = 12
    while offset + 8 <= len(data):
        chunk, size = data[offset:offset + 4], struct.unpack(">I", data[offset + 4:offset + 8])[0]
        if chunk == b"COMM":
            channels, frames, bits = struct.unpack(">hIh", data[offset + 8:offset + 16])
            exponent, mantissa = struct.unpack(">HQ", data[offset + 16:offset + 26])
            rate = mantissa * 2.0 ** (exponent - 16383 - 63)
            return channels, frames, bits, rate
        offset += 8 + size + (size & 1)
    raise ValueError("no COMM chunk")


def sound_problems(path, entry):
    try:
        channels, frames, bits, rate = aiff_format(path)
    except ValueError as error:
        return [f"{entry.file}: {error}"]
    problems = []
    if bits != 16 or not 1 <= channels <= 2:
        problems.append(f"{entry.file}: {bits}-bit with {channels} channels, expected 16-bit mono or stereo")
    seconds = frames / rate
    if abs(seconds - entry.seconds) > SOUND_TOLERANCE:
        problems.append(f"{entry.file}: lasts {seconds:.3f} s, the manifest says {entry.size}")
    return problems


# MPEG-1 Layer III bit rates (kbit/s) and sample rates, by header index.
_BITRATES = (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320)
_RATES = (44100, 48000, 32000)


def mp3_seconds(path):
    """The length of an MPEG-1 Layer III stream, from its frame headers."""
    with open(path, "rb") as handle:
        data = handle.read()
    offset = 0
    if data[:3] == b"ID3":
        size = data[6:10]
        offset = 10 + ((size[0] << 21) | (size[1] << 14) | (size[2] << 7) | size[3])
    frames, rate = 0, None
    while offset + 4 <= len(data):
        header = struct.unpack(">I", data[offset:offset + 4])[0]
        if header >> 21 != 0x7FF or (header >> 19) & 3 != 3 or (header >> 17) & 3 != 1:
            raise ValueError(f"no MPEG-1 Layer III frame at byte {offset}")
        bitrate_index, rate_index = (header >> 12) & 15, (header >> 10) & 3
        if not 0 < bitrate_index < 15 or rate_index == 3:
            raise ValueError(f"bad frame header at byte {offset}")
        rate = _RATES[rate_index]
        padding = (header >> 9) & 1
        offset += 144000 * _BITRATES[bitrate_index] // rate + padding
        frames += 1
    if rate is None:
        raise ValueError("no frames")
    # The first frame is lame's information frame and carries no sound.
    return (frames - 1) * 1152 / rate


def music_problems(path, entry):
    try:
        seconds = mp3_seconds(path)
    except ValueError as error:
        return [f"{entry.file}: {error}"]
    if abs(seconds - entry.seconds) > MUSIC_TOLERANCE:
        return [f"{entry.file}: lasts {seconds:.2f} s, the manifest says {entry.size}"]
    return []


def folder_problems(folder, entries):
    checks = {"image": image_problems, "sound": sound_problems, "music": music_problems}
    problems = []
    for entry in entries.values():
        path = os.path.join(folder, entry.file)
        if not os.path.isfile(path):
            problems.append(f"{entry.file}: missing from {folder}")
            continue
        problems.extend(checks[entry.kind](path, entry))
    return problems


def main():
    args = parse_arguments()
    entries = manifest.load(args.manifest)
    problems, pending = coverage_problems(load_required(args.required), entries)
    problems += group_problems(entries)
    problems += folder_problems(args.resources, entries)
    for owner, count in sorted(pending.items()):
        print(f"skipped: {count} files of {owner}, whose art is not drawn yet")
    for problem in problems:
        print(f"error: {problem}")
    print(f"checked {len(entries)} manifest files in {args.resources}: {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
