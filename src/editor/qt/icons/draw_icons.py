#!/usr/bin/python3
"""Draws the function menu's icons (24 x 24 PNG, drawn at four times the size and reduced).

The names are icon-N.png for the icon numbers of the function table. Run from this folder:
/usr/bin/python3 draw_icons.py
"""
import math

from PIL import Image, ImageDraw

S = 4  # drawing scale
SIZE = 24


def scaled(points):
    return [(x * S, y * S) for x, y in points]


def circle(d, cx, cy, r, **kw):
    d.ellipse([(cx - r) * S, (cy - r) * S, (cx + r) * S, (cy + r) * S], **kw)


def crop(d):
    d.rectangle([8 * S, 8 * S, 16 * S, 16 * S], fill="#7fb3e6")
    d.line(scaled([(6, 1), (6, 18), (23, 18)]), fill="#202020", width=int(2.5 * S), joint="curve")
    d.line(scaled([(1, 6), (18, 6), (18, 23)]), fill="#202020", width=int(2.5 * S), joint="curve")


def paint(d):
    d.polygon(scaled([(19, 2), (22, 5), (12, 15), (9, 12)]), fill="#8a5a2b", outline="#402a10")
    d.polygon(scaled([(9, 12), (12, 15), (10, 19), (6, 21), (2, 22), (3, 18), (5, 14)]),
              fill="#d83030", outline="#701010")


def red_eye(d):
    top = [(1 + 22 * t / 20, 12 - 7 * math.sin(math.pi * t / 20)) for t in range(21)]
    bottom = [(x, 24 - y) for x, y in reversed(top)]
    d.polygon(scaled(top + bottom), fill="#ffffff", outline="#202020")
    circle(d, 12, 12, 4.5, fill="#d82020")
    circle(d, 12, 12, 2, fill="#300000")


def rotate(d):
    d.rectangle([7 * S, 7 * S, 17 * S, 17 * S], fill="#7fb3e6", outline="#204060", width=S)
    # Three quarters of a turn to the right, from the left round to the bottom.
    d.arc([3 * S, 3 * S, 21 * S, 21 * S], start=180, end=80, fill="#202020", width=2 * S)
    d.polygon(scaled([(13, 17.5), (8, 21), (13, 24)]), fill="#202020")


def sharpen_blur(d):
    d.polygon(scaled([(2, 21), (8, 3), (14, 21)]), fill="#202020")
    for r, shade in ((6, "#d0d0d0"), (4.5, "#b0b0b0"), (3, "#909090")):
        circle(d, 17, 14, r, fill=shade)


def brightness(d):
    for a in range(8):
        angle = a * math.pi / 4
        d.line(scaled([(12 + 8 * math.cos(angle), 12 + 8 * math.sin(angle)),
                       (12 + 11 * math.cos(angle), 12 + 11 * math.sin(angle))]),
               fill="#c08000", width=2 * S)
    circle(d, 12, 12, 6, fill="#ffd030", outline="#c08000", width=S)
    d.pieslice([6 * S, 6 * S, 18 * S, 18 * S], start=-90, end=90, fill="#404040")


def colour_balance(d):
    layer = Image.new("RGBA", (SIZE * S, SIZE * S))
    for cx, cy, colour in ((12, 8, (224, 32, 32)), (8, 15, (32, 176, 32)),
                           (16, 15, (32, 64, 224))):
        disc = Image.new("RGBA", layer.size)
        circle(ImageDraw.Draw(disc), cx, cy, 6, fill=colour + (200,))
        layer = Image.alpha_composite(layer, disc)
    d._image.paste(layer, (0, 0), layer)


def open_folder(d):
    d.polygon(scaled([(2, 5), (9, 5), (11, 7), (20, 7), (20, 10), (2, 10)]), fill="#d8a838",
              outline="#806010")
    d.polygon(scaled([(2, 20), (5, 10), (23, 10), (20, 20)]), fill="#f0c850", outline="#806010")


def disk(d, right=21, bottom=21):
    d.polygon(scaled([(3, 3), (right - 3, 3), (right, 6), (right, bottom), (3, bottom)]),
              fill="#3060a0", outline="#102040")
    d.rectangle([7 * S, 3 * S, (right - 5) * S, 9 * S], fill="#e0e0e0")
    d.rectangle([6 * S, 13 * S, (right - 3) * S, bottom * S], fill="#ffffff")


def save(d):
    disk(d)


def save_as(d):
    disk(d, 18, 20)
    d.polygon(scaled([(21, 9), (23, 11), (14, 20), (11, 21), (12, 18)]), fill="#f0c040",
              outline="#604000")


def clone(d):
    circle(d, 6, 18, 3, fill="#20a020")
    circle(d, 18, 18, 3, fill="#90d090")
    for t in range(0, 10, 2):
        x0, x1 = 8 + t * 0.8, 8 + (t + 1) * 0.8
        d.line(scaled([(x0, 16 - 4 * math.sin(math.pi * t / 10)),
                       (x1, 16 - 4 * math.sin(math.pi * (t + 1) / 10))]), fill="#202020",
               width=int(1.5 * S))
    d.rectangle([14 * S, 3 * S, 22 * S, 7 * S], fill="#8a5a2b")
    d.rectangle([17 * S, 7 * S, 19 * S, 12 * S], fill="#8a5a2b")
    d.rectangle([13 * S, 12 * S, 23 * S, 14 * S], fill="#404040")


def hue_wheel(d):
    colours = ["#e02020", "#e0e020", "#20c020", "#20c0e0", "#2030e0", "#c020c0"]
    for i, colour in enumerate(colours):
        d.pieslice([2 * S, 2 * S, 22 * S, 22 * S], start=-90 + 60 * i, end=-30 + 60 * i,
                   fill=colour)
    circle(d, 12, 12, 3.5, fill="#ffffff")


ICONS = {0: crop, 1: paint, 2: red_eye, 3: rotate, 6: sharpen_blur, 8: brightness,
         13: colour_balance, 14: open_folder, 15: save, 16: save_as, 17: clone, 21: hue_wheel}

for number, draw in ICONS.items():
    image = Image.new("RGBA", (SIZE * S, SIZE * S), (0, 0, 0, 0))
    draw(ImageDraw.Draw(image))
    image.resize((SIZE, SIZE), Image.LANCZOS).save("icon-%d.png" % number, optimize=True)
