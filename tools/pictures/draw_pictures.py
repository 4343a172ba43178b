#!/usr/bin/python3
"""Draws the pictures that the simulator and the IDE embed.

Every picture is drawn here from simple shapes and text, at the pixel size
the program expects, and written as PNG next to the code that embeds it:
  vudaz/pictures/     device previews, switch and jumper pictures, cycle counter
  platform/pictures/  the six board pictures of the settings dialogs
  server/pictures/    the simulator's window icon
Run from the repository root after changing a drawing:
  /usr/bin/python3 tools/pictures/draw_pictures.py
Needs python3-pil; the build only uses the PNG files.
"""
import os
from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FONT_DIR = "/usr/share/fonts/truetype/dejavu"

PCB = (26, 110, 60)
PCB_DARK = (18, 80, 44)
COPPER = (200, 170, 90)
CHIP = (30, 30, 34)
SILK = (235, 235, 225)
LED_RED = (235, 40, 35)
LED_OFF = (120, 40, 35)


def font(size, bold=False, mono=False):
    name = "DejaVuSansMono" if mono else "DejaVuSans"
    if bold:
        name += "-Bold"
    return ImageFont.truetype(os.path.join(FONT_DIR, name + ".ttf"), size)


def save(img, folder, name):
    path = os.path.join(ROOT, folder, "pictures", name + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)


def board(size, colour=PCB):
    img = Image.new("RGB", size, (250, 250, 250))
    d = ImageDraw.Draw(img)
    w, h = size
    d.rounded_rectangle((4, 4, w - 5, h - 5), radius=8, fill=colour, outline=PCB_DARK, width=2)
    for x, y in ((12, 12), (w - 13, 12), (12, h - 13), (w - 13, h - 13)):
        d.ellipse((x - 4, y - 4, x + 4, y + 4), fill=(250, 250, 250), outline=COPPER)
    return img, d


def chip(d, box, label=None, pins=True, size=9):
    x0, y0, x1, y1 = box
    if pins:
        for x in range(x0 + 4, x1 - 2, 6):
            d.rectangle((x, y0 - 3, x + 2, y0), fill=(190, 190, 190))
            d.rectangle((x, y1, x + 2, y1 + 3), fill=(190, 190, 190))
    d.rectangle(box, fill=CHIP)
    d.ellipse((x0 + 3, (y0 + y1) // 2 - 3, x0 + 9, (y0 + y1) // 2 + 3), fill=(60, 60, 66))
    if label:
        f = font(size, bold=True)
        tw = d.textlength(label, font=f)
        d.text(((x0 + x1 - tw) / 2, (y0 + y1) / 2 - size / 2 - 1), label, font=f, fill=SILK)


def header(d, x, y, n, vertical=False):
    for i in range(n):
        px, py = (x, y + 8 * i) if vertical else (x + 8 * i, y)
        d.rectangle((px, py, px + 6, py + 6), fill=(20, 20, 20))
        d.rectangle((px + 2, py + 2, px + 4, py + 4), fill=COPPER)


def label(d, xy, text, size=11, bold=False, fill=SILK):
    d.text(xy, text, font=font(size, bold), fill=fill)


def segment_digit(d, x, y, s, value_segments, on=LED_RED, off=(70, 20, 20)):
    """A seven-segment digit of height 2*s at (x, y); value_segments a set of 'abcdefg'."""
    t = max(2, s // 5)
    segs = {
        "a": (x + t, y, x + s - t, y + t),
        "b": (x + s - t, y + t, x + s, y + s - t // 2),
        "c": (x + s - t, y + s + t // 2, x + s, y + 2 * s - t),
        "d": (x + t, y + 2 * s - t, x + s - t, y + 2 * s),
        "e": (x, y + s + t // 2, x + t, y + 2 * s - t),
        "f": (x, y + t, x + t, y + s - t // 2),
        "g": (x + t, y + s - t // 2, x + s - t, y + s + t // 2),
    }
    for name, box in segs.items():
        d.rectangle(box, fill=on if name in value_segments else off)


def digit_panel(d, box, digits):
    x0, y0, x1, y1 = box
    d.rectangle(box, fill=(25, 10, 10), outline=(10, 10, 10))
    n = len(digits)
    s = min((x1 - x0 - 8) // n - 8, (y1 - y0 - 10) // 2)
    for i, segs in enumerate(digits):
        segment_digit(d, x0 + 6 + i * (s + 8), y0 + 5, s, segs)


DIGITS = {"0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg", "5": "acdfg",
          "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg", "A": "abcefg", "b": "cdefg",
          "C": "adef", "d": "bcdeg", "E": "adefg", "F": "aefg"}


# ---- device previews ----------------------------------------------------------------

def preview_bargraph():
    img, d = board((200, 200))
    label(d, (16, 14), "BARGRAPH 8", 12, True)
    for i in range(8):
        x = 30 + i * 18
        d.rectangle((x, 60, x + 12, 120), fill=LED_RED if (0xA5 >> (7 - i)) & 1 else LED_OFF, outline=(20, 20, 20))
        label(d, (x + 2, 124), str(7 - i), 10)
    chip(d, (60, 146, 140, 166), "74HC574")
    header(d, 40, 176, 10)
    return img


def preview_switch8():
    img, d = board((200, 200))
    label(d, (16, 14), "DIP SWITCH 8", 12, True)
    d.rectangle((36, 60, 164, 120), fill=(200, 40, 40), outline=(60, 10, 10))
    for i in range(8):
        x = 44 + i * 15
        d.rectangle((x, 68, x + 8, 112), fill=(245, 245, 245))
        up = (0x5A >> (7 - i)) & 1
        d.rectangle((x, 68 if up else 90, x + 8, 90 if up else 112), fill=(60, 60, 60))
        label(d, (x, 122), str(i), 10)
    label(d, (38, 44), "ON", 10, True)
    chip(d, (60, 146, 140, 166), "74HC245")
    header(d, 40, 176, 10)
    return img


def preview_hexdisplay():
    img, d = board((200, 200))
    label(d, (16, 14), "HEX DISPLAY", 12, True)
    digit_panel(d, (40, 44, 160, 130), [DIGITS["3"], DIGITS["F"]])
    chip(d, (30, 146, 95, 166), "HEX DEC")
    chip(d, (105, 146, 170, 166), "HEX DEC")
    header(d, 40, 176, 10)
    return img


def preview_7seg():
    img, d = board((200, 200))
    label(d, (16, 14), "7-SEGMENT", 12, True)
    digit_panel(d, (66, 40, 134, 134), [DIGITS["8"]])
    d.ellipse((124, 124, 130, 130), fill=LED_RED)
    chip(d, (60, 146, 140, 166), "74HC574")
    header(d, 40, 176, 10)
    return img


def toggle(d, cx, cy, up=True):
    d.ellipse((cx - 7, cy - 7, cx + 7, cy + 7), fill=(170, 170, 175), outline=(60, 60, 60))
    d.rectangle((cx - 2, cy - 16 if up else cy, cx + 2, cy if up else cy + 16), fill=(210, 210, 215), outline=(80, 80, 80))


def push(d, cx, cy):
    d.rectangle((cx - 9, cy - 9, cx + 9, cy + 9), fill=(40, 40, 40))
    d.ellipse((cx - 6, cy - 6, cx + 6, cy + 6), fill=(200, 30, 30))


def preview_flipflop():
    img, d = board((209, 200))
    label(d, (16, 14), "IRQ FLIP-FLOP", 12, True)
    for i in range(3):
        push(d, 40 + i * 36, 60)
        d.ellipse((34 + i * 36, 90, 46 + i * 36, 102), fill=LED_RED if i != 1 else LED_OFF, outline=(20, 20, 20))
    toggle(d, 160, 66)
    toggle(d, 185, 66, False)
    d.ellipse((170, 92, 186, 108), fill=LED_RED, outline=(20, 20, 20))
    chip(d, (30, 130, 100, 150), "74HC74")
    chip(d, (115, 130, 185, 150), "74HC08")
    header(d, 40, 176, 10)
    return img


def preview_terminal():
    img = Image.new("RGB", (213, 200), (236, 236, 236))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 212, 199), outline=(90, 90, 90))
    d.rectangle((1, 1, 211, 22), fill=(70, 90, 140))
    label(d, (8, 5), "Console", 11, True, (255, 255, 255))
    for i, c in enumerate(((230, 80, 70), (230, 190, 60), (90, 190, 90))):
        d.ellipse((160 + i * 16, 7, 170 + i * 16, 17), fill=c)
    d.rectangle((8, 30, 204, 190), fill=(0, 0, 0))
    f = font(10, mono=True)
    for i, line in enumerate(("Holm monitor", "> load", "S1130000...", "> go 2000", "Hello, lab!", "> _")):
        d.text((14, 36 + i * 14), line, font=f, fill=(80, 240, 90))
    return img


def keys(d, x, y, step, labels, face=(230, 230, 220), text=(20, 20, 20), size=16):
    f = font(10, bold=True)
    for r, row in enumerate(labels):
        for c, key in enumerate(row):
            kx, ky = x + c * step, y + r * step
            d.rounded_rectangle((kx, ky, kx + size, ky + size), radius=3, fill=face, outline=(40, 40, 40))
            tw = d.textlength(key, font=f)
            d.text((kx + (size - tw) / 2, ky + size / 2 - 6), key, font=f, fill=text)


def preview_keyboard():
    img, d = board((200, 200))
    label(d, (16, 14), "KEYBOARD MODULE", 12, True)
    keys(d, 44, 40, 28, [["C", "D", "E", "F"], ["8", "9", "A", "B"], ["4", "5", "6", "7"], ["0", "1", "2", "3"]], size=22)
    chip(d, (60, 158, 140, 174), "74C922", size=8)
    header(d, 40, 182, 10)
    return img


def preview_display():
    img, d = board((200, 200))
    label(d, (16, 14), "DISPLAY MODULE", 12, True)
    digit_panel(d, (14, 50, 186, 100), [DIGITS[c] for c in "2024AF"])
    chip(d, (30, 126, 95, 146), "MC14499")
    chip(d, (105, 126, 170, 146), "MC14499")
    header(d, 40, 176, 10)
    return img


def preview_door():
    img, d = board((219, 200))
    label(d, (16, 14), "DOOR SIMULATOR", 12, True)
    d.rectangle((40, 40, 120, 160), fill=(150, 100, 55), outline=(60, 40, 20), width=3)
    d.rectangle((48, 48, 112, 98), outline=(100, 65, 35), width=2)
    d.rectangle((48, 106, 112, 152), outline=(100, 65, 35), width=2)
    d.ellipse((100, 96, 110, 106), fill=(220, 200, 90))
    d.ellipse((150, 60, 166, 76), fill=LED_RED, outline=(20, 20, 20))
    d.ellipse((150, 90, 166, 106), fill=(40, 200, 90), outline=(20, 20, 20))
    label(d, (172, 62), "LOCK", 9)
    label(d, (172, 92), "OPEN", 9)
    header(d, 60, 176, 10)
    return img


def preview_ioport():
    img = Image.new("RGB", (200, 200), (240, 240, 235))
    d = ImageDraw.Draw(img)
    d.rectangle((2, 2, 197, 197), outline=(60, 60, 60), width=2)
    label(d, (12, 8), "I/O PORT", 12, True, (30, 30, 30))
    d.rectangle((12, 30, 188, 100), outline=(40, 90, 160), width=2)
    label(d, (18, 34), "WRITE", 10, True, (40, 90, 160))
    for i in range(8):
        d.rectangle((24 + i * 20, 56, 36 + i * 20, 86), fill=LED_RED if i % 3 == 0 else (220, 220, 220), outline=(30, 30, 30))
    d.rectangle((12, 110, 188, 188), outline=(160, 90, 40), width=2)
    label(d, (18, 114), "READ", 10, True, (160, 90, 40))
    for i in range(8):
        x = 26 + i * 20
        d.rectangle((x, 136, x + 8, 176), fill=(255, 255, 255), outline=(30, 30, 30))
        d.rectangle((x, 136 if i % 2 else 156, x + 8, 156 if i % 2 else 176), fill=(128, 128, 128))
    return img


def preview_keypad():
    img, d = board((200, 200))
    label(d, (16, 14), "KEYPAD 4x4", 12, True)
    keys(d, 40, 36, 32, [["1", "2", "3", "A"], ["4", "5", "6", "B"], ["7", "8", "9", "C"], ["*", "0", "#", "D"]],
         face=(40, 40, 45), text=(250, 250, 250), size=26)
    header(d, 40, 176, 10)
    return img


def preview_lcd():
    img, d = board((200, 200))
    label(d, (16, 14), "LC DISPLAYS", 12, True)
    d.rectangle((20, 34, 180, 110), fill=(60, 60, 60))
    d.rectangle((26, 40, 174, 104), fill=(150, 190, 90))
    for x in range(30, 170, 6):
        y = 72 + int(18 * __import__("math").sin(x / 12.0))
        d.rectangle((x, y, x + 3, y + 3), fill=(30, 50, 20))
    d.rectangle((20, 120, 180, 160), fill=(60, 60, 60))
    d.rectangle((26, 126, 174, 154), fill=(150, 190, 90))
    f = font(10, mono=True)
    d.text((30, 127), "HELLO LAB", font=f, fill=(30, 50, 20))
    d.text((30, 140), "COMPUTER", font=f, fill=(30, 50, 20))
    header(d, 40, 176, 10)
    return img


def preview_stepper():
    img, d = board((200, 200))
    label(d, (16, 14), "STEPPER MOTOR", 12, True)
    d.ellipse((40, 40, 130, 130), fill=(150, 150, 155), outline=(40, 40, 40), width=2)
    d.ellipse((70, 70, 100, 100), fill=(90, 90, 95), outline=(30, 30, 30))
    d.line((85, 85, 120, 60), fill=(230, 230, 230), width=4)
    for i, c in enumerate(((230, 140, 15), LED_RED, (230, 140, 15), LED_RED)):
        d.ellipse((150, 44 + i * 22, 164, 58 + i * 22), fill=c, outline=(20, 20, 20))
    chip(d, (50, 146, 150, 166), "ULN2003")
    header(d, 40, 176, 10)
    return img


# ---- controls ------------------------------------------------------------------------

def jumper(on):
    img = Image.new("RGB", (10, 20), PCB)
    d = ImageDraw.Draw(img)
    for y in (2, 11):
        if not on:
            d.ellipse((1, y, 8, y + 7), fill=(230, 200, 40))
        d.rectangle((3, y + 2, 6, y + 5), fill=(190, 190, 190))
    if on:
        d.rectangle((1, 1, 8, 18), fill=(15, 15, 15))
        d.rectangle((3, 3, 6, 16), fill=(45, 45, 45))
    return img


def switch(up):
    img = Image.new("RGB", (15, 28), (212, 208, 200))
    d = ImageDraw.Draw(img)
    d.ellipse((1, 8, 13, 20), fill=(150, 150, 155), outline=(70, 70, 70))
    d.ellipse((4, 11, 10, 17), fill=(100, 100, 105))
    if up:
        d.rectangle((5, 1, 9, 14), fill=(200, 200, 205), outline=(80, 80, 80))
        d.ellipse((3, 0, 11, 6), fill=(225, 225, 230), outline=(80, 80, 80))
    else:
        d.rectangle((5, 14, 9, 26), fill=(200, 200, 205), outline=(80, 80, 80))
        d.ellipse((3, 21, 11, 27), fill=(225, 225, 230), outline=(80, 80, 80))
    return img


def cyclecounter():
    """Background of the cycle counter window. The window writes the clock entry
    at (133, 4), texts at x = 137 (y 37, 66, 94, 128, 156), switches centred at
    (22, 100) and (22, 160), clear buttons at (54, 100) and (54, 160)."""
    bg = (212, 208, 200)
    img = Image.new("RGB", (227, 184), bg)
    d = ImageDraw.Draw(img)
    ink = (20, 20, 60)
    label(d, (4, 2), "CYCLE COUNTER", 10, True, (120, 20, 20))
    label(d, (4, 16), "Clock (Hz):", 10, False, ink)
    label(d, (4, 38), "Cycle time:", 10, False, ink)
    for top, name in ((56, "Counter 1"), (118, "Counter 2")):
        d.rectangle((2, top + 6, 224, top + 60), outline=(120, 120, 130))
        d.rectangle((8, top, 8 + 60, top + 12), fill=bg)
        label(d, (10, top), name, 10, True, ink)
        label(d, (10, top + 14), "on/off", 8, False, ink)
        label(d, (44, top + 14), "clear", 8, False, ink)
        label(d, (76, top + 10), "Cycles:", 10, False, ink)
        label(d, (76, top + 38), "Time:", 10, False, ink)
    return img


# ---- boards --------------------------------------------------------------------------

def board_picture(name, cpu, year, chips, colour=PCB):
    img = Image.new("RGBA", (400, 200), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((4, 4, 395, 195), radius=10, fill=colour + (255,), outline=PCB_DARK + (255,), width=3)
    for x, y in ((16, 16), (383, 16), (16, 183), (383, 183)):
        d.ellipse((x - 6, y - 6, x + 6, y + 6), fill=(0, 0, 0, 0), outline=COPPER + (255,), width=2)
    label(d, (30, 14), name, 20, True)
    label(d, (30, 40), year, 11)
    chip(d, (150, 60, 250, 110), cpu, size=11)
    x = 30
    for c in chips:
        chip(d, (x, 130, x + 70, 155), c, size=8)
        x += 86
    header(d, 280, 30, 12, vertical=True)
    header(d, 300, 30, 12, vertical=True)
    d.rectangle((330, 150, 380, 180), fill=(90, 90, 95), outline=(30, 30, 30))
    label(d, (334, 158), "RS232", 9)
    d.ellipse((40, 70, 54, 84), fill=LED_RED + (255,), outline=(20, 20, 20, 255))
    label(d, (58, 71), "PWR", 9)
    return img


def icon():
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((1, 1, 30, 30), radius=5, fill=PCB + (255,), outline=PCB_DARK + (255,))
    d.rectangle((9, 9, 22, 22), fill=CHIP + (255,))
    for i in range(4):
        for (x0, y0, x1, y1) in ((10 + 3 * i, 5, 11 + 3 * i, 8), (10 + 3 * i, 23, 11 + 3 * i, 26),
                                 (5, 10 + 3 * i, 8, 11 + 3 * i), (23, 10 + 3 * i, 26, 11 + 3 * i)):
            d.rectangle((x0, y0, x1, y1), fill=COPPER + (255,))
    d.text((11, 8), "V", font=font(12, bold=True), fill=(250, 250, 250, 255))
    return img


def main():
    previews = {
        "vudaz_bargraph8_view": preview_bargraph, "vudaz_switch8_view": preview_switch8,
        "vudaz_hexdisplay_view": preview_hexdisplay, "vudaz_7seg_view": preview_7seg,
        "vudaz_flipflop_view": preview_flipflop, "vudaz_terminal_view": preview_terminal,
        "vudaz_keyboard_view": preview_keyboard, "vudaz_display_view": preview_display,
        "vudaz_door_view": preview_door, "vudaz_ioport_view": preview_ioport,
        "vudaz_keypad_view": preview_keypad, "vudaz_lcd_view": preview_lcd,
        "vudaz_stepper_view": preview_stepper,
    }
    for name, draw in previews.items():
        save(draw(), "vudaz", name)
    save(jumper(True), "vudaz", "jumper_on")
    save(jumper(False), "vudaz", "jumper_off")
    save(switch(True), "vudaz", "switch_up")
    save(switch(False), "vudaz", "switch_down")
    save(cyclecounter(), "vudaz", "vudaz_cyclecounter")
    boards = {
        "cairn_view": ("Cairn", "STM32F407", "Ulmark/kvarn 2016", ["USART", "GPIO", "FLASH"], (20, 70, 120)),
        "holm_view": ("Holm", "MC6809", "Pellam 1987", ["MC6821", "MC6840", "MC6850"], PCB),
        "skerry_view": ("Skerry", "MC68000", "Pellam 1990", ["MC68230", "MC68681", "EPROM"], PCB),
        "brae_view": ("Brae", "MC68340", "Pellam 1994", ["SRAM", "EPROM", "MAX232"], (30, 90, 70)),
        "tarn_view": ("Tarn", "BraeHC11", "Pellam 1998", ["SRAM", "EPROM", "74HC573"], PCB),
        "fell_view": ("Fell", "MC9S12DG256", "Pellam 2004", ["SRAM", "MAX232", "74HC245"], (30, 60, 110)),
    }
    for name, (title, cpu, year, chips, colour) in boards.items():
        save(board_picture(title, cpu, year, chips, colour), "platform", name)
    save(icon(), "server", "vantor")


if __name__ == "__main__":
    main()
