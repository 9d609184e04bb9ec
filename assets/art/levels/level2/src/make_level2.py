#!/usr/bin/env python3
"""Level 2, laying the table: writes its drawings and timelines.

Run from anywhere:  python3 assets/art/levels/level2/src/make_level2.py

Writes levels/level2/room.svg (the dining room), levels/level2/things.svg (the table, the trolley
and everything on them, the bubble, the hands and the names), scene.clip (Step2 with every placed
object) and level2.clip (the clip classes it places). Quoby is the rig of characters/ (placed by
class name); this script only poses and moves her.
"""
import os
import sys

ART = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(ART, "src"))
from shapes import OUT, SW, circle, ellipse, path, rect  # noqa: E402
from cliptext import fmt, one, writers  # noqa: E402

svg_file, Clips = writers(ART, "levels/level2/src/make_level2.py")

PAPER = "#fffaf2"
CREAM = ("#fff3dc", "#f6e2bd")
WOOD = ("#e3a660", "#c5863f")
LIGHTWOOD = ("#f6cd8c", "#e5b56e")
DARKWOOD = ("#b7794a", "#9a6238")
GREEN = ("#7bc950", "#5ea83a")
BLUE = ("#54b0e8", "#3a90c8")
PINK = ("#ff8fab", "#ec6c8f")
YELLOW = ("#ffcf3a", "#f0a81e")
RED = ("#f26b5b", "#d24f40")
TEAL = ("#3fb6a8", "#2c978b")
ORANGE = ("#f6a04d", "#e0863a")
SILVER = ("#e9edf3", "#b4bac8")
SKIN = ("#fbd3b4", "#eeb590")
WALL = ("#e8f1dc", "#d4e4c2")
HIT = 'fill="#ffffff" fill-opacity="0"'
TH = "levels/level2/things#"

_clip_ids = [0]


def shaded(d, base, shade, dx=-4, dy=-4, sw=2.5):
    """A shape in its shade tone with the base tone shifted up-left inside it, and the outline. The
    clip path travels with the shape, so the drawing can be pasted into another file."""
    _clip_ids[0] += 1
    cid = "l2c%d" % _clip_ids[0]
    return ('<clipPath id="%s"><path d="%s"/></clipPath>' % (cid, d) +
            '<g clip-path="url(#%s)"><path d="%s" fill="%s"/><path d="%s" fill="%s" transform="translate(%g,%g)"/></g>'
            % (cid, d, shade, d, base, dx, dy) + path(d, "none", OUT, sw))


def rr(x, y, w, h, r):
    """A rounded rectangle as path data."""
    r = min(r, w / 2, h / 2)
    return ("M%g,%g H%g A%g,%g 0 0 1 %g,%g V%g A%g,%g 0 0 1 %g,%g H%g A%g,%g 0 0 1 %g,%g V%g A%g,%g 0 0 1 %g,%g Z"
            % (x + r, y, x + w - r, r, r, x + w, y + r, y + h - r, r, r, x + w - r, y + h, x + r, r, r, x, y + h - r,
               y + r, r, r, x + r, y))


def ell(cx, cy, rx, ry):
    return "M%g,%g a%g,%g 0 1,0 %g,0 a%g,%g 0 1,0 %g,0 Z" % (cx - rx, cy, rx, ry, 2 * rx, rx, ry, -2 * rx)


def line(d, color=OUT, sw=SW, extra=""):
    return '<path d="%s" fill="none" stroke="%s" stroke-width="%g" %s/>' % (d, color, sw, extra)


def pad(w, h, y0=None):
    """A transparent tap target, w x h, standing on the origin (or from y0 down)."""
    y = -h if y0 is None else y0
    return '<rect x="%g" y="%g" width="%g" height="%g" %s/>' % (-w / 2, y, w, h, HIT)


def star(cx, cy, r, fill, inner=0.45, points=5):
    import math
    pts = []
    for i in range(points * 2):
        rad = r if i % 2 == 0 else r * inner
        a = math.radians(-90 + i * 180.0 / points)
        pts.append("%.1f,%.1f" % (cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return path("M" + " L".join(pts) + " Z", fill, OUT, 2)


# ---------------------------------------------------------------- stage layout

HORSE = (112, 456)
HORSE_SCALE = 0.66
QUOBY = (298, 322)          # her high chair's floor, behind the table
QUOBY_SCALE = 0.6
TABLE = (405, 372)          # the middle of the table top's front edge
TROLLEY = (676, 470)        # the floor under the trolley's middle
# Trolley shelves (the line the things stand on) and the cells on them, trolley coordinates.
SHELVES = [-222, -162, -102, -42]
CELLS4 = [-81, -27, 27, 81]
CELLS3 = [-72, 0, 72]
LAYING = {   # frame 5: the cloths and Quoby's place
    "cleancloth": (0, 0), "napkin1": (0, 1), "napkin2": (0, 2), "glass": (0, 3),
    "plate": (1, 0), "bowl": (1, 1), "bunch": (1, 2), "soupspoon": (1, 3),
    "dinfork": (2, 0), "desfork": (2, 1), "dinknife": (2, 2), "desknife": (2, 3),
    "tbspoon": (3, 0),
}
DISHES = {   # frame 8: the dishes and the three that belong nowhere
    "vegsoup": (0, 0), "rice": (0, 1), "cake": (0, 2),
    "chicken": (1, 0), "fish": (1, 1), "water": (1, 2),
    "salt": (2, 0), "puree": (2, 1), "pasta": (2, 2),
}
BASKET = (54, -42)          # the laundry basket on the bottom shelf, trolley coordinates
ITEMS = ["bowl", "bunch", "cake", "chicken", "cleancloth", "desfork", "desknife", "dinfork", "dinknife",
         "dirtycloth1", "fish", "glass", "napkin1", "napkin2", "pasta", "plate", "puree", "rice", "salt",
         "soupspoon", "tbspoon", "vegsoup", "water"]


def item_scale(item):
    """How large a thing stands on the trolley: the dishes a little larger, the jug kept in its cell."""
    return 1.0 if item == "water" else 1.12 if item in DISHES else 1


def item_pos(item):
    """Where a trolley item stands, in trolley coordinates."""
    if item in LAYING:
        r, c = LAYING[item]
        return CELLS4[c], SHELVES[r]
    if item in DISHES:
        r, c = DISHES[item]
        return CELLS3[c], SHELVES[r]
    return BASKET


def on_stage(item):
    x, y = item_pos(item)
    return TROLLEY[0] + x, TROLLEY[1] + y


# The places on the table (stage coordinates) and how the thing lies there (scale, turn).
PLACES = {
    "plate": (310, 348, 0.95, 0), "bowl": (310, 343, 0.8, 0),
    "dinfork": (265, 352, 0.7, 0), "desfork": (278, 352, 0.62, 0),
    "dinknife": (346, 352, 0.7, 0), "desknife": (358, 352, 0.62, 0), "soupspoon": (371, 352, 0.7, 0),
    "tbspoon": (310, 322, 0.62, 90), "glass": (384, 330, 0.7, 0), "napkin2": (258, 348, 0.62, 0),
    "vegsoup": (424, 348, 0.72, 0), "rice": (476, 350, 0.72, 0), "cake": (528, 348, 0.72, 0),
    "chicken": (448, 370, 0.72, 0), "fish": (502, 370, 0.72, 0), "water": (552, 368, 0.6, 0),
}
# The middle of each place's drawing, from its pivot: a place's finger pad is centred there.
PLACE_MIDDLE = {
    "plate": (0, -9), "bowl": (-1, -14), "dinfork": (0, -15), "desfork": (0, -10), "dinknife": (0, -15),
    "desknife": (0, -10), "soupspoon": (0, -15), "tbspoon": (12, 0), "glass": (0, -15), "napkin2": (-1, -13),
    "vegsoup": (0, -18), "rice": (-1, -15), "cake": (0, -17), "chicken": (0, -12), "fish": (1, -9),
    "water": (2, -16),
}
# A drop counts anywhere on a place's pad: a square that a small child's finger, landing 3.5
# times its usual 20 points off, still hits, not the thing's own outline (a knife's is 7 points
# wide). Only one place takes a drop at a time (the one whose outline shows), so neighbours' pads
# may lie over each other.
FINGER_PAD = 140
# Things that land nowhere are carried the size of their like.
LANDS_LIKE = {"napkin1": "napkin2", "salt": "rice", "puree": "rice", "pasta": "rice"}
# Quoby's place mat on the clean cloth, table coordinates.
MAT = (-170, -58, 168, 54)
OTHERSET = (486, 314)
BUBBLE = (150, 262)


# ---------------------------------------------------------------- the room

def room_parts():
    """The dining room in pieces: the patterned wall, the dado and the floor as tiles the scene
    repeats, and the window, the picture, the lamp and the rugs on their own, so the atlas holds no
    stage-sized picture."""
    # Each tile reaches 2 units into the next one, which covers it: no seam when the stage is scaled.
    wall = (rect(0, -10, 66, 240, 0, WALL[0], None) + rect(0, -10, 22, 240, 0, WALL[1], None) +
            "".join(circle(43, y, 3.5, "#ffffff", None, extra='fill-opacity="0.7"') for y in range(108, 230, 40)))
    dado = (rect(0, 230, 94, 80, 0, LIGHTWOOD[0], None) + rect(10, 248, 70, 50, 6, LIGHTWOOD[1], None) +
            rect(0, 226, 94, 10, 0, WOOD[0], None) + line("M0,226 H94 M0,236 H94", OUT, SW))
    floor = (rect(0, 306, 152, 190, 0, WOOD[0], None) + rect(0, 302, 152, 10, 0, WOOD[1], None) +
             "".join(line("M0,%d H152" % y, WOOD[1], 2.5) for y in (340, 384, 434)) +
             "".join(line("M%d,%d V%d" % (30 + (y % 3) * 40, y, y + (44 if y < 384 else 50)), WOOD[1], 2.5)
                     for y in (340, 384, 434)))
    # The window with the early evening outside and its curtains.
    window = (rect(56, 92, 150, 118, 10, CREAM[0]) + rect(66, 102, 130, 98, 6, "#ffc98a", None) +
              rect(66, 150, 130, 50, 0, "#ffb37a", None) + circle(150, 146, 16, "#fff0a0", None) +
              path("M66,180 Q100,160 130,176 Q160,190 196,170 V200 H66 Z", GREEN[1], None) +
              line("M131,102 V200 M66,151 H196", OUT, 4) +
              shaded("M40,82 Q70,140 54,222 L34,222 Q28,150 40,82 Z", PINK[0], PINK[1]) +
              shaded("M222,82 Q192,140 208,222 L228,222 Q234,150 222,82 Z", PINK[0], PINK[1], 4) +
              rect(30, 76, 202, 10, 5, WOOD[1]))
    # A picture of the family on the wall, and the lamp over the table.
    picture = (shaded(rr(600, 104, 96, 76, 8), YELLOW[0], YELLOW[1]) + rect(610, 114, 76, 56, 4, "#bfe6f5", None) +
               circle(630, 140, 8, SKIN[0], OUT, 2) + circle(648, 136, 10, SKIN[0], OUT, 2) +
               circle(666, 144, 6, SKIN[0], OUT, 2) + path("M610,170 Q648,150 686,170 Z", GREEN[0], None))
    lamp = (line("M405,-10 V96", OUT, 3) + shaded("M365,128 Q405,70 445,128 Z", YELLOW[0], YELLOW[1]) +
            ellipse(405, 130, 40, 7, "#fff0a0", OUT, 2.5))
    glow = path("M370,134 L330,230 H480 L440,134 Z", "#fff6c8", None, extra='fill-opacity="0.35"')
    rug = (ellipse(405, 440, 250, 38, RED[1]) + ellipse(405, 437, 230, 30, RED[0], None) +
           ellipse(405, 437, 196, 20, "none", CREAM[0], 3, 'stroke-dasharray="10 12"'))
    # The horse's own mat.
    mat = ellipse(HORSE[0], HORSE[1] - 4, 104, 16, TEAL[1]) + ellipse(HORSE[0], HORSE[1] - 6, 92, 11, TEAL[0], None)
    return [("wall", wall), ("dado", dado), ("floor", floor), ("window", window), ("picture", picture),
            ("lamp", lamp), ("glow", glow), ("rug", rug), ("mat", mat)]


def room_class(c):
    c.cls("Scene2_bg")
    R = "levels/level2/room#"
    for x in range(-50, 800, 64):
        c.place(None, "drawing", R + "wall", x=x)
    for x in range(-82, 800, 92):
        c.place(None, "drawing", R + "dado", x=x)
    for x in range(-120, 800, 150):
        c.place(None, "drawing", R + "floor", x=x)
    for part in ("window", "picture", "glow", "lamp", "rug", "mat"):
        c.place(None, "drawing", R + part)
    c.end()


# ---------------------------------------------------------------- the things

def table_art():
    """The table: origin at the middle of the top's front edge."""
    top = "M-170,0 L-154,-72 H154 L170,0 Z"
    legs = "".join(shaded(rr(x, 10, 16, 96, 4), WOOD[0], WOOD[1], -3, 0) for x in (-160, 144))
    back_legs = "".join(rect(x, -60, 12, 110, 3, WOOD[1]) for x in (-146, 134))
    return back_legs + legs + shaded(rr(-172, -4, 344, 18, 5), WOOD[0], WOOD[1], 0, -3) + shaded(top, LIGHTWOOD[0], LIGHTWOOD[1], -6, -4)


def table_pieces():
    """The table in pieces for the scene (a leg drawn once, placed twice): less atlas than the whole."""
    top = "M-170,0 L-154,-72 H154 L170,0 Z"
    return [("table_backleg", rect(-6, -60, 12, 110, 3, WOOD[1])),
            ("table_leg", shaded(rr(-8, 10, 16, 96, 4), WOOD[0], WOOD[1], -3, 0)),
            ("table_top", shaded(rr(-172, -4, 344, 18, 5), WOOD[0], WOOD[1], 0, -3) +
             shaded(top, LIGHTWOOD[0], LIGHTWOOD[1], -6, -4))]


def cloth_art(kind):
    """A cloth over the table top, hanging down over its front."""
    top = "M-176,2 L-158,-74 H158 L176,2 L172,26 Q150,32 130,26 Q100,34 70,26 Q40,34 0,27 Q-40,34 -70,26 " \
          "Q-100,34 -130,26 Q-150,32 -172,26 Z"
    if kind == "dirty":
        s = shaded(top, "#efe2c8", "#d9c7a6", -4, -4)
        s += "".join(ellipse(x, y, rx, ry, "#b78b5a", None, extra='fill-opacity="0.8"')
                     for x, y, rx, ry in [(-92, -40, 16, 7), (-20, -20, 10, 5), (60, -52, 18, 6), (110, -14, 9, 5),
                                          (-130, 10, 8, 5), (20, 14, 12, 5)])
        s += "".join(circle(x, y, 3, "#9c6a3c", None) for x, y in [(-70, -30), (80, -34), (0, -50), (130, -40)])
        return s
    s = shaded(top, PAPER, "#e9e2dc", -4, -4)
    s += "".join(line("M%g,-74 L%g,2" % (x, x * 1.12), PINK[0], 5, 'stroke-opacity="0.65"') for x in range(-120, 130, 60))
    s += line("M-170,-10 H170", PINK[0], 5, 'stroke-opacity="0.65"')
    # Quoby's place mat: her things show up on it, their faint outlines too.
    x, y, w, h = MAT
    s += shaded(rr(x + 14, y + 4, w - 14, h - 4, 10), "#fff0bd", "#f7dc9c", -3, -3, 2.2)
    s += rect(x + 20, y + 10, w - 26, h - 16, 7, "none", "#f2b8c6", 2.2, 'stroke-dasharray="6 6"')
    return s


WRINKLES = ["M-120,-50 Q-100,-40 -80,-54", "M-40,-30 Q-10,-16 20,-34", "M50,-58 Q80,-46 110,-60",
            "M-140,-8 Q-110,4 -86,-10", "M70,-14 Q100,-2 130,-16", "M-30,10 Q0,20 30,8"]


def wrinkles(part=None):
    """The creases of the unsmoothed cloth; `part` 0-2: the third of them that a rub smooths away."""
    return "".join(line(d, "#cfc4d8", 3) for i, d in enumerate(WRINKLES) if part is None or i % 3 == part)


def plate_art(r=24):
    return shaded(ell(0, -9, r, r * 0.38), PAPER, "#e6ddd2", -2, -3) + ellipse(0, -10, r * 0.64, r * 0.22, "#f3ece2", OUT, 2)


def bowl_art(fill=BLUE, top="#fff1d8", w=22):
    d = "M-%g,-30 H%g C%g,-6 %g,0 0,0 C-%g,0 -%g,-6 -%g,-30 Z" % (w, w, w - 2, w * 0.5, w * 0.5, w - 2, w)
    return shaded(d, fill[0], fill[1], -3, -3) + ellipse(0, -30, w, 6, top, OUT, 2.5)


def fork_art(h=44):
    d = "M-2.5,0 V-%g H2.5 V0 Z" % (h * 0.62)
    head = "M-8,-%g Q-8,-%g 0,-%g Q8,-%g 8,-%g" % (h * 0.62, h * 0.7, h * 0.72, h * 0.7, h * 0.62)
    return (shaded(rr(-3.5, -h * 0.64, 7, h * 0.64 + 2, 3.5), SILVER[0], SILVER[1], -1, 0, 2.2) +
            path(head + " V-%g M-8,-%g V-%g M-2.7,-%g V-%g M2.7,-%g V-%g M8,-%g V-%g" % (
                h * 0.62, h * 0.7, h, h * 0.71, h, h * 0.71, h, h * 0.7, h), SILVER[0], OUT, 2.2) + path(d, "none", None))


def knife_art(h=44):
    return (shaded(rr(-4, -h * 0.42, 8, h * 0.42 + 2, 3), DARKWOOD[0], DARKWOOD[1], -1, 0, 2.2) +
            shaded("M-4,-%g V-%g Q6,-%g 4,-%g Z" % (h * 0.42, h, h * 0.8, h * 0.42), SILVER[0], SILVER[1], -1, 0, 2.2))


def spoon_art(h=44, round_bowl=True):
    rx, ry = (9, 9) if round_bowl else (7, 11)
    return (shaded(rr(-3, -h + ry * 2 - 2, 6, h - ry * 2 + 4, 3), SILVER[0], SILVER[1], -1, 0, 2.2) +
            shaded(ell(0, -h + ry, rx, ry), SILVER[0], SILVER[1], -2, -2, 2.2) + ellipse(-2, -h + ry - 2, 2.5, 3.5, "#ffffff", None))


def glass_art():
    return (path("M-14,-44 H14 L10,0 H-10 Z", "#e8f7ff", OUT, 2.5) + path("M-12,-26 H12 L10,0 H-10 Z", "#8fd6ff", None) +
            line("M-8,-38 L-6,-8", "#ffffff", 3))


def napkin_art(fill=PINK):
    return (shaded("M-22,0 L0,-40 L22,0 Z", fill[0], fill[1], -3, -2) + line("M-11,-20 L11,-20", fill[1], 2.5) +
            circle(0, -10, 3, "#ffffff", None))


def folded_cloth(clean=True):
    base, shade = (PAPER, "#e9e2dc") if clean else ("#efe2c8", "#d9c7a6")
    s = shaded(rr(-24, -30, 48, 30, 6), base, shade, -3, -3) + shaded(rr(-24, -44, 48, 16, 6), base, shade, -3, -3)
    if clean:
        s += line("M-10,-44 V0 M10,-44 V0", PINK[0], 4, 'stroke-opacity="0.7"')
    else:
        s += ellipse(-6, -14, 8, 4, "#b78b5a", None) + ellipse(10, -38, 6, 3, "#b78b5a", None)
    return s


def bunch_art():
    s = ""
    for x, r, kind in [(-9, -14, "f"), (-3, -5, "k"), (4, 5, "f"), (10, 14, "k")]:
        s += '<g transform="translate(%g,0) rotate(%g)">%s</g>' % (x, r, fork_art(42) if kind == "f" else knife_art(42))
    return s + rect(-13, -16, 26, 8, 4, RED[0], OUT, 2) + path("M-2,-12 L-10,-2 M2,-12 L10,-2", "none", RED[0], 3)


def soup_art():
    return (shaded("M-26,-26 H26 C26,-6 16,0 0,0 C-16,0 -26,-6 -26,-26 Z", RED[0], RED[1], -3, -3) +
            ellipse(0, -26, 26, 7, ORANGE[0], OUT, 2.5) + circle(-8, -27, 3, GREEN[0], None) + circle(6, -25, 3, GREEN[0], None) +
            line("M-8,-38 Q-4,-44 -8,-50 M6,-38 Q10,-44 6,-50", "#ffffff", 3, 'stroke-opacity="0.8"') +
            rect(-32, -24, 8, 5, 2.5, RED[1], OUT, 2) + rect(24, -24, 8, 5, 2.5, RED[1], OUT, 2))


def rice_art():
    return (bowl_art(YELLOW, PAPER, 24) + path("M-22,-30 Q0,-50 22,-30 Z", PAPER, OUT, 2.5) +
            "".join(ellipse(x, y, 2.5, 1.5, "#e9dcc6", None) for x, y in [(-8, -36), (4, -40), (10, -33), (-2, -33)]))


def cake_art():
    return (plate_art(26) + shaded("M-20,-12 V-36 Q0,-44 20,-36 V-12 Q0,-6 -20,-12 Z", PINK[0], PINK[1], -3, -3) +
            path("M-20,-36 Q0,-28 20,-36", "none", PAPER, 5) + line("M-20,-24 Q0,-18 20,-24", PAPER, 3) +
            circle(0, -42, 5, RED[0], OUT, 2))


def chicken_art():
    leg = "M-18,-14 C-22,-34 2,-40 8,-26 L20,-30 L24,-24 L18,-20 L22,-14 L14,-16 C8,-8 -14,-4 -18,-14 Z"
    return plate_art(26) + shaded(leg, "#e0a060", "#c27d3a", -3, -3) + circle(-6, -24, 2.5, "#fbe3b5", None)


def fish_art():
    body = "M-20,-16 C-10,-30 10,-30 18,-16 C10,-4 -10,-4 -20,-16 Z"
    return (plate_art(26) + shaded(body, ORANGE[0], ORANGE[1], -3, -2) +
            path("M18,-16 L30,-26 L30,-6 Z", ORANGE[1], OUT, 2.5) + circle(-10, -18, 2.5, OUT, None) +
            ellipse(-14, -8, 5, 2, GREEN[0], None))


def jug_art():
    d = "M-16,-50 H14 L18,-40 Q22,-20 16,0 H-16 Q-22,-20 -18,-40 Z"
    return (shaded(d, "#d9f2ff", "#a9dcf5", -3, -3) + path("M-16,-30 Q0,-26 18,-30 Q22,-14 16,0 H-16 Q-22,-14 -16,-30 Z",
                                                           "#7cc8f0", None, extra='fill-opacity="0.8"') +
            line("M16,-44 Q32,-38 22,-14", OUT, 4) + path(d, "none", OUT, 2.5))


def salt_art():
    return (shaded(rr(-11, -40, 22, 40, 6), PAPER, "#e9e2dc", -2, -2) + shaded("M-11,-36 Q0,-54 11,-36 Z", SILVER[0], SILVER[1]) +
            "".join(circle(x, -42, 1.5, OUT, None) for x in (-4, 0, 4)) + rect(-7, -26, 14, 10, 3, BLUE[0], None))


def puree_art():
    return bowl_art(PINK, "#a6d96a", 18) + circle(-4, -31, 2, GREEN[1], None) + circle(5, -30, 2, GREEN[1], None)


def pasta_art():
    return (bowl_art(TEAL, "#ffe08a", 22) +
            line("M-16,-32 Q-8,-40 0,-32 Q8,-24 16,-32 M-12,-28 Q-2,-36 10,-28", "#e8b94a", 2.5) + circle(4, -33, 3, RED[0], None))


def basket_art():
    d = "M-46,-44 H46 L38,0 H-38 Z"
    weave = "".join(line("M%g,-42 L%g,-2" % (x, x * 0.84), "#a86f47", 2) for x in range(-36, 40, 12))
    return (shaded(d, "#e0b070", "#c5863f", -3, -3) + weave + line("M-44,-30 H44 M-41,-16 H41", "#a86f47", 2) +
            rect(-50, -50, 100, 10, 5, "#c98d62", OUT, 2.5))


def basket_cloth():
    return path("M-38,-46 Q-30,-62 -10,-54 Q0,-66 14,-54 Q30,-62 38,-46 Z", "#efe2c8", OUT, 2.5) + \
        ellipse(-8, -52, 6, 3, "#b78b5a", None) + ellipse(16, -50, 5, 2.5, "#b78b5a", None)


def dirty_bundle():
    """The dirty tablecloth gathered up to be carried."""
    d = "M-40,10 Q-52,-20 -30,-36 Q-10,-52 12,-40 Q40,-46 46,-18 Q54,8 30,18 Q0,28 -40,10 Z"
    return (shaded(d, "#efe2c8", "#d9c7a6", -4, -4) + line("M-26,-20 Q0,-6 26,-26 M-20,4 Q4,12 30,0", "#d2bf98", 3) +
            ellipse(-14, -12, 9, 5, "#b78b5a", None) + ellipse(18, 4, 7, 4, "#b78b5a", None) + circle(24, -24, 3, "#9c6a3c", None))


def wheel_art():
    """A trolley wheel around its axle, with spokes so that it is seen to turn."""
    return (circle(0, 0, 11, "#4a4f5c", OUT, 2.5) + line("M-7,0 H7 M0,-7 V7", SILVER[1], 2.5) +
            circle(0, 0, 3.5, SILVER[0], None))


WHEELS = [(-92, -8), (92, -8)]


def trolley_art(wheels=False):
    """The serving trolley: origin on the floor under its middle; its wheels are drawn apart."""
    s = ""
    for x in (-106, 100):
        s += shaded(rr(x, -258, 8, 254, 4), SILVER[0], SILVER[1], -2, 0, 2.5)
    s += line("M104,-250 Q128,-266 124,-290 Q122,-302 110,-300", OUT, 8) + line("M104,-250 Q128,-266 124,-290 Q122,-302 110,-300",
                                                                               SILVER[1], 4)
    for y in SHELVES:
        s += shaded(rr(-114, y, 228, 9, 4), TEAL[0], TEAL[1], 0, -2)
    if wheels:
        s += "".join('<g transform="translate(%g,%g)">%s</g>' % (x, y, wheel_art()) for x, y in WHEELS)
    return s


def trolley_pieces():
    """The trolley's frame in pieces for the scene: a post and a shelf drawn once, placed often."""
    return [("trolley_post", shaded(rr(-4, -258, 8, 254, 4), SILVER[0], SILVER[1], -2, 0, 2.5)),
            ("trolley_handle", line("M104,-250 Q128,-266 124,-290 Q122,-302 110,-300", OUT, 8) +
             line("M104,-250 Q128,-266 124,-290 Q122,-302 110,-300", SILVER[1], 4)),
            ("trolley_shelf", shaded(rr(-114, 0, 228, 9, 4), TEAL[0], TEAL[1], 0, -2))]


def family_place():
    """A plate of the family's, with its napkin folded beside it."""
    return plate_art(24) + '<g transform="translate(34,2) scale(0.55)">%s</g>' % napkin_art(YELLOW)


def bubble_art():
    """The speech bubble; its tail tip is the origin and points down-left at Quoby."""
    return (path("M0,0 L6,-30 L28,-26 Z", PAPER) + rect(-62, -140, 140, 116, 30, PAPER) +
            path("M4,-27 L26,-27 L3,-2 Z", PAPER, None) + path("M6,-28 L26,-28", "none", PAPER, 4))


def pointer_hand():
    """The pointing hint: a big bold hand, fingertip at (0,0), pointing down, with a sunny cuff."""
    bold = 4
    return (path("M-10,-8 Q0,8 10,-8 L12,-58 L-12,-58 Z", SKIN[0], OUT, bold) +
            path("M-26,-58 Q-32,-96 0,-102 Q32,-98 28,-58 Q24,-46 12,-48 L-12,-48 Q-24,-48 -26,-58 Z", SKIN[0], OUT, bold) +
            line("M-14,-70 Q0,-64 14,-70 M-16,-83 Q0,-77 16,-83", SKIN[1], 3) +
            line("M-26,-64 Q-36,-74 -27,-86", OUT, 3) +
            rect(-29, -122, 60, 24, 9, ORANGE[0], OUT, bold) + star(1, -110, 8, YELLOW[0]))


def rub_hand():
    """An open hand flat on the cloth, rubbing."""
    return (path("M-22,0 Q-26,-26 -14,-34 L-12,-52 Q-6,-58 -2,-52 L0,-36 L4,-56 Q10,-62 14,-56 L12,-34 L18,-48 Q24,-52 26,-44 "
                 "L20,-20 Q30,-30 34,-22 L18,4 Q0,14 -22,0 Z", SKIN[0], OUT, 3) + rect(-24, 0, 44, 14, 6, ORANGE[0], OUT, 3))


def arrow():
    return path("M-20,-8 H6 V-20 L26,0 L6,20 V8 H-20 Z", GREEN[0], OUT, 3)


def tool_pill(w=130):
    return rect(-w / 2, -30, w, 30, 15, "#5a3a2e", "#fffaf2", 3, 'fill-opacity="0.92"')


def sparkle():
    return star(0, 0, 9, YELLOW[0], inner=0.4, points=4)


ART_OF = {
    "plate": lambda: plate_art(24), "bowl": lambda: bowl_art(), "glass": glass_art,
    "napkin": lambda: napkin_art(PINK), "napkin_y": lambda: napkin_art(YELLOW),
    "dinfork": lambda: fork_art(46), "desfork": lambda: fork_art(36),
    "dinknife": lambda: knife_art(46), "desknife": lambda: knife_art(36),
    "soupspoon": lambda: spoon_art(44, True), "tbspoon": lambda: spoon_art(40, False),
    "bunch": lambda: '<g transform="scale(0.8)">%s</g>' % bunch_art(), "cleancloth": lambda: folded_cloth(True), "dirtycloth": lambda: folded_cloth(False),
    "vegsoup": soup_art, "rice": rice_art, "cake": cake_art, "chicken": chicken_art, "fish": fish_art,
    "water": jug_art, "salt": salt_art, "puree": puree_art, "pasta": pasta_art,
}
# The drawing each trolley item shows.
DRAWING = {it: it for it in ITEMS}
DRAWING.update({"napkin1": "napkin_y", "napkin2": "napkin"})


def things_svg():
    parts = [(k, f()) for k, f in ART_OF.items()] + table_pieces() + trolley_pieces()
    parts += [
        ("cloth_dirty", cloth_art("dirty")), ("cloth_clean", cloth_art("clean")),
        ("wrinkles", wrinkles()), ("wrinkles0", wrinkles(0)), ("wrinkles1", wrinkles(1)), ("wrinkles2", wrinkles(2)),
        ("wheel", wheel_art()), ("basket", basket_art()), ("basket_cloth", basket_cloth()),
        ("bundle", dirty_bundle()), ("family_place", family_place()), ("bubble", bubble_art()),
        ("pointer", pointer_hand()), ("rub", rub_hand()), ("arrow", arrow()), ("pill", tool_pill()),
        ("sparkle", sparkle()),
        # One small see-through square, stretched by the timelines to every tap target and area.
        ("pad", pad(10, 10)),
    ]
    svg_file("levels/level2/things", parts, "Level 2's things, each around its own pivot.", view=(-200, -320, 400, 400))


# ---------------------------------------------------------------- clip classes

NAMES = {"vegsoup": "Soup", "fish": "Fish", "cake": "Cake", "rice": "Rice", "water": "Water", "chicken": "Chicken",
         "salt": "Salt", "puree": "Puree", "pasta": "Pasta", "bowl": "Bowl", "tbspoon": "Tablespoon",
         "soupspoon": "Soup spoon", "dinknife": "Dinner knife", "desknife": "Small knife", "dinfork": "Dinner fork",
         "desfork": "Small fork", "glass": "Glass", "plate": "Plate", "bunch": "Cutlery", "napkin": "Napkin"}
DEMANDS = ["plate", "dinfork", "desfork", "dinknife", "desknife", "soupspoon", "tbspoon", "bowl", "glass", "napkin2",
           "h_bunch", "h_dirtycloth", "h_cleancloth", "h_move", "h_chair", "vegsoup", "rice", "cake", "chicken", "fish",
           "water"]


def item_classes(c):
    for it in ITEMS:
        dishy = it in DISHES
        if it == "dirtycloth1":
            # Frame 1: not there yet; frame 2: the dirty cloth lies in the basket.
            c.cls("L2_item_" + it, 2)
            c.place(None, "drawing", TH + "basket_cloth", frames=(2, 2))
            c.end()
            continue
        c.cls("L2_item_" + it, 2, [(1, "visible"), (2, "invisible")])
        if dishy:
            c.place(None, "drawing", TH + "pad", frames=(1, 1), sx=6.8, sy=5.6)
        else:
            c.place(None, "drawing", TH + "pad", frames=(1, 1), sx=5.4, sy=5.4)
        c.place(None, "drawing", TH + DRAWING[it], frames=(1, 1), scale=item_scale(it))
        c.end()


def trolley_frame(c, frames=None):
    """The trolley's posts, handle and shelves, as one picture of them would show them."""
    for x in (-102, 104):
        c.place(None, "drawing", TH + "trolley_post", frames=frames, x=x)
    c.place(None, "drawing", TH + "trolley_handle", frames=frames)
    for y in SHELVES:
        c.place(None, "drawing", TH + "trolley_shelf", frames=frames, y=y)


def trolley_still(c, frames=None):
    """The trolley standing: its frame, its wheels and the basket."""
    trolley_frame(c, frames)
    for x, y in WHEELS:
        c.place(None, "drawing", TH + "wheel", frames=frames, x=x, y=y)
    c.place(None, "drawing", TH + "basket", frames=frames, x=BASKET[0], y=BASKET[1])


def load(c, name, items, extra=()):
    """A picture of the trolley with these things on it (for its rides; the ride turns the wheels)."""
    c.cls(name)
    trolley_frame(c)
    c.place(None, "drawing", TH + "basket", x=BASKET[0], y=BASKET[1])
    for e in extra:
        c.place(None, "drawing", TH + e, x=BASKET[0], y=BASKET[1])
    for it in items:
        x, y = item_pos(it)
        c.place(None, "drawing", TH + DRAWING[it], x=x, y=y, scale=item_scale(it))
    c.end()


def ride(c, name, load_cls, x0, x1):
    """The trolley rolling from x0 to x1, slowing down, its wheels turning as far as it rolls."""
    c.cls(name, 10)
    steps = [(1, 0.0), (4, 0.55), (7, 0.88), (10, 1.0)]
    c.place("introlly", "clip", load_cls, x=x0, tween=True)
    for f, k in steps[1:]:
        c.key(f, x=x0 + (x1 - x0) * k, y=-3 if f == 4 else 0, tween=f < 10)
    for wx, wy in WHEELS:
        c.place(None, "drawing", TH + "wheel", x=x0 + wx, y=wy, tween=True)
        for f, k in steps[1:]:
            # Turned by the distance rolled over the radius (11), in degrees.
            c.key(f, x=x0 + (x1 - x0) * k + wx, rot=(x1 - x0) * k / 11 * 57.2958, tween=f < 10)
    c.end()


def trolley_classes(c):
    item_classes(c)
    laying = list(LAYING)
    dishes = list(DISHES)
    load(c, "L2_load_laying", laying)
    load(c, "L2_load_dirty", [], extra=["basket_cloth"])
    load(c, "L2_load_dishes", dishes)
    ride(c, "trolley5_578", "L2_load_laying", 320, 0)
    ride(c, "trolley5rev_585", "L2_load_dirty", 0, 320)
    ride(c, "trollerdis1copy_587", "L2_load_dishes", 320, 0)
    c.cls("trolleycopy_568", 9)
    c.place(None, "clip", "trolley5_578", frames=(4, 4))
    trolley_still(c, (5, 5))
    c.place(None, "clip", "trolley5rev_585", frames=(6, 6))
    c.place(None, "clip", "trollerdis1copy_587", frames=(7, 7))
    trolley_still(c, (8, 9))
    for it in ITEMS:
        x, y = item_pos(it)
        c.place(it, "clip", "L2_item_" + it, frames=(8, 9) if it in DISHES else (5, 5), x=x, y=y)
    c.end()


def table_classes(c):
    # The clean cloth as laid: it covers the whole top at once; the rules hold this clip on frame 1
    # until the cloth is rubbed, and the pointing hand rubs it to and fro there. Rubbed, its
    # creases go a third at a time (each whole until it goes: nothing half there).
    c.cls("L2_smoothing", 12)
    c.place(None, "drawing", TH + "cloth_clean")
    for i, last in enumerate((4, 8, 11)):
        c.place(None, "drawing", TH + "wrinkles%d" % i, frames=(1, last))
    c.place(None, "clip", "L2_rubpointer", frames=(1, 1), y=-36)
    c.end()
    # Pointing to the left, flat along the cloth, so that it stays inside the table's outline
    # (where a press or a rub counts as the table's).
    c.cls("L2_rubpointer", 24)
    c.place(None, "drawing", TH + "pointer", x=-90, y=-2, rot=84, scale=0.72, tween=True)
    c.key(12, x=30, y=2, rot=96, scale=0.72, tween=True)
    c.key(24, x=-90, y=-2, rot=84, scale=0.72)
    c.end()
    c.cls("tablecopy3_596", 3, [(1, "visible"), (2, "invisible"), (3, "cleancloth")])
    for x in (-140, 140):
        c.place(None, "drawing", TH + "table_backleg", x=x)
    for x in (-152, 152):
        c.place(None, "drawing", TH + "table_leg", x=x)
    c.place(None, "drawing", TH + "table_top")
    c.place(None, "drawing", TH + "cloth_dirty", frames=(1, 1))
    c.place("intable", "clip", "L2_smoothing", frames=(3, 3))
    c.end()
    for it, (x, y, s, turn) in PLACES.items():
        c.cls("L2_place_" + it)
        mx, my = PLACE_MIDDLE[it]
        k = FINGER_PAD / 10
        c.place(None, "drawing", TH + "pad", x=mx, y=my + FINGER_PAD / 2, sx=k, sy=k)
        c.place(None, "drawing", TH + DRAWING.get(it, it), scale=s, rot=turn)
        c.end()
    # The family's places: their cutlery comes out of the bunch and lies down beside each plate.
    c.cls("utensilset_602", 20)
    # The bunch lands anywhere over the family's places, not only on their thin strip: the pad
    # reaches up over the wall, never down over the table top, which is rubbed smooth before.
    c.place(None, "drawing", TH + "pad", x=2, y=4, sx=18, sy=7.8)
    for px in (-48, 48):
        c.place(None, "drawing", TH + "family_place", x=px - 6, y=0, sx=0.8, sy=0.62)
    for px in (-48, 48):
        for dx, art in ((-30, "dinfork"), (22, "dinknife")):
            c.place(None, "drawing", TH + art, frames=(2, 20), x=0, y=12, scale=0.5, tween=True)
            c.key(14, x=px + dx, y=12, scale=0.5)
    c.place(None, "drawing", TH + "sparkle", frames=(14, 20), x=0, y=-24, scale=0.5, tween=True)
    c.key(20, scale=1.4, alpha=0)
    c.end()
    c.cls("L2_quoby", 2, [(1, "blank"), (2, "happy")])
    c.place(None, "drawing", TH + "pad", y=-60, sx=14, sy=19)
    c.place(None, "clip", "Quoby_seated_happy", frames=(2, 2))
    c.end()
    one(c, "L2_cloth", TH + "pad", y=30, sx=12, sy=11)
    one(c, "L2_hit", TH + "pad", y=10, sx=2, sy=2)


def horse_classes(c):
    moods = ["normal", "watch", "tense", "sobbing", "cry", "clap", "laugh"]
    c.cls("Horsewin_205", 13)
    c.place(None, "clip", "Quoby_horse_happy")
    c.end()
    c.cls("horse1onquobyclapping_199", 9)
    c.place(None, "clip", "Quoby_horseride_clap")
    c.place(None, "drawing", TH + "sparkle", frames=(3, 9), x=16, y=-300, scale=0.4, tween=True)
    c.key(9, y=-330, scale=1.3, alpha=0)
    c.end()
    # Her calm pose sits on a frame that silences every mood (a clap or a cry stops when she calms
    # down); rocking, on the first frame, leaves the sounds alone.
    at = {1: "play", 2: "watch", 3: "tense", 4: "sobbing", 5: "cry", 6: "clap", 7: "laugh", 8: "normal", 9: "blank"}
    c.cls("houres1_190", 9, sorted(at.items()))
    for f, mood in at.items():
        if mood == "play":
            c.place(None, "clip", "Horsewin_205", frames=(f, f))
        elif mood == "clap":
            c.place(None, "clip", "horse1onquobyclapping_199", frames=(f, f))
        elif mood == "blank":
            # She has been lifted off: the horse stands alone.
            c.place(None, "drawing", "characters/face#shadow", frames=(f, f), y=1, sx=3)
            c.place(None, "drawing", "characters/quoby#horse", frames=(f, f))
        else:
            c.place(None, "clip", "Quoby_horseride_" + mood, frames=(f, f))
    c.end()


def demand_classes(c):
    c.cls("L2_rubbing", 16)
    c.place(None, "drawing", TH + "rub", x=-14, y=-6, rot=-8, tween=True)
    c.key(8, x=14, y=-10, rot=8, tween=True)
    c.key(16, x=-14, y=-6, rot=-8)
    c.end()
    c.cls("L2_demands", len(DEMANDS), [(i, d) for i, d in enumerate(DEMANDS, 1)])
    for i, d in enumerate(DEMANDS, 1):
        f = (i, i)
        if d == "h_bunch":
            c.place(None, "drawing", TH + "bunch", frames=f, x=-2, y=-50, scale=1.2)
            c.place(None, "drawing", TH + "family_place", frames=f, x=30, y=-40, scale=0.6)
        elif d == "h_dirtycloth":
            c.place(None, "drawing", TH + "bundle", frames=f, x=-22, y=-86, scale=0.6)
            c.place(None, "drawing", TH + "arrow", frames=f, x=8, y=-70, scale=0.45)
            c.place(None, "drawing", TH + "basket", frames=f, x=34, y=-48, scale=0.45)
        elif d == "h_cleancloth":
            c.place(None, "drawing", TH + "cleancloth", frames=f, y=-44, scale=1.4)
            c.place(None, "drawing", TH + "sparkle", frames=f, x=28, y=-96)
        elif d == "h_move":
            c.place(None, "drawing", TH + "cloth_clean", frames=f, x=0, y=-40, scale=0.32)
            c.place(None, "clip", "L2_rubbing", frames=f, x=0, y=-60, scale=0.8)
        elif d == "h_chair":
            c.place(None, "clip", "Quoby_face_happy", frames=f, x=-20, y=-40, scale=0.45)
            c.place(None, "drawing", TH + "arrow", frames=f, x=22, y=-86, scale=0.55, rot=-30)
            c.place(None, "drawing", "characters/quoby#chair_tray", frames=f, x=30, y=-22, scale=0.22)
            c.place(None, "drawing", "characters/quoby#chair_back", frames=f, x=30, y=-22, scale=0.22)
        else:
            art = DRAWING.get(d, d)
            big = {"plate": 1.6, "bowl": 1.4, "glass": 1.3, "napkin2": 1.4}.get(d, 1.1 if d in DISHES else 1.5)
            c.place(None, "drawing", TH + art, frames=f, y=-44 + (6 if d in ("plate",) else 0) + (
                8 if d in ("dinfork", "dinknife", "soupspoon", "tbspoon", "desfork", "desknife") else 0), scale=big)
    c.end()
    c.cls("hintstep2_621", 4, [(4, "end")])
    c.place(None, "drawing", TH + "bubble", frames=(2, 4), scale=0.3, alpha=0.4, tween=True)
    c.key(3, scale=1.08, alpha=1, tween=True)
    c.key(4, scale=1)
    c.place("hint", "clip", "L2_demands", frames=(1, 4), x=8, y=-22, scale=0.3, alpha=0, tween=True)
    c.key(2, scale=0.3, alpha=1, tween=True)
    c.key(3, scale=1.08, alpha=1, tween=True)
    c.key(4, scale=1)
    c.end()


def pointer_classes(c):
    c.cls("L2_pointing", 16)
    c.place(None, "drawing", TH + "pointer", y=-16, scale=0.72, tween=True)
    c.key(8, y=-2, scale=0.78, tween=True)
    c.key(16, y=-16, scale=0.72)
    c.end()

    def at_item(it, dy=-56):
        x, y = on_stage(it)
        return x, y + dy
    tx, ty = TABLE
    targets = {
        # The basket for the dirty cloth, from the left along the bottom shelf (from above the hand
        # would lie over the knives).
        2: (TROLLEY[0] + BASKET[0] - 8, TROLLEY[1] + BASKET[1] - 20, -90),
        3: at_item("cleancloth") + (0,),
        4: (HORSE[0] + 8, HORSE[1] - 162, 0),    # Quoby on the horse, from above, over the wall (clear of her place)
        5: (OTHERSET[0], OTHERSET[1] - 14, 0),                               # the family's places
        6: (tx - 40, ty - 50, 0),                                            # the table
        24: (QUOBY[0], QUOBY[1] - 128, 0),                                   # her chair
    }
    # On the trolley the fingertip must touch the thing asked for, not the shelf above it, and the
    # hand should lie where nothing else is left to take: along its shelf from the left where the
    # things to its left are gone by the time it is asked for; from above on the top shelf; the
    # soup spoon from below (the glass above it and the bowl beside it are still there).
    def from_left(it, half, height):
        x, y = on_stage(it)
        return x - half, y - height / 2, -90

    def from_above(it, height):
        x, y = on_stage(it)
        return x, y - height + 2, 0

    def from_below(it):
        x, y = on_stage(it)
        return x, y - 18, 180
    targets.update({
        3: from_left("cleancloth", 24, 44), 7: from_left("plate", 24, 20), 8: from_left("dinfork", 8, 46),
        9: from_left("desfork", 7, 40), 10: from_left("dinknife", 5, 46), 11: from_left("desknife", 5, 40),
        12: from_below("soupspoon"), 13: from_left("tbspoon", 7, 40), 14: from_left("bowl", 22, 36),
        15: from_above("glass", 46), 16: from_above("napkin2", 42), 17: from_left("bunch", 20, 48),
    })
    # The dishes: the top shelf from above, the shelf under it from the left.
    for f, it in enumerate(["vegsoup", "fish", "cake", "rice", "water", "chicken"], 18):
        targets[f] = from_above(it, 50) if DISHES[it][0] == 0 else from_left(it, 16, 44)
    c.cls("L2_pointer", 24)
    for f in sorted(targets):
        x, y, turn = targets[f]
        c.place(None, "clip", "L2_pointing", frames=(f, f), x=x, y=y, rot=turn)
    c.end()


def tool_classes(c):
    labels = list(NAMES)
    c.cls("L2_tool", len(labels), [(i, l) for i, l in enumerate(labels, 1)])
    for i, l in enumerate(labels, 1):
        # The name stands over the thing, kept on the stage at its edges.
        items = ["napkin1", "napkin2"] if l == "napkin" else [l]
        xs = [on_stage(it)[0] for it in items]
        cx = min(max(sum(xs) / len(xs), 72), 728)
        local = cx - sum(xs) / len(xs) + 50
        c.place(None, "drawing", TH + "pill", frames=(i, i), x=local, y=-4)
        c.raw('place - text font=rounded size=17 color=#fffaf2 align=center w=130 h=26 x=%s y=-31 frames %d-%d "%s"'
              % (fmt(local - 65), i, i, NAMES[l]))
    c.end()


def copies(c):
    for it in ITEMS:
        if it == "dirtycloth1":
            continue
        c.cls("L2_D" + it)
        # Carried a little larger than it lies on the table (at most 1.2 times), so the finger
        # still sees where it goes; its middle stays near the fingertip.
        lands = PLACES.get(LANDS_LIKE.get(it, it))
        scale = 1.15 * lands[2] if lands else 1.15
        c.place(None, "drawing", TH + DRAWING[it], y=26 * scale / 1.15, scale=scale)
        c.end()
    one(c, "L2_Ddirtycloth", TH + "bundle", scale=0.9)
    c.cls("L2_Dbaby")
    c.place(None, "clip", "Quoby_held_happy", y=50, scale=0.62)
    c.end()


def step2_class(c):
    c.cls("Step2")
    p = c.place
    p("bg", "clip", "Scene2_bg")
    p(None, "drawing", "characters/quoby#chair_back", x=QUOBY[0], y=QUOBY[1], scale=QUOBY_SCALE)
    p(None, "drawing", "characters/quoby#chair_tray", x=QUOBY[0], y=QUOBY[1], scale=QUOBY_SCALE)
    p("quoby", "clip", "L2_quoby", x=QUOBY[0], y=QUOBY[1], scale=QUOBY_SCALE)
    # Areas no rule uses, out of the way of every press (the table covers them).
    for i, n in enumerate(["hitbowl", "hitspoon", "hitknife", "hitfork", "hitbunch", "hitplate", "hitglass", "hitnapkin",
                           "hitcleancloth", "hitvegsoup", "hitchicken", "hitrice", "hitfish", "hitcake", "hitwater",
                           "hitsalt", "hitpuree", "hitpasta"]):
        p(n, "clip", "L2_hit", x=250 + (i % 9) * 34, y=330 + (i // 9) * 24)
    p("table1", "clip", "tablecopy3_596", x=TABLE[0], y=TABLE[1])
    p("otherset", "clip", "utensilset_602", x=OTHERSET[0], y=OTHERSET[1])
    # Her napkin lies under her forks: placed first.
    for it in sorted(PLACES, key=lambda i: i != "napkin2"):
        x, y, s, turn = PLACES[it]
        p("t" + it, "clip", "L2_place_" + it, x=x, y=y)
    p("horse", "clip", "houres1_190", x=HORSE[0], y=HORSE[1], scale=HORSE_SCALE)
    p("cloth", "clip", "L2_cloth", x=TROLLEY[0] + BASKET[0], y=TROLLEY[1] + BASKET[1])
    p("trolly", "clip", "trolleycopy_568", x=TROLLEY[0], y=TROLLEY[1])
    c.raw("place hudTop clip Hud_top")
    c.raw("place - clip Hud_clock x=40 y=40")
    c.raw('place txtTime text font=rounded size=28 color=#5a3a2e align=left w=100 h=36 x=64 y=22 "03:00"')
    c.raw("place - clip Hud_star x=190 y=40")
    c.raw('place scoreText text font=rounded size=28 color=#5a3a2e align=left w=110 h=36 x=214 y=22 "0"')
    c.raw("place - clip Hud_heart x=350 y=40")
    c.raw("place gameBar clip Hud_gameBar x=380 y=40")
    c.raw("place btnPause clip Mc_pausebuttoncopy_368 x=614 y=40")
    c.raw("place soundBn clip SoundSymbol x=686 y=40")
    c.raw("place soundBnEffects clip SoundSymbol1 x=754 y=40")
    p("tool", "clip", "L2_tool", x=-500, y=0)
    p("hint", "clip", "hintstep2_621", x=BUBBLE[0], y=BUBBLE[1])
    p("hand", "clip", "L2_pointer")
    for it in ITEMS:
        if it != "dirtycloth1":
            p("D" + it, "clip", "L2_D" + it, x=-700, y=300)
    p("Ddirtycloth", "clip", "L2_Ddirtycloth", x=-700, y=300)
    p("Dbaby", "clip", "L2_Dbaby", x=-700, y=300)
    c.raw("place bighand clip handcursorcopy_338 x=400 y=300")
    c.end()


def page_pictures():
    """The pictures on the page before the level, in stage coordinates, back to front as
    (name, markup): the trolley brings the dishes, the table is laid on Quoby's place mat, a dish
    goes from the trolley to the table."""
    def at(inner, x, y, s=1.0, rot=0):
        return '<g transform="translate(%g,%g) rotate(%g) scale(%g)">%s</g>' % (x, y, rot, s, inner)
    table = at(table_art() + cloth_art("clean"), 404, 286, 0.56)
    for art, x, y, s in [("plate", 361, 279, 0.75), ("dinfork", 336, 279, 0.5), ("dinknife", 385, 279, 0.5),
                         ("soupspoon", 395, 279, 0.5), ("glass", 410, 268, 0.56)]:
        table += at(ART_OF[art](), x, y, s)
    table += at(rice_art(), 442, 277, 0.58)
    # Quoby asks for the soup: her bubble, the soup in it.
    bubble = at(bubble_art() + at(soup_art(), 8, -64, 1.2), 214, 232, 0.62)
    trolley = trolley_art(wheels=True) + at(basket_art(), BASKET[0], BASKET[1])
    for art, (x, y) in [("vegsoup", (-72, SHELVES[0])), ("cake", (72, SHELVES[0])), ("fish", (-72, SHELVES[1])),
                        ("water", (72, SHELVES[1])), ("chicken", (-72, SHELVES[2]))]:
        trolley += at(ART_OF[art](), x, y, 1.1)
    move = ('<path d="M596,222 C560,160 494,164 470,238" fill="none" stroke="%s" stroke-width="4" '
            'stroke-linecap="round" stroke-dasharray="8 10"/>' % OUT)
    move += at(soup_art(), 530, 184, 0.7)
    return [("table", table), ("bubble", bubble), ("trolley", at(trolley, 620, 344, 0.5)), ("move", move),
            ("hand", at(pointer_hand(), 616, 214, 0.5))]


def main():
    svg_file("levels/level2/room", room_parts(), "Level 2's dining room, in pieces.", view=(-100, -100, 1000, 680))
    things_svg()
    c = Clips("levels/level2/scene", "Level 2: the dining room and the scene with every placed object.")
    room_class(c)
    step2_class(c)
    c.write()
    c = Clips("levels/level2/level2", "Level 2's horse, table, trolley, bubble, pointers and names.")
    horse_classes(c)
    table_classes(c)
    trolley_classes(c)
    demand_classes(c)
    pointer_classes(c)
    tool_classes(c)
    copies(c)
    c.write()


if __name__ == "__main__":
    main()
