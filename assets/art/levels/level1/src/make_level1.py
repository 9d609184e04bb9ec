#!/usr/bin/env python3
"""Level 1, the playroom before dinner: writes its drawings and timelines, and the prop and mood
clip classes that the levels without a generator of their own place.

Run from anywhere:  python3 assets/art/levels/level1/src/make_level1.py

Writes levels/level1/{room,things}.svg and scene.clip, props/{props.svg,props.clip} and
moods/{hits.svg,moods.clip}. The characters themselves are the rigs of characters/ (placed by class
name); this script only poses, moves and combines them.
"""
import math
import os
import sys

ART = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(ART, "src"))
from shapes import OUT, SW, circle, ellipse, path, rect, st  # noqa: E402
from cliptext import frames_of, one, writers  # noqa: E402
from slices import Axis, Patch, Piece, Sliced  # noqa: E402

svg_file, Clips = writers(ART, "levels/level1/src/make_level1.py")

PAPER = "#fffaf2"
WALL = ("#ffe3b8", "#f7d29c")
FLOOR = ("#e3a660", "#c5863f")
WOOD = ("#c98d62", "#a86f47")
GREEN = ("#7cc46b", "#5ea653")
BLUE = ("#6fb7e8", "#4f98cc")
PINK = ("#ff8fab", "#ec6c8f")
YELLOW = ("#ffd45c", "#f0b73a")
RED = ("#ef6f6c", "#d65250")
PURPLE = ("#a587dd", "#8568c2")
TEAL = ("#3fb6a8", "#2c978b")
ORANGE = ("#f6a04d", "#e0863a")
GREY = ("#b9c2cc", "#8e99a6")
BISCUIT = ("#e9b86a", "#c9923f")
SKIN = ("#fbd3b4", "#eeb590")
HIT = 'fill="#ffffff" fill-opacity="0"'


# ---------------------------------------------------------------- svg helpers











def shrunk(art, scale):
    """A drawing at the size it is shown, so that it is baked no larger."""
    return '<g transform="scale(%g)">%s</g>' % (scale, art)


def line(d, color=OUT, sw=SW):
    return '<path d="%s" fill="none" stroke="%s" stroke-width="%g"/>' % (d, color, sw)


def hitbox(x, y, w, h):
    return '<rect x="%g" y="%g" width="%g" height="%g" %s/>' % (x, y, w, h, HIT)


def star(cx, cy, r, fill, inner=0.45, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        rr = r if i % 2 == 0 else r * inner
        a = math.radians(rot + i * 180.0 / points)
        pts.append("%.1f,%.1f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return path("M" + " L".join(pts) + " Z", fill)


# ---------------------------------------------------------------- stage layout

DOOR = (77, 345)
TV = (205, 252)
CLOCK = (470, 250)
QUOBY = (395, 452)
QUOBY_SCALE = 0.72
BIRD, NOTE = 0.9, 0.8    # the cuckoo's and its note's size when they are largest
# The dinner table stands between the high chair and the snack stool, touching neither.
TABLE = (516, 452)
TABLE_SCALE = 0.85
BOY = (175, 472)
GIRL = (282, 470)
FRIEND_SCALE = 0.56
MOM = (560, 474)
MOM_SCALE = 0.56
STOOL = (626, 372)
CORNER = (712, 472)
STANDING_SCALE = QUOBY_SCALE   # one Quoby, the same size seated, standing and carried
# Frames Quoby watches the cuckoo before she cheers: the bird's four calls take 56 ticks from the
# moment she is sent to "hurray", the cheer 32 more; 64 leaves the dinner call up for 40 ticks or more.
SEE_CLOCK = 64
PLACES = {"laptop": (652, 236), "book": (710, 236), "mobile": (766, 236),
          "teddy": (652, 306), "doll": (710, 306), "remote": (766, 306)}
FLOOR_TOYS = {"teddy": (118, 470), "doll": (334, 472), "laptop": (462, 470), "book": (612, 470),
              "mobile": (536, 470), "remote": (664, 470)}
# Finger pads: an invisible rectangle (x, y, w, h around the thing's pivot, in its own units) under
# each small thing a child taps, so that every one offers at least 48 x 48 stage points and none
# reaches over a neighbour's. The tray spoon's units are Quoby's, 0.72 of the stage's.
PADS = {"laptop": (-38, -54, 76, 58), "doll": (-25, -58, 50, 62), "teddy": (-26, -62, 52, 66),
        "mobile": (-24, -54, 48, 58), "book": (-27, -50, 54, 54), "remote": (-24, -54, 48, 58),
        "cookie": (-38, -46, 74, 54), "glolly": (-4, -64, 50, 66), "spoon": (-26, -32, 72, 72)}


# ---------------------------------------------------------------- drawings of level 1

def room_parts():
    """The playroom as its parts, in stage coordinates, back to front."""
    wall = (rect(-10, -10, 820, 360, 0, WALL[0], None) +
            "".join(rect(x, -10, 36, 360, 0, WALL[1], None, 'fill-opacity="0.55"') for x in range(10, 800, 84)))
    skirting = rect(-10, 300, 820, 44, 0, "#ffd9a6", None) + line("M-10,300 H810", "#e9b77e", 4)
    floor = (rect(-10, 340, 820, 150, 0, FLOOR[0], None) + rect(-10, 340, 820, 10, 0, FLOOR[1], None) +
             "".join(line("M%d,350 L%d,480" % (x, x - 50), FLOOR[1], 3) for x in range(40, 880, 110)))
    def window_art(sun):
        return (rect(280, 92, 120, 110, 12, "#ffcf91") + rect(290, 102, 100, 90, 6, "#f7a66b", None) +
                sun + line("M340,102 V192 M290,147 H390", OUT, 4) +
                path("M272,86 Q300,150 286,212 L272,212 Z", PINK[0]) + path("M408,86 Q380,150 394,212 L408,212 Z", PINK[0]))
    window = window_art(circle(360, 168, 18, "#ffe27a", None))
    # A dash centred at the dashed ring's lowest point, a quarter of the way round from its start.
    a, b = 140, 14
    ring = math.pi * (3 * (a + b) - math.sqrt((3 * a + b) * (a + 3 * b)))
    rug = ellipse(250, 452, 210, 30, PINK[1]) + ellipse(250, 449, 186, 22, PINK[0], None) + \
        ellipse(250, 449, a, b, "none", PAPER, 3, 'stroke-dasharray="9 10" stroke-dashoffset="%.3f"' % ((4.5 - ring / 4) % 19))
    tv_stand = (rect(150, 252, 110, 70, 8, WOOD[0]) + rect(160, 262, 40, 50, 5, WOOD[1], None) +
                rect(210, 262, 40, 50, 5, WOOD[1], None) + rect(158, 320, 10, 22, 3, WOOD[1]) +
                rect(242, 320, 10, 22, 3, WOOD[1]))
    # The upper shelf; the lower one is the same, 70 below.
    shelf = (rect(622, 236, 172, 10, 4, WOOD[0]) +
             path("M632,246 l8,14 h6 l-4,-14 Z", WOOD[1]) + path("M784,246 l-8,14 h-6 l4,-14 Z", WOOD[1]))
    stool = (rect(STOOL[0] - 34, STOOL[1], 68, 12, 5, WOOD[0]) +
             line("M%g,%g L%g,%g M%g,%g L%g,%g" % (STOOL[0] - 24, STOOL[1] + 12, STOOL[0] - 30, 440,
                                                  STOOL[0] + 24, STOOL[1] + 12, STOOL[0] + 30, 440), WOOD[1], 8))
    frame_pic = rect(120, 96, 80, 62, 6, YELLOW[0]) + rect(128, 104, 64, 46, 3, "#bfe6ff", None) + \
        path("M128,150 L150,124 L166,140 L178,128 L192,150 Z", GREEN[0], None)
    return [("wall", wall), ("skirting", skirting), ("floor", floor), ("window", window),
            ("window_base", window_art("")), ("frame_pic", frame_pic),
            ("rug", rug), ("tv_stand", tv_stand), ("shelf", shelf), ("stool", stool)]


# The room in small pictures, so that no stage-sized one sits in the level's atlas: the wall is one
# stripe and its gap stretched down the wall and repeated, the skirting a short length stretched
# along it. Each is a cut (x, y, w, h) of its part drawn with `origin` as (0, 0), placed at `places`
# (x, y, sx, sy). Repeats overlap by 2 units, over the same colours; a stretched end, which linear
# filtering smears over about its scale in units, lies off the stage or under the skirting.
ROOM_CUTS = {
    "wall": ((68, 100, 88, 16), (70, 100), [(x, -6.88, 1, 19.5) for x in range(-14, 800, 84)]),
    "skirting": ((368, 298, 64, 44), (368, 298), [(-5.18, 298, 12.7, 1)]),
}
# The floor is its colour stretched over it, each board's seam a short stroke stretched along it and
# turned, and the dark band under the skirting drawn over the seams' upper ends; the stretched ends
# of all three lie off the stage or under that band.
SEAM_TURN = math.degrees(math.atan2(50, 130))   # the seams run 50 units left over the floor's 130
SEAM_LEN = 10


def floor_pieces():
    return [("floor_plain", rect(0, 0, 4, 14, 0, FLOOR[0], None)),
            ("floor_band", rect(0, 340, 4, 10, 0, FLOOR[1], None)),
            ("floor_seam", rect(-1.5, 0, 3, SEAM_LEN, 0, FLOOR[1], None))]


def floor_class(c):
    R = "levels/level1/room#"
    c.place(None, "drawing", R + "floor_plain", x=-80, y=344, sx=240, sy=14)
    # A seam starts 6 units above the band's lower edge, along its own line, and ends off the stage.
    for x in range(40, 880, 110):
        c.place(None, "drawing", R + "floor_seam", x=x + 6 * 50 / 130, y=344, sy=150 / SEAM_LEN, rot=SEAM_TURN)
    c.place(None, "drawing", R + "floor_band", x=-80, sx=240)


def room_sliced():
    """The room's furniture that is plain along an axis or mirrored about one, in pieces."""
    art = dict(room_parts())
    # The rug's dashes are phased so that a dash is centred at its lowest point, so that its left
    # half mirrored makes the whole.
    return {
        "window": Sliced("window", art["window_base"], Axis([266, 340], mirror=340), Axis([80, 218]),
                         whole=art["window"], patches=[(341, 148, 381, 189)]),
        "rug": Sliced("rug", art["rug"], Axis([34, 250], mirror=250), Axis([416, 481])),
        "tv_stand": Sliced("tv_stand", art["tv_stand"], Axis([144, 172, 193, 205], {1}, mirror=205),
                           Axis([246, 269, 305, 348], {1})),
        "shelf": Sliced("shelf", art["shelf"], Axis([616, 652, 708], {1}, mirror=708), Axis([230, 264])),
        "stool": Sliced("stool", art["stool"], Axis([586, 610, 626], {1}, mirror=626), Axis([366, 448])),
    }


def room_pieces():
    out = []
    sliced = room_sliced()
    for pid, art in room_parts():
        if pid in sliced or pid.endswith("_base") or pid == "floor":
            continue
        cut, origin, _ = ROOM_CUTS.get(pid, (None, (0, 0), None))
        if cut:
            x, y, w, h = cut
            out.append((pid, Piece(pid, (x, y, x + w, y + h), origin, []).svg(art)))
        else:
            out.append((pid, art))
    out += floor_pieces()
    for s in sliced.values():
        out += s.parts()
    return out


def room_class(c):
    R = "levels/level1/room#"
    sliced = room_sliced()
    c.cls("Scene1_bg")
    for pid, _ in room_parts():
        if pid.endswith("_base"):
            continue
        if pid == "floor":
            floor_class(c)
        elif pid in sliced:
            for dy in ((0, 70) if pid == "shelf" else (0,)):
                sliced[pid].place(c, R, dy=dy)
        else:
            for x, y, sx, sy in ROOM_CUTS.get(pid, (None, None, [(0, 0, 1, 1)]))[2]:
                c.place(None, "drawing", R + pid, x=x, y=y, **{k: v for k, v in (("sx", sx), ("sy", sy)) if v != 1})
    c.end()


def door_parts():
    """The closed and the open door, each with the same drawing before its knob (and the light on
    the floor) is put on: the pattern their pieces are cut from."""
    frame = rect(-56, -232, 112, 234, 6, WOOD[1])
    closed_base = (frame + rect(-48, -224, 96, 224, 4, WOOD[0]) + rect(-38, -212, 76, 88, 6, "#d89c6e") +
                   rect(-38, -112, 76, 96, 6, "#d89c6e"))
    closed = closed_base + circle(32, -112, 6, YELLOW[0])
    opened_base = (frame + rect(-48, -224, 96, 224, 2, "#fff0c8", None) +
                   path("M-48,-224 L-48,0 L-40,0 L-40,-224 Z", "#ffe4a0", None))
    light = ellipse(0, -10, 44, 8, "#f2d38c", None)
    leaf = path("M48,-224 L78,-236 L78,10 L48,0 Z", WOOD[0]) + circle(70, -112, 5, YELLOW[0])
    return closed_base, closed, opened_base + leaf, opened_base + light + leaf


def clock_parts():
    def body_with(hands):
        return (path("M-40,-70 L0,-108 L40,-70 Z", WOOD[1]) + rect(-36, -72, 72, 86, 8, WOOD[0]) +
                circle(0, -20, 24, PAPER) + line(hands, OUT, 3) +
                rect(-10, -66, 20, 16, 3, "#7a4a2e") + path("M-26,14 L-30,28 L30,28 L26,14 Z", WOOD[1]))
    # Without its hour hand the clock is the same on both sides.
    body = body_with("M0,-20 V-36 M0,-20 H12"), body_with("M0,-20 V-36")
    pendulum = line("M0,0 V46", "#b98a3a", 3) + circle(0, 52, 9, YELLOW[0])
    weights = line("M-14,28 V70 M14,28 V60", OUT, 2) + rect(-19, 70, 10, 18, 3, YELLOW[1]) + rect(9, 60, 10, 18, 3, YELLOW[1])
    bird = (ellipse(0, 0, 16, 12, "#5fb8ff") + circle(10, -8, 8, "#5fb8ff") + path("M17,-9 L28,-6 L17,-3 Z", ORANGE[0], OUT, 2) +
            circle(11, -10, 2, OUT, None) + path("M-12,-4 Q-22,-14 -26,-2 Z", "#3e97d1", OUT, 2))
    bird_call = (ellipse(0, 0, 16, 12, "#5fb8ff") + circle(10, -8, 8, "#5fb8ff") +
                 path("M17,-12 L29,-16 L18,-8 Z M17,-6 L29,-2 L17,-3 Z", ORANGE[0], OUT, 2) +
                 circle(11, -10, 2, OUT, None) + path("M-12,-4 Q-24,-20 -28,-4 Z", "#3e97d1", OUT, 2) +
                 line("M34,-20 q6,6 0,12 M40,-26 q10,12 0,24", OUT, 2))
    perch = rect(-14, -2, 28, 6, 2, WOOD[1])
    return body, pendulum, weights, bird, bird_call, perch


def tv_parts():
    box = rect(-56, -84, 112, 80, 12, "#6d6d7a") + line("M-20,-84 L-34,-104 M20,-84 L34,-104", OUT, 3)
    dark = box + rect(-46, -76, 92, 62, 8, "#3a3f4a", None)
    off = dark + path("M-36,-68 L-22,-68 L-36,-52 Z", "#ffffff", None, extra='fill-opacity="0.25"')
    on = (box + rect(-46, -76, 92, 62, 8, "#9fe0ff", None) + circle(-18, -46, 12, YELLOW[0], OUT, 2) +
          rect(6, -58, 26, 26, 6, PINK[0], OUT, 2) + circle(12, -48, 3, OUT, None) + circle(24, -48, 3, OUT, None) +
          path("M-46,-22 Q0,-34 46,-22 V-14 H-46 Z", GREEN[0], None))
    return dark, off, on


def toy_art(kind):
    if kind == "laptop":
        return (path("M-30,-8 L-24,-44 L24,-44 L30,-8 Z", GREY[0]) + path("M-20,-38 L20,-38 L24,-14 L-24,-14 Z", "#8fd6ff", None) +
                rect(-36, -10, 72, 10, 3, GREY[1]))
    if kind == "doll":
        return (path("M-16,0 L-10,-26 L10,-26 L16,0 Z", PURPLE[0]) + circle(0, -36, 12, SKIN[0]) +
                path("M-12,-40 Q0,-56 12,-40 Q8,-46 0,-46 Q-8,-46 -12,-40 Z", ORANGE[0], OUT, 2) +
                circle(-4, -36, 1.8, OUT, None) + circle(4, -36, 1.8, OUT, None) + line("M-3,-30 q3,3 6,0", OUT, 1.6))
    if kind == "teddy":
        return (ellipse(0, -14, 17, 15, "#c08a55") + circle(0, -38, 13, "#c08a55") + circle(-11, -48, 5, "#c08a55") +
                circle(11, -48, 5, "#c08a55") + ellipse(0, -34, 6, 4, "#f3d3a8", OUT, 1.5) + circle(-5, -41, 1.8, OUT, None) +
                circle(5, -41, 1.8, OUT, None) + ellipse(0, -12, 9, 8, "#f3d3a8", None) + circle(-14, -2, 6, "#c08a55") +
                circle(14, -2, 6, "#c08a55"))
    if kind == "mobile":
        return rect(-12, -46, 24, 44, 5, "#4a4f5c") + rect(-9, -41, 18, 32, 2, "#8fd6ff", None) + circle(0, -6, 2.4, GREY[0], None)
    if kind == "remote":
        return (rect(-9, -48, 18, 48, 6, "#3f4450") + circle(0, -38, 4, RED[0], None) +
                "".join(circle(x, y, 2.4, GREY[0], None) for x in (-4, 4) for y in (-26, -18, -10)))
    if kind == "book":
        return (rect(-26, -36, 52, 34, 4, BLUE[0]) + rect(-26, -36, 8, 34, 2, BLUE[1]) + star(6, -19, 9, YELLOW[0]) +
                rect(-24, -4, 50, 4, 1, PAPER, None))
    raise KeyError(kind)


def plate_art():
    return ellipse(0, -6, 30, 9, PAPER) + ellipse(0, -7, 20, 5, "#f2e6d8", None)


def spoon_art():
    return (ellipse(0, -24, 8, 11, GREY[0], OUT, 2.5) + rect(-2.5, -14, 5, 30, 2, GREY[0], OUT, 2.5))


def biscuit(x, y):
    return circle(x, y, 9, BISCUIT[0], OUT, 2) + circle(x - 3, y - 2, 1.5, BISCUIT[1], None) + circle(x + 3, y + 2, 1.5, BISCUIT[1], None)


BISCUIT_SPOTS = [(-11, -12), (11, -12), (0, -20)]


def biscuit_plate(n):
    plate = ellipse(0, -5, 30, 9, "#bfe6ff") + ellipse(0, -6, 20, 5, "#e1f4ff", None)
    return plate + "".join(biscuit(x, y) for x, y in BISCUIT_SPOTS[:n])


def lolly_art():
    return (line("M0,0 V-30", PAPER, 7) + line("M0,0 V-30", OUT, 2) + circle(0, -42, 14, PINK[0]) +
            path("M0,-42 m-9,0 a9,9 0 1,1 9,9 a6,6 0 1,1 -6,-6 a3,3 0 1,1 3,3", "none", PAPER, 3))


def lolly_cup():
    return path("M-10,-14 L10,-14 L7,0 L-7,0 Z", TEAL[0])


def table_art():
    return (rect(-64, -66, 128, 14, 6, WOOD[0]) + rect(-54, -52, 10, 52, 3, WOOD[1]) + rect(44, -52, 10, 52, 3, WOOD[1]) +
            path("M-60,-66 L-52,-54 L52,-54 L60,-66 Z", PAPER, OUT, 2, 'fill-opacity="0.7"'))


def bubble(tail=True):
    """A speech bubble whose tail tip is its origin; the body sits above."""
    body = rect(-59, -110, 118, 92, 26, PAPER)
    if not tail:
        return body
    return path("M-6,0 L-16,-22 L10,-24 Z", PAPER) + body + path("M-10,-21 L8,-21 L-5,-3 Z", PAPER, None)


def bubble_corner(tail=True):
    """The bubble over the play corner: the same bubble, a little larger so that it covers the plain
    one under it, its tail pointing down and right at Quoby standing below the shelves."""
    body = rect(-62, -113, 124, 116, 28, PAPER)
    if not tail:
        return body
    return path("M16,-4 L64,92 L46,-6 Z", PAPER) + body + path("M20,-1 L45,-1 L47.5,13 L28,13 Z", PAPER, None)


def pointer_hand():
    """The pointing hint: a big, bold hand, fingertip at (0,0), pointing down, with a sunny cuff.
    Far larger than the pointer's small white glove, so the two are never mixed up."""
    bold = 4
    return (path("M-10,-8 Q0,8 10,-8 L12,-58 L-12,-58 Z", SKIN[0], OUT, bold) +
            path("M-26,-58 Q-32,-96 0,-102 Q32,-98 28,-58 Q24,-46 12,-48 L-12,-48 Q-24,-48 -26,-58 Z", SKIN[0], OUT, bold) +
            line("M-14,-70 Q0,-64 14,-70 M-16,-83 Q0,-77 16,-83", SKIN[1], 3) +
            line("M-26,-64 Q-36,-74 -27,-86", OUT, 3) +
            rect(-29, -122, 60, 24, 9, ORANGE[0], OUT, bold) + star(1, -110, 8, YELLOW[0]))


def marker_hand():
    """An open hand over a friend: "take me by the hand"."""
    return (circle(0, 0, 22, YELLOW[0]) + path("M-8,10 Q-12,-4 -10,-12 M-3,10 L-3,-16 M3,10 L3,-17 M8,10 Q10,-4 10,-12",
                                                  "none", OUT, 3) +
            path("M-11,12 Q0,20 11,12 Q10,0 -10,0 Z", SKIN[0], OUT, 2))


def bang():
    return star(0, 0, 14, YELLOW[0], inner=0.5, points=6)


def zzz_dots():
    return circle(0, 0, 4, PAPER, OUT, 2) + circle(10, -12, 6, PAPER, OUT, 2) + circle(24, -28, 9, PAPER, OUT, 2)


def heart(cx, cy, s, fill):
    return path("M%g,%g c-%g,-%g -%g,%g 0,%g c%g,-%g %g,-%g 0,-%g Z" % (
        cx, cy - s * 0.3, s * 0.5, s * 0.6, s * 1.1, s * 0.1, s * 0.9, s * 1.1, s * 0.8, s * 0.5, s * 0.4, s * 0.9), fill)


def arrow_out():
    return path("M-20,-8 H6 V-20 L26,0 L6,20 V8 H-20 Z", GREEN[0])


def things_sliced():
    """The large things of level 1 that are plain along an axis or mirrored about one, in pieces:
    the doors stretched down between their panels' ends and across, the bubbles as nine-slices
    with their tails laid on, the television's case shared by its two screens."""
    closed_base, closed, opened_base, opened = door_parts()
    body = clock_parts()[0]
    dark, tv_off, tv_on = tv_parts()
    return {
        "door_closed": Sliced("door_closed", closed_base, Axis([-57.5, -29, 0], {1}, mirror=0),
                              Axis([-233.5, -200, -136, -100, -28, 3.5], {1, 3}), whole=closed,
                              patches=[(22, -122, 42, -102)]),
        "door_open": Sliced("door_open", opened_base, Axis([-57.5, -36, 36, 79.5], {1}),
                            Axis([-237.5, -200, -125, -100, -30, 11.5], {1, 3}), whole=opened, patches=[(-46, -20, 46, 0)]),
        "bubble_corner": Sliced("bubble_corner", bubble_corner(False), Axis([-63.5, -32, 0], {1}, mirror=0),
                                Axis([-114.5, -83, -55], {1}, mirror=-55), whole=bubble_corner(),
                                patches=[(12, -9, 57, 30), (29, 27, 65.5, 93.5)]),
        "tv": Sliced("tv", dark, Axis([-57.5, -16, 0], {1}, mirror=0), Axis([-105.5, -66, -24, 0], {1})),
        "tv_glare": Patch("tv_glare", tv_off, (-38, -70, -20, -50)),
        "tv_on": Patch("tv_on", tv_on, (-48, -78, 48, -12)),
        "clock_body": Sliced("clock_body", body[1], Axis([-44, 0], mirror=0), Axis([-109.5, 29.5]), whole=body[0],
                             patches=[(-3, -24, 16, -16)]),
        "table": Sliced("table", shrunk(table_art(), TABLE_SCALE), Axis([-56, -34, 0], {1}, mirror=0), Axis([-57.5, 1.5])),
    }


def things_svg():
    _, pendulum, weights, bird, bird_call, perch = clock_parts()
    parts = [("clock_pendulum", pendulum), ("clock_weights", weights),
             # The cuckoo and its note are never shown larger than this: baked at that size.
             ("bird", shrunk(bird, BIRD)), ("bird_call", shrunk(bird_call, BIRD)), ("bird_perch", perch),
             ("plate", plate_art()), ("spoon", spoon_art()),
             ("biscuit", biscuit(0, -9)), ("lolly", lolly_art()), ("lolly_cup", lolly_cup()),
             ("bubble", bubble()), ("pointer", pointer_hand()), ("marker", marker_hand()),
             ("bang", bang()), ("dots", zzz_dots()), ("arrow_out", arrow_out()),
             ("heart", heart(0, 0, 20, RED[0])), ("exit_box", hitbox(-56, -232, 112, 234)),
             ("crumbs", "".join(circle(x, y, 2.5, BISCUIT[0], OUT, 1) for x, y in [(-6, 0), (4, -4), (9, 3)])),
             ("cloth", path("M-14,-8 Q0,-16 14,-8 L12,8 Q0,2 -12,8 Z", BLUE[0], OUT, 2)),
             ("sparkle", star(0, 0, 8, PAPER, inner=0.35, points=4)),
             ("spot", ellipse(0, 0, 46, 11, YELLOW[0], None, extra='fill-opacity="0.7"') +
              ellipse(0, 0, 46, 11, "none", ORANGE[1], 4, 'stroke-dasharray="10 8"')),
             ("note", shrunk(line("M-4,6 V-12 L8,-15 V3", OUT, 3) + ellipse(-7, 6, 5, 4, OUT, None) +
                             ellipse(5, 3, 5, 4, OUT, None), NOTE))]
    for sliced in things_sliced().values():
        parts += sliced.parts()
    parts += [("pad_" + k, hitbox(*r)) for k, r in PADS.items()]
    for kind in ("laptop", "doll", "teddy", "mobile", "remote", "book"):
        parts.append(("toy_" + kind, toy_art(kind)))
    # Demand pictures, drawn inside the bubble (its body's centre is at (0, -64)).
    demand = {
        # Her spoon alone, banging (the dinner call below is the one with food in it).
        "d_spoon": '<g transform="translate(-8,-42) rotate(30) scale(1.25)">%s</g>' % spoon_art() +
                   line("M26,-98 q8,8 4,18 M36,-104 q12,14 6,30", OUT, 3),
        "d_cookie": '<g transform="translate(0,-52) scale(1.4)">%s</g>' % biscuit_plate(3),
        "d_glolly": '<g transform="translate(0,-40) scale(0.95)">%s</g>' % lolly_art(),
        # Dinner is ready: a hot bowl of soup, steaming, with a spoon in it.
        "d_dinner": '<g transform="translate(26,-58) rotate(24) scale(0.8)">%s</g>' % spoon_art() +
                    path("M-34,-60 H34 C32,-36 18,-26 0,-26 C-18,-26 -32,-36 -34,-60 Z", BLUE[0]) +
                    ellipse(0, -60, 34, 7, ORANGE[0]) + ellipse(-6, -61, 12, 3, YELLOW[0], None) +
                    "".join(line("M%d,-74 q-6,-6 0,-12 q6,-6 0,-12" % x, GREY[1], 3) for x in (-16, 0, 16)),
        "d_bye": path("M-12,-40 Q-16,-66 -2,-84 M-4,-40 L-4,-90 M4,-40 L4,-92 M12,-40 Q16,-64 14,-86", "none", OUT, 4) +
                 path("M-18,-40 Q0,-26 18,-40 Q16,-56 -16,-56 Z", SKIN[0], OUT, 2) +
                 line("M-30,-80 q-6,10 0,20 M30,-80 q6,10 0,20", OUT, 3),
        "d_mom": heart(0, -62, 30, RED[0]) + '<g transform="translate(22,-48) scale(0.8)">%s</g>' % star(0, 0, 10, PAPER, 0.35, 4),
        "d_carry": path("M-30,-52 L-10,-72 L-10,-60 L18,-60 L18,-44 L-10,-44 L-10,-32 Z", GREEN[0]) +
                   heart(26, -66, 14, RED[0]),
    }
    for kind in ("laptop", "doll", "teddy", "mobile", "remote", "book"):
        demand["d_" + kind] = '<g transform="translate(0,-36) scale(1.2)">%s</g>' % toy_art(kind)
    parts += list(demand.items())
    # Hit areas.
    parts += [("hit_quoby", hitbox(-70, -250, 140, 250)), ("hit_standing", hitbox(-40, -200, 80, 200)),
              ("hit_friend", hitbox(-48, -270, 96, 270)), ("hit_mom", hitbox(-70, -430, 140, 430)),
              ("hit_girl_seated", hitbox(-54, -260, 108, 260)),
              # Two dots that widen the standing Quoby's box to 140 stage points, so that a toy
              # dropped beside her slim figure still counts; a press names her only on them.
              ("reach_standing", hitbox(-70 / STANDING_SCALE, -100, 1, 1) + hitbox(70 / STANDING_SCALE - 1, -100, 1, 1))]
    svg_file("levels/level1/things", parts, "Level 1's props, bubbles and pointers, each around its own pivot.",
             view=(-120, -260, 240, 300))
    svg_file("levels/level1/room", room_pieces(), "Level 1's playroom, in pieces.", view=(-100, -100, 1000, 680))


# ---------------------------------------------------------------- level 1 timelines

T = "levels/level1/things#"


def level1_classes(c):
    # Hit areas: drawn invisible, clips of their own so that a press on them names them.
    for name in ("quoby", "friend", "mom", "girl_seated"):
        one(c, "Hit_" + name, T + "hit_" + name)
    c.cls("Hit_standing")
    c.place(None, "drawing", T + "hit_standing")
    c.place(None, "drawing", T + "reach_standing")
    c.end()

    # The door (frame 1 open, frame 2 closed), the clock, the television.
    cut = things_sliced()
    c.cls("door1_629", 2)
    cut["door_open"].place(c, T, frames=(1, 1))
    cut["door_closed"].place(c, T, frames=(2, 2))
    c.end()
    c.cls("L1_pendulum", 24)
    c.place(None, "drawing", T + "clock_pendulum", y=14, rot=-18, tween=True)
    c.key(12, rot=18, tween=True)
    c.key(24, rot=-16)
    c.end()
    c.cls("birdclock1_636", 15)
    c.place(None, "drawing", T + "bird_perch", y=-52, tween=True)
    c.key(4, x=0, y=-52)
    c.key(5, y=-58, tween=True)
    c.key(15, y=-58)
    c.place(None, "drawing", T + "bird", frames=(1, 4), x=0, y=-54, scale=0.3 / BIRD, tween=True)
    c.key(4, x=8, y=-80, scale=1)
    c.place(None, "drawing", T + "bird_call", frames=(5, 9), x=10, y=-82, rot=-8, tween=True)
    c.key(7, rot=6, tween=True)
    c.key(9, rot=-6)
    c.place(None, "drawing", T + "bird", frames=(10, 15), x=10, y=-80, tween=True)
    c.key(15, x=0, y=-56, scale=0.3 / BIRD)
    c.place(None, "drawing", T + "note", frames=(5, 12), x=34, y=-96, alpha=1, tween=True)
    c.key(12, x=46, y=-118, alpha=0)
    c.end()
    c.cls("L1_clock", 2)
    c.place(None, "clip", "L1_pendulum", frames=(2, 2))
    c.place(None, "drawing", T + "clock_pendulum", frames=(1, 1), y=14)
    c.place(None, "drawing", T + "clock_weights")
    cut["clock_body"].place(c, T)
    c.place(None, "clip", "birdclock1_636", frames=(2, 2))
    c.end()
    c.cls("L1_tvshow", 40)
    cut["tv"].place(c, T)
    cut["tv_on"].place(c, T)
    c.place(None, "drawing", T + "sparkle", x=-30, y=-66, tween=True)
    c.key(20, x=30, y=-70, tween=True)
    c.key(40, x=-30, y=-66)
    c.end()
    c.cls("L1_tv", 3)
    for f in (1, 3):
        cut["tv"].place(c, T, frames=(f, f))
        cut["tv_glare"].place(c, T, frames=(f, f))
    c.place(None, "clip", "L1_tvshow", frames=(2, 2))
    c.end()

    # The table, the plate and the spoon on it (frame 2: taken).
    c.cls("L1_table")
    cut["table"].place(c, T)
    c.end()
    one(c, "L1_plate", T + "plate")
    frames_of(c, "L1_spoon", [T + "spoon", None])
    # The plate of biscuits: one fewer per frame; the lollipop in its cup.
    c.cls("platewithbiscuit_800", 4)
    c.place(None, "drawing", T + "pad_cookie", frames=(1, 3))
    # The empty plate, and on it each biscuit until it is taken, the one on top first.
    c.place(None, "drawing", "props/props#biscuits0")
    for k in range(3):
        c.place(None, "drawing", "props/props#biscuit_on%d" % k, frames=(1, 3 - k))
    c.end()
    c.cls("L1_lolly", 2)
    c.place(None, "drawing", T + "pad_glolly", frames=(1, 1))
    c.place(None, "drawing", T + "lolly", frames=(1, 1), y=-8)
    c.place(None, "drawing", T + "lolly_cup")
    c.end()

    # The six toys where they lie (frame 2: taken) and their places (frame 1: put away).
    for kind in ("laptop", "doll", "mobile", "remote", "book"):
        c.cls("L1_" + kind, 2)
        c.place(None, "drawing", T + "pad_" + kind, frames=(1, 1))
        c.place(None, "drawing", T + "toy_" + kind, frames=(1, 1))
        c.end()
    for kind in PLACES:
        # Frame 2, before Quoby puts the toy there, shows nothing: an outline would invite a drop on
        # the shelf, which the rules refuse.
        frames_of(c, "L1_place_" + kind, [T + "toy_" + kind, None])
    # Drag copies: what the pointer carries.
    for kind in ("laptop", "doll", "teddy", "mobile", "remote", "book"):
        one(c, "L1_D" + kind, T + "toy_" + kind, y=20)
    one(c, "L1_Dspoon", T + "spoon", y=16)
    one(c, "L1_Dcookie", T + "biscuit", y=8, scale=1.3)
    one(c, "L1_Dglolly", T + "lolly", y=24)
    c.cls("L1_Dbaby")
    c.place(None, "clip", "Quoby_standing_happy", y=70, scale=STANDING_SCALE)
    c.end()
    c.cls("L1_Ddboy")
    c.place(None, "clip", "Boy_standing_walk", y=70, scale=FRIEND_SCALE)
    c.end()
    c.cls("L1_Ddgirl")
    c.place(None, "clip", "Girl_standing_walk", y=70, scale=FRIEND_SCALE)
    c.end()

    # Bubbles: the demand is the label of the inner clip `hint`.
    demands = [("h_spoon", "d_spoon"), ("h_cookie", "d_cookie"), ("h_glolly", "d_glolly"), ("h_quoby", "d_carry"),
               ("h_mom", "d_mom"), ("dinnerdiag", "d_dinner"), ("girldiag", "d_bye"), ("laptop", "d_laptop"),
               ("doll", "d_doll"), ("teddy", "d_teddy"), ("mobile", "d_mobile"), ("remote", "d_remote"),
               ("book", "d_book")]
    c.cls("L1_bubbleCorner")
    cut["bubble_corner"].place(c, T)
    c.end()
    c.cls("L1_demands", len(demands), [(i, d[0]) for i, d in enumerate(demands, 1)])
    for i, (label, art) in enumerate(demands, 1):
        if label == "h_quoby":
            # "Carry me": her face and an arrow up.
            c.place(None, "clip", "Quoby_face_happy", frames=(i, i), x=-12, y=-30, scale=0.5)
            # Up: "lift me", whichever way she is to go.
            c.place(None, "drawing", T + "arrow_out", frames=(i, i), x=34, y=-64, scale=0.7, rot=-90)
        elif label == "h_mom":
            c.place(None, "clip", "Mom_face_normal", frames=(i, i), x=-8, y=-26, scale=0.44)
            # Mom and her cloth: "wipe my hands".
            c.place(None, "drawing", T + "cloth", frames=(i, i), x=34, y=-52, scale=1.3, rot=-12)
            c.place(None, "drawing", T + "sparkle", frames=(i, i), x=40, y=-82)
        elif label in PLACES:
            # Toys are asked for only in the play corner, where the bubble stands over the shelves:
            # its tail points at Quoby below them.
            c.place(None, "clip", "L1_bubbleCorner", frames=(i, i))
            c.place(None, "drawing", T + art, frames=(i, i), y=5)
        else:
            c.place(None, "drawing", T + art, frames=(i, i))
    c.end()
    for cls in ("hintstep1copy2_805", "L1_friendBubble"):
        c.cls(cls, 10, [(10, "end")])
        # One picture: the bubble fades in, and pieces over each other would show through.
        c.place(None, "drawing", T + "bubble", frames=(2, 10), scale=0.2, alpha=0.3, tween=True)
        c.key(7, scale=1.08, alpha=1, tween=True)
        c.key(9, scale=0.97, tween=True)
        c.key(10, scale=1)
        c.place("hint", "clip", "L1_demands", frames=(1, 10), scale=0.2, alpha=0, tween=True)
        # From frame 2 the demand grows exactly like the bubble, so a bubble drawn inside it fits,
        # and stands opaque, so that bubble hides the plain one fading in under it.
        c.key(2, scale=0.2, alpha=1, tween=True)
        c.key(7, scale=1.08, alpha=1, tween=True)
        c.key(9, scale=0.97, tween=True)
        c.key(10, scale=1)
        c.end()

    # The pointing hand: frame N points at the N-th target; frame 1 at nothing.
    c.cls("L1_pointing", 16)
    # It bobs towards its target and swells a little, the fingertip never closer than before.
    c.place(None, "drawing", T + "pointer", y=-16, tween=True)
    c.key(8, y=-2, scale=1.06, tween=True)
    c.key(16, y=-16, scale=1)
    c.end()
    # (fingertip, turn): 0 points down, -90 points right (the hand on the left), 90 points left.
    # The hand never lies over what it points at, so a tap on the thing itself always reaches it;
    # in the play corner it points down and right from beside her shoulder (the stage ends close on
    # her other side), at her and at the spot where she is to stand, clear of her face.
    # The fingertip lies a little inside what it asks for, so that a press on it reaches that.
    targets = {2: (DOOR[0] + 48, 236, 90), 3: (DOOR[0] + 10, 262, 12), 4: (QUOBY[0] - 39, 330, -90),
               5: (CORNER[0] - 40, 420, -40), 6: (QUOBY[0] - 52, 350, -90), 7: (STOOL[0] + 18, 316, -8),
               8: (MOM[0] + 30, 350, 90)}
    # Where Quoby is to stand in the play corner: a glowing spot on the floor under the hand.
    c.cls("L1_spot", 20)
    c.place(None, "drawing", T + "spot", scale=0.9, alpha=0.7, tween=True)
    c.key(10, scale=1.1, alpha=1, tween=True)
    c.key(20, scale=0.9, alpha=0.7)
    c.end()
    c.cls("L1_pointer", 8)
    c.place(None, "clip", "L1_spot", frames=(5, 5), x=CORNER[0], y=CORNER[1] - 10)
    for f, (x, y, turn) in targets.items():
        c.place(None, "clip", "L1_pointing", frames=(f, f), x=x, y=y, rot=turn)
    c.place(None, "drawing", T + "arrow_out", frames=(3, 3), x=DOOR[0] + 4, y=312, sx=-1)
    c.end()
    c.cls("L1_friendHand", 20)
    c.place(None, "drawing", T + "marker", scale=0.9, tween=True)
    c.key(10, scale=1.08, rot=-10, tween=True)
    c.key(20, scale=0.9, rot=0)
    c.end()

    # ---- Quoby at the table: her animations ----
    c.cls("Mc_Babybeatplatecopy3_736", 25)
    c.place(None, "clip", "Quoby_seated_beat")
    for hit in (4, 12, 20):
        c.place(None, "drawing", T + "bang", frames=(hit, hit + 3), x=-44, y=-126, scale=0.6, tween=True)
        c.key(hit + 3, scale=1.2, alpha=0)
    c.end()
    c.cls("Mc_Babyseeclock_737", 9)
    c.place(None, "clip", "Quoby_seated_clap", tween=True)
    c.key(4, y=-8, tween=True)
    c.key(9, y=0)
    c.place(None, "drawing", T + "sparkle", x=-40, y=-250, scale=0.4, tween=True)
    c.key(9, x=-56, y=-276, scale=1.2, alpha=0)
    c.place(None, "drawing", T + "sparkle", x=44, y=-246, scale=0.4, tween=True)
    c.key(9, x=62, y=-270, scale=1.2, alpha=0)
    c.end()
    # Her "hurray" stretch: she first watches the cuckoo call, and only then cheers. The cheer's
    # four passes (9 frames each) would end before the bird's fourth call (15 frames each) and take
    # the dinner call with them; watching first puts that call on screen before the goodbyes.
    # Code stops this clip on "cheer" (kCheerFrame in Step1Clips.cpp: SEE_CLOCK + 1).
    c.cls("L1_seeClock", SEE_CLOCK + 1, [(SEE_CLOCK + 1, "cheer")])
    c.place(None, "clip", "Quoby_seated_watch", frames=(1, SEE_CLOCK - 8))
    c.place(None, "clip", "Quoby_seated_happy", frames=(SEE_CLOCK - 7, SEE_CLOCK), tween=True)
    c.key(SEE_CLOCK - 4, y=-6, tween=True)
    c.key(SEE_CLOCK, y=0)
    c.place(None, "clip", "Mc_Babyseeclock_737", frames=(SEE_CLOCK + 1, SEE_CLOCK + 1))
    c.end()
    c.cls("Mc_Babythinking_738", 14)
    c.place(None, "clip", "Quoby_seated_watch")
    c.place(None, "drawing", T + "dots", frames=(3, 14), x=50, y=-230, alpha=0, tween=True)
    c.key(10, alpha=1)
    c.end()
    c.cls("Quoby_traySpoon")
    c.place(None, "drawing", T + "pad_spoon")
    c.place(None, "drawing", T + "spoon", x=0, y=4, rot=80)
    c.end()

    # ---- the friends ----
    # Playing: the doll dances, the teddy hops.
    c.cls("L1_playDoll", 24)
    c.place(None, "drawing", T + "toy_doll", scale=1.3, rot=-16, tween=True)
    c.key(12, y=-10, rot=14, tween=True)
    c.key(24, y=0, rot=-16)
    c.end()
    c.cls("L1_playTeddy", 20)
    c.place(None, "drawing", T + "toy_teddy", scale=1.3, rot=12, tween=True)
    c.key(6, y=-22, rot=0, tween=True)
    c.key(12, y=0, rot=-10, tween=True)
    c.key(20, y=0, rot=12)
    c.end()
    c.cls("Mc_Baby02sitlollyeating_781", 36)
    c.place(None, "clip", "Girl_seated_eat", frames=(1, 36))
    # The lollipop stays in her fist (at the mouth in the "eat" pose) and tips to her lips and back.
    fist, grip = (-12, -163), 21

    def lolly_key(turn):
        a = math.radians(turn)
        return dict(x=fist[0] - grip * math.sin(a), y=fist[1] + grip * math.cos(a), rot=turn)

    c.place(None, "drawing", T + "lolly", frames=(1, 36), tween=True, **lolly_key(40))
    c.key(8, tween=True, **lolly_key(62))
    c.key(14, tween=True, **lolly_key(54))
    c.key(20, tween=True, **lolly_key(62))
    c.key(29, tween=True, **lolly_key(40))
    c.key(36, **lolly_key(40))
    c.end()
    c.cls("Mc_boy_eating_758", 32)
    c.place(None, "clip", "Boy_standing_eat")
    c.place(None, "drawing", T + "biscuit", frames=(1, 14), x=30, y=-150, tween=True)
    c.key(8, x=10, y=-196, tween=True)
    c.key(14, x=8, y=-200, scale=0.7)
    c.place(None, "drawing", T + "crumbs", frames=(10, 24), x=6, y=-170, tween=True)
    c.key(24, y=-60, alpha=0)
    c.end()
    c.cls("Mc_boy_watch_byby_760", 16)
    c.place(None, "clip", "Boy_standing_wave")
    c.end()
    # Walking out: at the door, then through it and out of sight.
    for cls, rig in (("Mc_boy_normalstep3_663", "Boy"), ("friendstanding2_652", "Girl")):
        c.cls(cls, 15)
        c.place(None, "clip", rig + "_standing_wave", frames=(1, 1), scale=0.5)
        c.place(None, "clip", rig + "_standing_walk", frames=(2, 15), scale=0.5, tween=True)
        c.key(10, y=-20, scale=0.4, tween=True)
        c.key(15, y=-30, scale=0.32, alpha=0)
        c.end()
    for cls, walk in (("L1_friendOut_boy", "Mc_boy_normalstep3_663"), ("L1_friendOut_girl", "friendstanding2_652")):
        c.cls(cls, 2)
        c.place(None, "drawing", T + "exit_box")
        name = "inboy" if "boy" in cls else "ingirl"
        c.place(name, "clip", walk, frames=(1, 1))
        c.end()

    # ---- mom ----
    c.cls("momsayclean_564", 54)
    c.place(None, "clip", "Mom_standing_walk", frames=(1, 18), x=320, tween=True)
    c.key(18, x=0)
    c.place(None, "clip", "Mom_standing_scold", frames=(19, 54))
    c.end()
    c.cls("momrubquoby_565", 46)
    # She steps up beside the high chair (clear of Quoby's face), leans over and wipes the hand
    # resting on the tray nearest her with her cloth, and steps back.
    reach = (QUOBY[0] + 92 - MOM[0]) / MOM_SCALE
    hands = ((QUOBY[0] + 4 - MOM[0]) / MOM_SCALE, (QUOBY[1] - 104 - MOM[1]) / MOM_SCALE)
    c.place(None, "clip", "Mom_standing_walk", frames=(1, 7), tween=True)
    c.key(7, x=reach)
    c.place(None, "clip", "Mom_standing_wipe", frames=(8, 39), x=reach)
    c.place(None, "clip", "Mom_standing_walk", frames=(40, 46), x=reach, sx=-1, sy=1, tween=True)
    c.key(46, x=0)
    for k in range(3):
        f = 10 + k * 9
        c.place(None, "drawing", T + "sparkle", frames=(f, f + 8), x=hands[0] + k * 20, y=hands[1], scale=0.6,
                tween=True)
        c.key(f + 8, x=hands[0] - 20 + k * 30, y=hands[1] - 80, scale=1.6, alpha=0)
    c.end()
    c.cls("momgoing_567", 7)
    c.place(None, "clip", "Mom_standing_walk", sx=-1, sy=1, tween=True)
    c.key(7, x=300, alpha=0.3)
    c.end()
    c.cls("L1_mom", 8, [(2, "come"), (3, "normal"), (4, "rubhand"), (8, "going")])
    c.place(None, "clip", "momsayclean_564", frames=(2, 2))
    c.place(None, "clip", "Mom_standing_ok", frames=(3, 3))
    c.place(None, "clip", "momrubquoby_565", frames=(4, 4))
    c.place(None, "clip", "Mom_standing_normal", frames=(5, 7))
    c.place(None, "clip", "momgoing_567", frames=(8, 8))
    c.place("momhit", "clip", "Hit_mom", frames=(2, 8))
    c.end()

    # ---- Quoby in the play corner: putting each toy away ----
    def put_away(cls, kind, shown, last):
        px, py = PLACES[kind]
        lx, ly = (px - CORNER[0]) / STANDING_SCALE, (py - CORNER[1]) / STANDING_SCALE
        c.cls(cls, last)
        c.place(None, "clip", "Quoby_standing_happy", frames=(1, shown - 1))
        c.place(None, "clip", "Quoby_standing_wave", frames=(shown, last))
        c.place(None, "drawing", T + "toy_" + kind, frames=(1, shown - 1), x=0, y=-70, tween=True)
        c.key(max(2, shown - 3), x=lx * 0.6, y=ly * 0.6 - 30, tween=True)
        c.key(shown - 1, x=lx, y=ly)
        c.place(None, "drawing", T + "sparkle", frames=(shown, last), x=lx, y=ly - 20, scale=0.5, tween=True)
        c.key(last, x=lx + 10, y=ly - 50, scale=1.4, alpha=0)
        c.end()

    put_away("bodyBabyhandlaptop_696", "laptop", 10, 16)
    put_away("bodyBabyhandstorybook_700", "book", 10, 16)
    put_away("bodyBabyplacedoll_717", "doll", 8, 13)
    put_away("bodyBabyplacemobile_702", "mobile", 8, 17)
    put_away("bodyBabyplaceteddybear_714", "teddy", 9, 14)
    put_away("bodyBabyplaceremote_719", "remote", 17, 24)
    c.cls("bodyBaby3_4laughshop417_690", 11)
    c.place(None, "clip", "Quoby_standing_laugh", tween=True)
    c.key(5, y=-10, tween=True)
    c.key(11, y=0)
    c.end()
    c.cls("bodyBaby3_4clapingshop963_695", 11)
    c.place(None, "clip", "Quoby_standing_clap", tween=True)
    c.key(5, y=-8, tween=True)
    c.key(11, y=0)
    c.place(None, "drawing", T + "sparkle", x=0, y=-230, scale=0.3, tween=True)
    c.key(11, y=-260, scale=1.3, alpha=0)
    c.end()


def step1_class(c):
    c.cls("Step1")
    p = c.place
    p("bg", "clip", "Scene1_bg")
    p("tv", "clip", "L1_tv", x=TV[0], y=TV[1])
    p("door", "clip", "door1_629", x=DOOR[0], y=DOOR[1])
    p("clock", "clip", "L1_clock", x=CLOCK[0], y=CLOCK[1] - 70)
    p("boy1", "clip", "L1_friendOut_boy", x=DOOR[0], y=DOOR[1])
    p("girl1", "clip", "L1_friendOut_girl", x=DOOR[0], y=DOOR[1])
    p("placelaptop", "clip", "L1_place_laptop", x=PLACES["laptop"][0], y=PLACES["laptop"][1])
    for kind in ("book", "mobile", "teddy", "doll", "remote"):
        p("place" + kind, "clip", "L1_place_" + kind, x=PLACES[kind][0], y=PLACES[kind][1])
    p("table1", "clip", "L1_table", x=TABLE[0], y=TABLE[1] - 50)
    p("plate", "clip", "L1_plate", x=TABLE[0] - 8, y=TABLE[1] - 50 - 66 * TABLE_SCALE + 2)
    p("spoon", "clip", "L1_spoon", x=TABLE[0] + 28, y=TABLE[1] - 50 - 66 * TABLE_SCALE + 6, rot=70)
    p("cookie", "clip", "platewithbiscuit_800", x=STOOL[0] - 20, y=STOOL[1])
    p("glolly", "clip", "L1_lolly", x=STOOL[0] + 20, y=STOOL[1])
    p("boy", "clip", "Mc_boy_742", x=BOY[0], y=BOY[1], scale=FRIEND_SCALE)
    p("girl", "clip", "Mc_Baby02sitting_763", x=GIRL[0], y=GIRL[1], scale=FRIEND_SCALE)
    p("quoby", "clip", "Mc_Babysittingin02_726", x=QUOBY[0], y=QUOBY[1], scale=QUOBY_SCALE)
    p("quoby1", "clip", "Mc_Babystanding3_4in3step_687", x=CORNER[0], y=CORNER[1], scale=STANDING_SCALE)
    p("teddy", "clip", "Poohbear_99", x=FLOOR_TOYS["teddy"][0], y=FLOOR_TOYS["teddy"][1])
    for kind in ("doll", "laptop", "book", "mobile", "remote"):
        p(kind, "clip", "L1_" + kind, x=FLOOR_TOYS[kind][0], y=FLOOR_TOYS[kind][1])
    p("mom", "clip", "L1_mom", x=MOM[0], y=MOM[1], scale=MOM_SCALE)
    p("boyhand", "clip", "L1_friendHand", x=BOY[0], y=BOY[1] - 176)
    p("girlhand", "clip", "L1_friendHand", x=GIRL[0], y=GIRL[1] - 172)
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
    p("bhint", "clip", "L1_friendBubble", x=BOY[0] + 26, y=BOY[1] - 150)
    p("ghint", "clip", "L1_friendBubble", x=GIRL[0] + 26, y=GIRL[1] - 150)
    p("hint", "clip", "hintstep1copy2_805", x=QUOBY[0] + 40, y=QUOBY[1] - 190)
    p("hand", "clip", "L1_pointer")
    for kind in ("spoon", "cookie", "glolly", "laptop", "doll", "teddy", "mobile", "remote", "book", "baby"):
        p("D" + kind, "clip", "L1_D" + kind, x=-700, y=300)
    p("Ddboy", "clip", "L1_Ddboy", x=-700, y=300)
    p("Ddgirl", "clip", "L1_Ddgirl", x=-700, y=300)
    c.raw("place bighand clip handcursorcopy_338 x=400 y=300")
    c.end()


# ---------------------------------------------------------------- mood clips

H = "levels/level1/things#"


def mood_clip(c, cls, frames, labels, poses, hit=None, hit_frames=None, extra=(), front=()):
    """A mood clip: on each frame the rig's looping class of that pose (or an animation), a hit area
    across every frame ("blank" included)."""
    c.cls(cls, frames, sorted(labels.items(), key=lambda kv: kv[0]))
    for f, clip in poses.items():
        if clip:
            c.place(None, "clip", clip, frames=(f, f))
    for e in extra:
        c.raw(e)
    if hit:
        c.place(hit[0], "clip", hit[1], frames=hit_frames or (1, frames))
    for e in front:
        c.raw(e)
    c.end()


def moods(c):
    # Quoby at the table in level 1.
    labels = {1: "normal", 2: "cry", 3: "laugh", 4: "watch", 5: "tense", 6: "sobbing", 7: "happy", 8: "hurray",
              9: "beat", 10: "sayok", 11: "beat2", 13: "think", 14: "blank", 15: "bye"}
    # "blank": she is carried; her empty high chair stays.
    chair = ["place - drawing characters/quoby#chair_back frames 14-14",
             "place - drawing characters/quoby#chair_tray frames 14-14"]
    poses = {1: "Quoby_seated_normal", 2: "Quoby_seated_cry", 3: "Quoby_seated_laugh", 4: "Quoby_seated_watch",
             5: "Quoby_seated_tense", 6: "Quoby_seated_sobbing", 7: "Quoby_seated_happy", 8: "L1_seeClock",
             9: "Mc_Babybeatplatecopy3_736", 10: "Quoby_seated_ok", 11: "Quoby_seated_beat", 12: "Quoby_seated_beat",
             13: "Mc_Babythinking_738", 15: "Quoby_seated_wave"}
    mood_clip(c, "Mc_Babysittingin02_726", 15, labels, poses, hit=("babyhit", "Hit_quoby"), extra=chair,
              # Her spoon lies in front of her hit area, so a press on it names the spoon.
              front=["place spoon clip Quoby_traySpoon frames %s x=-52 y=-132" % span
                     for span in ("1-8", "10-10", "13-13", "15-15")])

    # The girl on her chair.
    labels = {1: "normal", 2: "doll", 3: "lolly", 4: "watch", 5: "tense", 6: "sobbing", 7: "lookup", 8: "bye",
              10: "blank"}
    poses = {1: "Girl_seated_normal", 2: "Girl_seated_happy", 3: "Mc_Baby02sitlollyeating_781", 4: "Girl_seated_watch",
             5: "Girl_seated_tense", 6: "Girl_seated_sobbing", 7: "Girl_seated_watch", 8: "Girl_seated_wave",
             9: "Girl_seated_normal", 11: "Girl_seated_normal", 12: "Girl_seated_normal"}
    # "blank": she is led out; her chair stays.
    mood_clip(c, "Mc_Baby02sitting_763", 12, labels, poses, hit=("girlhit", "Hit_girl_seated"),
              extra=["place - clip L1_playDoll frames 2-2 x=46 y=-110",
                     "place - drawing characters/girl#chair frames 10-10"])
    # The boy.
    labels = {1: "normal", 2: "teddy", 3: "watch", 4: "tense", 5: "sobbing", 6: "cookie", 7: "lookup", 8: "bye",
              9: "blank"}
    poses = {1: "Boy_standing_normal", 2: "Boy_standing_happy", 3: "Boy_standing_watch", 4: "Boy_standing_tense",
             5: "Boy_standing_sobbing", 6: "Mc_boy_eating_758", 7: "Boy_standing_watch", 8: "Mc_boy_watch_byby_760",
             10: "Boy_standing_normal"}
    mood_clip(c, "Mc_boy_742", 10, labels, poses, hit=("boyhit", "Hit_friend"),
              extra=["place - clip L1_playTeddy frames 2-2 x=50 y=-120"])
    # Quoby standing in the play corner: a frame for each toy, then "blank" while she is carried.
    labels = {1: "normal", 2: "cry", 3: "laugh", 4: "watch", 5: "tense", 6: "sobbing", 7: "laugh2", 8: "clap",
              9: "laptop", 10: "doll", 11: "teddy", 12: "mobile", 13: "remote", 14: "book", 15: "blank"}
    poses = {1: "Quoby_standing_normal", 2: "Quoby_standing_cry", 3: "bodyBaby3_4laughshop417_690",
             4: "Quoby_standing_watch", 5: "Quoby_standing_tense", 6: "Quoby_standing_sobbing",
             7: "Quoby_standing_laugh", 8: "bodyBaby3_4clapingshop963_695", 9: "bodyBabyhandlaptop_696",
             10: "bodyBabyplacedoll_717", 11: "bodyBabyplaceteddybear_714", 12: "bodyBabyplacemobile_702",
             13: "bodyBabyplaceremote_719", 14: "bodyBabyhandstorybook_700"}
    mood_clip(c, "Mc_Babystanding3_4in3step_687", 15, labels, poses, hit=("babyhit", "Hit_standing"))


# ---------------------------------------------------------------- props of every level

def props_svg():
    def dish(fill, top):
        return ellipse(0, -8, 34, 11, fill) + ellipse(0, -10, 24, 6, top, None)

    parts = [
        # The plate of biscuits: the plate, and each biscuit where it lies on it.
        ("biscuits0", '<g transform="scale(1.2)">%s</g>' % biscuit_plate(0)),
    ] + [("biscuit_on%d" % k, '<g transform="scale(1.2)">%s</g>' % biscuit(x, y)) for k, (x, y) in enumerate(BISCUIT_SPOTS)] + [
        ("plate", dish(PAPER, "#f2e6d8")),
        ("bowl", path("M-30,-24 H30 C28,0 16,8 0,8 C-16,8 -28,0 -30,-24 Z", BLUE[0]) + ellipse(0, -24, 30, 7, "#fff1d8")),
        ("soup", path("M-30,-24 H30 C28,0 16,8 0,8 C-16,8 -28,0 -30,-24 Z", BLUE[0]) + ellipse(0, -24, 30, 7, ORANGE[0])),
        ("fork", rect(-2.5, -30, 5, 40, 2, GREY[0], OUT, 2) + path("M-8,-30 V-46 M-3,-30 V-46 M3,-30 V-46 M8,-30 V-46 M-8,-30 H8",
                                                                 "none", OUT, 3)),
        ("knife", rect(-3, -10, 6, 22, 2, WOOD[0], OUT, 2) + path("M-3,-10 V-44 Q6,-36 3,-10 Z", GREY[0], OUT, 2)),
        ("spoon", spoon_art()),
        ("napkin", path("M-24,-4 L0,-30 L24,-4 Z", PINK[0])),
        ("glass", path("M-14,-40 H14 L10,0 H-10 Z", "#e1f4ff") + path("M-12,-24 H12 L10,0 H-10 Z", "#8fd6ff", None)),
        ("jug", path("M-18,-50 H16 L20,0 H-20 Z", TEAL[0]) + path("M20,-40 Q34,-30 20,-14", "none", OUT, 4)),
        ("cake", path("M-28,-4 V-30 H28 V-4 Z", PINK[0]) + path("M-28,-30 Q0,-40 28,-30", "none", PAPER, 6) +
         circle(0, -40, 5, RED[0])),
        ("fish", ellipse(0, -12, 28, 12, ORANGE[0]) + path("M26,-12 L40,-24 L40,0 Z", ORANGE[1]) + circle(-16, -14, 2, OUT, None)),
        ("chicken", ellipse(-4, -14, 22, 14, "#d98c4a") + rect(14, -22, 20, 6, 3, PAPER)),
        ("rice", ellipse(0, -14, 26, 16, PAPER) + "".join(circle(x, y, 2, "#e9dcc6", None) for x, y in [(-8, -16), (6, -10), (2, -22)])),
        ("trolley", rect(-80, -90, 160, 12, 4, GREY[0]) + rect(-80, -40, 160, 12, 4, GREY[0]) +
         line("M-74,-90 V0 M74,-90 V0", OUT, 5) + circle(-70, 4, 8, "#4a4f5c") + circle(70, 4, 8, "#4a4f5c")),
        ("table", rect(-120, -80, 240, 16, 6, WOOD[0]) + rect(-110, -64, 12, 64, 3, WOOD[1]) + rect(98, -64, 12, 64, 3, WOOD[1])),
        ("cloth", path("M-124,-84 H124 L116,-50 H-116 Z", "#f7f2ff") + line("M-110,-68 H110", PINK[0], 4)),
        ("cloth_dirty", path("M-124,-84 H124 L116,-50 H-116 Z", "#efe2c8") + circle(-40, -70, 8, "#b78b5a", None) +
         circle(30, -64, 6, "#b78b5a", None)),
        ("pot", path("M-34,-40 H34 V-4 Q34,4 26,4 H-26 Q-34,4 -34,-4 Z", GREY[1]) + rect(-40, -46, 80, 8, 4, GREY[0])),
        ("kettle", path("M-24,-40 Q0,-56 24,-40 L26,0 H-26 Z", RED[0]) + path("M24,-30 L40,-44", "none", OUT, 5)),
        ("bunch", "".join('<g transform="translate(%d,0) rotate(%d)">%s</g>' % (x, r, rect(-2.5, -40, 5, 44, 2, GREY[0], OUT, 2))
                          for x, r in [(-10, -12), (-3, -4), (4, 4), (11, 12)])),
        ("cakeplate", dish("#fff1d8", PINK[0])),
        ("horse", path("M-80,-10 Q0,30 80,-10", "none", WOOD[1], 10) + path("M-50,-20 H40 Q60,-40 50,-70 L70,-90 L80,-70 L64,-54 "
                                                                            "Q70,-20 40,-20 V-10 H-50 Z", "#f6cd8c")),
        ("bell", path("M-16,-4 Q-16,-34 0,-36 Q16,-34 16,-4 Z", YELLOW[0]) + circle(0, 0, 4, YELLOW[1])),
        ("item", rect(-20, -30, 40, 30, 8, PURPLE[0])),
    ]
    svg_file("props/props", parts, "The props of every level, each around its own pivot.", view=(-140, -120, 280, 160))


def props_clips(c):
    P = "props/props#"

    def still(cls, frames, drawing, taken=None, empty=()):
        c.cls(cls, frames)
        for f in range(1, frames + 1):
            if f in empty:
                continue
            d = taken if (taken and f > 1) else drawing
            c.place(None, "drawing", P + d, frames=(f, f), alpha=0.45 if (taken is None and f > 1 and f not in empty) else 1)
        c.end()

    c.cls("Poohbear_99", 2)
    c.place(None, "drawing", "levels/level1/things#pad_teddy", frames=(1, 1))
    c.place(None, "drawing", "levels/level1/things#toy_teddy", frames=(1, 1))
    c.end()
    items = ["bowl", "bunch", "cake", "chicken", "cleancloth", "desfork", "desknife", "dinfork", "dinknife",
             "dirtycloth1", "fish", "glass", "napkin1", "napkin2", "pasta", "plate", "puree", "rice", "salt",
             "soupspoon", "tbspoon", "vegsoup", "water"]
    art = {"bowl": "bowl", "bunch": "bunch", "cake": "cake", "chicken": "chicken", "cleancloth": "napkin",
           "desfork": "fork", "desknife": "knife", "dinfork": "fork", "dinknife": "knife", "dirtycloth1": "napkin",
           "fish": "fish", "glass": "glass", "napkin1": "napkin", "napkin2": "napkin", "pasta": "rice", "plate": "plate",
           "puree": "bowl", "rice": "rice", "salt": "item", "soupspoon": "spoon", "tbspoon": "spoon", "vegsoup": "soup",
           "water": "jug"}
    for it in items:
        c.cls("Prop_trolley_" + it, 2, [(1, "visible"), (2, "invisible")])
        c.place(None, "drawing", P + art[it], frames=(1, 1), scale=0.7)
        c.end()
    still("souppotstep2_590", 2, "pot")
    c.cls("bumch1step4copy2_247", 2)
    c.place(None, "drawing", P + "bunch", frames=(1, 1))
    for i, n in enumerate(["tbspoon2", "tdesfork", "tdinfork", "tdinknife"]):
        c.place(n, "clip", "Prop_trolley_" + ("tbspoon" if i == 0 else ["desfork", "dinfork", "dinknife"][i - 1]),
                frames=(2, 2), x=-24 + i * 16)
    c.end()
    one(c, "quobyplaceincakecopy_492", P + "fork", rot=60)
    c.cls("momcome1_250", 6)
    c.place(None, "clip", "Mom_standing_walk", x=200, tween=True)
    c.key(6, x=0)
    c.end()
    c.cls("trolly1_569", 10)
    c.place(None, "drawing", P + "trolley", x=200, tween=True)
    c.key(10, x=0)
    c.end()
    still("jugmain_520", 4, "jug")
    still("Mc_chickencubedbowlc_513", 4, "chicken")
    still("Mc_chickencubedbowlccopy2_589", 2, "chicken")
    still("Mc_chickencubedbowlccopy3_330", 4, "chicken")
    still("mbowl_507", 6, "bowl")
    still("bowls_519", 5, "bowl")
    still("cakeplate_326", 4, "cake")
    still("fishtray_238", 5, "fish")
    still("ricetry_216", 4, "rice")
    still("bumch1copy2_584", 2, "bunch")
    one(c, "Mc_woodenspoon_149", P + "spoon")


def main():
    things_svg()
    props_svg()
    # The scene itself (the room and Step1) in scene.clip; everything it places in level1.clip.
    c = Clips("levels/level1/scene", "Level 1: the playroom and the scene with every placed object.")
    room_class(c)
    step1_class(c)
    c.write()
    c = Clips("levels/level1/level1", "Level 1's props, bubbles, pointers and animations.")
    level1_classes(c)
    c.write()
    m = Clips("moods/moods", "The characters' mood clips: one pose a frame, a hit area across all of them.")
    moods(m)
    m.write()
    p = Clips("props/props", "The props of every level, with the frames their actions name.")
    props_clips(p)
    p.write()


if __name__ == "__main__":
    main()
