"""One picture of every generated image with its name and size, on a checkerboard that shows
which parts are transparent."""

import math
import os

import cairo
from PIL import Image

from . import palette
from .canvas import Canvas

CELL_W, CELL_H = 236, 214
PICTURE_W, PICTURE_H = 220, 170
COLUMNS = 10
MARGIN = 16


def write(path, folder, entries):
    rows = math.ceil(len(entries) / COLUMNS)
    sheet = Canvas(MARGIN * 2 + COLUMNS * CELL_W, MARGIN * 2 + rows * CELL_H)
    sheet.clear(palette.WHITE)
    for index, entry in enumerate(entries):
        x = MARGIN + (index % COLUMNS) * CELL_W
        y = MARGIN + (index // COLUMNS) * CELL_H
        _cell(sheet, x, y, os.path.join(folder, entry.file), entry)
    sheet.save(path)


def _cell(sheet, x, y, path, entry):
    ctx = sheet.ctx
    _checkerboard(sheet, x + 8, y + 4, PICTURE_W, PICTURE_H)
    if os.path.exists(path):
        picture = Image.open(path).convert("RGBA")
        picture.thumbnail((PICTURE_W, PICTURE_H), Image.LANCZOS)
        surface = _surface(picture)
        px = x + 8 + (PICTURE_W - picture.width) / 2
        py = y + 4 + (PICTURE_H - picture.height) / 2
        ctx.set_source_surface(surface, px, py)
        ctx.paint()
        ctx.rectangle(px - 0.5, py - 0.5, picture.width + 1, picture.height + 1)
        sheet.stroke(palette.hex_colour("#ff00aa"), 1)
    else:
        sheet.centred_text("missing", x + 8 + PICTURE_W / 2, y + 4 + PICTURE_H / 2, 24, palette.RED)
    sheet.text(entry.file, x + 8 + PICTURE_W / 2, y + PICTURE_H + 22, 13, palette.OUTLINE,
               max_width=PICTURE_W)
    sheet.text(entry.size, x + 8 + PICTURE_W / 2, y + PICTURE_H + 38, 11, palette.DARK_GREY)


def _checkerboard(sheet, x, y, w, h, square=10):
    ctx = sheet.ctx
    ctx.rectangle(x, y, w, h)
    ctx.set_source_rgb(0.93, 0.93, 0.93)
    ctx.fill()
    for row in range(h // square):
        for col in range(w // square):
            if (row + col) % 2:
                ctx.rectangle(x + col * square, y + row * square, square, square)
    ctx.set_source_rgb(0.8, 0.8, 0.8)
    ctx.fill()


def _surface(picture):
    data = bytearray(picture.convert("RGBa").tobytes("raw", "BGRa"))
    return cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, picture.width, picture.height,
                                              picture.width * 4)
