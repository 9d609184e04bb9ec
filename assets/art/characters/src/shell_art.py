#!/usr/bin/env python3
"""Finished drawings for the shell screens, written in place into assets/art/shell/*.svg.

The screens' layout (ids, bounds, timelines) comes from shell/src/make_layout.py; this script
only swaps the markup of chosen <g id="..."> parts for the finished art, keeping every id and
roughly its bounds, so timelines and hit areas keep working. Run it after make_layout.py:

    python3 assets/art/characters/src/shell_art.py
"""
import math
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src"))

import make_art  # noqa: E402
import page_cuts  # noqa: E402
import title_cuts  # noqa: E402
import characters  # noqa: E402
from palette import *  # noqa: E402,F401
from svgkit import DOCS, Doc, E, C, RR, line, fill, fmt  # noqa: E402
from timeline import preview  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SHELL = os.path.join(os.path.dirname(os.path.dirname(HERE)), "shell")
MARK = "<!-- finished art: characters/src/shell_art.py -->"

CREAM = ("#fff3dc", "#f6e2bd")
WALL = ("#ffe3b8", "#f7d29c")
CORAL = ("#ff9f7a", "#e9805c")
GOLD = ("#ffcf3a", "#f0a81e")
SKY = ("#bfe6f5", "#9fd2ea")

_classes = None


def classes():
    global _classes
    if _classes is None:
        make_art.face_svg()
        make_art.quoby_svg()
        make_art.boy_svg()
        make_art.girl_svg()
        make_art.mom_svg()
        _classes = {c.name: c for c in characters.all_classes()}
    return _classes


def rig(name, frame=1, x=0, y=0, s=1.0, sx=None):
    """A frame of a character clip as plain SVG markup, placed at (x, y)."""
    sx = s if sx is None else sx
    return f'<g transform="translate({fmt(x)},{fmt(y)}) scale({fmt(sx, 3)},{fmt(s, 3)})">{preview(classes(), name, frame)}</g>'


def g(inner, x=0, y=0, s=1.0, rot=0):
    return f'<g transform="translate({fmt(x)},{fmt(y)}) rotate({fmt(rot)}) scale({fmt(s, 3)})">{inner}</g>'


def star(cx, cy, r, inner=0.48, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        rr = r if i % 2 == 0 else r * inner
        pts.append(f"{fmt(cx + rr * math.cos(a))},{fmt(cy + rr * math.sin(a))}")
    return "M" + " L".join(pts) + " Z"


# ---------------------------------------------------------------------------------------------
def welcome_room(d):
    """The title's room without the things in it: papered wall, wainscot, floor."""
    out = [fill(RR(-10, -10, 820, 320, 0), WALL[0])]
    # wallpaper: soft stripes with little flowers
    for x in range(-10, 820, 60):
        out.append(fill(RR(x, -10, 26, 240, 0), "#ffdba8"))
    for row, y in enumerate(range(20, 220, 48)):
        for x in range(5 + (row % 2) * 30, 820, 60):
            out.append(flower(x + 8, y, 5))
    # wainscot with a wooden rail
    out.append(d.shape(RR(-10, 222, 820, 86, 0), "#f7c98e", "#ecb677", off=(0, -4), line=False))
    for x in range(12, 800, 133):
        out.append(fill(RR(x, 240, 110, 50, 10), "#f3bd7c"))
        out.append(line(RR(x, 240, 110, 50, 10), "#e3a660", 2))
    out.append(d.shape(RR(-10, 214, 820, 14, 5), WOOD[0], WOOD[1], off=(0, -3)))
    # floor boards
    out.append(d.shape(RR(-10, 300, 820, 200, 0), "#e3a660", "#d89a55", off=(0, -6), line=False))
    for i, y in enumerate((330, 368, 412, 460)):
        out.append(line(f"M-10,{y} H810", "#c5863f", 2.5, 0.6))
        for x in range(40 + (i % 2) * 70, 820, 140):
            out.append(line(f"M{x},{y - (38 if i else 30)} V{y}", "#c5863f", 2.5, 0.6))
    out.append(d.shape(RR(-10, 296, 820, 12, 0), WOOD[1], "#a86c2e", off=(0, -3)))
    return "".join(out)


def welcome_rug(d):
    # the rug under the buttons
    out = [d.shape(E(400, 424, 334, 50), "#ec6c8f", "#d9557a", off=(0, -6))]
    out.append(fill(E(400, 418, 300, 38), "#ff8fab"))
    out.append(line(E(400, 418, 264, 30), "#fffaf2", 4))
    for i in range(14):
        a = 2 * math.pi * i / 14
        out.append(fill(C(400 + 282 * math.cos(a), 418 + 34 * math.sin(a), 4), "#fffaf2"))
    return "".join(out)


def welcome_pieces(d):
    """The title's background as the pieces title_cuts cuts it into."""
    layers = {"room": lambda: welcome_room(d), "window": lambda: window(d, 32, 122),
              "clock": lambda: cuckoo_clock(d, 694, 100), "rug": lambda: welcome_rug(d)}
    out = {}
    for p in title_cuts.PIECES:
        art = "".join(layers[k]() for k in p.layers)
        out[p.id] = g(d.clipped(RR(*p.cut, 0), art), -p.origin[0], -p.origin[1]) if p.cut else art
    return out


def flower(x, y, r):
    petals = "".join(fill(C(x + r * 0.7 * math.cos(a), y + r * 0.7 * math.sin(a), r * 0.55), "#ffffff", 0.7)
                     for a in (0, math.pi / 2, math.pi, 3 * math.pi / 2))
    return petals + fill(C(x, y, r * 0.4), "#ffc46b")


def window(d, x, y):
    w, h = 160, 132
    out = [d.shape(RR(x - 8, y - 8, w + 16, h + 16, 14), WOOD[0], WOOD[1], off=(-3, -3))]
    # the evening sky in flat bands, a moon and stars
    sky = (fill(RR(x, y, w, h, 8), "#5d6fc2") + fill(RR(x, y + 62, w, 70, 0), "#8d7fd0") +
           fill(RR(x, y + 96, w, 40, 0), "#f6a27a") + fill(C(x + 124, y + 40, 18), "#fff2b8") +
           fill(C(x + 132, y + 34, 15), "#5d6fc2") +
           "".join(fill(star(x + sx, y + sy, r, 0.45), "#fff2b8") for sx, sy, r in ((34, 30, 7), (70, 54, 5), (98, 20, 4), (150, 88, 4))) +
           fill(f"M{x},{y + h} L{x},{y + h - 22} Q{x + 30},{y + h - 36} {x + 60},{y + h - 22} Q{x + 100},{y + h - 38} {x + 130},{y + h - 24} Q{x + 150},{y + h - 32} {x + w},{y + h - 26} L{x + w},{y + h} Z", "#6a9a5a"))
    out.append(d.clipped(RR(x, y, w, h, 8), sky))
    out.append(line(RR(x, y, w, h, 8), width=3))
    out.append(line(f"M{x + w / 2},{y} V{y + h} M{x},{y + h / 2} H{x + w}", WOOD[1], 6))
    out.append(line(f"M{x + w / 2},{y} V{y + h} M{x},{y + h / 2} H{x + w}", OUTLINE, 1.5, 0.5))
    # curtains tied at the sides and a sill
    cur, curs = ("#ff8fab", "#ec6c8f")
    out.append(d.shape(f"M{x - 18},{y - 14} L{x + 34},{y - 14} Q{x + 28},{y + 52} {x + 10},{y + 80} "
                       f"Q{x + 22},{y + 114} {x + 18},{y + 148} L{x - 18},{y + 148} Z", cur, curs, off=(-4, 0)))
    out.append(d.shape(f"M{x + w + 18},{y - 14} L{x + w - 34},{y - 14} Q{x + w - 28},{y + 52} {x + w - 10},{y + 80} "
                       f"Q{x + w - 22},{y + 114} {x + w - 18},{y + 148} L{x + w + 18},{y + 148} Z", cur, curs, off=(4, 0)))
    out.append(d.shape(RR(x - 24, y - 22, w + 48, 14, 7), WOOD[0], WOOD[1], off=(0, -2)))
    out.append(d.shape(RR(x - 16, y + h + 4, w + 32, 12, 5), WOOD_LIGHT[0], WOOD_LIGHT[1], off=(0, -3)))
    return "".join(out)


def cuckoo_clock(d, cx, top):
    out = []
    # roof, house, face, bird door, pendulum and weights
    out.append(line(f"M{cx - 24},{top + 130} V{top + 158} M{cx + 24},{top + 130} V{top + 148}", OUTLINE, 2))
    out.append(d.shape(E(cx - 24, top + 166, 6, 11), "#8a5a32", "#6c4424", off=(-2, -2), width=2))
    out.append(d.shape(E(cx + 24, top + 156, 6, 11), "#8a5a32", "#6c4424", off=(-2, -2), width=2))
    out.append(line(f"M{cx},{top + 120} L{cx + 5},{top + 154}", OUTLINE, 2.5))
    out.append(d.shape(C(cx + 6, top + 160, 8), GOLD[0], GOLD[1], off=(-2, -2), width=2))
    out.append(d.shape(f"M{cx - 50},{top + 44} L{cx + 50},{top + 44} L{cx + 46},{top + 132} L{cx - 46},{top + 132} Z",
                       "#c57a45", "#a86233", off=(-5, -3)))
    out.append(d.shape(f"M{cx - 66},{top + 52} L{cx},{top} L{cx + 66},{top + 52} L{cx + 56},{top + 58} "
                       f"L{cx},{top + 16} L{cx - 56},{top + 58} Z", "#8a4a2a", "#70361c", off=(-3, -3)))
    out.append(d.shape(RR(cx - 10, top + 20, 20, 20, 4), "#5a3a2e", None, width=2))
    out.append(d.shape(C(cx, top + 30, 5), "#ffd84d", None, width=1.5))
    out.append(d.shape(C(cx, top + 90, 30), "#fffaf2", "#efe4d4", off=(-3, -3)))
    for i in range(12):
        a = math.radians(i * 30)
        out.append(fill(C(cx + 23 * math.sin(a), top + 90 - 23 * math.cos(a), 2.2 if i % 3 else 3.2), OUTLINE))
    out.append(line(f"M{cx},{top + 90} L{cx},{top + 72} M{cx},{top + 90} L{cx + 13},{top + 96}", OUTLINE, 3.2))
    for sx in (-1, 1):
        out.append(d.shape(f"M{cx + sx * 46},{top + 60} q{sx * 14},6 {sx * 10},20 q{-sx * 8},-4 {-sx * 10},-8 Z",
                           GIRL_BOBBLE[0], GIRL_BOBBLE[1], off=(0, -1), width=2))
    return "".join(out)


def welcome_title(d, original):
    # a ribbon behind the name; the name itself stays the layout's text
    out = []
    rib, ribs = ("#fff7e6", "#f3dfbd")
    tail, tails = CORAL
    for sx in (-1, 1):
        x0 = 400 + sx * 262
        out.append(d.shape(f"M{x0},{50} L{x0 + sx * 44},{50} L{x0 + sx * 30},{76} L{x0 + sx * 46},{104} L{x0},{104} Z",
                           tail, tails, off=(0, -4)))
    out.append(d.shape("M130,26 Q400,8 670,26 L676,100 Q400,84 124,100 Z", rib, ribs, off=(0, -6)))
    out.append(line("M146,38 Q400,22 654,38", "#ffd6a8", 2.5))
    out.append(line("M142,90 Q400,74 658,90", "#ffd6a8", 2.5))
    return "".join(out) + original


# ---------------------------------------------------------------------------------------------
def face_badge(d, mood, frame, tone, r=46):
    """A result face: Quoby's head in a round badge about radius r around (0,0)."""
    out = [d.shape(C(0, 0, r + 2), tone[0], tone[1], off=(-4, -4), width=3)]
    out.append(line(C(0, 0, r - 5), "#ffffff", 2.5, 0.7))
    # the head spans about 120 high from her neck; fit it into the badge
    out.append(d.clipped(C(0, 0, r), rig(f"Quoby_face_{mood}", frame, 0, r * 0.95, r / 56.0)))
    out.append(line(C(0, 0, r + 2), width=3))
    return "".join(out)


def results_faces(d):
    return {
        "face1": face_badge(d, "laugh", 1, GOLD),
        "face2": face_badge(d, "happy", 1, ("#ffe08a", "#f0c65a")),
        "face3": face_badge(d, "normal", 1, ("#c9ecb0", "#a8d88a")),
        "face4": face_badge(d, "sobbing", 9, ("#b9d7f2", "#8fb8de")),
    }


# ---------------------------------------------------------------------------------------------
def plate(d, x, y, s=1.0):
    return g(d.shape(E(0, 0, 42, 15), "#ffffff", "#e6ddd2", off=(-3, -4), width=3) +
             line(E(0, -1, 28, 9), "#e0d5c6", 2.5), x, y, s)


def heart_path(cx, cy, r):
    return (f"M{fmt(cx)},{fmt(cy + r * 0.9)} C{fmt(cx - r * 1.6)},{fmt(cy)} {fmt(cx - r * 0.8)},{fmt(cy - r * 1.1)} "
            f"{fmt(cx)},{fmt(cy - r * 0.35)} C{fmt(cx + r * 0.8)},{fmt(cy - r * 1.1)} {fmt(cx + r * 1.6)},{fmt(cy)} "
            f"{fmt(cx)},{fmt(cy + r * 0.9)} Z")


def tutorial_objects(d, i):
    """The pictures of page i (0-3), what the child does in that level, back to front as
    (name, markup) in stage coordinates: each character and each group of things on its own."""
    dash = 'stroke-dasharray="8 10"'
    arc = lambda dd: f'<path d="{dd}" fill="none" stroke="{OUTLINE}" stroke-width="4" stroke-linecap="round" {dash}/>'
    out = []
    if i == 0:
        # the evening in the playroom step by step, left to right: the friends' snacks, seeing them
        # out of the door, Quoby's spoon, mom cleaning her hands, the toys handed to her for the
        # shelf, and back to her chair; under it the friends, Quoby at the table and mom
        teddy = (d.shape(C(-7, -9, 3.5), "#c58a5a", None, width=1.8) + d.shape(C(7, -9, 3.5), "#c58a5a", None, width=1.8) +
                 d.shape(C(0, -2, 9), "#c58a5a", "#a96f43", off=(-1, -1), width=2) +
                 d.shape(E(0, 12, 9, 8), "#c58a5a", "#a96f43", off=(-1, -1), width=2) +
                 fill(C(-3, -4, 1.4), OUTLINE) + fill(C(3, -4, 1.4), OUTLINE) + d.shape(E(0, 1, 3.5, 2.5), "#e9c09a", None, width=1.4))
        icons = [
            # a plate of biscuits and a lollipop for the friends
            d.shape(E(-4, 8, 16, 5), "#bfe6ff", "#9fd2f2", width=2.2) +
            "".join(d.shape(C(x, y, 5.5), "#e3a55a", "#c98a40", width=1.8) for x, y in ((-10, 2), (2, 2), (-4, -6))) +
            line("M13,12 V-4", OUTLINE, 2.5) + d.shape(C(13, -9, 6.5), "#ff8fab", "#ec6c8f", width=2),
            # goodbye at the door: the door ajar and a waving hand
            d.shape(RR(-16, -18, 20, 36, 3), "#a86f47", "#8c5a37", off=(-1, -1), width=2.5) + fill(C(0, 2, 1.8), "#ffd45c") +
            d.shape("M8,6 L8,-6 Q8,-10 11,-10 Q14,-10 14,-6 L14,-9 Q14,-13 17,-13 Q20,-12 20,-8 L20,4 Q20,12 14,12 Z",
                    "#fbd3b4", "#eeb590", width=2),
            # her spoon
            g(spoon_flat(d), 0, 0, 0.6, -40),
            # clean hands: a hand with soap bubbles
            d.shape("M-12,14 L-12,-4 Q-12,-8 -8,-8 L-8,-14 Q-8,-18 -4,-18 Q0,-18 0,-14 L0,-16 Q0,-20 4,-20 Q8,-20 8,-16 "
                    "L8,-2 Q12,-8 15,-4 Q16,-2 14,2 L6,14 Z", "#fbd3b4", "#eeb590", width=2) +
            "".join(d.shape(C(x, y, r), "#e9f6ff", "#bfe3f7", width=1.5) for x, y, r in ((-14, -14, 4.5), (14, -16, 3.5), (17, 10, 4))),
            # the toys handed to her for the shelf
            g(teddy, -4, -4, 0.9) + d.shape(RR(-18, 10, 36, 5, 2), "#c5863f", "#a86f2c", width=2),
            # back on her high chair, happy
            line("M-10,-16 V16 M10,-16 V16 M-10,16 H10", "#c5863f", 4) +
            d.shape(RR(-14, -2, 28, 6, 3), "#f6d58e", "#e0b86a", width=2) +
            fill(heart_path(8, -14, 7), "#ef6f6c"),
        ]
        out.append(("icons", icon_row(d, arc, icons)))
        out.append(("boy", rig("Boy_standing_wave", 11, 130, 352, 0.36, sx=-0.36)))
        out.append(("girl", rig("Girl_standing_wave", 5, 204, 352, 0.36)))
        out.append(("quoby", rig("Quoby_seated_happy", 3, 400, 354, 0.4)))
        out.append(("mom", rig("Mom_standing_clean", 1, 640, 352, 0.36)))
    elif i == 1:
        # Quoby rocks on her horse while the trolley brings what the table needs and her place is
        # laid on its mat (the level's own drawings)
        out += level2_art().page_pictures()
        out.append(("quoby", rig("Quoby_horseride_clap", 1, 164, 346, 0.48)))
    elif i == 2:
        # the meal step by step, left to right: grace, soup with its spoon, fork and knife, water, cake,
        # and at last the rocking horse; under it the table laid, Quoby in her high chair, mom talking
        out.append(("table", table(d, 405, 282, cloth=True) + plate(d, 380, 268, 0.8) +
                    g(d.shape("M-16,-2 L0,-18 L16,-2 Z", "#ff8fab", "#ec6c8f", off=(-2, -2), width=2.5), 380, 264) +
                    g(line("M0,-16 V16 M-5,-16 V-6 M5,-16 V-6 M-5,-6 H5", OUTLINE, 3), 334, 266) +
                    g(d.shape("M-3,-18 Q5,-12 3,2 L3,16 L-3,16 Z", "#d9dde6", "#b4bac8", off=(0, -1), width=2.5), 428, 266) +
                    g(d.shape("M-10,-18 H10 L7,8 H-7 Z", "#8fd6ff", "#6fc0ea", off=(-2, -2), width=2.5), 452, 260)))
        icons = [
            # grace: hands together
            d.shape("M-2,12 Q-14,0 -4,-18 Q-1,-22 0,-16 Z", "#fbd3b4", "#eeb590", off=(-1, -1), width=2.5) +
            d.shape("M2,12 Q14,0 4,-18 Q1,-22 0,-16 Z", "#fbd3b4", "#eeb590", off=(-1, -1), width=2.5),
            # soup with its spoon
            d.shape("M-16,-4 Q0,-2 16,-4 Q14,12 0,13 Q-14,12 -16,-4 Z", "#6fb7e8", "#4f9bd0", off=(-2, -2), width=2.5) +
            d.shape(E(0, -4, 16, 4), "#ffb347", "#f09a2a", width=2) + line("M6,-6 L16,-18", OUTLINE, 3),
            # fork and knife held the right way
            line("M-7,-16 V14 M-11,-16 V-8 M-3,-16 V-8 M-11,-8 H-3", OUTLINE, 3) +
            d.shape("M7,-16 Q14,-10 11,0 L11,14 L6,14 Z", "#d9dde6", "#b4bac8", width=2.5),
            # a glass of water
            d.shape("M-10,-14 H10 L7,14 H-7 Z", "#8fd6ff", "#6fc0ea", off=(-2, -2), width=2.5),
            # cake
            d.shape("M-14,12 V-4 L14,-12 V12 Z", "#ff8fab", "#ec6c8f", off=(-2, -2), width=2.5) +
            fill(C(8, -16, 3.5), "#ef6f6c"),
            # the rocking horse
            line("M-18,13 Q0,21 18,13", "#c5863f", 4) + line("M-9,4 L-12,13 M7,4 L10,13", OUTLINE, 3) +
            d.shape(E(-2, 0, 12, 7), "#fffaf2", "#e9e2dc", width=2.5) +
            d.shape("M6,-2 L10,-16 Q12,-20 16,-18 L19,-12 Q18,-9 14,-10 L12,0 Z", "#fffaf2", "#e9e2dc", width=2.5) +
            fill(C(14, -15, 1.6), OUTLINE) + line("M9,-15 Q4,-8 6,-2", "#ef6f6c", 3),
        ]
        out.append(("icons", icon_row(d, arc, icons)))
        out.append(("quoby", rig("Quoby_seated_happy", 3, 170, 352, 0.5)))
        out.append(("mom", rig("Mom_standing_talk", 1, 640, 352, 0.36)))
    else:
        # Quoby asks for a dish; it is tapped on the table and handed to mom, who puts it on the
        # trolley; last of all Quoby goes into mom's arms (the level's own drawings)
        L4 = level4_art()
        out.append(("quoby", rig("Quoby_standing_normal", 1, 124, 344, 0.52)))
        out.append(("bubble", g(L4.bubble() + g(L4.soup_pot(), 0, -44, 1.25), 150, 236, 0.62)))
        out.append(("table", g(table(d, 0, 0, cloth=True), 272, 300, 0.5) + g(L4.soup_pot(), 270, 294, 0.85) +
                    g(L4.pointer_hand(), 272, 244, 0.55)))
        out.append(("move", arc("M306,230 C346,186 398,190 424,226")))
        out.append(("mom", rig("Mom_standing_hold", 1, 456, 350, 0.42)))
        out.append(("trolley", g(L4.trolley(True), 574, 346, 0.64)))
        out.append(("heart", g(L4.heart(0, 0, 26, "#ef6f6c"), 630, 214)))
        out.append(("hug", rig("Mom_holding_quoby", 1, 676, 334, 0.3)))
    return out


def icon_row(d, arc, icons):
    """The level's steps left to right, each in its round frame on a dashed line."""
    return arc("M240,206 H560") + "".join(
        g(d.shape(C(0, 0, 24), "#fff1d8", "#f6e2bd", off=(-2, -3), width=3) + icon, 240 + k * 64, 206)
        for k, icon in enumerate(icons))


def level2_art():
    """Level 2's own drawings (its generator draws them the same way for the level)."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "levels", "level2", "src"))
    import make_level2
    return make_level2


def level4_art():
    """Level 4's own drawings (its generator draws them the same way for the level)."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "levels", "level4", "src"))
    import make_level4
    return make_level4


def table(d, x, y, cloth=False):
    w, ws = WOOD
    s = (line("M-98,10 V62 M98,10 V62", OUTLINE, 12) + line("M-98,10 V62 M98,10 V62", ws, 7) +
         d.shape(RR(-122, -10, 244, 24, 10), w, ws, off=(0, -5), width=3))
    if cloth:
        stripes = "".join(fill(RR(x0, -14, 12, 50, 0), "#ff8fab", 0.8) for x0 in range(-120, 130, 30))
        s += d.shape("M-128,-12 H128 L120,34 H-120 Z", "#fffaf2", "#efe4d4", off=(0, -4), width=3, extra=stripes)
    return g(s, x, y)


def spoon_flat(d):
    return (d.shape(RR(-30, -3.5, 40, 7, 3.5), "#d9dde6", "#b4bac8", off=(0, -1), width=2.5) +
            d.shape(E(20, 0, 13, 9), "#e9edf3", "#bfc6d3", off=(-2, -2), width=2.5))


def tutorial_pages(d, originals):
    """The pages keep their words; the pictures are redrawn with Quoby and her family. Each page's
    drawings by their part ids (pageN_title, pageN_hint, pageN_quoby, ...), as the layout names them."""
    out = {}
    for i, names in enumerate(page_cuts.TUTORIAL_PAGES):
        k = f"page{i + 1}_"
        for words in ("title", "hint"):
            if k + words in originals:
                # the layout's own lines of text
                out[k + words] = "".join(re.findall(r"<text .*?</text>", originals[k + words]))
        pictures = tutorial_objects(d, i)
        assert tuple(n for n, _ in pictures) == names[2:], f"page {i + 1}: pictures {[n for n, _ in pictures]}, not {names[2:]}"
        out.update((k + n, markup) for n, markup in pictures)
    return out


def credits_pieces(d):
    """The credits' page in pieces, and the children waving in front of it."""
    ground = dotted("#e8ddf7", lambda x, y: fill(star(x, y, 9, 0.45), "#d6c6ef"), 40)
    parts = ground_pieces(d, ground, ("#a587dd", "#8568c2"), page_cuts.CREDITS_CARD, **page_cuts.DOTTED)
    parts["bg_kids"] = rig("Boy_standing_wave", 11, 110, 480, 0.48, sx=-0.48) + rig("Girl_standing_wave", 5, 44, 484, 0.48)
    return parts


def results_pieces(d):
    """The win's and the lose's pages in pieces, and who stands in front of them (the win's
    confetti stays the layout's)."""
    card = page_cuts.RESULTS_CARD
    parts = ground_pieces(d, dotted("#fff0b8", lambda x, y: fill(C(x, y, 10), "#ffe48a"), 45), GOLD, card, "win",
                          **page_cuts.DOTTED)
    parts.update(ground_pieces(d, dotted("#dbe9f5", lambda x, y: fill(C(x, y, 10), "#c6dbee"), 45), ("#54b0e8", "#3a90c8"),
                               card, "lose", **page_cuts.DOTTED))
    parts["win_kids"] = rig("Boy_standing_clap", 4, 62, 474, 0.52) + rig("Girl_standing_clap", 8, 150, 476, 0.52, sx=-0.52)
    parts["win_quoby"] = rig("Quoby_standing_happy", 8, 724, 372, 0.85)
    parts["lose_quoby"] = rig("Quoby_standing_sobbing", 4, 724, 372, 0.85)
    return parts


# ---------------------------------------------------------------------------------------------
def gingham(base, stripe, step=40, opacity=0.35):
    out = [fill(RR(-10, -10, 820, 500, 0), base)]
    for x in range(-10, 820, step):
        out.append(fill(RR(x, -10, step / 2, 500, 0), stripe, opacity))
    for y in range(-10, 500, step):
        out.append(fill(RR(-10, y, 820, step / 2, 0), stripe, opacity))
    return "".join(out)


def framed_card(d, x, y, w, h, rim):
    """A paper card with a coloured rim, the paper shaded at its foot (the screens' panels)."""
    return (d.shape(RR(x - 8, y - 8, w + 16, h + 16, 36), rim[0], rim[1], off=(-4, -5), width=3.5) +
            d.shape(RR(x, y, w, h, 28), "#fffaf2", "#f6ead6", off=(-6, -8), width=3) +
            "".join(fill(C(cx, cy, 4), "#ffd6a8") for cx, cy in ((x + 16, y + 16), (x + w - 16, y + 16),
                                                                 (x + 16, y + h - 16), (x + w - 16, y + h - 16))))


def page_pieces(d, base, stripe, rim, card):
    """A page's gingham and framed card, as the pieces page_cuts cuts them into."""
    return ground_pieces(d, gingham(base, stripe), rim, card)


def ground_pieces(d, ground, rim, card, prefix="bg", **tile):
    """A page's `ground` and framed card, as the pieces page_cuts cuts them into."""
    framed = framed_card(d, *card, rim)
    pieces = page_cuts.page_pieces(card, prefix, **tile)
    art = lambda p: ground if p is pieces[0] else ground + framed if p.ground else framed
    return {p.id: g(d.clipped(RR(*p.cut, 0), art(p)), -p.origin[0], -p.origin[1]) for p in pieces}


def dotted(base, mark, first):
    """A flat ground with `mark(x, y)` every 90 units from (first, first): the credits' stars and
    the results' dots."""
    return fill(RR(-10, -10, 820, 500, 0), base) + "".join(
        mark(x, y) for x in range(first, 800, 90) for y in range(first, 480, 90))


METAL = ("#dfe3ea", "#b4bac8")


def table_items(d):
    """The things on the instructions' shelf, around (0,0) like the layout's own."""
    handle = d.shape(RR(-6, 0, 12, 56, 6), METAL[0], METAL[1], off=(-3, 0), width=2.5) + \
        line("M-2,8 V46", "#ffffff", 2, 0.8)
    knife = lambda L: (d.shape(f"M-6,0 V-{L - 8} C-6,-{L} 10,-{L} 8,-{L - 12} L6,0 Z", "#eef1f5", METAL[1], off=(-3, 0),
                               width=2.5) + handle)
    b = ("#c98d62", "#aa7049")
    return {
        "tbowl": (d.shape("M-40,-8 H40 C38,22 22,34 0,34 C-22,34 -38,22 -40,-8 Z", "#6fb7e8", "#4f9bd0", off=(-6, -3),
                          width=3) +
                  d.shape(E(0, -8, 40, 9), "#fff1d8", "#f0dcc0", off=(0, 3), width=3) +
                  line("M-30,10 Q0,18 30,10", "#ffffff", 3.5, 0.8) +
                  fill(E(-22, 2, 4, 7), "#ffffff", 0.5)),
        "tdesfork": (d.shape("M-12,-44 V-14 C-12,-4 12,-4 12,-14 V-44 L7,-44 V-18 H2 V-44 H-2 V-18 H-7 V-44 Z",
                             METAL[0], METAL[1], off=(-2, 0), width=2.5) +
                     d.shape(RR(-5, -10, 10, 14, 4), METAL[0], METAL[1], width=2.5) + handle),
        "ttbspoon": (d.shape(E(0, -26, 15, 22), METAL[0], METAL[1], off=(-3, -3), width=2.5) +
                     fill(E(-4, -31, 5, 9), "#ffffff", 0.9) + handle),
        "tdesknife": knife(40),
        "tdinknife": knife(52),
        "teddy": (d.shape(C(-22, -38, 12), b[0], b[1], off=(-2, -2), width=3) +
                  d.shape(C(22, -38, 12), b[0], b[1], off=(-2, -2), width=3) +
                  fill(C(-22, -38, 6), "#f0c9a0") + fill(C(22, -38, 6), "#f0c9a0") +
                  d.shape(E(0, 14, 32, 30), b[0], b[1], off=(-5, -4), width=3) +
                  d.shape(E(0, 16, 16, 14), "#f0c9a0", "#e2b48a", off=(-2, -2), line=False) +
                  d.shape(C(0, -20, 26), b[0], b[1], off=(-5, -4), width=3) +
                  d.shape(E(0, -12, 11, 8), "#f0c9a0", None, width=2) +
                  fill(C(-9, -25, 3.5), OUTLINE) + fill(C(9, -25, 3.5), OUTLINE) +
                  fill(C(-10, -26.5, 1.2), "#ffffff") + fill(C(8, -26.5, 1.2), "#ffffff") +
                  fill(E(0, -15, 4, 3), OUTLINE) + line("M-4,-9 Q0,-6 4,-9", width=2) +
                  d.shape("M0,6 L-12,-2 L-12,14 Z M0,6 L12,-2 L12,14 Z", "#f26b5b", None, width=2) +
                  d.shape(C(0, 6, 4), "#d24f40", None, width=2)),
    }


LEVELUP_ORANGE = ("#f6a04d", "#e0853a")


def panel_pieces(d, card, out, rim, dots=True):
    """A panel's card (a coloured frame around paper, both with rounded corners) as the nine-slice
    page_cuts cuts it; the frame reaches `out` beyond the paper, its outline included."""
    x, y, w, h = card
    f = out - 2
    art = (d.shape(RR(x - f, y - f, w + 2 * f, h + 2 * f, 40), rim[0], rim[1], off=(-5, -5), width=4) +
           d.shape(RR(x, y, w, h, 30), "#fffaf2", "#f6ead6", off=(-6, -8), width=3))
    if dots:
        art += "".join(fill(C(cx, cy, 4), "#ffd6a8") for cx, cy in ((x + 16, y + 16), (x + w - 16, y + 16),
                                                                    (x + 16, y + h - 16), (x + w - 16, y + h - 16)))
    return {p.id: g(d.clipped(RR(*p.cut, 0), art), -p.origin[0], -p.origin[1]) for p in page_cuts.card_pieces(card, out)}


def levelup_header(d, orig):
    """The ribbon over the card, with the layout's words on it."""
    out = []
    for sx in (-1, 1):
        x0 = sx * 150
        out.append(d.shape(f"M{x0},-194 L{x0 + sx * 46},-194 L{x0 + sx * 32},-168 L{x0 + sx * 48},-140 L{x0},-140 Z",
                           LEVELUP_ORANGE[1], "#c96f2c", off=(0, -3)))
    out.append(d.shape("M-156,-208 Q0,-218 156,-208 L160,-146 Q0,-156 -160,-146 Z", LEVELUP_ORANGE[0],
                       LEVELUP_ORANGE[1], off=(0, -6)))
    out.append(line("M-140,-198 Q0,-207 140,-198", "#ffc58a", 2.5))
    out.append("".join(re.findall(r"<text .*?</text>", orig)))
    return "".join(out)


def levelup_cheer(d):
    """Quoby cheering in the card's lower left corner, sparkles beside her."""
    out = [rig("Quoby_face_laugh", 1, -176, 166, 0.52)]
    for x, y, r in ((-138, 92, 8), (-200, 70, 6)):
        out.append(d.shape(star(x, y, r, 0.4, 4), GOLD[0], None, width=1.6))
    return "".join(out)


def star_drawing(d, on, size=44):
    """One star of the panel's three, around its centre: won (gold, with a glint) or not."""
    if not on:
        return d.shape(star(0, 0, size, 0.5), "#f1e2c8", "#e2cfae", off=(-5, -5), width=3.5)
    return (d.shape(star(0, 0, size, 0.5), GOLD[0], GOLD[1], off=(-5, -5), width=3.5) +
            fill(E(-size * 0.22, -size * 0.28, size * 0.12, size * 0.2), "#ffffff", 0.7) +
            d.shape(star(size * 0.95, -size * 0.8, size * 0.18, 0.35, 4), "#fffaf2", None, width=1.5))


def pause_sleep(d):
    """Quoby resting in the pause card's corner, eyes shut."""
    out = [rig("Quoby_face_normal", 53, 300, 362, 0.52)]
    for x, y, s_ in ((318, 300, 11), (332, 282, 8)):
        out.append(f'<text x="{x}" y="{y}" font-size="{s_ * 2}" font-family="Comfortaa" font-weight="bold" '
                   f'text-anchor="middle" fill="#8d7fd0" stroke="#5a3a2e" stroke-width="3" paint-order="stroke">z</text>')
    return "".join(out)


# ---------------------------------------------------------------------------------------------
def cursor_glove(d):
    """The pointer in the levels: a small white glove with a purple cuff, its fingertip exactly at
    (0,0). Small, white and tilted like a pointer, so it never reads as level 1's big pointing hint."""
    glove, gloves = ("#fffaf2", "#e6ddd6")
    cuff, cuffs = ("#a587dd", "#8568c2")
    hand = (
        # the folded fingers, the palm, the thumb, then the index finger on top
        d.shape("M3,15 C3,11 9,10 10,14 C11,11 16,11 17,15 C18,13 22,13 23,17 L23,27 "
                "C23,33 18,37 11,37 L3,37 C-3,37 -6,33 -7,28 L-10,22 C-12,18 -8,15 -5,18 L-3,20 Z",
                glove, gloves, off=(-2, -2), width=2.2) +
        line("M10,14 L10,21 M17,15 L17,22", width=1.8) +
        d.shape("M-4.5,4.5 A4.5,4.5 0 0 1 4.5,4.5 L4.5,23 L-4.5,23 Z", glove, gloves, off=(-1.5, 0), width=2.2) +
        d.shape(RR(-6, 35, 30, 8, 3.5), cuff, cuffs, off=(0, -2), width=2.2))
    return g(hand, 0, 0, 1.0, -16)


def sticker_star(d):
    """A gold star sticker with a smile on the result screens: die-cut with a white rim, lying a
    little askew on the paper, flat, no rim below, so it reads as a decoration and not a button."""
    rim = d.shape(star(0, 0, 40, 0.56), "#ffffff", None, width=2)
    body = d.shape(star(0, 0, 31, 0.56), GOLD[0], GOLD[1], off=(-4, -4), width=2.2)
    smile = (fill(E(-7, -2, 2.6, 3.4), "#3a2620") + fill(E(7, -2, 2.6, 3.4), "#3a2620") +
             line("M-6,6 Q0,11 6,6", width=2.2) +
             fill(E(-13, 5, 3.5, 2.2), "#ff8a86", 0.6) + fill(E(13, 5, 3.5, 2.2), "#ff8a86", 0.6))
    confetti = (fill(RR(30, -34, 10, 5, 2), "#ff8fab") + fill(C(-34, 28, 3.5), "#54b0e8") +
                fill(RR(-38, -26, 9, 4.5, 2), "#7bc950"))
    return g(rim + body + smile, 0, 0, 1.0, -12) + confetti


def sticker_flower(d):
    """A flower sticker: pink petals round a smiling yellow middle, die-cut with a white rim."""
    petals = [(22 * math.cos(math.radians(a)), 22 * math.sin(math.radians(a))) for a in range(-90, 270, 60)]
    rim = "".join(fill(C(x, y, 16), "#ffffff") for x, y in petals) + fill(C(0, 0, 24), "#ffffff")
    rim_line = "".join(line(C(x, y, 16), width=2) for x, y in petals)
    body = "".join(d.shape(C(x, y, 12), "#ff8fab", "#ec6c8f", off=(-2, -2), width=2.2) for x, y in petals)
    middle = d.shape(C(0, 0, 14), GOLD[0], GOLD[1], off=(-2, -2), width=2.2)
    face = (fill(C(-4.5, -2, 2), "#3a2620") + fill(C(4.5, -2, 2), "#3a2620") + line("M-4,4 Q0,7.5 4,4", width=2))
    confetti = (fill(RR(-40, -36, 10, 5, 2), "#ffcf3a") + fill(C(36, 30, 3.5), "#a587dd") +
                fill(RR(30, -30, 9, 4.5, 2), "#54b0e8"))
    # the white rim goes under an outline of its own, then the flower on top
    return g(rim_line + rim + body + middle + face, 0, 0, 1.0, 14) + confetti


# ---------------------------------------------------------------------------------------------
def groups_of(text):
    return {m.group(1): m.group(2) for m in re.finditer(r'^<g id="([^"]+)">(.*)</g>$', text, re.M)}


def rewrite(file, new_parts, doc):
    path = os.path.join(SHELL, file)
    with open(path) as f:
        text = f.read()
    text = re.sub(r"\n<defs id=\"finished_defs\">.*?</defs>", "", text, flags=re.S)
    for pid, markup in new_parts.items():
        pat = re.compile(r'^<g id="' + re.escape(pid) + r'">.*</g>$', re.M)
        if not pat.search(text):
            print(f"{file}: no part {pid}; left alone", file=sys.stderr)
            continue
        text = pat.sub(lambda _m: f'<g id="{pid}">{markup}</g>', text, count=1)
    defs = "".join("".join(dd.defs) for dd in DOCS.values() if dd.prefix in doc_prefixes(text))
    text = re.sub(r"(<svg [^>]*>)", lambda m: m.group(1) + f'\n<defs id="finished_defs">{defs}</defs>', text, count=1)
    if MARK not in text:
        text = text.replace("<svg ", MARK + "\n<svg ", 1)
    with open(path, "w") as f:
        f.write(text)


def doc_prefixes(text):
    return {p for p in DOCS if f"url(#{p}_clip" in text}


ADDED = "<!--finished-->"


def original(part):
    """The layout's own markup of a part, without what an earlier run added around it."""
    if ADDED in part:
        pieces = part.split(ADDED)
        return pieces[1]
    return part


def around(orig, before="", after=""):
    return before + ADDED + orig + ADDED + after


def main():
    classes()
    read = lambda f: groups_of(open(os.path.join(SHELL, f)).read())

    w = read("welcome.svg")
    d = Doc("shw")
    parts = welcome_pieces(d)
    if "title" in w:
        parts["title"] = around(original(w["title"]), before=welcome_title(d, ""))
    rewrite("welcome.svg", parts, d)

    d = Doc("shr")
    parts = results_faces(d)
    # Decorations, not buttons: nothing happens when they are tapped.
    parts["btn_game1"] = sticker_star(d)
    parts["btn_game2"] = sticker_flower(d)
    parts.update(results_pieces(d))
    rewrite("results.svg", parts, d)

    d = Doc("shi")
    parts = {"baby": rig("Quoby_face_happy", 1, 0, 50, 0.86)}
    ins = read("instruction.svg")
    parts.update(page_pieces(d, "#e3f4e7", "#bfe5c9", ("#7bc950", "#5ea83a"), (40, 92, 720, 300)))
    parts.update(table_items(d))
    rewrite("instruction.svg", parts, d)

    t = read("tutorial.svg")
    origs = {k: original(v) for k, v in t.items()}
    d = Doc("sht")
    rewrite("tutorial.svg", page_pieces(d, "#fde8cf", "#f9c99a", ("#f6a04d", "#e0853a"), (60, 70, 680, 330)), d)
    pages = {k: around(origs[k], before=v + '<g display="none">') .replace(ADDED + origs[k] + ADDED, ADDED + origs[k] + ADDED + "</g>")
             for k, v in tutorial_pages(d, origs).items()}
    rewrite("tutorial.svg", pages, d)

    lu = read("levelup.svg")
    d = Doc("shl")
    parts = {"star_on": star_drawing(d, True), "star_off": star_drawing(d, False), "cheer": levelup_cheer(d)}
    parts.update(panel_pieces(d, page_cuts.LEVELUP_CARD, page_cuts.LEVELUP_OUT, LEVELUP_ORANGE))
    if "header" in lu:
        parts["header"] = around(original(lu["header"]), before=levelup_header(d, original(lu["header"])) + '<g display="none">',
                                 after="</g>")
    rewrite("levelup.svg", parts, d)

    d = Doc("shp")
    parts = panel_pieces(d, page_cuts.PAUSE_CARD, page_cuts.PAUSE_OUT, ("#7bc950", "#5ea83a"), dots=False)
    parts["sleep"] = pause_sleep(d)
    rewrite("pause.svg", parts, d)

    cm = read("common.svg")
    d = Doc("shm")
    parts = {"hand": cursor_glove(d)}
    if "family_logo" in cm:
        parts["family_logo"] = around(original(cm["family_logo"]), before=face_badge(d, "happy", 1, ("#ff8fab", "#ec6c8f"), r=32) + '<g display="none">', after="</g>")
    if "maker_logo" in cm:
        teal = ("#3fb6a8", "#2c978b")
        words = re.sub(r'x="0"', 'x="17"', "".join(re.findall(r"<text .*?</text>", original(cm["maker_logo"]))))
        words = words.replace('font-size="17"', 'font-size="14.5"')
        logo = (d.shape(RR(-72, -26, 144, 52, 18), teal[0], teal[1], off=(-3, -4), width=3) +
                g(face_badge(d, "laugh", 1, GOLD, r=18), -48, 0) + words)
        parts["maker_logo"] = around(original(cm["maker_logo"]), before=logo + '<g display="none">', after="</g>")
    rewrite("common.svg", parts, d)

    d = Doc("shc")
    rewrite("credits.svg", credits_pieces(d), d)


if __name__ == "__main__":
    main()
