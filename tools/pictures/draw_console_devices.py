#!/usr/bin/python3
"""Draws the window pictures of the display module, the double hexadecimal
display, the dip-switch board (three looks) and the Stork module, at the
pixel sizes and with the digit, switch and button places the windows use.
Run from the repository root: /usr/bin/python3 tools/pictures/draw_console_devices.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from draw_pictures import PCB, PCB_DARK, COPPER, SILK, board, chip, header, label, save  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402


def display_module():
    img, d = board((234, 279))
    label(d, (16, 14), "FINCH DISPLAY", 12, True)
    chip(d, (30, 50, 110, 74), "DRIVER")
    chip(d, (124, 50, 204, 74), "LATCH")
    header(d, 60, 100, 12)
    d.rectangle((26, 150, 212, 214), fill=(25, 10, 10), outline=(10, 10, 10))
    for i, x in enumerate((34, 64, 94, 124, 154, 184)):
        label(d, (x + 2, 218), "D%d" % (5 - i), 10)
    return img


def hexdisplay():
    img, d = board((232, 282))
    chip(d, (40, 60, 110, 84), "HEX DEC")
    chip(d, (122, 60, 192, 84), "HEX DEC")
    header(d, 56, 110, 12)
    d.rectangle((60, 200, 162, 262), fill=(40, 36, 34), outline=(10, 10, 10))
    d.rectangle((66, 206, 100, 256), fill=(55, 50, 48))
    d.rectangle((119, 206, 153, 256), fill=(55, 50, 48))
    label(d, (66, 264), "digit 1", 9)
    label(d, (119, 264), "digit 0", 9)
    return img


def switch8(size, row, bit7x, colour):
    img, d = board(size, colour)
    w, h = size
    d.rectangle((bit7x - 6, row - 8, bit7x + 7 * 9 + 12, row + 30), fill=(200, 40, 40), outline=(60, 10, 10))
    label(d, (bit7x - 4, row - 22), "ON", 10, True)
    for i in range(8):
        label(d, (bit7x + i * 9, row + 32), str(7 - i), 8)
    # The bus driver sits below the switch numbers where the board has room
    # for it above the header; on the shorter boards it goes between the
    # window's title and the "ON" label, and so does the header where it
    # would cover the numbers: all of it on the board, nothing over another.
    numbers_bottom = row + 41
    header_top = h - 24
    header_below = header_top >= numbers_bottom
    if row + 52 + 18 + 3 + 4 <= header_top:
        chip(d, (w // 2 - 36, row + 52, w // 2 + 36, row + 70), "74HC245", size=8)
    else:
        block = 18 + (0 if header_below else 12 + 7)
        top = (24 + row - 26 - block) // 2
        chip(d, (w // 2 - 36, top, w // 2 + 36, top + 18), "74HC245", size=8)
        if not header_below:
            header_top = top + 18 + 12
    header(d, w // 2 - 40, header_top, 10)
    return img


def switch8_alpha(size, row, bit7x, colour):
    img = switch8(size, row, bit7x, colour).convert("RGBA")
    return img


def stork():
    img = Image.new("RGB", (347, 122), (250, 250, 250))
    d = ImageDraw.Draw(img)
    ink = (20, 20, 20)
    for x, name in ((60, "event 1"), (177, "event 2")):
        d.rectangle((x, 40, x + 44, 100), outline=ink, width=2)
        d.text((x + 14, 44), "D", fill=ink)
        d.text((x + 14, 84), ">", fill=ink)
        d.text((x - 40, 104), name, fill=ink)
        d.line((x - 30, 88, x, 88), fill=ink, width=2)
        d.line((x + 44, 60, 270, 60 if x == 60 else 80), fill=ink, width=2)
    d.polygon([(270, 50), (300, 70), (270, 90)], outline=ink, fill=(235, 235, 235))
    d.line((300, 70, 340, 70), fill=ink, width=2)
    d.text((302, 54), "IRQ", fill=ink)
    d.text((230, 100), "status", fill=ink)
    return img


def main():
    save(display_module(), "vudaz", "vudaz_display")
    save(hexdisplay(), "vudaz", "vudaz_hexdisplay")
    save(switch8((141, 202), 137, 38, PCB), "vudaz", "vudaz_switch8_kvarn")
    save(switch8_alpha((135, 296), 153, 25, (40, 70, 130)), "vudaz", "vudaz_switch8_lark")
    save(switch8_alpha((135, 222), 166, 33, (110, 40, 90)), "vudaz", "vudaz_switch8_vexa")
    save(stork(), "vudaz", "vudaz_stork")


if __name__ == "__main__":
    main()
