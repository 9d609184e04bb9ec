#!/usr/bin/env python3
"""Writes the character drawings (face.svg, quoby.svg, boy.svg, girl.svg, mom.svg) and their
timelines (characters.clip). Run from anywhere: python3 assets/art/characters/src/make_art.py
"""
import os
import sys

sys.dont_write_bytecode = True

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from palette import *  # noqa: E402,F401
from svgkit import Doc, E, C, RR, line, fill, fmt  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.dirname(HERE)


# ---------------------------------------------------------------------------------------------
# Face features, shared by every character and scaled per face.
def face_svg():
    d = Doc("face", view=(-40, -40, 80, 80))
    # eyes
    d.part("eye_open",
           fill(E(0, 0, 8, 10), EYE),
           fill(C(-2.6, -4, 3.2), "#ffffff"),
           fill(C(2.8, 3.2, 1.5), "#ffffff"))
    d.part("eye_wide",
           d.shape(E(0, 0, 9.5, 11.5), WHITE, width=2),
           fill(E(0, -1.5, 6, 7.5), EYE),
           fill(C(-1.8, -4.5, 2.3), "#ffffff"))
    d.part("eye_up",
           d.shape(E(0, 0, 9.5, 11.5), WHITE, width=2),
           fill(E(1.5, -3.5, 6, 7), EYE),
           fill(C(0, -6.5, 2.2), "#ffffff"))
    d.part("eye_sad",
           fill(E(0, 0, 8, 9.5), EYE),
           fill(C(-2.6, -3.6, 3.4), "#ffffff"),
           fill(C(2.6, 2.6, 1.8), "#ffffff"),
           fill("M-8.5,3 Q0,13 8.5,3 Q0,8 -8.5,3 Z", TEAR),
           line("M-8.5,3 Q0,13 8.5,3", TEAR_LINE, 1.3))
    d.part("eye_closed", line("M-8.5,-1 Q0,6 8.5,-1", width=2.8))
    d.part("eye_happy", line("M-8.5,3 Q0,-8 8.5,3", width=3))
    d.part("eye_squeeze", line("M-8,-6.5 L6,0 L-8,6.5", width=3.2))
    d.part("lashes", line("M7,-6 L11,-9 M8.5,-2.5 L12.5,-4", width=2))
    # brows (the left one as drawn; mirrored for the right)
    d.part("brow", line("M-8,1 Q0,-4 8,0", width=2.8))
    # mouths
    d.part("mouth_neutral", line("M-7,0 Q0,4.5 7,0", width=2.6))
    d.part("mouth_smile",
           d.shape("M-11,-3 Q0,1 11,-3 Q8,9 0,9.5 Q-8,9 -11,-3 Z", MOUTH,
                   extra=fill(E(0, 9, 6, 3.5), TONGUE)),
           )
    d.part("mouth_grin",
           d.shape("M-15,-5 Q0,0 15,-5 Q13,14 0,15 Q-13,14 -15,-5 Z", MOUTH,
                   extra=fill(E(0, 14, 8, 5), TONGUE) + fill("M-11,-4 Q0,0.5 11,-4 L10,0 Q0,3 -10,0 Z", TEETH)))
    d.part("mouth_laugh",
           d.shape("M-16,-7 Q0,-3 16,-7 Q16,18 0,19 Q-16,18 -16,-7 Z", MOUTH,
                   extra=fill(E(0, 18, 10, 7), TONGUE) + fill("M-12,-6 Q0,-1.5 12,-6 L11,-1.5 Q0,1.5 -11,-1.5 Z", TEETH)))
    d.part("mouth_o",
           d.shape(E(0, 0, 5.5, 7), MOUTH, extra=fill(E(0, 5, 3.5, 2.5), TONGUE)))
    d.part("mouth_cry",
           d.shape("M-17,9 C-15,-11 15,-11 17,9 Q0,5 -17,9 Z", MOUTH,
                   extra=fill(E(0, 9, 9, 5), TONGUE)))
    d.part("mouth_sob",
           d.shape("M-10,5 C-8,-5 8,-5 10,5 Q0,2.5 -10,5 Z", MOUTH),
           line("M-12,7 Q-6,4 0,7 Q6,10 12,6", width=2))
    d.part("mouth_tense", line("M-10,1 Q-7,-3 -3.5,0.5 Q0,4 3.5,0.5 Q7,-3 10,1", width=2.6))
    d.part("mouth_frown", line("M-9,3 Q0,-5 9,3", width=2.8))
    # cheeks, tears, freckles
    d.part("cheek", fill(E(0, 0, 9, 6), BLUSH, opacity=0.55))
    d.part("tear", d.shape("M0,-7 C3,-2 5.5,1 5.5,4 A5.5,5.5 0 0 1 -5.5,4 C-5.5,1 -3,-2 0,-7 Z",
                           TEAR, width=1.5, extra=fill(C(-1.8, 2.5, 1.6), "#ffffff")))
    d.part("tear_stream",
           fill("M-5,0 C-6.5,10 -3,20 -5,32 Q0,36 4,32 C2.5,20 5.5,10 4,0 Z", TEAR, opacity=0.9),
           line("M-5,0 C-6.5,10 -3,20 -5,32 Q0,36 4,32 C2.5,20 5.5,10 4,0", TEAR_LINE, 1.2))
    d.part("sweat", d.shape("M0,-6 C2.5,-2 4.5,0.5 4.5,3 A4.5,4.5 0 0 1 -4.5,3 C-4.5,0.5 -2.5,-2 0,-6 Z",
                            "#d8f1ff", width=1.4))
    d.part("freckles", *[fill(C(x, y, 1.3), "#c8703f", opacity=0.8)
                         for x, y in ((-4, -1), (0, 1.5), (4, -1), (-1.5, -3.5), (2.5, -3.8))])
    # the soft shadow every character stands on
    d.part("shadow", fill(E(0, 0, 40, 7), OUTLINE, opacity=0.16))
    d.write(os.path.join(OUT_DIR, "face.svg"), "Face features shared by all characters")


# ---------------------------------------------------------------------------------------------
def quoby_svg():
    d = Doc("quoby", view=(-130, -300, 260, 400))
    sk, sks = SKIN
    # head: pivot at the neck, the round baby head above it
    d.part("head",
           d.shape(E(-50, -40, 9, 12), sk, sks, off=(2, -2)),
           d.shape(E(50, -40, 9, 12), sk, sks, off=(-3, -2)),
           d.shape(E(0, -47, 53, 47), sk, sks, off=(-7, -5)))
    hair_d = ("M-52,-52 C-54,-86 -30,-98 0,-98 C30,-98 54,-86 52,-52 C48,-61 41,-66 34,-64 "
              "C31,-73 22,-75 15,-69 C11,-79 2,-80 -3,-72 C-9,-80 -20,-78 -22,-68 C-30,-74 -40,-71 -42,-63 "
              "C-47,-64 -51,-59 -52,-52 Z")
    d.part("hair",
           d.shape(hair_d, QUOBY_HAIR[0], QUOBY_HAIR[1], off=(-6, -4)),
           d.shape("M-4,-97 C-10,-110 2,-120 11,-113 C17,-107 10,-99 5,-104 C3,-99 0,-97 -4,-97 Z",
                   QUOBY_HAIR[0], QUOBY_HAIR[1], off=(-2, -2)),
           line("M-34,-84 Q-22,-92 -8,-92", "#e3b27c", 3.2))
    bow, bows = BOW
    d.part("bow",
           d.shape("M0,0 C-7,-13 -23,-13 -23,0 C-23,13 -7,13 0,0 Z", bow, bows, off=(3, -2)),
           d.shape("M0,0 C7,-13 23,-13 23,0 C23,13 7,13 0,0 Z", bow, bows, off=(-3, -2)),
           d.shape(C(0, 0, 5.5), bow, bows, off=(-1, -1)))
    # torso: pivot at the neck; the dress flares to its hem at y = 60
    dress, dresss = QUOBY_DRESS
    torso_d = "M-17,-2 C-28,2 -37,28 -41,48 C-42,58 -28,61 0,61 C28,61 42,58 41,48 C37,28 28,2 17,-2 Z"
    dots = "".join(fill(C(x, y, 2.6), "#ffffff", opacity=0.55)
                   for x, y in ((-24, 30), (-8, 44), (10, 28), (26, 44), (-30, 52), (0, 55), (30, 54), (-14, 18), (18, 14)))
    d.part("torso",
           d.shape(torso_d, dress, dresss, off=(-7, -3), extra=dots),
           line("M-36,54 Q0,60 36,54", dresss, 2),
           d.shape("M0,3 C-5,13 -20,15 -22,5 C-23,0 -17,-3 -12,-3 Z", WHITE),
           d.shape("M0,3 C5,13 20,15 22,5 C23,0 17,-3 12,-3 Z", WHITE))
    # arm: pivot at the shoulder, hanging down; the hand is part of it
    d.part("arm",
           d.shape(RR(-7, 2, 14, 32, 7), sk, sks, off=(-3, 0)),
           d.shape(E(0, 5, 11.5, 10), dress, dresss, off=(-3, -2)),
           d.shape(C(0, 35, 9.5), sk, sks, off=(-2, -2)),
           line("M-7,33 Q-10,36 -7,39", width=1.8))
    # standing leg: pivot at the hip
    shoe, shoes = QUOBY_SHOE
    d.part("leg",
           d.shape(RR(-9, -6, 18, 38, 9), sk, sks, off=(-3, 0)),
           d.shape(RR(-9.5, 26, 19, 9, 3.5), SOCK[0], SOCK[1], off=(-2, -1)),
           d.shape(E(-2, 38, 13, 7.5), shoe, shoes, off=(-2, -2)),
           line("M-10,35 Q-2,32 6,35", WHITE, 2))
    d.part("leg_seated",
           d.shape(RR(-10, -4, 20, 24, 10), sk, sks, off=(-3, 0)),
           d.shape(RR(-10, 16, 20, 8, 3.5), SOCK[0], SOCK[1], off=(-2, -1)),
           d.shape(E(0, 28, 12, 8.5), shoe, shoes, off=(-2, -2)),
           line("M-9,25 Q0,22 9,25", WHITE, 2))
    # the high chair: behind her, and its tray in front of her
    w, ws = WOOD
    wl, wls = WOOD_LIGHT
    d.part("chair_back",
           d.shape("M-30,-126 L-20,-126 L-34,-4 L-46,-4 Z", ws, None),
           d.shape("M20,-126 L30,-126 L46,-4 L34,-4 Z", ws, None),
           d.shape(RR(-60, -40, 120, 9, 4.5), ws, None),
           d.shape("M-56,-126 L-44,-126 L-68,0 L-82,0 Z", w, ws, off=(3, 0)),
           d.shape("M44,-126 L56,-126 L82,0 L68,0 Z", w, ws, off=(-3, 0)),
           d.shape(RR(-66, -78, 132, 10, 5), w, ws, off=(0, -2)),
           d.shape(RR(-66, -262, 132, 142, 40), w, ws, off=(-6, -4)),
           d.shape(RR(-52, -248, 104, 114, 30), wl, wls, off=(-4, -3)),
           d.shape(RR(-62, -134, 124, 18, 7), w, ws, off=(0, -3)))
    d.part("chair_tray",
           d.shape("M-86,-136 L-68,-118 L-58,-118 L-74,-136 Z", w, ws, off=(1, 0)),
           d.shape("M86,-136 L68,-118 L58,-118 L74,-136 Z", w, ws, off=(-1, 0)),
           d.shape(RR(-100, -156, 200, 28, 13), wl, wls, off=(0, -6)),
           line("M-86,-149 Q0,-153 86,-149", "#fbe3b5", 3.2))
    # the rocking horse, side view facing left; origin on the floor under the rockers' middle
    hw, hws = ("#f7f0e6", "#e3d6c4")
    mane, manes = ("#f26b5b", "#d24f40")
    d.part("horse",
           d.shape("M-120,-22 Q0,18 120,-22 L124,-12 Q0,30 -124,-12 Z", WOOD[0], WOOD[1], off=(0, -3)),
           d.shape("M-62,-40 L-70,-14 L-58,-12 L-50,-40 Z", hws, None, width=2.5),
           d.shape("M50,-40 L58,-14 L70,-16 L62,-40 Z", hws, None, width=2.5),
           d.shape("M-74,-50 L-86,-18 L-72,-14 L-62,-50 Z", hw, hws, off=(2, 0)),
           d.shape("M62,-50 L72,-16 L86,-20 L74,-50 Z", hw, hws, off=(-2, 0)),
           d.shape("M70,-96 C96,-104 112,-84 104,-56 C100,-74 90,-84 72,-82 Z", mane, manes, off=(-2, -2)),
           d.shape(E(0, -74, 84, 36), hw, hws, off=(-8, -6),
                   extra="".join(fill(E(x, y, rx, ry), "#e9d9c2", 0.9)
                                 for x, y, rx, ry in ((-46, -70, 9, 7), (-20, -56, 7, 5), (40, -62, 10, 7), (60, -82, 6, 5)))),
           d.shape("M-60,-92 C-72,-120 -86,-140 -96,-150 L-60,-162 C-46,-140 -34,-116 -30,-96 Z", hw, hws, off=(-4, -2)),
           d.shape("M-112,-176 C-92,-190 -62,-184 -54,-164 C-50,-150 -64,-136 -84,-134 L-118,-132 "
                   "C-134,-132 -140,-146 -134,-156 C-128,-166 -122,-170 -112,-176 Z", hw, hws, off=(-4, -4)),
           d.shape("M-72,-186 L-64,-206 L-56,-182 Z", hw, hws, off=(-1, -1), width=2.2),
           d.shape("M-52,-176 C-36,-172 -28,-150 -26,-110 C-34,-128 -44,-140 -60,-150 C-58,-160 -56,-168 -52,-176 Z",
                   mane, manes, off=(-2, -2)),
           fill(C(-92, -164, 4.5), EYE), fill(C(-93.5, -166, 1.6), "#ffffff"),
           line("M-130,-146 Q-124,-140 -116,-142", width=2.2),
           fill(C(-126, -154, 2.2), OUTLINE),
           fill(E(-96, -150, 7, 4.5), BLUSH, opacity=0.5),
           d.shape("M-22,-112 C-10,-120 30,-120 42,-112 L46,-84 C30,-78 -10,-78 -24,-84 Z", "#ff5f86", "#d9436c", off=(-3, -3)),
           d.shape(RR(-72, -166, 30, 9, 4.5), "#8a5a32", "#6c4424", off=(0, -2), width=2.2))
    # her spoon, held at the grip, bowl up
    d.part("spoon",
           d.shape(RR(-4.5, -38, 9, 46, 4.5), "#d9dde6", "#b4bac8", off=(-1, 0), width=2.2),
           d.shape(E(0, -48, 11, 14), "#e9edf3", "#bfc6d3", off=(-2, -2), width=2.5),
           fill(E(-3, -52, 3, 5), "#ffffff", 0.9))
    d.write(os.path.join(OUT_DIR, "quoby.svg"), "Quoby, the baby, and her high chair")


def star(cx, cy, r, r2=None, n=5):
    import math
    r2 = r2 or r * 0.48
    pts = []
    for i in range(2 * n):
        a = -math.pi / 2 + i * math.pi / n
        rr = r if i % 2 == 0 else r2
        pts.append(f"{fmt(cx + rr * math.cos(a))},{fmt(cy + rr * math.sin(a))}")
    return "M" + " L".join(pts) + " Z"


def boy_svg():
    d = Doc("boy", view=(-130, -160, 260, 300))
    sk, sks = SKIN_BROWN
    d.part("head",
           d.shape(E(-45, -46, 9, 12), sk, sks, off=(2, -2)),
           d.shape(E(45, -46, 9, 12), sk, sks, off=(-3, -2)),
           d.shape(E(0, -50, 46, 50), sk, sks, off=(-7, -5)))
    h, hs = BOY_HAIR
    d.part("hair",
           d.shape("M-47,-50 C-51,-90 -26,-106 2,-105 C30,-104 51,-88 47,-50 C43,-64 37,-71 27,-71 "
                   "C21,-80 9,-79 3,-72 C-5,-81 -19,-79 -24,-70 C-34,-72 -43,-63 -47,-50 Z", h, hs, off=(-5, -4)),
           d.shape("M4,-103 C0,-116 12,-124 20,-117 C13,-116 11,-110 13,-103 Z", h, hs, off=(-1, -1)),
           line("M-30,-90 Q-18,-98 -4,-98", "#5e463a", 3))
    sh, shs = BOY_SHIRT
    so, sos = BOY_SHORTS
    d.part("torso",
           d.shape("M-35,58 L-38,90 Q-20,95 -3,90 L0,74 L3,90 Q20,95 38,90 L35,58 Z", so, sos, off=(-5, -2)),
           d.shape("M-16,-1 C-30,2 -36,10 -36,24 L-35,64 Q0,69 35,64 L36,24 C36,10 30,2 16,-1 Z", sh, shs, off=(-7, -3)),
           line("M-14,0 Q0,11 14,0", WHITE, 3),
           d.shape(star(0, 32, 13), "#ffd84d", "#f2b83a", off=(-2, -2), width=2))
    d.part("arm",
           d.shape(RR(-6.5, 8, 13, 48, 6.5), sk, sks, off=(-3, 0)),
           d.shape(RR(-10.5, -3, 21, 24, 9), sh, shs, off=(-3, -2)),
           d.shape(C(0, 60, 9), sk, sks, off=(-2, -2)),
           line("M-6,58 Q-9,61 -6,64", width=1.8))
    shoe, shoes = BOY_SHOE
    d.part("leg",
           d.shape(RR(-8, -4, 16, 66, 8), sk, sks, off=(-3, 0)),
           d.shape(RR(-9, 54, 18, 10, 4), SOCK[0], SOCK[1], off=(-2, -1)),
           d.shape(E(-3, 70, 15, 8.5), shoe, shoes, off=(-2, -2)),
           line("M-16,73 Q-3,78 11,73", WHITE, 2.4))
    d.write(os.path.join(OUT_DIR, "boy.svg"), "The boy, Quoby's friend")


def girl_svg():
    d = Doc("girl", view=(-130, -160, 260, 300))
    sk, sks = SKIN
    h, hs = GIRL_HAIR
    d.part("hair_back",
           d.shape("M-38,-74 C-64,-84 -80,-62 -74,-40 C-70,-26 -58,-28 -54,-38 C-51,-52 -45,-64 -38,-74 Z", h, hs, off=(3, -3)),
           d.shape("M38,-74 C64,-84 80,-62 74,-40 C70,-26 58,-28 54,-38 C51,-52 45,-64 38,-74 Z", h, hs, off=(-3, -3)))
    d.part("head",
           d.shape(E(-44, -46, 8.5, 11), sk, sks, off=(2, -2)),
           d.shape(E(44, -46, 8.5, 11), sk, sks, off=(-3, -2)),
           d.shape(E(0, -50, 45, 49), sk, sks, off=(-7, -5)))
    d.part("hair",
           d.shape("M-47,-48 C-51,-90 -24,-103 2,-103 C28,-103 51,-88 47,-48 C44,-60 40,-65 33,-67 "
                   "C25,-71 13,-67 6,-76 C-4,-65 -22,-67 -32,-67 C-40,-65 -45,-58 -47,-48 Z", h, hs, off=(-5, -4)),
           line("M-28,-90 Q-14,-98 2,-97", "#f7a36d", 3.2),
           d.shape(C(-43, -74, 7), GIRL_BOBBLE[0], GIRL_BOBBLE[1], off=(-2, -2), width=2),
           d.shape(C(43, -74, 7), GIRL_BOBBLE[0], GIRL_BOBBLE[1], off=(-2, -2), width=2))
    dr, drs = GIRL_DRESS
    dots = "".join(fill(C(x, y, 3), "#ffffff", opacity=0.6)
                   for x, y in ((-20, 24), (4, 40), (22, 20), (-28, 66), (-6, 74), (18, 62), (34, 80), (-10, 14), (-38, 84)))
    d.part("torso",
           d.shape("M-15,-1 C-28,2 -32,14 -33,30 L-46,88 Q0,96 46,88 L33,30 C32,14 28,2 15,-1 Z", dr, drs,
                   off=(-8, -3), extra=dots),
           line("M-13,0 Q0,9 13,0", WHITE, 3.2),
           line("M-32,38 Q0,44 32,38", "#ffd84d", 4))
    d.part("arm",
           d.shape(RR(-6, 8, 12, 48, 6), sk, sks, off=(-3, 0)),
           d.shape(E(0, 6, 12.5, 11), dr, drs, off=(-3, -2)),
           d.shape(C(0, 59, 8.5), sk, sks, off=(-2, -2)),
           line("M-5.5,57 Q-8.5,60 -5.5,63", width=1.8))
    shoe, shoes = GIRL_SHOE
    d.part("leg",
           d.shape(RR(-7.5, -4, 15, 62, 7.5), sk, sks, off=(-3, 0)),
           d.shape(RR(-8.5, 44, 17, 16, 4), SOCK[0], SOCK[1], off=(-2, -1)),
           d.shape(E(-2, 66, 13, 7.5), shoe, shoes, off=(-2, -2)),
           line("M-7,62 L5,62", WHITE, 2.2))
    d.part("leg_seated",
           d.shape(RR(-7.5, 2, 15, 46, 7.5), sk, sks, off=(-3, 0)),
           d.shape(RR(-8.5, 34, 17, 14, 4), SOCK[0], SOCK[1], off=(-2, -1)),
           d.shape(E(-2, 52, 13, 7.5), shoe, shoes, off=(-2, -2)),
           d.shape(E(0, 2, 10, 8), sk, sks, off=(-2, -2)))
    w, ws = WOOD
    d.part("chair",
           d.shape("M-40,-58 L-32,-58 L-34,-4 L-42,-4 Z", ws, None),
           d.shape("M32,-58 L40,-58 L42,-4 L34,-4 Z", ws, None),
           d.shape(RR(-54, -160, 108, 100, 22), w, ws, off=(-5, -4)),
           d.shape(RR(-42, -148, 84, 70, 14), WOOD_LIGHT[0], WOOD_LIGHT[1], off=(-3, -3)),
           d.shape("M-54,-58 L-44,-58 L-48,0 L-58,0 Z", w, ws, off=(2, 0)),
           d.shape("M44,-58 L54,-58 L58,0 L48,0 Z", w, ws, off=(-2, 0)),
           d.shape(RR(-60, -68, 120, 14, 6), w, ws, off=(0, -3)))
    d.write(os.path.join(OUT_DIR, "girl.svg"), "The girl, Quoby's friend")


def mom_svg():
    d = Doc("mom", view=(-160, -180, 320, 440))
    sk, sks = SKIN
    h, hs = MOM_HAIR
    d.part("hair_back",
           d.shape(C(0, -96, 21), h, hs, off=(-4, -3)),
           d.shape("M-42,-54 C-46,-96 46,-96 42,-54 L44,-10 Q30,-2 22,-12 L-22,-12 Q-30,-2 -44,-10 Z", h, hs, off=(-5, -3)))
    d.part("head",
           d.shape(RR(-10, -16, 20, 24, 7), sk, sks, off=(-3, 0)),
           d.shape(E(-37, -40, 7, 10), sk, sks, off=(2, -2)),
           d.shape(E(37, -40, 7, 10), sk, sks, off=(-3, -2)),
           d.shape("M0,-88 C-24,-88 -38,-70 -38,-46 C-38,-20 -20,-2 0,-2 C20,-2 38,-20 38,-46 C38,-70 24,-88 0,-88 Z",
                   sk, sks, off=(-6, -4)))
    d.part("hair",
           d.shape("M-41,-46 C-44,-84 -20,-96 4,-94 C28,-92 44,-78 41,-44 C37,-58 31,-66 19,-71 "
                   "C5,-60 -17,-61 -30,-61 C-36,-57 -40,-52 -41,-46 Z", h, hs, off=(-5, -3)),
           line("M-24,-84 Q-8,-92 10,-90", "#b86a45", 3))
    dr, drs = MOM_DRESS
    ap, aps = MOM_APRON
    d.part("torso",
           d.shape("M-22,-2 C-38,2 -44,16 -44,34 L-38,92 L-74,214 Q0,226 74,214 L38,92 L44,34 C44,16 38,2 22,-2 Z",
                   dr, drs, off=(-9, -4)),
           d.shape("M-14,0 L0,18 L14,0 Z", sk, sks, off=(-2, 0), width=2),
           d.shape("M-27,56 L-17,4 L-10,6 L-19,56 Z", ap, aps, off=(-1, 0), width=2.2),
           d.shape("M27,56 L17,4 L10,6 L19,56 Z", ap, aps, off=(-1, 0), width=2.2),
           d.shape("M-28,54 Q0,60 28,54 L32,92 L58,198 Q0,210 -58,198 L-32,92 Z", ap, aps, off=(-7, -3)),
           line("M-30,86 Q0,92 30,86", aps, 3),
           d.shape(RR(-16, 118, 32, 24, 7), ap, aps, off=(-2, -2), width=2),
           d.shape("M0,106 C-12,98 -10,88 -4,88 C-1,88 0,91 0,92 C0,91 1,88 4,88 C10,88 12,98 0,106 Z",
                   "#ff8fab", "#ec6c8f", off=(-1, -1), width=2))
    d.part("upperarm",
           d.shape(RR(-9.5, 20, 19, 50, 9.5), sk, sks, off=(-3, 0)),
           d.shape(RR(-13, -6, 26, 38, 12), dr, drs, off=(-4, -2)))
    d.part("forearm",
           d.shape(RR(-8.5, -4, 17, 62, 8.5), sk, sks, off=(-3, 0)),
           d.shape(E(0, 64, 11, 12.5), sk, sks, off=(-2, -2)),
           line("M-7,60 Q-11,64 -7,69", width=1.8))
    d.part("forearm_point",
           d.shape(RR(-8.5, -4, 17, 60, 8.5), sk, sks, off=(-3, 0)),
           d.shape(RR(-3.6, 60, 7.2, 24, 3.6), sk, sks, off=(-1, 0), width=2.2),
           d.shape(E(0, 62, 10.5, 10), sk, sks, off=(-2, -2)),
           line("M-5,58 Q-9,63 -4,68", width=1.8))
    # a cloth held in the hand, for wiping
    d.part("cloth",
           d.shape("M-16,-10 C-6,-16 8,-14 18,-8 C22,2 20,12 14,18 C2,22 -10,20 -18,14 C-22,4 -20,-4 -16,-10 Z",
                   "#ffffff", "#dfe9f2", off=(-3, -3), width=2.5),
           line("M-10,-2 Q0,2 12,-2 M-8,8 Q2,12 12,8", "#9fc6e6", 2.5))
    shoe, shoes = MOM_SHOE
    d.part("leg",
           d.shape(RR(-9.5, 0, 19, 128, 9.5), sk, sks, off=(-3, 0)),
           d.shape("M-20,136 C-20,124 -8,120 6,122 C14,124 16,130 16,136 Z", shoe, shoes, off=(-2, -2)))
    d.write(os.path.join(OUT_DIR, "mom.svg"), "Mom")


if __name__ == "__main__":
    face_svg()
    quoby_svg()
    boy_svg()
    girl_svg()
    mom_svg()
    import characters
    characters.main(OUT_DIR)
