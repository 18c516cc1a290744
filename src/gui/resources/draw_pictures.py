#!/usr/bin/env python3
"""Draws the window's simple pictures (PNG, RGBA) into this folder.

Run from anywhere: python3 src/gui/resources/draw_pictures.py. Standard library only.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    full = os.path.join(HERE, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as out:
        out.write(data)


def disc(cx, cy, r, inside, outside=(0, 0, 0, 0)):
    def pixel(x, y):
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        if d <= r - 0.5:
            return inside
        if d >= r + 0.5:
            return outside
        a = r + 0.5 - d
        return inside[:3] + (int(inside[3] * a),)
    return pixel


# The application icon: a dark rounded square with three white keys.
def icon(x, y):
    if not (8 <= x < 120 and 8 <= y < 120):
        return (0, 0, 0, 0)
    if 28 <= y < 100 and any(24 + k * 28 <= x < 24 + k * 28 + 22 for k in range(3)):
        return (250, 250, 250, 255)
    return (60, 70, 90, 255)


png("ApplicationIcon/ApplicationIcon.png", 128, 128, icon)


# The splash picture: a plain panel with a keyboard band at the bottom.
def splash(x, y):
    if y >= 160:
        white = (x // 20) % 7 not in (7,)
        return (250, 250, 250, 255) if (x % 20) != 0 and white else (90, 90, 90, 255)
    return (60, 70, 90, 255)


png("SplashScreen/SplashWindow.png", 400, 220, splash)


# The popup frame: a white panel inside a 48-pixel soft shadow border.
def popup(x, y):
    size = 144
    edge = min(x, y, size - 1 - x, size - 1 - y)
    if edge >= 40:
        return (248, 248, 248, 255)
    alpha = int(60 * (edge / 40.0) ** 2)
    return (0, 0, 0, alpha)


png("Frame/Background_Popup.png", 144, 144, popup)


# The close button: a grey disc with a white cross.
def close(x, y):
    base = disc(11, 11, 10, (130, 130, 130, 255))(x, y)
    if base[3] and (abs(x - y) <= 1 or abs(x + y - 21) <= 1) and 6 <= x <= 15 and 6 <= y <= 15:
        return (255, 255, 255, 255)
    return base


png("PushButton/Close.png", 22, 22, close)

# The MIDI lamps: a dark and a lit green disc.
png("Signal/Signal_MIDI_Off.png", 24, 24, disc(12, 12, 7, (110, 110, 110, 255)))
png("Signal/Signal_MIDI_On.png", 24, 24, disc(12, 12, 7, (60, 210, 70, 255)))


# The level meter: twelve segments, dark when off, green to red when on.
def meter(lit):
    def pixel(x, y):
        segment = x // 5
        if x % 5 == 4 or y in (0, 11) or segment >= 12:
            return (0, 0, 0, 0)
        if not lit:
            return (90, 90, 90, 255)
        if segment >= 10:
            return (230, 60, 50, 255)
        if segment >= 8:
            return (235, 200, 40, 255)
        return (60, 200, 70, 255)
    return pixel


png("Signal/Signal_Audio_Off.png", 62, 12, meter(False))
png("Signal/Signal_Audio_On.png", 62, 12, meter(True))


# Content-kind icons: a 16 x 16 badge per kind, told apart by colour; the
# model-specific voices carry a white corner, the unknown kind is grey.
CONTENT_COLOURS = {
    "NormalVoice": (70, 130, 220),
    "NormalVoice_SpecificModels": (70, 130, 220),
    "DrumVoice": (220, 120, 40),
    "DrumVoice_SpecificModels": (220, 120, 40),
    "Style": (60, 170, 90),
    "AudioStyle": (30, 140, 130),
    "Song": (170, 70, 170),
    "AudioSong": (200, 60, 120),
    "MultiPad": (200, 170, 40),
    "EnsembleVoice": (90, 90, 200),
    "Registration": (120, 100, 70),
    "Tunequest": (40, 160, 200),
    "Playlist": (110, 150, 60),
    "Text": (150, 150, 150),
    "HarmoloopBank": (210, 90, 90),
    "HarmoloopData": (160, 60, 60),
    "UserWave": (40, 110, 160),
    "Unknown": (120, 120, 120),
}


def badge(colour, corner):
    def pixel(x, y):
        if x in (0, 15) and y in (0, 15):
            return (0, 0, 0, 0)
        if corner and x >= 11 and y <= 4:
            return (255, 255, 255, 255)
        if 5 <= x <= 10 and 5 <= y <= 10:
            return tuple(min(255, c + 60) for c in colour) + (255,)
        return colour + (255,)
    return pixel


for name, colour in CONTENT_COLOURS.items():
    png("Contents/Contents_%s.png" % name, 16, 16, badge(colour, name.endswith("_SpecificModels")))


# The install mark over a content's picture: a white tick on a purple badge
# of the content badges' size and shape, so that it hides the badge under it.
def tick(x, y):
    if x in (0, 15) and y in (0, 15):
        return (0, 0, 0, 0)
    on_short = 3 <= x <= 6 and abs((y - 8) - (x - 3)) <= 1
    on_long = 6 <= x <= 12 and abs((y - 11) + (x - 6)) <= 1
    return (255, 255, 255, 255) if on_short or on_long else (119, 99, 169, 255)


png("Contents/Contents_Check.png", 16, 16, tick)


# The picture of a pack without one of its own: a grey cover with a band.
def pack_cover(x, y):
    if 44 <= y <= 60:
        return (119, 99, 169, 255)
    shade = 225 - (y * 30) // 128
    return (shade, shade, shade + 8, 255)


png("PackImage/PackImage_Default.png", 128, 128, pack_cover)


# The drag handles of the velocity graphs: a disc in the line's colour.
png("BaseStyle/Graph_Node_1.png", 10, 10, disc(5, 5, 4, (118, 126, 254, 255)))
png("BaseStyle/Graph_Node_2.png", 10, 10, disc(5, 5, 4, (223, 30, 171, 255)))


# ---- The voice editor -----------------------------------------------------

# Drum keys of the vertical keyboard: a white key 76 x 14 and a black key
# 46 x 9, in three families (plain, holding data, selected), each normal,
# hovered and pressed.
def key_picture(width, height, fill, edge):
    def pixel(x, y):
        if x == width - 1 or y == 0 or y == height - 1:
            return edge + (255,)
        return fill + (255,)
    return pixel


def shade(colour, by):
    return tuple(max(0, min(255, c + by)) for c in colour)


KEY_FAMILIES = {
    "Normal": ((250, 250, 250), (20, 20, 24)),
    "Assign": ((178, 208, 250), (60, 90, 170)),
    "Select": ((122, 102, 196), (72, 44, 130)),
}
for family, (white, black) in KEY_FAMILIES.items():
    for state, by in (("", 0), ("_Hover", -18), ("_Pressed", -40)):
        png(f"Keyboard/Key_White_{family}{state}.png", 76, 14,
            key_picture(76, 14, shade(white, by), (120, 120, 125)))
        png(f"Keyboard/Key_Black_{family}{state}.png", 46, 9,
            key_picture(46, 9, shade(black, -by if family == "Normal" else by), (10, 10, 10)))


# Menu icons, 16 x 16: one simple mark each.
def mark(test, colour=(70, 70, 80, 255)):
    def pixel(x, y):
        return colour if test(x, y) else (0, 0, 0, 0)
    return pixel


png("MenuIcon/Cut.png", 16, 16, mark(lambda x, y: abs(x - y) <= 0 or abs(x + y - 15) <= 0))
png("MenuIcon/Copy.png", 16, 16, mark(lambda x, y: (x in (2, 10) and 2 <= y <= 10) or (y in (2, 10) and 2 <= x <= 10)
                                      or (x in (5, 13) and 5 <= y <= 13) or (y in (5, 13) and 5 <= x <= 13)))
png("MenuIcon/Paste.png", 16, 16, mark(lambda x, y: (x in (3, 12) and 3 <= y <= 14) or (y in (3, 14) and 3 <= x <= 12)
                                       or (6 <= x <= 9 and 1 <= y <= 4)))
png("MenuIcon/Delete.png", 16, 16, mark(lambda x, y: (x in (4, 11) and 4 <= y <= 14) or (y == 14 and 4 <= x <= 11)
                                        or (y == 3 and 2 <= x <= 13) or (6 <= x <= 9 and y == 1)))
png("MenuIcon/ChangeToOtherVoiceElement.png", 16, 16,
    mark(lambda x, y: (y == 5 and 2 <= x <= 13) or (y == 10 and 2 <= x <= 13) or abs(x - 13) + abs(y - 5) == 2
         or abs(x - 2) + abs(y - 10) == 2))
png("MenuIcon/ChangeToUserWaves.png", 16, 16,
    mark(lambda x, y: abs(y - (8 - round(5 * math.sin((x - 1) * math.pi / 7)))) <= 0 and 1 <= x <= 14))

# Voice-type icons, 26 x 26: a keyboard badge for normal voices, a drum for kits.
png("Frame/VoiceType_Normal.png", 26, 26,
    mark(lambda x, y: 4 <= x <= 21 and 7 <= y <= 18 and (x % 5 != 4 or y >= 15), (90, 70, 160, 255)))
png("Frame/VoiceType_Drum.png", 26, 26, disc(13, 13, 9, (200, 110, 40, 255)))

# Accordion header icons, 12 x 12: a triangle pointing right (closed) or down
# (open).
png("PushButton/AccordionMenuButtonIcon.png", 12, 12, mark(lambda x, y: 3 <= x <= 8 and abs(y - 5.5) <= (8 - x) * 0.9))
png("PushButton/AccordionMenuButtonIcon_Checked.png", 12, 12,
    mark(lambda x, y: 3 <= y <= 8 and abs(x - 5.5) <= (8 - y) * 0.9))

# The keys of the wave map's horizontal keyboard, one picture per state:
# white and black keys, and the white key of middle C with a dot.
KEY_STATES = {
    "Normal": ((250, 250, 250), (40, 40, 45)),
    "Normal_Hover": ((235, 235, 245), (75, 75, 90)),
    "Normal_Pressed": ((200, 200, 230), (110, 110, 140)),
    "Assign": ((215, 205, 240), (70, 50, 110)),
    "Assign_Hover": ((200, 188, 235), (90, 70, 130)),
    "Assign_Pressed": ((180, 165, 225), (110, 90, 150)),
    "Select": ((150, 130, 200), (119, 99, 169)),
    "Select_Hover": ((165, 145, 210), (135, 115, 185)),
    "Select_Pressed": ((130, 110, 185), (100, 80, 150)),
}


def key(colour, width, height, mark):
    def pixel(x, y):
        if x in (0, width - 1) or y == height - 1:
            return (90, 90, 95, 255)
        if mark and abs(x - width // 2) <= 1 and height - 8 <= y <= height - 6:
            return (223, 30, 171, 255)
        return colour + (255,)
    return pixel


for state, (white, black) in KEY_STATES.items():
    png("Keyboard/Key_Horizontal_White_%s.png" % state, 12, 52, key(white, 12, 52, False))
    png("Keyboard/Key_Horizontal_White_Mark_%s.png" % state, 12, 52, key(white, 12, 52, True))
    png("Keyboard/Key_Horizontal_Black_%s.png" % state, 8, 32, key(black, 8, 32, False))


# The folder of the preset voice tree: a yellow folder with a tab.
def folder(x, y):
    if 2 <= x <= 7 and 2 <= y <= 3:
        return (200, 160, 40, 255)
    if 1 <= x <= 14 and 4 <= y <= 13:
        edge = x in (1, 14) or y in (4, 13)
        return (200, 160, 40, 255) if edge else (245, 205, 80, 255)
    return (0, 0, 0, 0)


png("Contents/Contents_Folder.png", 16, 16, folder)


# ---- The pack manager's menus, tool bars and install buttons ---------------

# Marks drawn from a test on continuous coordinates: each pixel is sampled
# 4 x 4 times and takes the mark's colour with the share of samples inside.
def smooth(test, colour=(70, 70, 80)):
    def pixel(x, y):
        inside = sum(1 for i in range(4) for j in range(4) if test(x + (i + 0.5) / 4, y + (j + 0.5) / 4))
        return colour + (inside * 255 // 16,) if inside else (0, 0, 0, 0)
    return pixel


def union(*tests):
    return lambda x, y: any(t(x, y) for t in tests)


def box(left, top, right, bottom, width=1.0):
    # The outline of a rectangle, `width` thick, inside its edges.
    def test(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        return x < left + width or x > right - width or y < top + width or y > bottom - width
    return test


def filled(left, top, right, bottom):
    return lambda x, y: left <= x <= right and top <= y <= bottom


def segment(x0, y0, x1, y1, width=1.2):
    def test(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / float(dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
    return test


def ring(cx, cy, r, width=1.2):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2


def dot(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def plus(cx, cy, half, width=1.6):
    return union(segment(cx - half, cy, cx + half, cy, width), segment(cx, cy - half, cx, cy + half, width))


def arrow_down(cx, top, bottom, width=1.4):
    return union(segment(cx, top, cx, bottom, width), segment(cx - 3, bottom - 3, cx, bottom, width),
                 segment(cx + 3, bottom - 3, cx, bottom, width))


def arrow_up(cx, top, bottom, width=1.4):
    return union(segment(cx, top, cx, bottom, width), segment(cx - 3, top + 3, cx, top, width),
                 segment(cx + 3, top + 3, cx, top, width))


PACK = box(1.5, 5.5, 14.5, 14.5, 1.2)          # a pack: a box with a lid line
LID = segment(1.5, 8.5, 14.5, 8.5, 1.0)
PAGE = union(segment(3, 1.5, 10, 1.5), segment(3, 1.5, 3, 14.5), segment(3, 14.5, 13, 14.5),
             segment(13, 4.5, 13, 14.5), segment(10, 1.5, 13, 4.5))
NORMAL_BLUE = (70, 130, 220)
DRUM_ORANGE = (220, 120, 40)

MENU_ICONS = {
    # Pack menus.
    "CreatePack": (union(box(1.5, 5.5, 11.5, 14.5, 1.2), segment(1.5, 8.5, 11.5, 8.5, 1.0), plus(12.5, 3.5, 3)),),
    "ImportPack": (union(PACK, LID, arrow_down(8, 0.5, 7.5)),),
    "ExportPack": (union(box(1.5, 7.5, 14.5, 14.5, 1.2), arrow_up(8, 0.5, 10)),),
    "BankSelect": (union(segment(1, 3, 15, 3, 1.6), segment(1, 8, 15, 8, 1.6), segment(1, 13, 15, 13, 1.6),
                         dot(12, 8, 2.2)),),
    "ChangePackImage": (union(box(1, 2, 15, 14, 1.2), segment(3, 12, 7, 7), segment(7, 7, 10, 10),
                              segment(10, 10, 12, 8), segment(12, 8, 14, 12), dot(11, 5.5, 1.4)),),
    "Rename": (union(segment(3, 13, 12.5, 3.5, 2.2), segment(1.5, 14.5, 3.2, 12.8, 1.2),
                     segment(8, 14.5, 15, 14.5, 1.0)),),
    "Delete": None,  # drawn above
    # Install-target menus.
    "ImportInstrumentInfo": (union(box(0.5, 6.5, 15.5, 14.5, 1.0), segment(4.5, 6.5, 4.5, 14.5, 1.0),
                                   segment(8, 6.5, 8, 14.5, 1.0), segment(11.5, 6.5, 11.5, 14.5, 1.0),
                                   arrow_down(8, 0, 5.5, 1.2)),),
    "SearchInstruments": (union(ring(6.5, 6.5, 4.5, 1.6), segment(9.8, 9.8, 14.5, 14.5, 2.4)),),
    # Contents menus.
    "CreateNormalVoice": (union(dot(4.5, 12.5, 2.6), segment(6.8, 12.5, 6.8, 2, 1.4), segment(6.8, 2, 10.5, 4.5, 1.4)),
                          NORMAL_BLUE),
    "CreateDrumVoice": (union(lambda x, y: abs(math.hypot((x - 8) / 6.3, (y - 5) / 2.6) - 1) <= 0.14,
                              segment(1.7, 5, 1.7, 11, 1.4), segment(14.3, 5, 14.3, 11, 1.4),
                              lambda x, y: y >= 11 and abs(math.hypot((x - 8) / 6.3, (y - 11) / 2.6) - 1) <= 0.14),
                        DRUM_ORANGE),
    "ImportContents": (union(PAGE, arrow_down(8, 5, 12.5, 1.2)),),
    "EditVoice": (union(segment(3.5, 1, 3.5, 15, 1.0), segment(8, 1, 8, 15, 1.0), segment(12.5, 1, 12.5, 15, 1.0),
                        filled(1.5, 9, 5.5, 12), filled(6, 3, 10, 6), filled(10.5, 7, 14.5, 10)),),
    "EditProgramChange": (union(segment(5.5, 1, 4, 15, 1.4), segment(11.5, 1, 10, 15, 1.4),
                                segment(1, 5.5, 15, 5.5, 1.4), segment(1, 10.5, 15, 10.5, 1.4)),),
    "ExportSelectedAsPack": (union(box(1.5, 7.5, 14.5, 14.5, 1.2), segment(3.5, 10.5, 5, 12.5, 1.2),
                                   segment(5, 12.5, 8, 9, 1.2), arrow_up(11.5, 0.5, 10.5, 1.2)),),
}
for name, drawing in MENU_ICONS.items():
    if drawing:
        png("MenuIcon/%s.png" % name, 16, 16, smooth(*drawing))


# The install buttons' icons, 18 x 18: a memory stick and a wireless sign.
png("PushButton/Button_Icon_USBMemory.png", 18, 18,
    smooth(union(box(4.5, 6.5, 17, 13.5, 1.2), filled(5, 7, 16.5, 13), box(0.5, 7.5, 4.5, 12.5, 1.0),
                 filled(1.5, 8.8, 2.8, 9.6), filled(1.5, 10.4, 2.8, 11.2)), (80, 80, 90)))
png("PushButton/Button_Icon_WirelessLAN.png", 18, 18,
    smooth(union(dot(9, 14.5, 1.8),
                 lambda x, y: y < 13 and abs(math.hypot(x - 9, y - 14.5) - 5) <= 0.9 and abs(x - 9) < (14.5 - y) * 1.1,
                 lambda x, y: y < 13 and abs(math.hypot(x - 9, y - 14.5) - 9) <= 0.9 and abs(x - 9) < (14.5 - y) * 1.1),
           (80, 80, 90)))

# The drop-down arrow of the combo boxes, 12 x 8: a plain triangle.
png("BaseStyle/ComboBox_DropDown_Normal.png", 12, 8,
    smooth(lambda x, y: 1.5 <= y <= 6.5 and abs(x - 6) <= (6.5 - y) * 0.9 + 0.2, (90, 90, 95)))

# The tool bars' add and edit marks, 12 x 12, dark and (disabled) light: a
# plus sign and three dots in a row.
for state, colour in (("", (60, 60, 70)), ("_Disabled", (185, 185, 185))):
    png("PushButton/Add%s.png" % state, 12, 12, smooth(plus(6, 6, 5, 2.2), colour))
    png("PushButton/Edit%s.png" % state, 12, 12,
        smooth(union(dot(2.2, 6, 1.6), dot(6, 6, 1.6), dot(9.8, 6, 1.6)), colour))

# The header marks, 14 x 14, dark and (disabled) light: settings a toothed
# wheel (unlike the wave map's scale letters), save an arrow into a tray,
# back a chevron pointing left, delete a bar.
def wheel(cx, cy):
    def test(x, y):
        d = math.hypot(x - cx, y - cy)
        angle = math.atan2(y - cy, x - cx)
        tooth = (math.cos(angle * 8) > 0.3) and d <= 5.6
        return (2.9 <= d <= 4.4) or (tooth and d >= 3.5)
    return test


HEADER_MARKS = {
    "Setting": wheel(6, 6),
    "Save": union(arrow_down(6, 0.5, 7.5, 1.6), segment(1, 8.5, 1, 11, 1.4), segment(11, 8.5, 11, 11, 1.4),
                  segment(1, 11, 11, 11, 1.4)),
    "Delete": segment(1.5, 6, 10.5, 6, 2.2),
}
for state, colour in (("", (60, 60, 70)), ("_Disabled", (185, 185, 185))):
    for name, drawing in HEADER_MARKS.items():
        # Drawn on a 12-unit grid, at 14 x 14 so that a mark spans more
        # than half of its 22-pixel button.
        png("PushButton/%s%s.png" % (name, state), 14, 14,
            smooth(lambda x, y, d=drawing: d(x * 12 / 14.0, y * 12 / 14.0), colour))
    # Back, 28 x 14 for its 46 x 24 button: an arrow pointing left.
    png("PushButton/Back%s.png" % state, 28, 14,
        smooth(union(segment(1.5, 7, 27, 7, 2.0), segment(1.5, 7, 7.5, 1.5, 2.0), segment(1.5, 7, 7.5, 12.5, 2.0)), colour))

# The install-target row's marks, 22 x 22: an instrument (a small keyboard)
# in the picture cell, and a wave on the user-waves button.
png("GlobalNavigation/Install_Instrument.png", 22, 22,
    smooth(union(box(1.5, 6.5, 20.5, 16.5, 1.2),
                 *[segment(1.5 + 19 * k / 7.0, 6.5, 1.5 + 19 * k / 7.0, 16.5, 0.9) for k in range(1, 7)],
                 *[filled(1.5 + 19 * k / 7.0 - 1.1, 6.5, 1.5 + 19 * k / 7.0 + 1.1, 12) for k in (1, 2, 4, 5, 6)]),
           (90, 90, 100)))
png("GlobalNavigation/Install_UserWaves.png", 22, 22,
    smooth(lambda x, y: 2 <= x <= 20 and abs(y - (11 - 6 * math.sin((x - 2) * math.pi / 9))) <= 1.0, (90, 90, 100)))
