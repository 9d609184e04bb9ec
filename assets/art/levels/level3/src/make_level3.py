#!/usr/bin/env python3
"""Level 3, the meal: writes its drawings and timelines.

Run from anywhere:  python3 assets/art/levels/level3/src/make_level3.py

Writes levels/level3/{scene,things}.svg, scene.clip (the room and Step3) and level3.clip (every
clip the scene places: the table things, the bubbles and the pointing hand, Quoby seated and
standing, mom, and their animations). The characters are the rigs of characters/ (placed by class
name) and the dishes the drawings of props/; this script only poses, moves and combines them.
"""
import os
import sys

ART = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(ART, "src"))
from shapes import OUT, circle, ellipse, path, rect  # noqa: E402
from cliptext import writers  # noqa: E402

svg_file, Clips = writers(ART, "levels/level3/src/make_level3.py")

PAPER = "#fffaf2"
WOOD = ("#e3a660", "#c5863f")
DARKWOOD = ("#c98d62", "#a86f47")
GREEN = ("#7cc46b", "#5ea653")
BLUE = ("#6fb7e8", "#4f98cc")
PINK = ("#ff8fab", "#ec6c8f")
YELLOW = ("#ffd45c", "#f0b73a")
RED = ("#ef6f6c", "#d65250")
ORANGE = ("#f6a04d", "#e0863a")
GREY = ("#b9c2cc", "#8e99a6")
TEAL = ("#3fb6a8", "#2c978b")
SKIN = ("#fbd3b4", "#eeb590")
SOUP = ("#f2a03c", "#d9822a")
HIT = 'fill="#ffffff" fill-opacity="0"'


def line(d, color=OUT, sw=3):
    return '<path d="%s" fill="none" stroke="%s" stroke-width="%g"/>' % (d, color, sw)


def hitbox(x, y, w, h):
    return '<rect x="%g" y="%g" width="%g" height="%g" %s/>' % (x, y, w, h, HIT)


# Where a drop counts around a place on the table: a thing carried there is taken anywhere a
# small finger's drop lands (3.5 times its usual 20 points off), not only on the place's own
# pad. The four corner dots make the place's box that large while a press names it only on them,
# so the pads of its neighbours keep their presses. A carried thing goes to one place at a time.
DROP_REACH = 70


def drop_frame(r=DROP_REACH):
    return "".join(hitbox(x, y, 1, 1) for x in (-r, r - 1) for y in (-r, r - 1))


def side_reach(scale, y, r=DROP_REACH):
    """Two dots that widen a character's hit area's box to 2r stage points (a drop on her counts
    there), in the units of a rig drawn at `scale`."""
    return hitbox(-r / scale, y, 1, 1) + hitbox(r / scale - 1, y, 1, 1)


def g(inner, tx=0, ty=0, rot=0, s=1):
    return '<g transform="translate(%g,%g) rotate(%g) scale(%g)">%s</g>' % (tx, ty, rot, s, inner)


# ---------------------------------------------------------------- stage layout

QUOBY, QS = (100, 478), 0.64        # seated, at the table's left end
QUOBY1, Q1S = (58, 464), 0.62       # standing beside her chair at the end of the meal, wholly on the stage
MOM, MS = (748, 478), 0.56          # at the table's right end
HORSE, HS = (648, 316), 0.62       # the rocking horse on the floor behind the table, by the
                                    # sideboard; Quoby on it as large as at the table. Set far enough
                                    # back that its saddle shows above the table (its rockers stay
                                    # hidden behind it), so Quoby riding sits on a horse that is seen
TABLE = (171, 709, 290, 432)        # left, right, top (back edge), front edge
TABLE_SLANT = 8                     # how far in the back corners are: the bowls at the back ends stand on it
BACK, FRONT = 316, 388              # the two rows of things on the table (their centres)
SIDEBOARD = (214, 552, 240)         # left, right, top
BELL = (34, 150)

# Quoby's place (left) and mom's (right); each thing has a 48 x 52 pad of its own.
PLACE = {
    "dinfork2": (205, FRONT), "plate2": (280, FRONT), "dinknife2": (355, FRONT), "soupspoon2": (405, FRONT),
    "bowl2": (205, BACK), "glass2": (255, BACK), "tbspoon2": (305, BACK), "desfork2": (355, BACK),
    "desknife2": (405, BACK),
    "soupspoon1": (475, FRONT), "dinknife1": (525, FRONT), "plate1": (600, FRONT), "dinfork1": (675, FRONT),
    "desknife1": (475, BACK), "desfork1": (525, BACK), "tbspoon1": (575, BACK), "glass1": (625, BACK),
    "bowl1": (675, BACK),
}
DISHES = {"vegsoup": 248, "fish": 301, "chicken": 354, "rice": 407, "cake": 460, "water": 513}

# Where things are relative to the seated Quoby's origin (units of her rig): her mouth, her hands.
Q_MOUTH = (6, -206)
Q_HAND = (28, -140)
M_MOUTH = (-4, -352)
M_HAND = (-60, -236)


def q_local(stage):
    return ((stage[0] - QUOBY[0]) / QS, (stage[1] - QUOBY[1]) / QS)


def m_local(stage):
    return ((stage[0] - MOM[0]) / MS, (stage[1] - MOM[1]) / MS)


# ---------------------------------------------------------------- drawings

def room():
    """The dining room in pieces: flat colours are small drawings scaled up (their soft edges lie
    off-stage or under a crisp piece), and what repeats is drawn once, so the room costs little."""
    sl, sr, st = SIDEBOARD
    return [
        ("wall", rect(0, 0, 82, 36, 0, "#f3cfb8", None)),                 # x 10: the whole wall
        ("stripe", rect(0, 0, 40, 36, 0, "#e8b99c", None, 'fill-opacity="0.55"')),   # sy 10
        ("band", rect(0, 0, 205, 10, 0, "#f7dcc6", None)),                 # x 4: the rail under the window
        ("rail", rect(-10, -2, 820, 4, 0, "#d9a585", None)),
        ("floor", rect(0, 0, 205, 38, 0, "#b7794a", None)),                # x 4
        ("skirting", rect(-10, 0, 820, 10, 0, "#9a6238", None)),
        ("board", line("M40,0 L0,130", "#9a6238", 3)),
        ("window", rect(300, 96, 180, 110, 12, "#ffcf91") + rect(310, 106, 160, 90, 6, "#4b4f8f", None) +
         circle(440, 130, 13, "#fff3b0", None) + line("M390,106 V196 M310,151 H470", OUT, 5) +
         path("M292,90 Q318,150 304,212 L292,212 Z", PINK[0]) + path("M488,90 Q462,150 476,212 L488,212 Z", PINK[0]) +
         "".join(circle(x, y, 2.5, "#fff3b0", None) for x, y in [(330, 124), (360, 170), (420, 176), (452, 172)])),
        ("lamp", line("M390,-10 V40", OUT, 4) + path("M356,74 Q390,24 424,74 Z", YELLOW[0])),
        ("sideboard", rect(sl, st, sr - sl, 64, 8, DARKWOOD[0]) + rect(sl - 6, st - 8, sr - sl + 12, 12, 5, DARKWOOD[1]) +
         "".join(rect(x, st + 10, 70, 44, 6, DARKWOOD[1], OUT, 2) + circle(x + 35, st + 32, 4, YELLOW[0], OUT, 2)
                 for x in range(sl + 14, sr - 70, 80))),
        ("bellplate", rect(BELL[0] - 24, BELL[1] - 44, 48, 60, 10, "#fff1d8")),
        ("door", rect(-10, 150, 22, 192, 4, DARKWOOD[0]) + line("M12,150 V342", OUT, 3)),
    ]


def room_class(c):
    R = "levels/level3/scene#"
    c.cls("Scene3_bg")
    c.place(None, "drawing", R + "wall", x=-10, y=-10, scale=10)
    for x in range(30, 800, 100):
        c.place(None, "drawing", R + "stripe", x=x, y=-10, sy=10)
    c.place(None, "drawing", R + "band", x=-10, y=300, scale=4)
    c.place(None, "drawing", R + "rail", y=300)
    c.place(None, "drawing", R + "floor", x=-10, y=342, scale=4)
    c.place(None, "drawing", R + "skirting", y=340)
    for x in range(40, 880, 110):
        c.place(None, "drawing", R + "board", x=x - 40, y=350)
    for part in ("door", "window", "lamp", "sideboard", "bellplate"):
        c.place(None, "drawing", R + part)
    c.end()


TABLE_EDGE = 32     # how far in from the top's left end the crisp side pieces reach
CLOTH = (116, 34)   # the cloth's flat middle as drawn, before it is scaled to the table


def table_parts():
    """The table in pieces, so that it costs little: the cloth's flat middle is a small drawing
    scaled up (its soft edges lie under the crisp pieces round it), the two sides are one piece
    (mirrored), and a stripe, a mat and a leg are drawn once and placed where they are."""
    l, r, t, f = TABLE
    e = TABLE_EDGE
    # The left side: the wood top's slanted end and the cloth's edge on it, from its outer edge to
    # `e` in; the cloth in it stays white up to its right edge.
    k = TABLE_SLANT
    side = (path("M%g,%g H%g V%g H%g Z" % (l + k, t, l + e + 2, f, l), WOOD[0], None) +
            path("M%g,%g H%g V%g H%g Z" % (l + k + 6, t + 2, l + e + 4, f - 2, l + 6), "#fffdf6", None) +
            line("M%g,%g L%g,%g M%g,%g H%g" % (l, f, l + k, t, l + k, t, l + e + 4)))
    # The back edge between the sides: its outline, the wood under it, the cloth's hem.
    x0, x1 = l + e - 2, r - e + 2
    back = (rect(x0, t, x1 - x0, 2, 0, WOOD[0], None) + rect(x0, t + 2, x1 - x0, 6, 0, "#fffdf6", None) +
            line("M%g,%g H%g" % (x0, t, x1)))
    stripe = line("M6,0 L0,%g" % (f - t - 4), "#f6c7d2", 5)
    mat = ellipse(0, 0, 62, 28, "#ffe1a8", None, 'fill-opacity="0.7"')
    apron = rect(l - 4, f, r - l + 8, 18, 6, WOOD[1]) + path("M%g,%g H%g V%g H%g Z" % (l + 6, f - 2, r - 6, f + 12, l + 6),
                                                          "#fffdf6", OUT, 2)
    leg = rect(0, 0, 16, 478 - f - 18, 4, WOOD[1])
    return [("table_side", side), ("table_back", back), ("table_stripe", stripe), ("table_mat", mat),
            ("table_apron", apron), ("table_leg", leg),
            ("table_cloth", rect(0, 0, CLOTH[0], CLOTH[1], 0, "#fffdf6", None))]


def place_table(c):
    l, r, t, f = TABLE
    e = TABLE_EDGE
    c.place(None, "drawing", T + "table_leg", x=l + 10, y=f + 18)
    c.place(None, "drawing", T + "table_leg", x=r - 26, y=f + 18)
    # The cloth's middle: from inside one side piece to inside the other, its bottom under the apron.
    # (Scaled only about four times, so its soft edges are a few points wide.)
    c.place(None, "drawing", T + "table_cloth", x=l + e - 6, y=t + 5, sx=(r - l - 2 * (e - 6)) / CLOTH[0],
            sy=(f + 6 - t - 5) / CLOTH[1])
    c.place(None, "drawing", T + "table_side")
    c.place(None, "drawing", T + "table_side", x=l + r, sx=-1)
    c.place(None, "drawing", T + "table_back")
    for x in range(l + 60, r - 20, 60):
        c.place(None, "drawing", T + "table_stripe", x=x - 6, y=t + 2)
    for x in (280, 600):
        c.place(None, "drawing", T + "table_mat", x=x, y=FRONT + 4)
    # The plates never leave the table: drawn here as well as by the plate clips, so that one
    # hidden while a character's clip shows it (with what lies on it) never leaves a bare mat.
    for n in ("plate1", "plate2"):
        c.place(None, "drawing", P + "plate", x=PLACE[n][0], y=PLACE[n][1] + 14, scale=1.35)
    c.place("table", "drawing", T + "table_apron")


def pointer_hand():
    bold = 4
    return (path("M-10,-8 Q0,8 10,-8 L12,-58 L-12,-58 Z", SKIN[0], OUT, bold) +
            path("M-26,-58 Q-32,-96 0,-102 Q32,-98 28,-58 Q24,-46 12,-48 L-12,-48 Q-24,-48 -26,-58 Z", SKIN[0], OUT, bold) +
            line("M-14,-70 Q0,-64 14,-70 M-16,-83 Q0,-77 16,-83", SKIN[1], 3) +
            rect(-29, -122, 60, 24, 9, ORANGE[0], OUT, bold))


def bubble(w=112, h=96, tail=1):
    """A speech bubble whose tail tip is its origin; the body sits above (tail=-1: tail to the right)."""
    tx = -14 * tail
    return (path("M0,0 L%g,-26 L%g,-26 Z" % (tx - 10, tx + 12), PAPER) +
            rect(-w / 2, -h - 22, w, h, 26, PAPER) + path("M%g,-25 L%g,-25 L0,-4 Z" % (tx - 8, tx + 10), PAPER, None))


def praying_hands():
    return (path("M-4,0 Q-22,-20 -6,-52 Q-2,-58 0,-50 Z", SKIN[0]) + path("M4,0 Q22,-20 6,-52 Q2,-58 0,-50 Z", SKIN[0]) +
            line("M-30,-60 l-8,-8 M30,-60 l8,-8 M0,-66 v-10", YELLOW[1], 4))


def mouth_shh():
    return (path("M-26,-30 Q0,-6 26,-30", "none", OUT, 4) + rect(-4, -62, 9, 48, 4, SKIN[0]) +
            line("M22,-62 q10,6 0,14 M30,-70 q16,12 0,28", BLUE[1], 3))


def messy_face():
    return (circle(0, -40, 30, SKIN[0]) + circle(-10, -46, 3, OUT, None) + circle(10, -46, 3, OUT, None) +
            path("M-10,-30 Q0,-22 10,-30", "none", OUT, 3) +
            "".join(circle(x, y, r, "#f4f1e8", OUT, 1.5) for x, y, r in [(-14, -24, 4), (12, -22, 5), (2, -18, 3)]))


def clean_face():
    return (circle(0, -40, 30, SKIN[0]) + circle(-10, -46, 3, OUT, None) + circle(10, -46, 3, OUT, None) +
            path("M-12,-30 Q0,-18 12,-30", "none", OUT, 3) + circle(-18, -32, 5, "#ff8a86", None, extra='fill-opacity="0.55"') +
            circle(18, -32, 5, "#ff8a86", None, extra='fill-opacity="0.55"'))


def tick_mark():
    return path("M-12,0 L-3,10 L14,-12", "none", GREEN[1], 6)


def cross_mark():
    return path("M-12,-12 L12,12 M12,-12 L-12,12", "none", RED[1], 6)


def arrow(fill=GREEN[0]):
    return path("M-20,-8 H6 V-20 L26,0 L6,20 V8 H-20 Z", fill)


def things_svg():
    parts = table_parts() + [
        ("pointer", pointer_hand()),
        ("bubble", bubble()), ("bubble_mom", bubble(tail=-1)),
        ("pad", hitbox(-24, -26, 48, 52)), ("pad_plate", hitbox(-50, -26, 100, 52)),
        ("pad_dish", hitbox(-26, -50, 52, 56)), ("dropframe", drop_frame()),
        ("reach_quoby", side_reach(QS, -125)), ("reach_mom", side_reach(MS, -215)),
        ("hit_quoby", hitbox(-66, -250, 132, 250)), ("hit_standing", hitbox(-44, -200, 88, 200)),
        ("hit_mom", hitbox(-70, -430, 140, 430)), ("hit_horse", hitbox(-110, -190, 220, 190)),
        ("pray", praying_hands()), ("shh", mouth_shh()), ("messy", messy_face()), ("clean", clean_face()),
        ("jug_empty", path("M-18,-50 H16 L20,0 H-20 Z", "#e1f4ff") + line("M-12,-44 L-13,-8", PAPER, 3) +
         path("M-19.2,-8 H19.4 L20,0 H-20 Z", "#a9dcf2", None) + line("M20,-40 Q34,-30 20,-14", OUT, 4)),
        ("glass_empty", path("M-14,-40 H14 L10,0 H-10 Z", "#e1f4ff") + line("M-9,-34 L-7,-6", PAPER, 3)),
        ("tick", tick_mark()), ("cross", cross_mark()), ("arrow", arrow()),
        ("tool", rect(-46, -16, 92, 30, 14, "#fff1d8", OUT, 2.5)),
        ("spot", ellipse(0, 0, 40, 11, YELLOW[0], None, extra='fill-opacity="0.7"') +
         ellipse(0, 0, 40, 11, "none", ORANGE[1], 4, 'stroke-dasharray="10 8"')),
        ("steam", "".join(line("M%d,0 q-5,-6 0,-12 q5,-6 0,-12" % x, GREY[1], 3) for x in (-10, 0, 10))),
        ("crumbs", "".join(circle(x, y, 3, "#f4f1e8", OUT, 1.2) for x, y in [(-8, 0), (4, -4), (10, 3), (-2, 5)])),
        ("sparkle", path("M0,-10 L3,-3 L10,0 L3,3 L0,10 L-3,3 L-10,0 L-3,-3 Z", PAPER)),
        ("note", line("M-4,6 V-12 L8,-15 V3", OUT, 3) + ellipse(-7, 6, 5, 4, OUT, None) + ellipse(5, 3, 5, 4, OUT, None)),
        ("soupface", ellipse(0, -24, 22, 5, SOUP[0], None)),
        ("drops", "".join(ellipse(x, y, 3, 5, "#8fd6ff", "#3e97d1", 1.5) for x, y in [(0, 0), (-6, -14), (5, -26)])),
        ("fishcut", '<g transform="translate(0,-2)">' + ellipse(-8, -12, 14, 10, ORANGE[0]) + '</g>' +
         ellipse(14, -10, 10, 8, ORANGE[0])),
        ("ricebits", ellipse(0, -10, 16, 8, PAPER) + circle(-4, -12, 2, "#e9dcc6", None)),
        ("cakebit", path("M-12,-2 V-18 H12 V-2 Z", PINK[0]) + path("M-12,-18 Q0,-24 12,-18", "none", PAPER, 4)),
    ]
    svg_file("levels/level3/things", parts, "Level 3's table, bubbles, pointer and small pictures, each around its pivot.",
             view=(-300, -460, 600, 520))
    svg_file("levels/level3/scene", room(), "Level 3's dining room, in pieces.", view=(-100, -100, 1000, 680))


T = "levels/level3/things#"
P = "props/props#"

# What each thing on the table looks like: (drawing, x, y, rotation, scale) around its pad's centre.
LOOK = {
    "soupspoon": ("spoon", 0, 10, 0, 0.95), "tbspoon": ("spoon", 0, 14, 0, 1.15),
    "dinfork": ("fork", 0, 18, 0, 1.05), "desfork": ("fork", 0, 16, 0, 0.8),
    "dinknife": ("knife", 0, 18, 0, 1.05), "desknife": ("knife", 0, 16, 0, 0.8),
    "napkin": ("napkin", 0, 10, 0, 1.3), "glass": ("glass", 0, 22, 0, 1.05),
    "bowl": ("bowl", 0, 10, 0, 0.78),
}


def thing(name):
    kind = name.rstrip("12")
    return LOOK[kind]


def place_drawing(c, kind, frames=None, dx=0, dy=0, **extra):
    d, x, y, rot, s = LOOK[kind]
    c.place(None, "drawing", P + d, frames=frames, x=x + dx, y=y + dy, rot=rot, scale=s, **extra)


# ---------------------------------------------------------------- timelines

def things_classes(c):
    # Hit areas: drawn invisible, clips of their own so that a press on them names them.
    for n in ("quoby", "standing", "mom", "horse"):
        c.cls("L3_hit_" + n)
        c.place(None, "drawing", T + "hit_" + n)
        if n in ("quoby", "mom"):
            c.place(None, "drawing", T + "reach_" + n)
        c.end()

    # Cutlery, napkins and mom's glass: "visible" where it lies, "invisible" while taken (nothing
    # there then: a faint picture would ask for a drop the table refuses, and show under the food).
    for kind, cls in [("soupspoon", "L3_soupspoon"), ("tbspoon", "L3_tbspoon"), ("dinfork", "L3_dinfork"),
                      ("desfork", "L3_desfork"), ("dinknife", "butternifecopy4_128"), ("desknife", "L3_desknife"),
                      ("glass", "Mc_Boilingwaterjug_521")]:
        c.cls(cls, 2, [(1, "visible"), (2, "invisible")])
        c.place(None, "drawing", T + "pad", frames=(1, 2))   # on 2 a press there still names the table
        place_drawing(c, kind, frames=(1, 1))
        c.end()
    for cls in ("NAPKIN_133", "NAPKINquobystep3_299"):
        c.cls(cls, 2, [(1, "visible"), (2, "invisible")])
        c.place(None, "drawing", T + "pad", frames=(1, 2))
        place_drawing(c, "napkin", frames=(1, 1))
        c.end()
    # The soup bowls at their places: frame 5 is the cleared bowl back at its place (at half
    # opacity: the ghost of where it goes).
    c.cls("L3_bowl", 5, [(1, "visible"), (2, "invisible")])
    c.place(None, "drawing", T + "dropframe")
    c.place(None, "drawing", T + "pad", frames=(1, 1))
    c.place(None, "drawing", T + "pad", frames=(5, 5))
    place_drawing(c, "bowl", frames=(1, 1))
    place_drawing(c, "bowl", frames=(5, 5))
    c.end()
    # The bowls on the plates: empty, with soup, half eaten, taken, the spoon laid in, back.
    c.cls("L3_pbowl", 6, [(1, "empty"), (2, "soup"), (4, "invisible"), (5, "done"), (6, "visible1")])
    c.place(None, "drawing", T + "dropframe")
    for f in (1, 2, 3, 5, 6):
        c.place(None, "drawing", T + "pad", frames=(f, f))
        place_drawing(c, "bowl", frames=(f, f), dy=-4)
    c.place(None, "drawing", T + "soupface", frames=(2, 2), y=6, scale=0.78)
    c.place(None, "drawing", T + "soupface", frames=(3, 3), y=8, sx=0.5, sy=0.6)
    for f in (5, 6):
        c.place(None, "drawing", P + "spoon", frames=(f, f), x=12, y=-8, rot=35, scale=0.7)
    c.end()
    # The plates: what lies on them.
    c.cls("L3_plate1", 3, [(1, "blank"), (2, "fish"), (3, "cutfish")])
    c.place(None, "drawing", T + "dropframe")
    c.place(None, "drawing", T + "pad_plate")
    c.place(None, "drawing", P + "plate", y=14, scale=1.35)
    c.place(None, "drawing", P + "fish", frames=(2, 2), y=8, scale=0.9)
    c.place(None, "drawing", T + "fishcut", frames=(3, 3), y=10)
    c.end()
    c.cls("L3_plate2", 4, [(1, "blank"), (2, "chicken"), (3, "rice"), (4, "cake")])
    c.place(None, "drawing", T + "dropframe")
    c.place(None, "drawing", T + "pad_plate")
    c.place(None, "drawing", P + "plate", y=14, scale=1.35)
    c.place(None, "drawing", P + "chicken", frames=(2, 2), y=10, scale=0.9)
    c.place(None, "drawing", P + "rice", frames=(3, 3), y=10, scale=0.9)
    c.place(None, "drawing", P + "cake", frames=(4, 4), y=10, scale=0.8)
    c.end()
    # The dishes on the sideboard: each taken lifts it away (the next frame), serving empties it.
    def dish(cls, drawing, frames, full, half=(), s=1.0):
        c.cls(cls, frames)
        for f in range(1, frames + 1):
            if f in full or f in half:
                c.place(None, "drawing", T + "pad_dish", frames=(f, f))
                c.place(None, "drawing", P + drawing, frames=(f, f), scale=s if f in full else s * 0.8)
        c.end()
    dish("L3_pot", "soup", 5, (1,), (3,))
    c.lines.insert(-1, "place - drawing %ssteam frames 1-1 y=-40" % T)
    dish("L3_fish", "fish", 5, (1,), (3,), s=0.95)
    dish("L3_chicken", "chicken", 3, (1,), s=1.0)
    c.cls("L3_rice", 3, [(1, "visible"), (2, "invisible")])
    c.place(None, "drawing", T + "pad_dish", frames=(1, 1))
    c.place(None, "drawing", P + "bowl", frames=(1, 1), y=4, scale=0.8)
    c.place(None, "drawing", P + "rice", frames=(1, 1), y=-12, scale=0.8)
    c.end()
    dish("L3_cake", "cake", 3, (1,), s=0.9)
    c.cls("L3_jug", 3, [(1, "visible"), (2, "invisible"), (3, "poured")])
    c.place(None, "drawing", T + "pad_dish", frames=(1, 1))
    c.place(None, "drawing", P + "jug", frames=(1, 1), scale=0.9)
    c.place(None, "drawing", T + "jug_empty", frames=(3, 3), scale=0.9)
    c.end()
    # Quoby's glass: empty, taken empty, water poured in, full, taken full.
    c.cls("glassanim_516", 45)
    c.place(None, "drawing", P + "jug", x=20, y=-40, rot=-20, scale=0.8, tween=True)
    c.key(10, x=18, y=-42, rot=-70, tween=True)
    c.key(38, x=18, y=-42, rot=-70, tween=True)
    c.key(45, x=30, y=-30, rot=-10)
    c.place(None, "drawing", T + "drops", frames=(10, 36), x=-2, y=-8, tween=True)
    c.key(36, x=-2, y=-4)
    c.place(None, "drawing", P + "glass", frames=(10, 45), y=22, scale=1.05, alpha=0, tween=True)
    c.key(40, alpha=1)
    c.end()
    c.cls("waterglass01_514", 5)
    c.place(None, "drawing", T + "dropframe")
    for f in (1, 2, 4, 5):
        c.place(None, "drawing", T + "pad", frames=(f, f))
    for f in (1, 3):   # not on 2: the empty glass is in the child's hand then
        c.place(None, "drawing", T + "glass_empty", frames=(f, f), y=22, scale=1.05)
    place_drawing(c, "glass", frames=(4, 4))
    c.place(None, "clip", "glassanim_516", frames=(3, 3))
    c.end()

    # The doorbell on the wall: quiet, ringing.
    c.cls("doorbell_377", 2, [(1, "quiet"), (2, "ring")])
    c.place(None, "drawing", P + "bell", frames=(1, 1), scale=1.1)
    c.place(None, "clip", "L3_bellRing", frames=(2, 2))
    c.end()
    c.cls("L3_bellRing", 8)
    c.place(None, "drawing", P + "bell", rot=-14, scale=1.1, tween=True)
    c.key(4, rot=14, tween=True)
    c.key(8, rot=-14)
    c.place(None, "drawing", T + "note", x=26, y=-30, tween=True)
    c.key(8, x=34, y=-44, alpha=0.2)
    c.end()
    # The chair (frame 2: pushed in under the table).
    c.cls("L3_chair", 2)
    c.place(None, "drawing", "characters/quoby#chair_back", frames=(1, 1), scale=QS)
    c.place(None, "drawing", "characters/quoby#chair_tray", frames=(1, 1), scale=QS)
    c.place(None, "drawing", "characters/quoby#chair_back", frames=(2, 2), x=40, scale=QS)
    c.end()
    # The rocking horse: waiting, then Quoby riding it.
    c.cls("L3_horse", 2, [(1, "normal"), (2, "happy")])
    c.place(None, "drawing", T + "hit_horse")
    c.place(None, "drawing", "characters/quoby#horse", frames=(1, 1))
    c.place(None, "clip", "Quoby_horse_happy", frames=(2, 2))
    c.end()

    # Drag copies: what the pointer carries, centred on it.
    for n in ("soupspoon", "tbspoon", "dinfork", "dinknife", "desfork", "desknife", "napkin"):
        c.cls("L3_D" + n)
        place_drawing(c, n, dy=-8)
        c.end()
    c.cls("L3_Dglass", 2)
    c.place(None, "drawing", T + "glass_empty", frames=(1, 1), y=14, scale=1.05)
    place_drawing(c, "glass", frames=(2, 2), dy=-8)
    c.end()
    c.cls("L3_Dbowl", 2)
    place_drawing(c, "bowl", frames=(1, 1))
    place_drawing(c, "bowl", frames=(2, 2))
    c.place(None, "drawing", P + "spoon", frames=(2, 2), x=12, y=-2, rot=35, scale=0.7)
    c.end()
    for n, d, s in [("vegsoup", "soup", 0.9), ("fish", "fish", 0.9), ("chicken", "chicken", 0.9), ("cake", "cake", 0.85),
                    ("water", "jug", 0.85)]:
        c.cls("L3_D" + n)
        c.place(None, "drawing", P + d, y=20, scale=s)
        c.end()
    c.cls("L3_Drice")
    c.place(None, "drawing", P + "bowl", y=20, scale=0.75)
    c.place(None, "drawing", P + "rice", y=6, scale=0.75)
    c.end()
    c.cls("L3_Dbaby")
    c.place(None, "clip", "Quoby_standing_happy", y=70, scale=Q1S)   # as large as she stands
    c.end()

    # The name of the thing under the pointer.
    names = [("vegsoup", "Soup"), ("fish", "Fish"), ("cake", "Cake"), ("rice", "Rice"), ("water", "Water"),
             ("chicken", "Chicken"), ("bowl", "Bowl"), ("tbspoon", "Spoon"), ("soupspoon", "Soup spoon"),
             ("dinknife", "Knife"), ("desknife", "Cake knife"), ("dinfork", "Fork"), ("desfork", "Cake fork"),
             ("glass", "Glass"), ("napkin", "Napkin")]
    c.cls("L3_tool", len(names) + 1, [(i + 2, n) for i, (n, _) in enumerate(names)] + [(1, "none")])
    for i, (n, s) in enumerate(names):
        f = i + 2
        c.place(None, "drawing", T + "tool", frames=(f, f), sx=1.25 if len(s) > 6 else 1)
        c.text(None, -60, -12, 120, 24, s, size=16, frames=(f, f))
    c.end()


# Bubble contents: Quoby's and mom's demands as pictures (the bubble body's centre is at (0, -70)).
def demand_pictures():
    def item(d, x=0, y=-46, s=1.0, rot=0):
        return ("drawing", P + d, dict(x=x, y=y, scale=s, rot=rot))

    def thing_(d, x=0, y=-46, s=1.0, rot=0):
        return ("drawing", T + d, dict(x=x, y=y, scale=s, rot=rot))

    face_q = ("clip", "Quoby_face_happy", dict(x=-20, y=-34, scale=0.42))
    face_m = ("clip", "Mom_face_talk", dict(x=-22, y=-34, scale=0.4))
    return [
        ("empty", []),
        ("h_soupspoon", [item("spoon", y=-52, s=1.2, rot=20), item("soup", x=-16, y=-40, s=0.6)]),
        ("h_napkin2", [item("napkin", y=-54, s=1.6)]),
        ("h_bowl2", [item("bowl", y=-56, s=1.0)]),
        ("h_vegsoup", [item("soup", y=-56, s=1.0), thing_("steam", y=-94)]),
        ("h_tbspoon", [item("spoon", y=-50, s=1.45, rot=-10)]),
        ("h_fish", [item("fish", y=-56, s=1.2)]),
        ("h_chicken", [item("chicken", y=-56, s=1.25)]),
        ("h_dinfork", [item("fork", y=-48, s=1.3)]),
        ("h_dinknife", [item("knife", y=-48, s=1.3)]),
        ("h_rice", [item("bowl", y=-50, s=0.9), item("rice", y=-64, s=0.9)]),
        ("h_water", [item("jug", x=-18, y=-44, s=0.8, rot=-30), item("glass", x=22, y=-44, s=0.9)]),
        ("h_quoby1", [thing_("messy", y=-34, s=1.0), item("napkin", x=30, y=-50, s=0.9, rot=-20)]),
        ("h_glass", [item("glass", y=-44, s=1.3)]),
        ("h_cake", [item("cake", y=-54, s=1.2)]),
        ("h_desknife", [item("knife", x=-18, y=-44, s=1.0), item("cake", x=20, y=-52, s=0.7)]),
        ("h_desfork", [item("fork", x=-18, y=-44, s=1.0), item("cake", x=20, y=-52, s=0.7)]),
        ("h_quoby", [face_q, thing_("arrow", x=28, y=-70, s=0.7, rot=-90)]),
        ("h_horse", [("drawing", "characters/quoby#horse", dict(x=0, y=-36, scale=0.33))]),
        # Mom's lines.
        ("h_momsay", [thing_("pray", y=-42, s=1.0)]),
        ("h_napkin1", [item("napkin", y=-54, s=1.6)]),
        ("h_bowl1", [item("bowl", y=-56, s=1.0)]),
        ("soupdiag", [item("spoon", x=-14, y=-48, s=1.1), thing_("cross", x=22, y=-74)]),
        ("h_soupspoon1", [item("spoon", y=-52, s=1.2, rot=-20)]),
        ("noisediag", [thing_("shh", y=-38, s=1.0)]),
        ("h_momsay2", [item("fork", x=-14, y=-48, s=1.1, rot=15), thing_("tick", x=22, y=-74)]),
        ("h_dinknife1", [item("knife", y=-48, s=1.3)]),
        ("h_dinfork1", [item("fork", y=-48, s=1.3)]),
        ("h_momsay4", [item("fork", x=-12, y=-46, s=1.0, rot=-20), item("knife", x=12, y=-46, s=1.0, rot=20)]),
        ("h_momsay5", [face_q, thing_("tick", x=28, y=-72)]),
        ("doordiag", [item("bell", x=-10, y=-52, s=1.2), thing_("cross", x=22, y=-74)]),
        ("h_momsay6", [thing_("messy", y=-34, s=1.0)]),
        ("napkindiag", [thing_("clean", x=-14, y=-34, s=0.9), item("napkin", x=26, y=-52, s=0.9)]),
    ]


def bubbles(c):
    pics = demand_pictures()
    c.cls("L3_demands", len(pics), [(i, p[0]) for i, p in enumerate(pics, 1)])
    for i, (_, items) in enumerate(pics, 1):
        for kind, sym, kw in items:
            c.place(None, kind, sym, frames=(i, i), **kw)
    c.end()
    # Quoby's bubble ends on "end" (frame 5), where it asks the level for the pointing hand; mom's
    # is drawn the same way with its tail the other way round.
    for cls, d in (("hintstep3_524", "bubble"), ("L3_momBubble", "bubble_mom")):
        c.cls(cls, 5, [(5, "end")])
        c.place(None, "drawing", T + d, frames=(2, 5), scale=0.3, alpha=0.4, tween=True)
        c.key(4, scale=1.06, alpha=1, tween=True)
        c.key(5, scale=1)
        c.place("hint", "clip", "L3_demands", frames=(1, 5), scale=0.3, alpha=0, tween=True)
        c.key(2, scale=0.3, alpha=1, tween=True)
        c.key(4, scale=1.06, tween=True)
        c.key(5, scale=1)
        c.end()

    # The pointing hand: frame N points at what the N-th step wants.
    c.cls("L3_pointing", 16)
    c.place(None, "drawing", T + "pointer", y=-12, scale=0.7, tween=True)
    c.key(8, y=-2, scale=0.74, tween=True)
    c.key(16, y=-12, scale=0.7)
    c.end()
    qx, qy = QUOBY
    mx, my = MOM
    p1, p2 = PLACE["plate1"], PLACE["plate2"]
    # (fingertip x, y, turn): 0 points down, -90 right, 90 left; never over what it points at.
    # The fingertip on her, a little inside her hit area (not on the table's edge beside her).
    at_quoby = (qx + 28, qy - 56, 90)      # from her right, pointing left
    at_mom = (mx - 28, my - 56, -90)       # from her left, pointing right
    # The doorbell has called her off her seat: she stands in front of it, and the hand touches her
    # head (not the empty chair above her).
    at_standing_quoby = (qx - 4, qy - 116, 0)
    targets = {2: at_quoby, 3: at_mom, 5: (p1[0], p1[1] - 30, 0), 6: (PLACE["bowl1"][0], BACK - 28, 0),
               7: (p2[0], p2[1] - 30, 0), 8: (PLACE["bowl2"][0], BACK - 28, 0), 9: at_quoby, 11: at_mom,
               12: at_quoby, 13: at_standing_quoby, 14: at_quoby, 15: (QUOBY1[0] + 4, QUOBY1[1] - 110, 0),
               16: (QUOBY1[0] + 4, QUOBY1[1] - 110, 0), 17: at_mom, 18: at_quoby, 19: (PLACE["glass2"][0], BACK - 28, 0),
               20: (p2[0], p2[1] - 30, 0), 21: (p1[0], p1[1] - 30, 0), 22: (HORSE[0] - 6, HORSE[1] - 84, 0),
               23: at_quoby}
    c.cls("L3_pointer", 23)
    c.place(None, "clip", "L3_spot", frames=(15, 15), x=QUOBY1[0] + 6, y=QUOBY1[1] - 8)
    for f, (x, y, turn) in targets.items():
        c.place(None, "clip", "L3_pointing", frames=(f, f), x=x, y=y, rot=turn)
    c.end()
    c.cls("L3_spot", 20)
    c.place(None, "drawing", T + "spot", scale=0.9, alpha=0.7, tween=True)
    c.key(10, scale=1.1, alpha=1, tween=True)
    c.key(20, scale=0.9, alpha=0.7)
    c.end()


# ---------------------------------------------------------------- Quoby seated

# Her frames: the moods where their voices keep, every calm pose and most actions on a frame that
# silences them (laying her fork down follows a calm pose, and keeps its quiet).
QUOBY_FRAMES = {
    1: "normal", 3: "cry", 4: "laugh", 5: "watch", 6: "tense", 7: "sobbing", 9: "clap", 11: "blank",
    12: "takesoup", 14: "pray", 15: "napkin", 16: "movespoon", 17: "souptense", 18: "throwspoon",
    19: "holdspoon", 20: "momlook", 21: "eatsoup", 22: "placespoon", 23: "tensespoon", 24: "sayno",
    25: "holddinfork", 26: "forkmomlook", 27: "yeah", 28: "dinforknormal", 29: "nodinfork", 31: "desknifenormal",
    32: "tensedinknife", 33: "watchdinknife", 35: "dinforkright", 36: "holddinknife", 37: "momlookknife",
    38: "cutchicken", 40: "eatchicken", 41: "eatrice", 44: "eatrice1", 46: "ricenormal", 47: "cleanface",
    48: "ricemomlook", 49: "ricecleanface", 50: "drink", 52: "cutcake", 54: "eatcake", 55: "cleanface1",
    56: "desforknormal",
}


def hold(c, prop, frames, where=Q_HAND, rot=0, s=0.9, **kw):
    c.place(None, "drawing", P + prop, frames=frames, x=where[0], y=where[1], rot=rot, scale=s, **kw)


def to_mouth(c, prop, length, bites, start=1, rot=-20, s=0.9, hand=Q_HAND, mouth=Q_MOUTH):
    """A spoon or fork going from the hand to the mouth `bites` times over `length` frames."""
    c.place(None, "drawing", P + prop, frames=(start, start + length - 1), x=hand[0], y=hand[1], rot=rot, scale=s,
            tween=True)
    end = start + length - 1
    step = max(2, (length - 1) // (bites * 2))
    f = start
    for b in range(bites):
        for there in (True, False):
            f += step
            if f >= end:
                break
            if there:
                c.key(f, x=mouth[0] + 14, y=mouth[1] + 34, rot=rot - 40, tween=True)
            else:
                c.key(f, x=hand[0], y=hand[1], rot=rot, tween=True)
    c.key(end, x=hand[0], y=hand[1], rot=rot)


def anim(c, cls, frames, pose, labels=(), build=None):
    c.cls(cls, frames, labels)
    c.place(None, "clip", pose)
    if build:
        build(c)
    c.end()


def quoby_clips(c):
    plate = q_local(PLACE["plate2"])
    bowl_on_plate = (plate[0], plate[1] - 4 / QS)

    def on_plate(cc, d, frames=None, dy=0, s=1.35):
        cc.place(None, "drawing", P + d, frames=frames, x=plate[0], y=plate[1] + (14 + dy) / QS, scale=s / QS)

    def chicken_plate(cc, frames=None):
        on_plate(cc, "plate", frames)
        on_plate(cc, "chicken", frames, dy=-4, s=0.9)

    def plate_and_bowl(cc, frames=None, soup=True):
        on_plate(cc, "plate", frames)
        cc.place(None, "drawing", P + "bowl", frames=frames, x=bowl_on_plate[0], y=bowl_on_plate[1] + 10 / QS,
                 scale=0.78 / QS)
        if soup:
            cc.place(None, "drawing", T + "soupface", frames=frames, x=bowl_on_plate[0], y=bowl_on_plate[1] + 6 / QS,
                     scale=0.78 / QS)


    def bites(cls, length, windows, prop, pose="Quoby_seated_normal", table=None, extra=None, s=0.9):
        """She eats: between bites the spoon or fork rests in her hand; in each window (first, last
        frame) her hand is at her mouth with it."""
        c.cls(cls, length)
        if table:
            table(c)
        f = 1
        spans = []
        for a, b in windows:
            if a > f:
                spans.append((f, a - 1, False))
            spans.append((a, b, True))
            f = b + 1
        if f <= length:
            spans.append((f, length, False))
        for a, b, eating in spans:
            c.place(None, "clip", "Quoby_seated_eat" if eating else pose, frames=(a, b))
            if eating:
                c.place(None, "drawing", P + prop, frames=(a, b), x=Q_MOUTH[0] - 16, y=Q_MOUTH[1] + 16, rot=-40, scale=s)
            else:
                c.place(None, "drawing", P + prop, frames=(a, b), x=Q_HAND[0], y=Q_HAND[1], rot=-30, scale=s)
        if extra:
            extra(c)
        c.end()

    def soup_bowl(cc):
        plate_and_bowl(cc, soup=False)
        cc.place("inbowl", "clip", "L3_inbowl", x=bowl_on_plate[0], y=bowl_on_plate[1] + 6 / QS, scale=0.78 / QS)

    def dish_of(d):
        return lambda cc: (on_plate(cc, "plate"), on_plate(cc, d, dy=-4, s=0.9))

    bites("Mc_Babytakesoup_452", 32, [(6, 14)], "spoon")
    def pray(cc):
        # hands together over her head: grace before the meal
        cc.place(None, "drawing", T + "pray", x=104, y=-236, scale=0.9, alpha=0, tween=True)
        cc.key(12, alpha=1, tween=True)
        cc.key(80, y=-248, alpha=1, tween=True)
        cc.key(90, y=-252, alpha=0)
    anim(c, "Mc_Babysitprayertime_454", 90, "Quoby_seated_clap", build=pray)
    anim(c, "Mc_Babysitnapkinonlaps_456", 23, "Quoby_seated_ok",
         build=lambda cc: (cc.place(None, "drawing", P + "napkin", x=40, y=-170, scale=1.2, tween=True),
                           cc.key(23, x=0, y=-120, scale=1.5)))

    def bang(cc):
        cc.place(None, "drawing", "characters/quoby#spoon", x=Q_HAND[0], y=Q_HAND[1], rot=40, tween=True)
        cc.key(6, y=Q_HAND[1] - 30, rot=-10, tween=True)
        cc.key(11, y=Q_HAND[1], rot=40)
        cc.place(None, "drawing", T + "sparkle", frames=(10, 11), x=Q_HAND[0] + 30, y=Q_HAND[1] + 20, scale=1.5)
    anim(c, "quobyeatsoupmovespoon_457", 11, "Quoby_seated_laugh", build=lambda cc: (plate_and_bowl(cc), bang(cc)))

    def throw(cc):
        plate_and_bowl(cc)
        cc.place(None, "drawing", "characters/quoby#spoon", frames=(1, 38), x=Q_HAND[0], y=Q_HAND[1], rot=40)
    anim(c, "Mc_Babytakespoomnmovbowl_459", 41, "Quoby_seated_watch", labels=[(26, "F26")], build=throw)

    # Her spoonfuls: the soup in her bowl (`inbowl`) goes down a frame at a time.
    c.cls("L3_inbowl", 9)
    for f, left in [(1, 1.0), (2, 1.0), (3, 0.75), (4, 0.5), (6, 0.9), (7, 0.8), (8, 0.85), (9, 0.25)]:
        c.place(None, "drawing", T + "soupface", frames=(f, f), sx=left, sy=left)
    c.end()

    bites("quobyeatsoup_460", 39, [(12, 26)], "spoon", pose="Quoby_seated_normal", table=soup_bowl)
    anim(c, "quobyplacespooninbowl_465", 12, "Quoby_seated_ok",
         build=lambda cc: (plate_and_bowl(cc, soup=False), cc.place(None, "drawing", P + "spoon", x=Q_HAND[0], y=Q_HAND[1], rot=-30, tween=True),
                           cc.key(12, x=bowl_on_plate[0] + 10, y=bowl_on_plate[1] - 10, rot=35)))
    anim(c, "Mc_Babysitlaughin2copy_435", 20, "Quoby_seated_laugh")
    anim(c, "quobysaynono_466", 22, "Quoby_seated_tense",
         build=lambda cc: cc.place(None, "drawing", T + "cross", x=60, y=-280, scale=1.4))
    anim(c, "quobydinnerforkinhand_467", 15, "Quoby_seated_normal",
         build=lambda cc: (chicken_plate(cc), hold(cc, "fork", None, rot=180, s=1.0)))
    anim(c, "quobysaysyeah_470", 14, "Quoby_seated_ok",
         build=lambda cc: (chicken_plate(cc), hold(cc, "fork", None, rot=180, s=1.0),
                           cc.place(None, "drawing", T + "tick", x=60, y=-280, scale=1.4)))
    anim(c, "quobyDOWNELOWtense_475", 1, "Quoby_seated_tense",
         build=lambda cc: (chicken_plate(cc), hold(cc, "knife", None, rot=0, s=1.0)))
    anim(c, "quobyDOWNELOW_474", 15, "Quoby_seated_ok",
         build=lambda cc: (chicken_plate(cc), hold(cc, "knife", None, rot=0, s=1.0),
                           hold(cc, "fork", None, where=(-34, -140), s=1.0)))

    def cut(cc):
        plate_and_bowl(cc, soup=False)
        on_plate(cc, "chicken", dy=-6, s=0.9)
        cc.place(None, "drawing", P + "knife", x=plate[0] + 14, y=plate[1] - 4, rot=60, tween=True)
        for k in range(1, 4):
            cc.key(k * 6, x=plate[0] + 30, y=plate[1] - 10, rot=70, tween=True)
            cc.key(k * 6 + 3, x=plate[0] + 14, y=plate[1] - 4, rot=60, tween=True)
        cc.key(23, x=plate[0] + 14, y=plate[1] - 4, rot=60)
    anim(c, "quobyholdchichenfork_479", 23, "Quoby_seated_ok", build=cut)
    anim(c, "quobyforkinrighthand_480", 10, "Quoby_seated_normal",
         build=lambda cc: (chicken_plate(cc), cc.place(None, "drawing", P + "fork", x=-34, y=-140, tween=True), cc.key(10, x=Q_HAND[0], y=Q_HAND[1])))
    bites("quobyholdchicheneating_481", 85, [(10, 22), (34, 46), (57, 66)], "fork", table=dish_of("chicken"))
    # Her first bite of rice; the doorbell rings, and she lays her spoon down.
    c.cls("quobyeatriceplacespoon_484", 51)
    dish_of("rice")(c)
    c.place(None, "clip", "Quoby_seated_normal", frames=(1, 8))
    c.place(None, "drawing", P + "spoon", frames=(1, 8), x=Q_HAND[0], y=Q_HAND[1], rot=-30, scale=0.9)
    c.place(None, "clip", "Quoby_seated_eat", frames=(9, 18))
    c.place(None, "drawing", P + "spoon", frames=(9, 18), x=Q_MOUTH[0] - 16, y=Q_MOUTH[1] + 16, rot=-40, scale=0.9)
    c.place(None, "clip", "Quoby_seated_watch", frames=(19, 51))
    c.place(None, "drawing", P + "spoon", frames=(19, 34), x=Q_HAND[0], y=Q_HAND[1], rot=-30, scale=0.9, tween=True)
    c.key(34, x=plate[0] + 30, y=plate[1] - 6, rot=70)
    c.end()

    # She leaves her seat for the doorbell and stands beside the table, looking at it.
    c.cls("quobyeat_standonfloor_485", 55, [(33, "F33")])
    on_plate(c, "plate")
    on_plate(c, "rice", dy=-6, s=0.9)
    c.place(None, "clip", "Quoby_standing_walk", frames=(1, 14), x=0, y=0, scale=1 / QS * 0.62, tween=True)
    c.key(14, x=-44, y=0)
    c.place(None, "clip", "Quoby_standing_watch", frames=(15, 55), x=-44, y=0, scale=1 / QS * 0.62)
    c.place(None, "drawing", T + "note", frames=(33, 55), x=-140, y=-300, tween=True)
    c.key(55, x=-150, y=-340, alpha=0.2)
    c.end()

    bites("quobyeatrice_messy_486", 67, [(9, 24), (43, 58)], "spoon", pose="Quoby_seated_laugh", table=dish_of("rice"),
          extra=lambda cc: cc.place(None, "drawing", T + "crumbs", frames=(20, 67), x=Q_MOUTH[0], y=Q_MOUTH[1] + 30,
                                    scale=1.6))
    anim(c, "quobyeatrice_placespoon_488", 14, "Quoby_seated_ok",
         build=lambda cc: (on_plate(cc, "plate"),
                           cc.place(None, "drawing", T + "crumbs", x=Q_MOUTH[0], y=Q_MOUTH[1] + 30, scale=1.6)))

    def wipe(cls, length, table=None):
        """She wipes her mouth: the napkin from her lap to her hand at her mouth (the rig's eating
        pose), rubbed to and fro there, then back in her lap; or, where the rules lay it back on
        the table on frame `table`, tossed there from her mouth just before (one napkin at a time)."""
        up, down = 4, length - 5
        if table:
            down = table - 2
        c.cls(cls, length)
        c.place(None, "clip", "Quoby_seated_ok", frames=(1, up))
        c.place(None, "clip", "Quoby_seated_eat", frames=(up + 1, down))
        c.place(None, "clip", "Quoby_seated_ok", frames=(down + 1, length))
        c.place(None, "drawing", P + "napkin", frames=(1, up), x=Q_HAND[0], y=Q_HAND[1], scale=1.1)
        at = (Q_MOUTH[0] - 14, Q_MOUTH[1] + 20)
        c.place(None, "drawing", P + "napkin", frames=(up + 1, table - 1 if table else down), x=at[0], y=at[1], rot=-8,
                scale=1.1, tween=True)
        f = up + 1
        while f + 4 < down:
            f += 4
            right = (f - up) // 4 % 2 == 1
            c.key(f, x=at[0] + (5 if right else -5), y=at[1] + (-2 if right else 2), rot=8 if right else -8, tween=True)
        if table:
            toss = down - 2
            c.key(toss, x=at[0], y=at[1], rot=0, tween=True)
            d, dx, dy, rot, ds = LOOK["napkin"]
            home = q_local((PLACE["plate2"][0] + dx, FRONT - 6 + dy))
            c.key(table - 1, x=home[0], y=home[1], rot=rot, scale=ds / QS)
        else:
            c.key(down, x=at[0], y=at[1], rot=0)
            c.place(None, "drawing", P + "napkin", frames=(down + 1, length), x=Q_HAND[0], y=Q_HAND[1], scale=1.1)
        c.place(None, "drawing", T + "sparkle", frames=(length - 6, length), x=50, y=-240, scale=1.2)
        c.end()
    wipe("Mc_BabysitnapkincleanmouthRICE_502", 37)
    # She drinks: her hand with the glass at her mouth.
    c.cls("Mc_Baby01sitjuicedrinkcopy_444", 19)
    c.place(None, "clip", "Quoby_seated_eat")
    c.place(None, "drawing", P + "glass", x=Q_MOUTH[0] - 14, y=Q_MOUTH[1] + 30, rot=-25, scale=0.9)
    c.end()
    glass = q_local(PLACE["glass2"])
    # Drunk up: the empty glass in her hand at her mouth, then in her hand on the tray, pushed
    # across to its place (the rules stand it there on frame 11); then she cheers.
    c.cls("Mc_Baby01sitjuiceglassvanishcopy_446", 15)
    c.place(None, "clip", "Quoby_seated_eat", frames=(1, 4))
    c.place(None, "clip", "Quoby_seated_normal", frames=(5, 10))
    c.place(None, "clip", "Quoby_seated_happy", frames=(11, 15))
    c.place(None, "drawing", T + "glass_empty", frames=(1, 4), x=Q_MOUTH[0] - 14, y=Q_MOUTH[1] + 30, rot=-25,
            scale=0.9)
    c.place(None, "drawing", T + "glass_empty", frames=(5, 10), x=Q_HAND[0], y=Q_HAND[1] + 10, scale=0.9,
            tween=True)
    c.key(6, x=Q_HAND[0], y=Q_HAND[1] + 10, tween=True)
    c.key(10, x=glass[0], y=glass[1] + 22 / QS, rot=0, scale=1.05 / QS)
    c.end()
    anim(c, "quobyDOWNELOWcakeonplate_493", 9, "Quoby_seated_ok",
         build=lambda cc: (on_plate(cc, "plate"), on_plate(cc, "cake", dy=-4, s=0.8),
                           hold(cc, "knife", None, s=0.8), hold(cc, "fork", None, where=(-34, -140), s=0.8)))

    def cutcake(cc):
        on_plate(cc, "plate")
        on_plate(cc, "cake", dy=-4, s=0.8)
        cc.place(None, "drawing", P + "knife", x=plate[0] + 10, y=plate[1] - 10, rot=60, scale=0.8, tween=True)
        for k in (5, 14, 19):
            cc.key(k, x=plate[0] + 24, y=plate[1] - 4, rot=75, scale=0.8, tween=True)
        cc.key(22, x=plate[0] + 10, y=plate[1] - 10, rot=60, scale=0.8)
    anim(c, "quobycutcakeforkcopy_494", 22, "Quoby_seated_ok", build=cutcake)
    anim(c, "quobyforkinrighthandcopy_495", 11, "Quoby_seated_normal",
         build=lambda cc: (on_plate(cc, "plate"), on_plate(cc, "cake", dy=-4, s=0.8),
                           cc.place(None, "drawing", P + "fork", x=-34, y=-140, scale=0.8, tween=True),
                           cc.key(11, x=Q_HAND[0], y=Q_HAND[1])))
    bites("quobycakeeatingcopy_496", 84, [(7, 18), (24, 40), (50, 66)], "fork", s=0.8,
          table=lambda cc: (on_plate(cc, "plate"), cc.place(None, "drawing", T + "cakebit", frames=(1, 60), x=plate[0],
                                                            y=plate[1] + 4 / QS, scale=1.4)))
    wipe("quobycleanmouthaftercake_497", 32, table=26)   # the rules lay her napkin back on frame 26
    anim(c, "Mc_Babysitclapin2copy_440", 9, "Quoby_seated_clap")

    # Poses without an animation: a mood, what she holds, and her plate while the table's is hidden.
    def posed(cls, pose, props=(), table=None):
        c.cls(cls)
        if table:
            table(c)
        c.place(None, "clip", pose)
        for d, where, rot, s in props:
            c.place(None, "drawing", P + d, x=where[0], y=where[1], rot=rot, scale=s)
        c.end()

    def soup_low(cc):
        plate_and_bowl(cc, soup=False)
        cc.place(None, "drawing", T + "soupface", x=bowl_on_plate[0], y=bowl_on_plate[1] + 8 / QS, sx=0.5 / QS,
                 sy=0.6 / QS)

    def cake_plate(cc):
        on_plate(cc, "plate")
        on_plate(cc, "cake", dy=-4, s=0.8)
    left = (-34, -140)
    posed("L3_q_holdspoon", "Quoby_seated_normal", [("spoon", Q_HAND, -30, 0.9)])
    posed("L3_q_momlook", "Quoby_seated_watch", [("spoon", Q_HAND, -30, 0.9)])
    posed("L3_q_souptense", "Quoby_seated_tense", [("spoon", Q_HAND, -30, 0.9)], table=soup_low)
    posed("L3_q_tensespoon", "Quoby_seated_tense", [("spoon", Q_HAND, -30, 0.9)])
    # Held the wrong way: the fork in her fist, points up.
    posed("L3_q_forkwrong", "Quoby_seated_watch", [("fork", Q_HAND, 180, 1.0)], table=chicken_plate)
    posed("L3_q_forkright", "Quoby_seated_normal", [("fork", left, 0, 1.0)], table=chicken_plate)
    posed("L3_q_nofork", "Quoby_seated_ok", table=chicken_plate)
    posed("L3_q_knifefork", "Quoby_seated_watch", [("knife", Q_HAND, 0, 1.0), ("fork", left, 0, 1.0)],
          table=chicken_plate)
    rice_plate = dish_of("rice")
    posed("L3_q_ricenormal", "Quoby_seated_normal", table=rice_plate)
    # Rice all round her mouth; then mom's cloth comes across the table and wipes it.
    c.cls("L3_q_messy")
    rice_plate(c)
    c.place(None, "clip", "Quoby_seated_normal")
    c.place(None, "drawing", T + "crumbs", x=Q_MOUTH[0], y=Q_MOUTH[1] + 30, scale=1.6)
    c.end()
    c.cls("L3_q_momwipes", 36)
    rice_plate(c)
    c.place(None, "clip", "Quoby_seated_ok")
    # the crumbs stay until the cloth's last pass, then go (none left half there)
    c.place(None, "drawing", T + "crumbs", frames=(1, 30), x=Q_MOUTH[0], y=Q_MOUTH[1] + 30, scale=1.6)
    c.key(22, alpha=1, tween=True)
    c.key(30, alpha=0)
    c.place(None, "drawing", "characters/mom#cloth", x=260, y=-150, scale=1.4, rot=20, tween=True)
    for k in range(1, 4):
        c.key(6 + (k - 1) * 8, x=Q_MOUTH[0] + 18, y=Q_MOUTH[1] + 12, rot=-10, tween=True)
        c.key(10 + (k - 1) * 8, x=Q_MOUTH[0] - 6, y=Q_MOUTH[1] + 8, rot=12, tween=True)
    c.key(36, x=260, y=-150, rot=20)
    c.end()
    posed("L3_q_desknife", "Quoby_seated_normal", [("knife", Q_HAND, 0, 0.8)], table=cake_plate)
    posed("L3_q_desfork", "Quoby_seated_normal", [("knife", Q_HAND, 0, 0.8), ("fork", left, 0, 0.8)], table=cake_plate)

    # The seated Quoby herself.
    action = {
        "takesoup": "Mc_Babytakesoup_452", "pray": "Mc_Babysitprayertime_454", "napkin": "Mc_Babysitnapkinonlaps_456",
        "movespoon": "quobyeatsoupmovespoon_457", "throwspoon": "Mc_Babytakespoomnmovbowl_459",
        "holdspoon": "L3_q_holdspoon", "momlook": "L3_q_momlook", "eatsoup": "quobyeatsoup_460",
        "souptense": "L3_q_souptense", "placespoon": "quobyplacespooninbowl_465", "tensespoon": "L3_q_tensespoon",
        "sayno": "quobysaynono_466", "holddinfork": "quobydinnerforkinhand_467", "forkmomlook": "L3_q_forkwrong",
        "yeah": "quobysaysyeah_470", "dinforknormal": "L3_q_forkwrong", "desknifenormal": "L3_q_desknife",
        "nodinfork": "L3_q_nofork", "watchdinknife": "L3_q_knifefork", "dinforkright": "L3_q_forkright",
        "holddinknife": "quobyDOWNELOW_474", "momlookknife": "L3_q_knifefork", "cutchicken": "quobyholdchichenfork_479",
        "eatchicken": "quobyholdchicheneating_481", "eatrice": "quobyeatriceplacespoon_484",
        "eatrice1": "quobyeatrice_messy_486", "ricenormal": "L3_q_ricenormal", "cleanface": "L3_q_messy",
        "ricemomlook": "L3_q_momwipes", "ricecleanface": "Mc_BabysitnapkincleanmouthRICE_502",
        "drink": "Mc_Baby01sitjuicedrinkcopy_444", "cutcake": "quobycutcakeforkcopy_494",
        "eatcake": "quobycakeeatingcopy_496", "cleanface1": "quobycleanmouthaftercake_497",
        "desforknormal": "quobyDOWNELOWcakeonplate_493", "laugh": "Mc_Babysitlaughin2copy_435",
        "clap": "Mc_Babysitclapin2copy_440",
    }
    after = {39: "quobyforkinrighthand_480", 42: "quobyeat_standonfloor_485", 45: "quobyeatrice_placespoon_488",
             51: "Mc_Baby01sitjuiceglassvanishcopy_446", 53: "quobyforkinrighthandcopy_495"}
    moods = {"normal": "Quoby_seated_normal", "cry": "Quoby_seated_cry", "watch": "Quoby_seated_watch",
             "tense": "Quoby_seated_tense", "sobbing": "Quoby_seated_sobbing"}
    c.cls("Mc_Babysittingin02copy_431", 56, [(f, lab) for f, lab in QUOBY_FRAMES.items()])
    for f, lab in QUOBY_FRAMES.items():
        if lab == "blank":
            continue
        if lab == "tensedinknife":
            c.place("tensedinknife", "clip", "quobyDOWNELOWtense_475", frames=(f, f))
            continue
        c.place(None, "clip", action.get(lab) or moods[lab], frames=(f, f))
    for f, cls in after.items():
        c.place(None, "clip", cls, frames=(f, f))
    c.place("babyhit", "clip", "L3_hit_quoby", frames=(1, 56))
    c.end()


# ---------------------------------------------------------------- Quoby standing

def standing_clips(c):
    chair_dx = 40
    c.cls("Mc_Baby01standpushchair_381", 21)
    c.place(None, "clip", "Quoby_standing_walk", tween=True)
    c.key(8, x=24, tween=True)
    c.key(21, x=0)
    c.end()
    c.cls("Mc_Baby01standsaythanku_382", 20)
    c.place(None, "clip", "Quoby_standing_wave")
    c.place(None, "drawing", T + "note", frames=(2, 20), x=40, y=-190, tween=True)
    c.key(20, x=54, y=-220, alpha=0.2)
    c.end()
    labels = [(1, "blank"), (2, "shiftchair"), (3, "saythanks"), (4, "normal"), (5, "cry"), (6, "laugh"),
              (7, "watch"), (8, "tense"), (9, "sobbing")]
    c.cls("Mc_BabyStandingsaythanku_380", 9, labels)
    c.place(None, "drawing", T + "hit_standing", frames=(1, 9))
    c.place(None, "clip", "Mc_Baby01standpushchair_381", frames=(2, 2))
    c.place(None, "clip", "Mc_Baby01standsaythanku_382", frames=(3, 3))
    for f, pose in [(4, "normal"), (5, "cry"), (6, "laugh"), (7, "watch"), (8, "tense"), (9, "sobbing")]:
        c.place(None, "clip", "Quoby_standing_" + pose, frames=(f, f))
    c.end()
    del chair_dx


# ---------------------------------------------------------------- mom

def mom_clips(c):
    plate = m_local(PLACE["plate1"])
    bowl = (plate[0], plate[1] - 4 / MS)

    def on_plate(cc, d, frames=None, dy=0, s=1.35):
        cc.place(None, "drawing", P + d, frames=frames, x=plate[0], y=plate[1] + (14 + dy) / MS, scale=s / MS)

    def fish_plate(cc, cut=False):
        on_plate(cc, "plate")
        if cut:
            cc.place(None, "drawing", T + "fishcut", x=plate[0], y=plate[1] + 10 / MS, scale=1 / MS)
        else:
            on_plate(cc, "fish", dy=-6, s=0.9)

    def fork_to_mouth(cc, start, length, bites, prop="fork"):
        to_mouth(cc, prop, length, bites, start=start, hand=M_HAND, mouth=M_MOUTH, s=1.3, rot=20)

    # Talking: her line plays from frame 2; from 41 she talks on from "F14".
    c.cls("momprayertime_399", 41, [(14, "F14")])
    c.place(None, "clip", "Mom_standing_talk")
    c.end()
    anim(c, "momputnapkin_402", 23, "Mom_standing_ok",
         build=lambda cc: (cc.place(None, "drawing", P + "napkin", x=M_HAND[0], y=M_HAND[1] - 40, scale=2, tween=True),
                           cc.key(23, x=-10, y=-170, scale=2.4)))

    def soup(cc):
        on_plate(cc, "plate")
        cc.place(None, "drawing", P + "soup", x=bowl[0], y=bowl[1] + 10 / MS, scale=0.78 / MS)
    anim(c, "momtakesoupspoon_403", 120, "Mom_standing_eatspoon", build=soup)
    anim(c, "momtakeplacespoon_412", 10, "Mom_standing_ok",
         build=lambda cc: (cc.place(None, "drawing", P + "spoon", x=M_HAND[0], y=M_HAND[1], scale=1.3, tween=True),
                           cc.key(10, x=bowl[0], y=bowl[1], rot=-35)))
    anim(c, "momhandplaceontableangry_422", 24, "Mom_standing_scold",
         build=lambda cc: (fish_plate(cc), cc.place(None, "drawing", P + "fork", x=M_HAND[0], y=M_HAND[1], scale=1.3),
                           cc.place(None, "drawing", P + "knife", x=M_HAND[0] + 100, y=M_HAND[1], scale=1.3)))

    # She shows how to cut the fish: the fork and the knife in her hands (the rig's cutting pose
    # has them in front of her, apart), the knife sawing to and fro against the fork.
    left, right = (-41, -223), (35, -226)

    def cutfish(cc):
        on_plate(cc, "plate")
        on_plate(cc, "fish", dy=-6, s=0.9)
        cc.place(None, "drawing", P + "fork", x=left[0], y=left[1], rot=150, scale=1.3)
        cc.place(None, "drawing", P + "knife", x=right[0], y=right[1], rot=215, scale=1.3, tween=True)
        for k in range(1, 6):
            cc.key(k * 7, x=right[0] - 8, y=right[1] + 2, rot=228, scale=1.3, tween=True)
            cc.key(k * 7 + 3, x=right[0], y=right[1], rot=215, scale=1.3, tween=True)
        cc.key(40, x=right[0], y=right[1], rot=215, scale=1.3)
    anim(c, "momhowtoeatfish_423", 40, "Mom_standing_cut", build=cutfish)
    anim(c, "momeatfish_426", 95, "Mom_standing_eatfork", labels=[(40, "continueeat")],
         build=lambda cc: (on_plate(cc, "plate"), cc.place(None, "drawing", T + "fishcut", x=plate[0],
                                                           y=plate[1] + 10 / MS, scale=1 / MS)))
    anim(c, "momhowtoeatfishwatchquoby_424", 30, "Mom_standing_talk", build=lambda cc: fish_plate(cc, cut=True))
    anim(c, "momteachQuobyhowtodrinksoup_429", 55, "Mom_standing_eatspoon",
         build=lambda cc: (on_plate(cc, "plate"), cc.place(None, "drawing", P + "soup", x=bowl[0],
                                                           y=bowl[1] + 10 / MS, scale=0.78 / MS),
                           cc.place(None, "drawing", T + "shh", frames=(30, 55), x=-150, y=-470, scale=1.2)))
    anim(c, "momputnapkincleanmouth_430", 36, "Mom_standing_clean")

    def posed(cls, pose, props=(), table=None):
        c.cls(cls)
        if table:
            table(c)
        c.place(None, "clip", pose)
        for d, (x, y), rot, s in props:
            c.place(None, "drawing", P + d, x=x, y=y, rot=rot, scale=s)
        c.end()
    posed("L3_m_holdspoon", "Mom_standing_ok", [("spoon", M_HAND, 20, 1.3)])
    c.cls("L3_m_pray", 40)
    c.place(None, "clip", "Mom_standing_clap")
    c.place(None, "drawing", T + "pray", x=-120, y=-400, scale=1.4, tween=True)
    c.key(20, y=-410, tween=True)
    c.key(40, y=-400)
    c.end()
    posed("L3_m_holdknife", "Mom_standing_ok", [("knife", M_HAND, 0, 1.3)], table=fish_plate)
    posed("L3_m_askquoby1", "Mom_standing_ok", [("knife", M_HAND, 0, 1.3), ("fork", (M_HAND[0] + 100, M_HAND[1]), 0, 1.3)],
          table=lambda cc: fish_plate(cc, cut=True))

    labels = [(1, "normal"), (2, "sayno"), (3, "sayno1"), (4, "pray"), (5, "napkin"), (6, "holdspoon"), (7, "eatsoup"),
              (8, "placespoon"), (9, "holddinknife"), (10, "holddinfork"), (11, "cutfish"), (12, "eatfish"),
              (13, "askquoby"), (14, "askquoby1"), (15, "cleanface"), (16, "tense")]
    c.cls("L3_mom", 16, labels)
    poses = {1: "Mom_standing_normal", 2: "momprayertime_399", 3: "momteachQuobyhowtodrinksoup_429",
             4: "L3_m_pray", 5: "momputnapkin_402", 6: "L3_m_holdspoon", 7: "momtakesoupspoon_403",
             8: "momtakeplacespoon_412", 9: "L3_m_holdknife", 11: "momhowtoeatfish_423",
             13: "momhowtoeatfishwatchquoby_424", 14: "L3_m_askquoby1", 15: "momputnapkincleanmouth_430",
             16: "Mom_standing_ok"}
    for f, cls in poses.items():
        c.place(None, "clip", cls, frames=(f, f))
    c.place("holddinfork", "clip", "momhandplaceontableangry_422", frames=(10, 10))
    c.place("eating", "clip", "momeatfish_426", frames=(12, 12))
    c.place("momhit", "clip", "L3_hit_mom", frames=(1, 16))
    c.end()


# ---------------------------------------------------------------- the scene

def step3_class(c):
    c.cls("Step3")
    p = c.place
    p("bg", "clip", "Scene3_bg")
    p("doorbell", "clip", "doorbell_377", x=BELL[0], y=BELL[1])
    for n, x in DISHES.items():
        cls = {"vegsoup": "L3_pot", "fish": "L3_fish", "chicken": "L3_chicken", "rice": "L3_rice", "cake": "L3_cake",
               "water": "L3_jug"}[n]
        p(n, "clip", cls, x=x, y=SIDEBOARD[2] - 4)
    p("chair", "clip", "L3_chair", x=QUOBY[0], y=QUOBY[1])
    p("horse", "clip", "L3_horse", x=HORSE[0], y=HORSE[1], scale=HS)
    place_table(c)
    # Mom sits at the table's end, in front of it, so what she eats from shows on the table.
    p("mom", "clip", "L3_mom", x=MOM[0], y=MOM[1], scale=MS)
    cls = {"soupspoon": "L3_soupspoon", "tbspoon": "L3_tbspoon", "dinfork": "L3_dinfork", "desfork": "L3_desfork",
           "dinknife": "butternifecopy4_128", "desknife": "L3_desknife", "bowl": "L3_bowl"}
    for n, (x, y) in PLACE.items():
        kind = n.rstrip("12")
        if kind == "plate":
            p(n, "clip", "L3_" + n, x=x, y=y)
        elif kind == "glass":
            p(n, "clip", "waterglass01_514" if n == "glass2" else "Mc_Boilingwaterjug_521", x=x, y=y)
        else:
            p(n, "clip", cls[kind], x=x, y=y)
    # The napkins lie folded on the plates.
    p("napkin1", "clip", "NAPKIN_133", x=PLACE["plate1"][0], y=FRONT - 6)
    p("napkin2", "clip", "NAPKINquobystep3_299", x=PLACE["plate2"][0], y=FRONT - 6)
    # The bowls come onto the plates long after the napkins have gone: they lie on top.
    for n in ("pbowl1", "pbowl2"):
        x, y = PLACE["plate" + n[-1]]
        p(n, "clip", "L3_pbowl", x=x, y=y - 4)
    p("quoby", "clip", "Mc_Babysittingin02copy_431", x=QUOBY[0], y=QUOBY[1], scale=QS)
    p("quoby1", "clip", "Mc_BabyStandingsaythanku_380", x=QUOBY1[0], y=QUOBY1[1], scale=Q1S)
    c.raw("place hudTop clip Hud_top")
    c.raw("place - clip Hud_clock x=40 y=40")
    c.raw('place txtTime text font=rounded size=28 color=#5a3a2e align=left w=100 h=36 x=64 y=22 "05:00"')
    c.raw("place - clip Hud_star x=190 y=40")
    c.raw('place scoreText text font=rounded size=28 color=#5a3a2e align=left w=110 h=36 x=214 y=22 "0"')
    c.raw("place - clip Hud_heart x=350 y=40")
    c.raw("place gameBar clip Hud_gameBar x=380 y=40")
    c.raw("place btnPause clip Mc_pausebuttoncopy_368 x=614 y=40")
    c.raw("place soundBn clip SoundSymbol x=686 y=40")
    c.raw("place soundBnEffects clip SoundSymbol1 x=754 y=40")
    p("hint", "clip", "hintstep3_524", x=QUOBY[0] + 34, y=QUOBY[1] - 178)
    p("mhint", "clip", "L3_momBubble", x=MOM[0] - 40, y=MOM[1] - 232)
    p("hand", "clip", "L3_pointer")
    p("tool", "clip", "L3_tool", x=-500, y=0)
    for n in PLACE:
        kind = n.rstrip("12")
        if kind == "plate":
            continue
        copy = {"glass": "L3_Dglass", "bowl": "L3_Dbowl"}.get(kind, "L3_D" + kind)
        p("D" + n, "clip", copy, x=-700, y=300)
    for n in ("napkin1", "napkin2"):
        p("D" + n, "clip", "L3_Dnapkin", x=-700, y=300)
    for n in DISHES:
        p("D" + n, "clip", "L3_D" + n, x=-700, y=300)
    p("Dbaby", "clip", "L3_Dbaby", x=-700, y=300)
    c.raw("place bighand clip handcursorcopy_338 x=400 y=300")
    c.end()


def main():
    things_svg()
    c = Clips("levels/level3/scene", "Level 3: the dining room and the scene with every placed object.")
    room_class(c)
    step3_class(c)
    c.write()
    c = Clips("levels/level3/level3", "Level 3's table things, bubbles, pointer, characters and animations.")
    things_classes(c)
    bubbles(c)
    quoby_clips(c)
    standing_clips(c)
    mom_clips(c)
    c.write()


if __name__ == "__main__":
    main()
