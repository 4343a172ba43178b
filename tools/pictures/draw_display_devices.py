#!/usr/bin/python3
"""Draws the pictures of the bargraph, 7-segment, stepper, door, LCD, keyboard
module, keypad, IRQ flip-flop and I/O port windows.

Each picture has the size its window expects and leaves room (light, plain)
where the window draws its own lamps, segments, dots and text at fixed
coordinates. Run from the repository root after changing a drawing:
  /usr/bin/python3 tools/pictures/draw_display_devices.py
Needs python3-pil; the build only uses the PNG files in vudaz/pictures/.
"""
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(__file__))
from draw_pictures import (PCB, PCB_DARK, COPPER, CHIP, SILK, board, chip, header, label,  # noqa: E402
                           font, save)

TITLE_BAND = (245, 245, 238)
PANEL = (236, 232, 226)


def title_band(d, w):
    """A light strip at the top where the window writes its name."""
    d.rectangle((10, 2, w - 11, 21), fill=TITLE_BAND, outline=PCB_DARK)


# ---- bargraph ----------------------------------------------------------------------

BAR_LOOKS = {
    # name: size, led x offsets, origin, led size, board colour
    "kvarn": ((190, 220), [0, 9, 18, 27, 36, 45, 54, 63], (76, 135), (7, 18), PCB),
    "lark": ((214, 255), [0, 9, 18, 27, 54, 63, 72, 81], (102, 182), (7, 18), (30, 60, 110)),
    "vexa": ((135, 222), [0, 8, 16, 24, 32, 40, 48, 56], (38, 141), (5, 18), (40, 40, 46)),
}


def bargraph(name):
    size, xs, (ox, oy), (lw, lh), colour = BAR_LOOKS[name]
    img, d = board(size, colour)
    w, h = size
    title_band(d, w)
    d.rectangle((ox - 6, oy - 6, ox + xs[-1] + lw + 5, oy + lh + 5), fill=(20, 20, 20))
    for i, x in enumerate(xs):
        d.rectangle((ox + x, oy, ox + x + lw - 1, oy + lh - 1), fill=(90, 30, 30))
        label(d, (ox + x, oy + lh + 8), str(7 - i), 8)
    label(d, (ox - 6, oy - 22), "BARGRAPH", 10, True)
    chip(d, (w // 2 - 40, 40, w // 2 + 30, 58), "74HC574" if w > 150 else "574", size=8)
    header(d, 24, h - 26, min(10, (w - 48) // 8))
    return img


# ---- seven-segment digit -----------------------------------------------------------

SEG_LOOKS = {
    "kvarn": ((143, 231), (64, 166), PCB),
    "lark": ((136, 292), (82, 208), (30, 60, 110)),
    "vexa": ((135, 222), (58, 169), (40, 40, 46)),
}


def sevenseg(name):
    size, (ox, oy), colour = SEG_LOOKS[name]
    img, d = board(size, colour)
    w, h = size
    title_band(d, w)
    # The digit's window: the segments are drawn on it.
    d.rectangle((ox - 10, oy - 8, ox + 34, oy + 44), fill=(40, 36, 34), outline=(10, 10, 10))
    label(d, (ox - 10, oy - 24), "7-SEG", 10, True)
    chip(d, (w // 2 - 36, 60, w // 2 + 30, 80), "74HC574", size=8)
    for i in range(8):
        label(d, (18, 96 + 9 * i), "abcdefgp"[i], 7)
    if oy + 50 < h - 26:  # room below the digit
        header(d, 20, h - 26, min(10, (w - 40) // 8))
    return img


# ---- stepper motor -----------------------------------------------------------------

def stepper():
    img, d = board((127, 246))
    title_band(d, 127)
    chip(d, (28, 40, 98, 60), "ULN2003", size=8)
    d.rectangle((34, 88, 102, 104), fill=(20, 20, 20))
    for x in (42, 60, 76, 94):
        d.ellipse((x - 5, 91, x + 5, 101), fill=(90, 90, 90))
    for i, x in enumerate((42, 60, 76, 94)):
        label(d, (x - 3, 106), str(3 - i), 8)
    # Motor body with the shaft where the rotor pointer turns.
    d.ellipse((37, 202, 83, 248), fill=(150, 150, 156), outline=(60, 60, 60), width=2)
    d.ellipse((40, 205, 80, 245), fill=(40, 40, 44))
    d.ellipse((56, 221, 64, 229), fill=(200, 200, 200))
    label(d, (30, 160), "MOTOR", 10, True)
    return img


# ---- door ------------------------------------------------------------------------

def door():
    img, d = board((392, 271), (120, 90, 60))
    d.rectangle((40, 30, 190, 250), fill=(170, 120, 70), outline=(60, 40, 20), width=3)
    for y in (50, 150):
        d.rectangle((55, y, 175, y + 85), outline=(110, 75, 40), width=2)
    d.ellipse((165, 135, 179, 149), fill=(220, 200, 80))
    chip(d, (230, 60, 340, 86), "DOOR CTRL", size=9)
    for i, text in enumerate(("OPEN", "CLOSED")):
        y = 130 + 40 * i
        d.ellipse((240, y, 256, y + 16), fill=(200, 200, 200), outline=(20, 20, 20))
        label(d, (266, y + 1), text, 11, True)
    header(d, 230, 230, 12)
    return img


# ---- LC display --------------------------------------------------------------------

def lcd():
    img, d = board((255, 277), (30, 60, 110))
    label(d, (20, 12), "LCD BOARD", 11, True)
    # The dot display: 128 x 64 dots from (68, 88).
    d.rectangle((60, 80, 203, 159), fill=(20, 20, 20))
    d.rectangle((66, 86, 197, 153), fill=(170, 200, 120))
    label(d, (14, 88), "128x64", 9)
    # The character display: two lines of 20 from (24, 205).
    d.rectangle((16, 198, 238, 246), fill=(20, 20, 20))
    d.rectangle((20, 202, 234, 242), fill=(170, 200, 120))
    chip(d, (30, 40, 110, 62), "KS0108", size=8)
    chip(d, (140, 40, 220, 62), "HD44780", size=8)
    header(d, 60, 256, 16)
    return img


# ---- keyboard module ---------------------------------------------------------------

def keyboard():
    img, d = board((242, 283))
    chip(d, (60, 34, 180, 54), "74C922", size=9)
    for x in (99, 134):
        d.ellipse((x - 9, 60, x + 9, 78), fill=(90, 90, 90))
    label(d, (84, 82), "KEY", 8)
    label(d, (122, 82), "NONE", 8)
    for x in (81, 117, 155, 191):
        d.ellipse((x - 9, 112, x + 9, 130), fill=(90, 90, 90))
    for y in (152, 189, 225, 261):
        d.ellipse((39, y - 9, 57, y + 9), fill=(90, 90, 90))
    labels = ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"]
    for col, x in enumerate((72, 108, 145, 181)):
        for row, y in enumerate((141, 177, 213, 250)):
            d.rectangle((x - 3, y - 3, x + 22, y + 22), fill=(60, 60, 64))
            label(d, (x + 23, y + 5), labels[4 * col + row], 8)
    return img


# ---- keypad ------------------------------------------------------------------------

KEYPAD_ROWS = [("1", "2", "3", "a"), ("4", "5", "6", "b"), ("7", "8", "9", "c"), ("star", "0", "hash", "d")]
KEY_TEXT = {"star": "*", "hash": "#", "a": "A", "b": "B", "c": "C", "d": "D"}


def keypad():
    img, d = board((242, 277), (40, 40, 46))
    title_band(d, 242)
    d.ellipse((170, 66, 186, 82), fill=(90, 90, 90))
    label(d, (150, 84), "KEY", 8)
    d.rectangle((48, 104, 196, 244), fill=(20, 20, 22), outline=(90, 90, 90))
    header(d, 86, 256, 8)
    return img


def keypad_key(name):
    height = 16 if name == "6" else 17
    img = Image.new("RGB", (20, height), (225, 225, 220))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 19, height - 1), outline=(90, 90, 90))
    text = KEY_TEXT.get(name, name)
    f = font(11, bold=True)
    tw = d.textlength(text, font=f)
    d.text(((20 - tw) / 2, 1), text, font=f, fill=(20, 20, 20))
    return img


def keypad_pressed():
    img = Image.new("RGB", (17, 15), (60, 60, 64))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 16, 14), outline=(20, 20, 20))
    return img


# ---- IRQ flip-flop -----------------------------------------------------------------

def flipflop():
    img, d = board((346, 230))
    title_band(d, 346)
    # The push buttons and switches are placed by their centres.
    labels = (("SET 1", 74), ("SET 2", 119))
    for text, y in labels:
        label(d, (32, y - 6), text, 9, True)
    label(d, (8, 150), "CLK", 8, True)
    label(d, (34, 150), "RATE", 8, True)
    chip(d, (100, 70, 190, 92), "74HC74", size=8)
    chip(d, (100, 116, 190, 138), "74HC74", size=8)
    for (x, y) in ((229, 91), (228, 115), (227, 143)):
        d.ellipse((x - 7, y - 7, x + 7, y + 7), fill=(90, 90, 90))
    d.ellipse((314 - 10, 112 - 10, 314 + 10, 112 + 10), fill=(90, 90, 90))
    label(d, (296, 84), "IRQ", 10, True)
    label(d, (100, 187), "RESET", 9, True)
    header(d, 230, 205, 10)
    return img


# ---- I/O port ----------------------------------------------------------------------

def ioport():
    img, d = board((145, 155))
    d.rectangle((3, 2, 100, 20), fill=TITLE_BAND)
    d.rectangle((44, 36, 128, 66), fill=(200, 40, 40))
    for i in range(8):
        label(d, (48 + 10 * i, 24), str(7 - i), 7)
    d.rectangle((41, 110, 118, 138), fill=(20, 20, 20))
    for i in range(8):
        d.rectangle((45 + 9 * i, 114, 51 + 9 * i, 133), fill=(90, 30, 30))
    label(d, (44, 96), "OUT", 8, True)
    label(d, (10, 44), "IN", 8, True)
    return img


def main():
    for name in BAR_LOOKS:
        save(bargraph(name), "vudaz", "vudaz_bargraph8_" + name)
    for name in SEG_LOOKS:
        save(sevenseg(name), "vudaz", "vudaz_7seg_" + name)
    save(stepper(), "vudaz", "vudaz_stepper")
    save(door(), "vudaz", "vudaz_door")
    save(lcd(), "vudaz", "vudaz_lcd")
    save(keyboard(), "vudaz", "vudaz_keyboard")
    save(keypad(), "vudaz", "vudaz_keypad")
    for row in KEYPAD_ROWS:
        for name in row:
            save(keypad_key(name), "vudaz", "keypad_" + name)
    save(keypad_pressed(), "vudaz", "keypad_pressed")
    save(flipflop(), "vudaz", "vudaz_flipflop")
    save(ioport(), "vudaz", "vudaz_ioport")


if __name__ == "__main__":
    main()
