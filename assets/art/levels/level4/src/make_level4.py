#!/usr/bin/env python3
"""Level 4, clearing the table: writes its drawings and timelines.

Run from anywhere:  python3 assets/art/levels/level4/src/make_level4.py

Writes levels/level4/{room,things}.svg, scene.clip (the room and Step4) and level4.clip (the
level's props, Quoby's and mom's clips, the trolley, the bubble and the pointing hand). The
characters are the rigs of characters/ (placed by class name); this script only poses, moves and
combines them.
"""
import math
import os
import sys

ART = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(ART, "src"))
from shapes import OUT, SW, circle, ellipse, path, rect  # noqa: E402
from cliptext import one, writers  # noqa: E402

svg_file, Clips = writers(ART, "levels/level4/src/make_level4.py")

PAPER = "#fffaf2"
WALL = ("#ffe8c8", "#f6d6a8")
FLOOR = ("#d99a5b", "#bb7d41")
WOOD = ("#c98d62", "#a86f47")
LIGHT_WOOD = ("#f6cd8c", "#e5b56e")
GREEN = ("#7cc46b", "#5ea653")
BLUE = ("#6fb7e8", "#4f98cc")
PINK = ("#ff8fab", "#ec6c8f")
YELLOW = ("#ffd45c", "#f0b73a")
RED = ("#ef6f6c", "#d65250")
TEAL = ("#3fb6a8", "#2c978b")
ORANGE = ("#f6a04d", "#e0863a")
GREY = ("#c9d0d9", "#9aa4b1")
SKIN = ("#fbd3b4", "#eeb590")
CHINA = ("#ffffff", "#e6ddd2")
SAUCE = "#c7854a"
HIT = 'fill="#ffffff" fill-opacity="0"'
GEN = "levels/level4/src/make_level4.py"

# ---------------------------------------------------------------- stage layout

QUOBY = (80, 466)
QUOBY_SCALE = 0.72       # one Quoby, the same size standing and carried (as in level 1)
MOM = (592, 470)
MOM_SCALE = 0.56
TROLLEY = (722, 470)
TABLE_X = (150, 520)
BACK, FRONT = 322, 378          # the base lines of the two rows of things on the table
COLS = [190, 262, 334, 406, 478]
ITEMS = {
    "bunch1": (COLS[0], BACK), "vegsoup": (COLS[1], BACK), "water": (COLS[2], BACK), "cake": (COLS[3], BACK),
    "bunch2": (COLS[4], BACK),
    "napkin1": (COLS[0], FRONT), "rice": (COLS[1], FRONT), "chicken": (COLS[2], FRONT), "fish": (COLS[3], FRONT),
    "napkin2": (COLS[4], FRONT),
}
DISHES = ["vegsoup", "rice", "cake", "chicken", "fish", "water"]
# Where each thing stands on the trolley (in the trolley's own units: origin between its wheels).
TROLLEY_SCALE = 0.5
TOP_SHELF, LOW_SHELF = -96, -36
SLOTS = {"vegsoup": (-52, TOP_SHELF), "rice": (-26, TOP_SHELF), "cake": (0, TOP_SHELF), "chicken": (26, TOP_SHELF),
         "fish": (52, TOP_SHELF), "water": (-52, LOW_SHELF), "bunch1": (-26, LOW_SHELF), "bunch2": (0, LOW_SHELF),
         "napkin1": (26, LOW_SHELF), "napkin2": (52, LOW_SHELF)}
# The bubble's tail tip, just over Quoby's bow.
BUBBLE = (92, 312)


# ---------------------------------------------------------------- svg helpers

def line(d, color=OUT, sw=SW):
    return '<path d="%s" fill="none" stroke="%s" stroke-width="%g"/>' % (d, color, sw)


def hitbox(x, y, w, h):
    return '<rect x="%g" y="%g" width="%g" height="%g" %s/>' % (x, y, w, h, HIT)


def g(inner, x=0, y=0, s=1.0, rot=0):
    return '<g transform="translate(%g,%g) rotate(%g) scale(%g)">%s</g>' % (x, y, rot, s, inner)


def star(cx, cy, r, fill, inner=0.45, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        rr = r if i % 2 == 0 else r * inner
        a = math.radians(rot + i * 180.0 / points)
        pts.append("%.1f,%.1f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return path("M" + " L".join(pts) + " Z", fill)


def heart(cx, cy, s, fill):
    """A heart about s across, centred on (cx, cy)."""
    k = s / 28.0
    return g(path("M0,14 C-28,-4 -20,-24 -8,-22 C-3,-21 0,-16 0,-12 C0,-16 3,-21 8,-22 C20,-24 28,-4 0,14 Z", fill,
                  OUT, SW / k), cx, cy, k)


def shaded(shape_fn, base, shade, dx=-4, dy=-4):
    """The style's two tones: the shape in the shade tone, the base tone shifted up-left inside it."""
    cid = "l4c%d" % shaded.n
    shaded.n += 1
    return ('<clipPath id="%s">%s</clipPath>' % (cid, shape_fn(base, None)) + shape_fn(shade, None) +
            '<g clip-path="url(#%s)"><g transform="translate(%g,%g)">%s</g></g>' % (cid, dx, dy, shape_fn(base, None)) +
            shape_fn("none", OUT))


shaded.n = 0


# ---------------------------------------------------------------- the room

def room_parts():
    """The dining room in pieces: the striped wall and the floor as tiles the scene repeats, and the
    window, the picture, the kitchen door and the table on their own, so the atlas holds no
    stage-sized picture. Each tile reaches 2 units into the next one, which covers it."""
    wall = (rect(0, -10, 92, 306, 0, WALL[0], None) + rect(20, -10, 30, 306, 0, WALL[1], None, 'fill-opacity="0.6"') +
            rect(0, 296, 92, 46, 0, "#f7cf9c", None) + line("M0,296 H92", "#e2b27a", 4))
    floor = (rect(0, 340, 122, 150, 0, FLOOR[0], None) + rect(0, 340, 122, 10, 0, FLOOR[1], None) +
             "".join(line("M0,%d H122" % y, FLOOR[1], 3) for y in (372, 412, 456)) +
             line("M100,372 V412 M40,412 V452", FLOOR[1], 3))
    # The evening window: a dark sky, the moon and two stars.
    window = (rect(200, 96, 150, 126, 12, LIGHT_WOOD[0]) + rect(212, 108, 126, 102, 6, "#4b4f8f", None) +
              circle(300, 138, 16, "#fff3b0", None) + circle(308, 132, 14, "#4b4f8f", None) +
              star(236, 130, 6, "#fff3b0") + star(262, 176, 4, "#fff3b0") +
              line("M275,108 V210 M212,159 H338", OUT, 4) +
              path("M192,90 Q220,150 206,228 L192,228 Z", TEAL[0]) + path("M358,90 Q330,150 344,228 L358,228 Z", TEAL[0]))
    # A picture of a flower, and the kitchen door on the right, where the trolley comes from.
    picture = (rect(420, 110, 76, 60, 6, PINK[0]) + rect(428, 118, 60, 44, 3, "#e8f6ff", None) +
               line("M458,160 V140", GREEN[1], 3) + circle(458, 134, 8, YELLOW[0], OUT, 2) +
               circle(458, 134, 3, ORANGE[1], None))
    door = (rect(650, 100, 152, 246, 8, WOOD[1]) + rect(662, 112, 140, 234, 4, "#f8efe0", None) +
            "".join(rect(x, y, 30, 30, 3, "#dfe8f6", None) for x in range(666, 800, 34) for y in range(116, 300, 34)) +
            rect(662, 250, 140, 12, 3, LIGHT_WOOD[1], None))
    # The dining table with its cloth; the things of supper stand on it.
    x0, x1 = TABLE_X
    legs = (rect(x0 + 10, 396, 16, 76, 4, WOOD[0]) + rect(x1 - 26, 396, 16, 76, 4, WOOD[0]) +
            rect(x0 + 44, 392, 12, 64, 3, WOOD[1]) + rect(x1 - 56, 392, 12, 64, 3, WOOD[1]))
    top = path("M%g,292 H%g L%g,384 H%g Z" % (x0 + 26, x1 - 26, x1 + 6, x0 - 6), PAPER)
    stripes = "".join(line("M%g,%g H%g" % (x0 + 26 - (y - 292) * 32 / 92, y, x1 - 26 + (y - 292) * 32 / 92), "#ffc2d1", 4)
                      for y in (306, 336, 366))
    hang = (path("M%g,384 H%g L%g,408 Q%g,414 %g,408 Q%g,414 %g,408 L%g,384 Z" % (
        x0 - 6, x1 + 6, x1 + 2, (x0 + x1) / 2 + 90, (x0 + x1) / 2, (x0 + x1) / 2 - 90, x0 - 2, x0 - 6), "#ffe1ea") +
        line("M%g,396 H%g" % (x0, x1), PINK[0], 4))
    stains = (ellipse(300, 360, 14, 4, "#f0c38e", None, 'fill-opacity="0.8"') +
              ellipse(440, 312, 10, 3, "#e8b7a8", None, 'fill-opacity="0.8"') +
              "".join(circle(x, y, 2.2, "#e9c890", None) for x, y in [(230, 352), (236, 356), (372, 344), (456, 364)]))
    return [("wall", wall), ("floor", floor), ("window", window), ("picture", picture), ("door", door),
            ("table", legs + top + stripes + hang + stains)]


def room_class(c):
    c.cls("Scene4_bg")
    R = "levels/level4/room#"
    for x in range(-90, 800, 90):
        c.place(None, "drawing", R + "wall", x=x)
    for x in range(-120, 800, 120):
        c.place(None, "drawing", R + "floor", x=x)
    for part in ("window", "picture", "door", "table"):
        c.place(None, "drawing", R + part)
    c.end()


# ---------------------------------------------------------------- the things on the table

def china_plate(y, rim):
    return ellipse(0, y, 28, 8, CHINA[0]) + ellipse(0, y - 0.5, 18, 4.5, CHINA[1], None) + \
        ellipse(0, y, 24, 6, "none", rim, 2.2)


def plate_stack(rim):
    s = "".join(china_plate(-6 - 7 * i, rim) for i in range(4))
    # a spoon and crumbs on the top plate: they have been eaten from
    s += line("M-10,-30 L8,-36", GREY[1], 3) + ellipse(11, -37, 5, 3, GREY[0], OUT, 2)
    s += "".join(circle(x, y, 1.8, SAUCE, None) for x, y in [(-6, -29), (-2, -31), (4, -28)])
    return s


def soup_pot():
    body = lambda f, s: path("M-26,-40 H26 V-10 Q26,0 16,0 H-16 Q-26,0 -26,-10 Z", f, s)
    return (shaded(body, BLUE[0], BLUE[1]) + rect(-32, -46, 64, 9, 4, BLUE[1]) +
            path("M-26,-30 q-10,0 -10,8 M26,-30 q10,0 10,8", "none", OUT, 4) +
            ellipse(0, -44, 24, 4, ORANGE[0], None) +
            path("M-14,-38 q3,10 -2,14 M10,-38 q2,6 0,10", "none", ORANGE[1], 3) +
            line("M6,-46 L22,-64", WOOD[0], 5) + line("M6,-46 L22,-64", OUT, 1.2))


def rice_tray():
    return (ellipse(0, -8, 30, 10, "#ffd9b0") + ellipse(0, -10, 22, 6, "#ffe9cf", None) +
            ellipse(-4, -12, 10, 4, PAPER, OUT, 2) +
            "".join(ellipse(x, y, 2.4, 1.4, PAPER, OUT, 1) for x, y in [(10, -10), (14, -6), (-16, -7), (6, -5)]) +
            line("M4,-14 L24,-24", GREY[1], 3) + ellipse(26, -25, 5, 3, GREY[0], OUT, 2))


def cake_plate():
    return (ellipse(0, -6, 30, 9, "#fff1d8") + ellipse(0, -7, 20, 5, "#f3e0c0", None) +
            path("M-14,-10 L2,-22 L8,-10 Z", "#f7d8a8") + path("M-14,-10 L2,-22 L2,-16 L-12,-8 Z", PINK[0], None) +
            circle(3, -23, 3, RED[0], OUT, 1.5) +
            ellipse(14, -8, 6, 2, PINK[0], None) +
            "".join(circle(x, y, 1.6, "#e0b27a", None) for x, y in [(-20, -6), (18, -4), (10, -5)]) +
            line("M-24,-12 L-4,-4", GREY[1], 3))


def chicken_bowl(with_fork=True):
    bowl = lambda f, s: path("M-26,-24 H26 C24,-6 14,0 0,0 C-14,0 -24,-6 -26,-24 Z", f, s)
    bone = (line("M-12,-26 L8,-34", "#f8f1e4", 6) + line("M-12,-26 L8,-34", OUT, 1) +
            circle(-13, -24, 3.5, "#f8f1e4", OUT, 1.8) + circle(-11, -29, 3.5, "#f8f1e4", OUT, 1.8) +
            circle(9, -32, 3.5, "#f8f1e4", OUT, 1.8) + circle(8, -37, 3.5, "#f8f1e4", OUT, 1.8))
    s = shaded(bowl, RED[0], RED[1]) + ellipse(0, -24, 26, 6, "#ffe7cf") + ellipse(4, -25, 10, 3, SAUCE, None) + bone
    s += "".join(circle(x, y, 4, PAPER, None) for x, y in [(-14, -12), (0, -9), (14, -12)])
    if with_fork:
        s += line("M16,-20 L28,-38", GREY[1], 3) + line("M25,-42 L30,-36 M28,-44 L33,-38", OUT, 2)
    return s


def fish_tray():
    bones = (line("M-18,-12 H12", OUT, 2.5) + path("M12,-12 L22,-20 L22,-4 Z", "#f8f1e4", OUT, 2) +
             "".join(line("M%d,-18 q2,6 0,12" % x, OUT, 2) for x in (-12, -6, 0, 6)) +
             circle(-20, -12, 6, "#f8f1e4", OUT, 2) + circle(-21, -13, 1.6, OUT, None))
    return (ellipse(0, -8, 31, 10, "#a8dcef") + ellipse(0, -9, 24, 6.5, "#d3eef8", None) + bones +
            ellipse(16, -6, 5, 1.6, "#9bc86a", None))


def water_jug():
    jug = lambda f, s: path("M-16,-54 H12 L18,-4 Q18,0 14,0 H-14 Q-18,0 -18,-4 Z", f, s)
    return ('<g fill-opacity="1">' + shaded(jug, "#e6f6ff", "#c6e6f6") + '</g>' +
            path("M-16,-16 H17 L18,-4 Q18,0 14,0 H-14 Q-18,0 -18,-4 Z", "#8fd6ff", None) +
            line("M-16,-16 H17", "#3e97d1", 2) + path("M12,-44 Q30,-40 26,-24 Q24,-14 16,-14", "none", OUT, 4) +
            path("M-16,-54 L-24,-58 L-14,-48", "#e6f6ff", OUT, 2.5) + line("M-8,-44 V-26", PAPER, 3))


def napkin(base, shade):
    crumpled = lambda f, s: path("M-24,-2 Q-28,-16 -16,-22 Q-10,-34 2,-28 Q14,-34 20,-22 Q30,-14 24,-2 Q0,4 -24,-2 Z", f, s)
    return (shaded(crumpled, base[0], base[1]) + line("M-12,-14 Q-2,-8 6,-18 M2,-6 q6,-6 12,-4", shade, 2.5) +
            ellipse(-8, -8, 4, 2, SAUCE, None, 'fill-opacity="0.7"'))


ART_OF = {
    "vegsoup": soup_pot, "rice": rice_tray, "cake": cake_plate, "chicken": chicken_bowl, "fish": fish_tray,
    "water": water_jug, "bunch1": lambda: plate_stack(BLUE[1]), "bunch2": lambda: plate_stack(GREEN[1]),
    "napkin1": lambda: napkin(PINK, "#d9436c"), "napkin2": lambda: napkin(BLUE, "#3a85ba"),
}


def pointer_hand():
    """The pointing hint: a big, bold hand, fingertip at (0,0), pointing down, with a sunny cuff."""
    bold = 4
    return (path("M-10,-8 Q0,8 10,-8 L12,-58 L-12,-58 Z", SKIN[0], OUT, bold) +
            path("M-26,-58 Q-32,-96 0,-102 Q32,-98 28,-58 Q24,-46 12,-48 L-12,-48 Q-24,-48 -26,-58 Z", SKIN[0], OUT, bold) +
            line("M-14,-70 Q0,-64 14,-70 M-16,-83 Q0,-77 16,-83", SKIN[1], 3) +
            line("M-26,-64 Q-36,-74 -27,-86", OUT, 3) +
            rect(-29, -122, 60, 24, 9, ORANGE[0], OUT, bold) + star(1, -110, 8, YELLOW[0]))


def bubble(w=118, h=96):
    """A speech bubble whose tail tip is its origin; the body sits above."""
    return (path("M-6,0 L-16,-22 L10,-24 Z", PAPER) + rect(-w / 2, -h - 18, w, h, 26, PAPER) +
            path("M-10,-21 L8,-21 L-5,-3 Z", PAPER, None))


WHEELS = (-58, 58)       # where the trolley's wheels turn, below its posts
WHEEL_R = 11


def wheel():
    """One wheel of the trolley, around its hub; the spoke shows it turning."""
    return circle(0, 0, WHEEL_R, "#5f6470") + line("M0,0 V-%g" % (WHEEL_R - 2), GREY[0], 3) + circle(0, 0, 4, GREY[0], OUT, 2)


def trolley(loaded=False, wheels=True):
    """The serving trolley, origin between its wheels on the floor; shelves at TOP_SHELF, LOW_SHELF."""
    frame = (line("M-66,-150 V-8 M66,-118 V-8", OUT, 9) + line("M-66,-150 V-8 M66,-118 V-8", GREY[0], 4) +
             line("M-66,-150 q0,-14 14,-14 H-40", OUT, 9) + line("M-66,-150 q0,-14 14,-14 H-40", GREY[0], 4))
    shelf = lambda y: rect(-76, y, 152, 12, 5, TEAL[0]) + rect(-76, y + 7, 152, 5, 2, TEAL[1], None)
    s = frame + shelf(TOP_SHELF) + shelf(LOW_SHELF)
    if wheels:
        s += "".join(g(wheel(), x, -2) for x in WHEELS)
    if loaded:
        for it, (x, y) in SLOTS.items():
            s += g(ART_OF[it](), x, y, TROLLEY_SCALE)
    return s


def towel():
    return (path("M-40,-164 H-18 V-132 L-22,-128 L-26,-132 L-30,-128 L-34,-132 L-38,-128 L-40,-132 Z", "#ffe18a") +
            line("M-40,-150 H-18 M-40,-142 H-18", ORANGE[0], 2))


def cutlery_cup():
    return (path("M36,-122 H56 L54,-96 H38 Z", "#f6cd8c") + line("M42,-122 L38,-140 M48,-122 L50,-142 M52,-122 L58,-136",
                                                                  GREY[1], 3) +
            circle(50, -143, 3, GREY[0], OUT, 1.5))


def things_svg():
    # One picture of each thing, as it stands dirty on the table, on the pointer, on the trolley and
    # in the bubble; on the table a finger pad lies under it.
    parts = [("d_" + it, fn()) for it, fn in ART_OF.items()]
    # One small see-through square, stretched by the timelines to every tap pad and hit area.
    parts += [("pad", hitbox(-5, -10, 10, 10)),
              ("trolley", trolley(wheels=False)), ("wheel", wheel()), ("towel", towel()), ("cutlery_cup", cutlery_cup()),
              ("bubble", bubble()), ("pointer", pointer_hand()),
              # Mom's "Well done!": a gold star and a heart in her bubble.
              ("praise", bubble() + star(-8, -70, 30, YELLOW[0]) + heart(30, -44, 22, RED[0])),
              ("heart", heart(0, 0, 22, RED[0])), ("heart_small", heart(0, 0, 12, PINK[0])),
              ("sparkle", star(0, 0, 9, PAPER, inner=0.35, points=4)),
              ("star", star(0, 0, 12, YELLOW[0])),
              ("steam", line("M0,0 q-5,-6 0,-12 q5,-6 0,-12", "#ffffff", 3)),
              ("horse", horse()),
              ]
    svg_file("levels/level4/things", parts, "Level 4's things, bubble and pointer, each around its own pivot.",
             view=(-170, -260, 340, 300))
    svg_file("levels/level4/room", room_parts(), "Level 4's dining room after supper, in pieces.", view=(-100, -100, 1000, 680))


def horse():
    """Quoby's little rocking horse, left in front of the table after supper."""
    rockers = path("M-52,-10 Q0,12 52,-10", "none", OUT, 9) + path("M-52,-10 Q0,12 52,-10", "none", WOOD[0], 5)
    legs = "".join(line("M%d,-24 L%d,-4" % (x, x + d), OUT, 7) + line("M%d,-24 L%d,-4" % (x, x + d), PAPER, 3.5)
                   for x, d in ((-26, -6), (-14, -2), (16, 2), (28, 6)))
    body = ellipse(0, -32, 36, 14, PAPER)
    head = (path("M22,-40 Q30,-62 40,-70 Q52,-76 56,-66 Q58,-58 48,-56 Q40,-52 36,-40 Z", PAPER) +
            path("M26,-46 Q28,-66 42,-74 Q36,-60 34,-48 Z", ORANGE[0], None) +
            circle(46, -66, 2, OUT, None) + path("M40,-74 L44,-84 L48,-72 Z", PAPER))
    tail = path("M-34,-36 Q-50,-40 -52,-24 Q-44,-30 -36,-28 Z", ORANGE[0])
    saddle = path("M-12,-44 Q0,-48 12,-44 L10,-32 Q0,-30 -10,-32 Z", RED[0]) + line("M0,-32 V-20", RED[1], 3)
    return rockers + legs + tail + body + head + saddle


# ---------------------------------------------------------------- timelines

T = "levels/level4/things#"


def level4_classes(c):
    # Hit areas: the pad (10 x 10, standing on its origin) stretched.
    one(c, "L4_hitQuoby", T + "pad", sx=8.8, sy=20)
    one(c, "L4_hitMom", T + "pad", sx=14, sy=43)
    one(c, "L4_hitTrolley", T + "pad", sx=16, sy=17)
    one(c, "L4_hitSmall", T + "pad", y=24, sx=4.8, sy=4.8)
    one(c, "L4_horse", T + "horse")

    # The things on the table: shown on their resting frame, nothing on "blank" (taken).
    for it in ITEMS:
        if it in ("chicken", "rice", "fish"):
            # Frame 1 is never shown here; they start on frame 3 (the chicken comes back on frame 2).
            labels, n, blank = [(4, "blank")], 4, 4
        elif it == "cake":
            labels, n, blank = [(4, "blank")], 4, 4
        elif it == "water":
            labels, n, blank = [(1, "visible"), (4, "blank")], 4, 4
        else:
            labels, n, blank = [(1, "visible"), (2, "blank")], 2, 2
        c.cls("L4_" + it, n, labels)
        # Its finger pad: 64 wide, from 64 above its foot (48 in the front row) to just below it.
        if ITEMS[it][1] == BACK:
            c.place(None, "drawing", T + "pad", frames=(1, blank - 1), y=4, sx=6.4, sy=6.8)
        else:
            c.place(None, "drawing", T + "pad", frames=(1, blank - 1), y=2, sx=6.4, sy=5.0)
        c.place(None, "drawing", T + "d_" + it, frames=(1, blank - 1))
        c.end()
        one(c, "L4_D" + it, T + "d_" + it, y=18)
        # On the trolley: out of sight until mom puts it there, then "dirty".
        c.cls("L4_t" + it, 2, [(1, "away"), (2, "dirty")])
        c.place(None, "drawing", T + "d_" + it, frames=(2, 2), scale=TROLLEY_SCALE)
        c.end()
    c.cls("L4_Dbaby")
    c.place(None, "clip", "Quoby_held_happy", y=56, scale=QUOBY_SCALE)
    c.end()
    one(c, "L4_Dplain", T + "d_bunch1", y=18)
    c.cls("L4_trolleyTowel")
    c.place(None, "drawing", T + "towel")
    c.end()
    c.cls("L4_trolleyCup")
    c.place(None, "drawing", T + "cutlery_cup")
    c.end()

    # ---- the trolley: away, arriving, standing by while it is loaded, leaving ----
    # Its wheels turn as far as it rolls: a turn of the wheel for every 2 pi r units.
    def turn(dx):
        return math.degrees(dx / WHEEL_R)

    def rolling(path_keys):
        """The bare trolley and its two turning wheels along (frame, x) keys."""
        c.place(None, "drawing", T + "trolley", x=path_keys[0][1], tween=True)
        for f, x in path_keys[1:]:
            c.key(f, x=x, tween=f != path_keys[-1][0])
        for wx in WHEELS:
            f0, x0 = path_keys[0]
            c.place(None, "drawing", T + "wheel", x=x0 + wx, y=-2, rot=turn(x0), tween=True)
            for f, x in path_keys[1:]:
                c.key(f, x=x + wx, rot=turn(x), tween=f != path_keys[-1][0])

    c.cls("trolly1step4_207", 20)
    rolling([(1, 190), (16, -6), (20, 0)])
    c.end()
    c.cls("trollerdis1step4_245", 20)
    # The trolley and everything on it roll away together.
    rolling([(1, 0), (4, -8), (20, 200)])
    loaded = [("towel", 0, 0, 1), ("cutlery_cup", 0, 0, 1)] + \
        [("d_" + it, x, y, TROLLEY_SCALE) for it, (x, y) in SLOTS.items()]
    for art, x, y, s in loaded:
        c.place(None, "drawing", T + art, x=x, y=y, scale=s, tween=True)
        c.key(4, x=x - 8, tween=True)
        c.key(20, x=x + 200)
    c.end()
    c.cls("trolley_206", 4, [(1, "away"), (2, "come"), (3, "stand"), (4, "go")])
    c.place(None, "clip", "trolly1step4_207", frames=(2, 2))
    c.place(None, "drawing", T + "trolley", frames=(3, 3))
    for wx in WHEELS:
        c.place(None, "drawing", T + "wheel", frames=(3, 3), x=wx, y=-2)
    c.place("tnapkin", "clip", "L4_trolleyTowel", frames=(3, 3))
    c.place("bunch2", "clip", "L4_trolleyCup", frames=(3, 3))
    for it, (x, y) in SLOTS.items():
        c.place("t" + it, "clip", "L4_t" + it, frames=(3, 3), x=x, y=y)
    c.place(None, "clip", "trollerdis1step4_245", frames=(4, 4))
    c.end()

    # ---- the bubble: the wanted thing is the label of the inner clip `hint` ----
    asks = DISHES + ["bunch1", "bunch2", "h_napkin1", "h_napkin2", "h_mom"]
    c.cls("L4_demands", len(asks), [(i, a) for i, a in enumerate(asks, 1)])
    for i, a in enumerate(asks, 1):
        if a == "h_mom":
            c.place(None, "clip", "Mom_face_happy", frames=(i, i), x=-16, y=-30, scale=0.42)
            c.place(None, "drawing", T + "heart", frames=(i, i), x=30, y=-70, scale=0.9)
        else:
            c.place(None, "drawing", T + "d_" + a.replace("h_", ""), frames=(i, i), y=-44, scale=1.3)
    c.end()
    c.cls("hintstep4_332", 4, [(4, "end")])
    c.place(None, "drawing", T + "bubble", frames=(2, 4), scale=0.3, alpha=0.4, tween=True)
    c.key(3, scale=1.08, alpha=1, tween=True)
    c.key(4, scale=1)
    c.place("hint", "clip", "L4_demands", frames=(1, 4), scale=0.3, alpha=0, tween=True)
    c.key(2, scale=0.3, alpha=1, tween=True)
    c.key(3, scale=1.08, tween=True)
    c.key(4, scale=1)
    c.end()

    # ---- the pointing hand: 2 at mom, 3 at Quoby, 17 and 18 at the two stacks of plates ----
    c.cls("L4_pointing", 16)
    c.place(None, "drawing", T + "pointer", y=-16, tween=True)
    c.key(8, y=-2, scale=1.06, tween=True)
    c.key(16, y=-16, scale=1)
    c.end()
    # (fingertip, turn): 0 points down, 90 points left (the hand on the right). The fingertip
    # lies a little inside what it points at: mom's bun, Quoby's side, the top plate of each stack.
    targets = {2: (MOM[0], MOM[1] - 430 * MOM_SCALE + 14, 0), 3: (QUOBY[0] + 20, 384, 90),
               17: (ITEMS["bunch1"][0], BACK - 36, 0), 18: (ITEMS["bunch2"][0], BACK - 36, 0)}
    c.cls("L4_pointer", 18)
    for f, (x, y, turn) in targets.items():
        c.place(None, "clip", "L4_pointing", frames=(f, f), x=x, y=y, rot=turn)
    c.end()

    # ---- Quoby ----
    c.cls("Mc_Baby01standlaughnewdress_garland_386", 9)     # the laugh that plays three times
    c.place(None, "clip", "Quoby_standing_laugh", tween=True)
    c.key(4, y=-12, sy=1.03, tween=True)
    c.key(9, y=0, sy=1)
    for k, (x, y) in enumerate([(-60, -170), (58, -160)]):
        c.place(None, "drawing", T + "heart_small", x=x, y=y, scale=0.6, tween=True)
        c.key(9, x=x * 1.2, y=y - 40, scale=1.2, alpha=0)
    c.end()
    c.cls("bodyBaby3_4laughshop417copy_311", 9)              # the laugh that plays once
    c.place(None, "clip", "Quoby_standing_laugh", tween=True)
    c.key(4, y=-10, tween=True)
    c.key(9, y=0)
    c.end()
    c.cls("bodyBaby3_4clapingshop963copy_323", 9)
    c.place(None, "clip", "Quoby_standing_clap", tween=True)
    c.key(5, y=-8, tween=True)
    c.key(9, y=0)
    for x in (-40, 40):
        c.place(None, "drawing", T + "sparkle", x=x, y=-200, scale=0.4, tween=True)
        c.key(9, x=x * 1.6, y=-236, scale=1.3, alpha=0)
    c.end()
    c.cls("bodyBaby3_4jumping_324", 26)
    c.place(None, "clip", "Quoby_standing_happy", tween=True)
    for f, y in [(4, -4), (8, -46), (12, 0), (14, -4), (18, -46), (22, 0), (26, 0)]:
        c.key(f, y=y, tween=f < 26)
    for k, (x, f) in enumerate([(-56, 6), (60, 10), (0, 16)]):
        c.place(None, "drawing", T + "star", frames=(f, min(26, f + 10)), x=x, y=-190, scale=0.4, tween=True)
        c.key(min(26, f + 10), x=x * 1.4, y=-250, scale=1.2, alpha=0)
    c.end()
    at = {1: "normal", 2: "cry", 3: "laugh", 4: "watch", 5: "tense", 6: "sobbing", 7: "laugh2", 8: "clap", 9: "jump",
          10: "blank"}
    poses = {1: "Quoby_standing_normal", 2: "Quoby_standing_cry", 3: "Mc_Baby01standlaughnewdress_garland_386",
             4: "Quoby_standing_watch", 5: "Quoby_standing_tense", 6: "Quoby_standing_sobbing",
             7: "bodyBaby3_4laughshop417copy_311", 8: "bodyBaby3_4clapingshop963copy_323", 9: "bodyBaby3_4jumping_324"}
    c.cls("Mc_Babystanding3_4in3stepcopy_304", 10, sorted(at.items()))
    for f, clip in poses.items():
        c.place(None, "clip", clip, frames=(f, f))
    # She can be picked up in any mood; while carried ("blank") there is nothing to press.
    c.place("babyhit", "clip", "L4_hitQuoby", frames=(1, 9))
    c.end()

    # ---- mom: takes each thing and puts it on the trolley ----
    def put(cls, it):
        # She carries it in both hands to the trolley (frames 1-5), lays it in its place there (6-7;
        # the rules stand it on the trolley on frame 8) and walks back to her place (8-16), in
        # mom's own units.
        hy = -210                   # between her hands as she carries
        walk = 125                  # her place beside the trolley
        sx, sy = SLOTS[it]
        tx = (TROLLEY[0] - MOM[0] + sx * TROLLEY_SCALE) / MOM_SCALE
        ty = (TROLLEY[1] - MOM[1] + sy * TROLLEY_SCALE) / MOM_SCALE
        big = 1 / MOM_SCALE
        c.cls(cls, 16)
        c.place(None, "clip", "Mom_standing_carry", frames=(1, 5), tween=True)
        c.key(5, x=walk)
        c.place(None, "clip", "Mom_standing_ok", frames=(6, 7), x=walk)
        c.place(None, "clip", "Mom_standing_walk", frames=(8, 16), x=walk, tween=True)
        c.key(16, x=0)
        c.place(None, "drawing", T + "d_" + it, frames=(1, 7), x=0, y=hy, scale=big, tween=True)
        c.key(5, x=walk, y=hy, scale=big, tween=True)
        c.key(7, x=tx, y=ty, scale=TROLLEY_SCALE * big)
        c.place(None, "drawing", T + "sparkle", frames=(8, 14), x=tx, y=ty - 40, scale=0.6, tween=True)
        c.key(14, y=ty - 110, scale=1.8, alpha=0)
        c.end()

    dish_clips = {"vegsoup": "momputsouppot_285", "rice": "momputricetray_291", "cake": "momputcakeplate_287",
                  "chicken": "momputchikenbowl_293", "fish": "momputfishtry_289", "water": "momputwaterjugcopy_294",
                  "bunch1": "momputplates_280", "bunch2": "momputplatescopy_283", "napkin2": "momplacenapkin2_298",
                  "napkin1": "momplacenapkin_296"}
    for it, cls in dish_clips.items():
        put(cls, it)
    c.cls("momcomecopy_259", 36)             # "Well done!"
    c.place(None, "clip", "Mom_standing_talk", frames=(1, 20))
    c.place(None, "clip", "Mom_standing_happy", frames=(21, 36))
    # Her bubble stands to her left, its tail at her cheek, over the cleared table.
    big = 1 / MOM_SCALE
    c.place(None, "drawing", T + "praise", frames=(4, 36), x=-118, y=-380, sx=-0.3 * big, sy=0.3 * big, alpha=0.4,
            tween=True)
    c.key(7, sx=-1.05 * big, sy=1.05 * big, alpha=1, tween=True)
    c.key(9, sx=-big, sy=big)
    for k, (x, f) in enumerate([(-120, 6), (110, 12), (-60, 20), (90, 26)]):
        c.place(None, "drawing", T + "star", frames=(f, min(36, f + 12)), x=x, y=-380, scale=0.8, tween=True)
        c.key(min(36, f + 12), x=x * 1.3, y=-470, scale=1.8, alpha=0)
    c.end()
    # Quoby in mom's arms: the rig's own hug, which keeps mom's face clear (mom stands smaller
    # than her design beside Quoby, as in level 1, so a Quoby as large as she stands would hide it).
    def in_arms():
        c.place(None, "clip", "Mom_holding_quoby")

    c.cls("momnormal_QUOBY_267", 32)
    in_arms()
    for k, (x, f) in enumerate([(-70, 4), (60, 10), (0, 16), (-40, 22)]):
        c.place(None, "drawing", T + "heart", frames=(f, min(32, f + 12)), x=x, y=-330, scale=0.8, tween=True)
        c.key(min(32, f + 12), x=x * 1.3, y=-440, scale=1.5, alpha=0)
    c.end()
    c.cls("L4_momHappy", 24)
    in_arms()
    c.place(None, "drawing", T + "heart", x=-60, y=-340, scale=0.9, tween=True)
    c.key(12, y=-360, scale=1.2, tween=True)
    c.key(24, y=-340, scale=0.9)
    c.place(None, "drawing", T + "heart", x=70, y=-320, scale=1.1, tween=True)
    c.key(12, y=-300, scale=0.8, tween=True)
    c.key(24, y=-320, scale=1.1)
    c.end()
    at = {1: "normal", 2: "vegsoup", 3: "rice", 4: "cake", 5: "chicken", 6: "fish", 7: "water", 8: "bunch1",
          9: "bunch2", 10: "napkin1", 11: "napkin2", 12: "saying", 13: "holdbaby", 14: "happy"}
    c.cls("Momanimatin4thstep_249", 14, sorted(at.items()))
    c.place(None, "clip", "Mom_standing_normal", frames=(1, 1))
    for f, label in at.items():
        if label in dish_clips:
            c.place(None, "clip", dish_clips[label], frames=(f, f))
    c.place(None, "clip", "momcomecopy_259", frames=(12, 12))
    c.place(None, "clip", "momnormal_QUOBY_267", frames=(13, 13))
    c.place(None, "clip", "L4_momHappy", frames=(14, 14))
    c.place("momhit", "clip", "L4_hitMom", frames=(1, 14))
    # Kept inside her own outline, so that it widens nothing a press could land on.
    c.place("trollyhit1", "clip", "L4_hitSmall", frames=(1, 14), y=-250)
    c.end()


def step4_class(c):
    c.cls("Step4")
    p = c.place
    p("bg", "clip", "Scene4_bg")
    p("horse", "clip", "L4_horse", x=336, y=474, scale=0.9)
    p("trollyhit2", "clip", "L4_hitTrolley", x=TROLLEY[0], y=TROLLEY[1], alpha=0)
    p("trolly", "clip", "trolley_206", x=TROLLEY[0], y=TROLLEY[1])
    for it, (x, y) in ITEMS.items():
        p(it, "clip", "L4_" + it, x=x, y=y)
    p("quoby", "clip", "Mc_Babystanding3_4in3stepcopy_304", x=QUOBY[0], y=QUOBY[1], scale=QUOBY_SCALE)
    p("mom", "clip", "Momanimatin4thstep_249", x=MOM[0], y=MOM[1], scale=MOM_SCALE)
    # The level bar, as every level has it.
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
    p("hint", "clip", "hintstep4_332", x=BUBBLE[0], y=BUBBLE[1])
    p("hand", "clip", "L4_pointer")
    for it in ITEMS:
        p("D" + it, "clip", "L4_D" + it, x=-700, y=300)
    p("Dbaby", "clip", "L4_Dbaby", x=-700, y=300)
    # Copies and a hand the scene keeps but this level never uses.
    for name in ("Dbowl", "Dglass", "Dplate"):
        p(name, "clip", "L4_Dplain", x=-700, y=300)
    p("bigHand", "clip", "L4_pointing", x=-700, y=300)
    c.raw("place bighand clip handcursorcopy_338 x=400 y=300")
    c.end()


def main():
    things_svg()
    c = Clips("levels/level4/scene", "Level 4: the dining room and the scene with every placed object.")
    room_class(c)
    step4_class(c)
    c.write()
    c = Clips("levels/level4/level4", "Level 4's things, trolley, bubble, pointer, and Quoby's and mom's clips.")
    level4_classes(c)
    c.write()


if __name__ == "__main__":
    main()
