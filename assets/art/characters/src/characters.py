"""The character rigs: faces per mood, idle poses per mood, and the title group, as clip classes."""
import math
import os

from timeline import Clip, preview_doc, rotate

MOODS = ["normal", "watch", "tense", "sobbing", "cry", "laugh", "clap", "happy"]
FACE_EXTRAS = ["talk", "scold", "eat"]
FACE = "characters/face#"


def tr(x=0, y=0, sx=1, sy=1, rot=0, a=1):
    return (x, y, sx, sy, rot, a)


def wave(t, period, lo, hi, phase=0.0):
    """A smooth back and forth between lo and hi."""
    return lo + (hi - lo) * (0.5 - 0.5 * math.cos(2 * math.pi * (t - 1 + phase * period) / period))


def tri(t, period, lo, hi, phase=0.0):
    """A straight back and forth (reads well as a tween)."""
    u = ((t - 1) / period + phase) % 1.0
    v = 1 - abs(2 * u - 1)
    return lo + (hi - lo) * v


def step(t, period, a, b):
    return a if ((t - 1) // period) % 2 == 0 else b


# ---------------------------------------------------------------------------------------------
# Faces
class FaceRig:
    def __init__(self, prefix, doc, back, head, front, eye, eye_scale, brow_y, mouth, mouth_scale,
                 cheek, cheek_scale=1.0, lashes=False, freckles=None, rest_mouth="mouth_smile"):
        self.prefix, self.doc = prefix, doc
        self.back, self.head, self.front = back, head, front
        self.ex, self.ey = eye
        self.es = eye_scale
        self.brow_y = brow_y
        self.mx, self.my = mouth
        self.ms = mouth_scale
        self.cx, self.cy = cheek
        self.cs = cheek_scale
        self.lashes = lashes
        self.freckles = freckles
        self.rest_mouth = rest_mouth


FACE_FRAMES = {"talk": 24, "scold": 24, "eat": 16, "normal": 60, "watch": 50, "tense": 20, "sobbing": 24, "cry": 20, "laugh": 16, "clap": 24, "happy": 60}


def face_sample(rig, mood):
    es, ms = rig.es, rig.ms
    ex, ey = rig.ex, rig.ey

    def sample(t):
        eye, eye_dx, eye_dy = "eye_open", 0.0, 0.0
        brow_rot, brow_dy = 0.0, 0.0
        mouth, mouth_sx, mouth_sy, mouth_dx = rig.rest_mouth, 1.0, 1.0, 0.0
        cheek_s = 1.0
        tears, streams, sweat = [], False, None
        if mood == "normal":
            eye = "eye_closed" if 52 <= t <= 54 else "eye_open"
        elif mood == "watch":
            eye = "eye_closed" if 44 <= t <= 45 else "eye_up"
            eye_dx = 1.5 if t <= 25 else -1.5
            brow_rot, brow_dy = 6, -4
            mouth = "mouth_o"
        elif mood == "tense":
            eye = "eye_wide"
            brow_rot, brow_dy = -16, -1
            mouth = "mouth_tense"
            mouth_dx = step(t, 2, -0.8, 0.8)
            sweat = (t - 1) / 19.0
        elif mood == "sobbing":
            eye = "eye_sad"
            brow_rot, brow_dy = -20, 0
            mouth = "mouth_sob" if ((t - 1) // 4) % 3 != 2 else "mouth_frown"
            mouth_sy = step(t, 2, 1.0, 0.9)
            tears = [(-1, (t - 1) / 23.0), (1, ((t - 1 + 12) % 24) / 23.0)]
        elif mood == "cry":
            eye = "eye_squeeze"
            brow_rot, brow_dy = -24, 1
            mouth = "mouth_cry"
            mouth_sx = mouth_sy = tri(t, 10, 1.0, 1.14)
            streams = True
            tears = [(-1, (t - 1) / 19.0), (1, ((t - 1 + 10) % 20) / 19.0)]
        elif mood == "laugh":
            eye = "eye_happy"
            brow_rot, brow_dy = 8, -4
            mouth = "mouth_laugh"
            mouth_sy = tri(t, 4, 1.0, 0.78)
            cheek_s = 1.2
        elif mood == "clap":
            eye = "eye_happy"
            brow_rot, brow_dy = 8, -4
            mouth = "mouth_grin"
            mouth_sy = tri(t, 8, 1.0, 0.9)
            cheek_s = 1.15
        elif mood == "talk":
            eye = "eye_closed" if 20 <= t <= 21 else "eye_open"
            mouth = ["mouth_o", "mouth_smile", "mouth_neutral", "mouth_o", "mouth_smile", "mouth_neutral",
                     "mouth_o", "mouth_neutral"][(t - 1) // 3]
        elif mood == "scold":
            eye = "eye_open"
            brow_rot, brow_dy = 16, 2
            mouth = "mouth_o" if ((t - 1) // 4) % 2 == 0 else "mouth_frown"
        elif mood == "eat":
            eye = "eye_happy"
            brow_rot, brow_dy = 6, -3
            mouth = "mouth_o" if ((t - 1) // 4) % 2 == 0 else "mouth_neutral"
            mouth_sx = step(t, 4, 1.0, 1.3)
            cheek_s = 1.2
        elif mood == "happy":
            eye = "eye_happy" if 40 <= t <= 52 else "eye_open"
            brow_rot, brow_dy = 6, -3
            mouth = "mouth_grin"
            cheek_s = 1.15
        out = []
        for slot, sym, x, y in rig.back:
            out.append((slot, "drawing", sym, tr(x, y)))
        out.append(("head", "drawing", rig.head, tr()))
        out.append(("cheek:l", "drawing", FACE + "cheek", tr(-rig.cx, rig.cy, rig.cs * cheek_s, rig.cs * cheek_s)))
        out.append(("cheek:r", "drawing", FACE + "cheek", tr(rig.cx, rig.cy, rig.cs * cheek_s, rig.cs * cheek_s)))
        if rig.freckles:
            fx, fy, fs = rig.freckles
            out.append(("freckles:l", "drawing", FACE + "freckles", tr(-fx, fy, fs, fs)))
            out.append(("freckles:r", "drawing", FACE + "freckles", tr(fx, fy, fs, fs)))
        if streams:
            for side in (-1, 1):
                out.append((f"stream:{side}", "drawing", FACE + "tear_stream",
                             tr(side * ex, ey + 8 * es, es, es * tri(t, 10, 1.0, 1.1))))
        for side in (-1, 1):
            flip = -1 if side > 0 and eye == "eye_squeeze" else 1
            out.append((f"eye:{side}", "drawing", FACE + eye,
                        tr(side * ex + eye_dx * es, ey + eye_dy, es * flip, es)))
            if rig.lashes and eye in ("eye_open", "eye_wide", "eye_up", "eye_sad"):
                out.append((f"lash:{side}", "drawing", FACE + "lashes",
                            tr(side * ex + eye_dx * es, ey, es * (-1 if side < 0 else 1), es)))
        for side in (-1, 1):
            out.append((f"brow:{side}", "drawing", FACE + "brow",
                        tr(side * ex, rig.brow_y + brow_dy, es * (1 if side < 0 else -1), es,
                           brow_rot if side < 0 else -brow_rot)))
        out.append(("mouth", "drawing", FACE + mouth,
                    tr(rig.mx + mouth_dx, rig.my, ms * mouth_sx, ms * mouth_sy)))
        for side, u in tears:
            if mood == "cry":
                x = side * (ex + 10 * es + 8 * u)
                y = ey + (30 + 26 * u) * es
            else:
                x = side * (ex + 4 * es)
                y = ey + (10 + 30 * u) * es
            a = 1.0 if u < 0.7 else max(0.0, 1 - (u - 0.7) / 0.3)
            out.append((f"tear:{side}", "drawing", FACE + "tear", tr(x, y, es * 0.9, es * 0.9, 0, a)))
        if sweat is not None:
            sx = ex + 26 * es
            out.append(("sweat", "drawing", FACE + "sweat",
                        tr(sx, rig.brow_y + 4 + 16 * sweat, es, es, 0, 1.0 if sweat < 0.8 else (1 - sweat) * 5)))
        for slot, sym, x, y in rig.front:
            out.append((slot, "drawing", sym, tr(x, y)))
        return out

    return sample


def face_classes(rig):
    out = []
    names = MOODS + FACE_EXTRAS
    for mood in names:
        out.append(Clip(f"{rig.prefix}_face_{mood}", FACE_FRAMES[mood], face_sample(rig, mood), [(1, mood)]))
    # the expression clip: one frame per mood, each holding that mood's own loop
    chooser = Clip(f"{rig.prefix}_face", len(names),
                   lambda t: [("face", "clip", f"{rig.prefix}_face_{names[t - 1]}", tr())],
                   [(i + 1, m) for i, m in enumerate(names)])
    out.append(chooser)
    return out


# ---------------------------------------------------------------------------------------------
# Bodies
class BodyRig:
    """Joint positions of one pose (standing or seated) in the character's own coordinates."""

    def __init__(self, prefix, pose, layers, neck, shoulders, arm, hips=None, leg=None, arm_len=35,
                 forearm=None, elbow_len=0, torso="torso", extras=(), torso_sy=1.0, shadow=1.0, solo=()):
        self.prefix, self.pose = prefix, pose
        self.layers = layers      # display order: names of slots
        self.neck = neck
        self.shoulders = shoulders  # (dx, dy) from the neck, for the screen-left arm
        self.arm = arm
        self.hips = hips
        self.leg = leg
        self.arm_len = arm_len
        self.forearm = forearm
        self.elbow_len = elbow_len
        self.torso = torso
        self.extras = list(extras)
        self.solo = list(solo)    # poses with a class of their own but no label in the chooser
        self.torso_sy = torso_sy
        self.shadow = shadow


WAVE_PERIOD = {"Quoby": 12, "Boy": 14, "Girl": 10, "Mom": 16}
BODY_FRAMES = {"cut": 16, "eatspoon": 24, "eatfork": 24, "hold": 40, "carry": 16, "clean": 16, "wipe": 16, "beat": 16, "eat": 16, "walk": 16, "ok": 20, "talk": 24, "scold": 16, "normal": 60, "watch": 50, "tense": 20, "sobbing": 24, "cry": 20, "laugh": 16, "clap": 24,
               "happy": 30, "wave": 24}


def body_pose(mood, t, rig_clap=40.0, wave_period=12):
    """Joint values for a mood on frame t: root dx, dy; torso sy; head rot, dy; arm out-angles
    (outward positive, 180 = straight up); forearm bends; shoulder lift."""
    p = dict(dx=0.0, dy=0.0, sy=1.0, head=0.0, hdy=0.0, aL=8.0, aR=8.0, fL=0.0, fR=0.0, lift=0.0,
             lyL=0.0, lyR=0.0, lrL=0.0, lrR=0.0, fsymR=None)
    if mood == "normal":
        p["sy"] = wave(t, 60, 1.0, 1.015)
        p["head"] = wave(t, 60, -1.5, 1.5)
        p["aL"] = p["aR"] = wave(t, 60, 6, 9)
    elif mood == "watch":
        p["head"] = -6
        p["hdy"] = -1
        p["aL"], p["aR"] = 4, 4
        p["sy"] = wave(t, 50, 1.0, 1.012)
    elif mood == "tense":
        p["lift"] = -3
        p["hdy"] = 2
        p["aL"] = p["aR"] = -6
        p["dx"] = step(t, 2, -0.6, 0.6)
        p["fL"] = p["fR"] = -25
    elif mood == "sobbing":
        shake = step(t, 3, 0.0, -3.0)
        p["lift"] = shake
        p["hdy"] = shake * 0.6 + 2
        p["head"] = 4
        p["aL"] = p["aR"] = -4
        p["sy"] = step(t, 3, 1.0, 0.985)
        p["fL"] = p["fR"] = -15
    elif mood == "cry":
        p["head"] = -5
        p["hdy"] = -1
        p["aL"] = tri(t, 10, 20, 32)
        p["aR"] = tri(t, 10, 32, 20)
        p["dy"] = tri(t, 5, 0, -2)
        p["fL"] = p["fR"] = 10
    elif mood == "laugh":
        p["dy"] = tri(t, 8, 0, -4)
        p["head"] = tri(t, 16, -5, 5)
        p["hdy"] = -1
        p["aL"] = p["aR"] = tri(t, 8, 28, 40)
        p["sy"] = tri(t, 8, 1.0, 1.02)
        p["fL"] = p["fR"] = 20
    elif mood == "clap":
        c = rig_clap
        p["aL"] = p["aR"] = tri(t, 8, -c + 28, -c)
        p["fL"] = p["fR"] = tri(t, 8, -8, -34)
        p["dy"] = tri(t, 8, 0, -2)
        p["head"] = tri(t, 24, -3, 3)
    elif mood == "happy":
        p["aL"] = tri(t, 15, 140, 165)
        p["aR"] = tri(t, 15, 165, 140)
        p["dy"] = tri(t, 15, 0, -5)
        p["head"] = tri(t, 30, -4, 4)
        p["fL"] = p["fR"] = 10
    elif mood == "walk":
        # stepping on the spot, front view; the level moves the clip
        p["lyL"] = min(0.0, tri(t, 16, 6, -6))
        p["lyR"] = min(0.0, tri(t, 16, -6, 6))
        p["lrL"] = tri(t, 16, 5, -5)
        p["lrR"] = tri(t, 16, 5, -5)
        p["dy"] = tri(t, 8, 0, -3)
        p["aL"] = tri(t, 16, -6, 22)
        p["aR"] = tri(t, 16, 22, -6)
        p["head"] = tri(t, 16, -2, 2)
        p["fL"] = p["fR"] = -10
    elif mood == "ok":
        p["hdy"] = tri(t, 10, 0, 4)
        p["head"] = tri(t, 10, 0, 3)
        p["aL"] = p["aR"] = 10
    elif mood == "talk":
        p["aL"] = tri(t, 24, 8, 22)
        p["fL"] = tri(t, 24, 0, -40)
        p["head"] = tri(t, 12, -2, 2)
    elif mood == "scold":
        # one hand on the hip, the other wagging a finger
        p["aR"], p["fR"] = 60, -105
        p["aL"] = 40
        p["fL"] = tri(t, 8, 125, 155)
        p["fsymL"] = "forearm_point"
        p["head"] = tri(t, 8, -3, 3)
    elif mood == "beat":
        # banging the tray, the spoon in one fist
        p["aL"] = tri(t, 8, 12, 100)
        p["aR"] = tri(t, 8, 95, 14)
        p["propL"] = "characters/quoby#spoon"
        p["propRot"] = tri(t, 8, -10, 40)
        p["dy"] = tri(t, 4, 0, -1.5)
        p["head"] = tri(t, 8, -3, 3)
    elif mood == "clean":
        # both hands together in front, rubbing with a cloth (wiping Quoby's hands)
        p["aL"] = tri(t, 8, -2, -8)
        p["aR"] = tri(t, 8, -8, -2)
        p["fL"] = tri(t, 8, -30, -40)
        p["fR"] = tri(t, 8, -40, -30)
        p["propL"] = "characters/mom#cloth"
        p["propRot"] = tri(t, 8, -12, 12)
        p["head"] = 5
        p["hdy"] = 3
    elif mood == "wipe":
        # leaning to the screen-left, both arms forward and down, the cloth in the leading hand
        # rubbing a small circle: wiping the hands of a child seated beside her
        p["dx"] = -4
        p["sy"] = 0.985
        p["aL"] = wave(t, 16, 30, 40)
        p["fL"] = wave(t, 16, 22, 34, 0.25)
        p["aR"] = wave(t, 16, -18, -24, 0.5)
        p["fR"] = wave(t, 16, -56, -62, 0.5)
        p["propL"] = "characters/mom#cloth"
        p["propRot"] = wave(t, 16, -14, 14)
        p["head"] = -7
        p["hdy"] = 3
    elif mood == "cut":
        # showing how to cut: both hands in front of her, apart, the left (about 41 left of her
        # middle and 223 above her feet) for a fork, the right (35 right, 226 up) for a knife;
        # the level draws both in her hands
        p["aL"], p["fL"] = 50, -92
        p["aR"], p["fR"] = 48, -96
        p["head"] = -4
        p["hdy"] = 3
        p["sy"] = wave(t, 16, 0.99, 1.0)
    elif mood == "hold":
        # arms round a child held against the chest
        p["aL"] = p["aR"] = 14
        p["fL"] = p["fR"] = tri(t, 40, -62, -66)
        p["head"] = tri(t, 40, 4, 7)
        p["sy"] = wave(t, 40, 1.0, 1.01)
    elif mood == "carry":
        # both hands together in front of the tummy, holding something, stepping along (with
        # two-part arms, the forearms bent in to meet)
        c = rig_clap
        p["aL"] = p["aR"] = -c + 2
        p["fL"] = p["fR"] = -62
        p["lyL"] = min(0.0, tri(t, 16, 4, -4))
        p["lyR"] = min(0.0, tri(t, 16, -4, 4))
        p["dy"] = tri(t, 8, 0, -2)
        p["head"] = tri(t, 16, -2, 2)
    elif mood == "eat":
        # a hand at the mouth (the arm turned towards us), chewing
        p["aL"] = tri(t, 8, 212, 220)
        p["asyL"] = tri(t, 8, 0.5, 0.58)
        p["aR"] = 8
        p["head"] = tri(t, 8, -2, 2)
    elif mood in ("eatspoon", "eatfork"):
        # at the table: the left hand brings the spoon or fork to the mouth and back, the right
        # rests on the table's edge
        p["aL"] = tri(t, 24, -10, -20)
        p["fL"] = tri(t, 24, -95, -150)
        p["aR"] = -6
        p["fR"] = -55
        p["propL"] = "props/props#spoon" if mood == "eatspoon" else "props/props#fork"
        p["propRot"] = tri(t, 24, 150, 200)
        p["head"] = tri(t, 24, 0, 3)
    elif mood == "wave":
        w = wave_period
        p["aL"] = tri(t, w, 95, 135) if w == WAVE_PERIOD["Quoby"] else tri(t, w, 120, 160)
        p["aR"] = 6
        p["head"] = tri(t, 2 * w, -4, 2)
        p["dy"] = tri(t, w, 0, -1.5)
        p["fL"] = tri(t, w, 20, -20)
    return p


def body_sample(rig, mood, face_class, extra_under=(), extra_over=()):
    nx, ny = rig.neck
    sdx, sdy = rig.shoulders

    def sample(t):
        if rig.forearm:
            clap = 2.0
        else:
            clap = math.degrees(math.asin(min(1.0, (sdx - 3) / rig.arm_len)))
        p = body_pose(mood, t, clap, WAVE_PERIOD[rig.prefix])
        dx, dy = p["dx"], p["dy"]
        out = [("shadow", "drawing", FACE + "shadow", tr(0, 1, rig.shadow, 1))]

        def arm(side):
            a = p["aL"] if side < 0 else p["aR"]
            rot = a if side < 0 else -a
            sx = 1 if side < 0 else -1
            x = nx + dx + side * sdx
            y = ny + dy + sdy + p["lift"]
            asy = p.get("asyL" if side < 0 else "asyR", 1.0)
            res = []
            prop = p.get("propL") if side < 0 else None
            if prop and not rig.forearm:
                hx_, hy_ = rotate(0, rig.arm_len * asy, rot)
                res.append(("handprop", "drawing", prop, tr(x + hx_, y + hy_, 1, 1, p.get("propRot", 0.0))))
            res.append((f"arm:{side}", "drawing", rig.arm, tr(x, y, sx, asy, rot)))
            if rig.forearm:
                f = p["fL"] if side < 0 else p["fR"]
                frot = rot + (f if side < 0 else -f)
                ex, ey = rotate(0, rig.elbow_len, rot)
                sym = rig.forearm
                if side < 0 and p.get("fsymL"):
                    sym = sym.split("#")[0] + "#" + p["fsymL"]
                res.append((f"forearm:{side}", "drawing", sym, tr(x + ex, y + ey, sx, 1, frot)))
                if prop:
                    hx_, hy_ = rotate(0, 64, frot)
                    res.append(("handprop", "drawing", prop,
                                tr(x + ex + hx_, y + ey + hy_, 1, 1, p.get("propRot", 0.0))))
            return res

        for layer in rig.layers:
            if layer == "legs":
                hx, hy = rig.hips
                for side in (-1, 1):
                    ly = p["lyL"] if side < 0 else p["lyR"]
                    lr = p["lrL"] if side < 0 else p["lrR"]
                    out.append((f"leg:{side}", "drawing", rig.leg,
                                tr(side * hx + dx * 0.3, hy + ly, 1 if side < 0 else -1, 1, lr)))
            elif layer == "torso":
                out.append(("torso", "drawing", rig.torso, tr(nx + dx, ny + dy + p["lift"] * 0.3, 1, p["sy"] * rig.torso_sy)))
            elif layer == "head":
                out.append(("face", "clip", face_class, tr(nx + dx, ny + dy + p["hdy"] + p["lift"] * 0.5, 1, 1, p["head"])))
            elif layer == "arm_back":
                out += arm(1)
            elif layer == "arm_front":
                out += arm(-1)
            elif layer == "arms":
                out += arm(-1) + arm(1)
            else:
                sym, x, y = layer
                out.append((sym.split("#")[-1], "drawing", sym, tr(x, y)))
        return out

    return sample


def body_classes(rig, face_prefix):
    out = []
    names = MOODS + ["wave", "walk", "ok", "talk"] + rig.extras
    faces = {"wave": "happy", "walk": "normal", "ok": "happy", "beat": "talk", "clean": "happy", "wipe": "happy", "carry": "happy", "hold": "happy",
             "eatspoon": "eat", "eatfork": "eat", "cut": "talk"}
    for mood in names + rig.solo:
        face = f"{face_prefix}_face_{faces.get(mood, mood)}"
        frames = 2 * WAVE_PERIOD[rig.prefix] if mood == "wave" else BODY_FRAMES[mood]
        out.append(Clip(f"{rig.prefix}_{rig.pose}_{mood}", frames, body_sample(rig, mood, face),
                        [(1, mood)]))
    chooser = Clip(f"{rig.prefix}_{rig.pose}", len(names),
                   lambda t: [("pose", "clip", f"{rig.prefix}_{rig.pose}_{names[t - 1]}", tr())],
                   [(i + 1, m) for i, m in enumerate(names)])
    out.append(chooser)
    return out


# ---------------------------------------------------------------------------------------------
Q = "characters/quoby#"
QUOBY_FACE = FaceRig("Quoby", "quoby", back=[], head=Q + "head",
                     front=[("hair", Q + "hair", 0, 0), ("bow", Q + "bow", 24, -92)],
                     eye=(20, -44), eye_scale=1.12, brow_y=-62, mouth=(0, -20), mouth_scale=1.0,
                     cheek=(34, -27), cheek_scale=1.1)

QUOBY_STANDING = BodyRig("Quoby", "standing", ["legs", "torso", "head", "arms"],
                         neck=(0, -98), shoulders=(23, 8), arm=Q + "arm", hips=(12, -44), leg=Q + "leg", torso=Q + "torso",
                         extras=["carry"], shadow=1.15)
QUOBY_SEATED = BodyRig("Quoby", "seated",
                       [(Q + "chair_back", 0, 0), "legs", "torso", "head", (Q + "chair_tray", 0, 0), "arms"],
                       neck=(0, -180), shoulders=(23, 8), arm=Q + "arm", hips=(13, -126), leg=Q + "leg_seated", torso=Q + "torso",
                       extras=["beat", "eat"], shadow=2.4)


B = "characters/boy#"
BOY_FACE = FaceRig("Boy", "boy", back=[], head=B + "head", front=[("hair", B + "hair", 0, 0)],
                   eye=(18, -48), eye_scale=1.0, brow_y=-66, mouth=(0, -24), mouth_scale=0.95,
                   cheek=(30, -30), cheek_scale=0.9, rest_mouth="mouth_smile")
BOY_STANDING = BodyRig("Boy", "standing", ["legs", "torso", "head", "arms"], neck=(0, -170), shoulders=(27, 8),
                       arm=B + "arm", arm_len=60, hips=(14, -82), leg=B + "leg", torso=B + "torso",
                       extras=["eat"], shadow=1.2)

G = "characters/girl#"
GIRL_FACE = FaceRig("Girl", "girl", back=[("hair_back", G + "hair_back", 0, 0)], head=G + "head",
                    front=[("hair", G + "hair", 0, 0)],
                    eye=(18, -47), eye_scale=1.0, brow_y=-64, mouth=(0, -23), mouth_scale=0.9,
                    cheek=(30, -30), cheek_scale=0.9, lashes=True, freckles=(22, -33, 1.0))
GIRL_STANDING = BodyRig("Girl", "standing", ["legs", "torso", "head", "arms"], neck=(0, -166), shoulders=(25, 8),
                        arm=G + "arm", arm_len=59, hips=(13, -80), leg=G + "leg", torso=G + "torso",
                        extras=["eat"], shadow=1.15)
GIRL_SEATED = BodyRig("Girl", "seated", [(G + "chair", 0, 0), "legs", "torso", "head", "arms"], neck=(0, -146),
                      shoulders=(25, 8), arm=G + "arm", arm_len=59, hips=(13, -60), leg=G + "leg_seated",
                      torso=G + "torso", extras=["eat"], torso_sy=0.86, shadow=1.7)

M = "characters/mom#"
MOM_FACE = FaceRig("Mom", "mom", back=[("hair_back", M + "hair_back", 0, 0)], head=M + "head",
                   front=[("hair", M + "hair", 0, 0)],
                   eye=(15, -42), eye_scale=0.82, brow_y=-57, mouth=(0, -20), mouth_scale=0.8,
                   cheek=(24, -27), cheek_scale=0.75, lashes=True)
MOM_STANDING = BodyRig("Mom", "standing", ["legs", "torso", "head", "arms"], neck=(0, -322), shoulders=(36, 12),
                       arm=M + "upperarm", forearm=M + "forearm", elbow_len=62, hips=(17, -140), leg=M + "leg",
                       torso=M + "torso", extras=["scold", "clean", "hold", "eatspoon", "eatfork", "wipe"], solo=["carry", "cut"], shadow=1.4)


def title_family():
    # Quoby large in front, mom behind her, the friends at the sides; all waving (the girl and
    # mom with their other hand, mirrored)
    items = [("mom", "Mom_standing_wave", 46, -16, -0.66),
             ("boy", "Boy_standing_wave", -150, -6, 0.78),
             ("girl", "Girl_standing_wave", 156, -6, -0.78),
             ("quoby", "Quoby_standing_wave", 0, 14, 1.1)]
    def sample(t):
        return [(n, "clip", c, tr(x, y, s, abs(s))) for n, c, x, y, s in items]
    return Clip("Title_family", 1, sample)


QUOBY_HORSE = BodyRig("Quoby", "horseride", [(Q + "horse", 0, 0), "legs", "torso", "head", "arms"],
                      neck=(10, -170), shoulders=(23, 8), arm=Q + "arm", hips=(23, -112), leg=Q + "leg_seated",
                      torso=Q + "torso", shadow=3.0)


QUOBY_HELD = BodyRig("Quoby", "held", ["legs", "torso", "head", "arms"], neck=(0, -54), shoulders=(23, 8),
                     arm=Q + "arm", hips=(13, -2), leg=Q + "leg_seated", torso=Q + "torso", shadow=0.0)


def holding_class():
    # mom with Quoby in her arms: Quoby in front, mom's hands at her sides
    def sample(t):
        return [("mom", "clip", "Mom_standing_hold", tr()),
                ("quoby", "clip", "Quoby_held_happy", tr(0, -172, 0.9, 0.9))]
    return Clip("Mom_holding_quoby", 1, sample)


def horse_classes():
    """Quoby on her rocking horse: each pose rocks on the rockers (a slow tilt about a point above
    the floor, so the rockers roll)."""
    out = body_classes(QUOBY_HORSE, "Quoby")
    ride = {c.name: c for c in out}
    names = [c.name.split("_")[-1] for c in out if c.name.startswith("Quoby_horseride_")]
    rock = []
    R = 150.0
    for mood in names:
        inner = ride[f"Quoby_horseride_{mood}"]
        frames = 2 * 24 if inner.frames <= 24 else inner.frames

        def sample(t, inner_name=inner.name):
            a = wave(t, 48, -6, 6)
            ox, oy = rotate(0, R, a)
            return [("ride", "clip", inner_name, tr(ox, oy - R, 1, 1, a))]
        rock.append(Clip(f"Quoby_horse_{mood}", 48, sample, [(1, mood)]))
    chooser = Clip("Quoby_horse", len(names),
                   lambda t: [("pose", "clip", f"Quoby_horse_{names[t - 1]}", tr())],
                   [(i + 1, m) for i, m in enumerate(names)])
    return out + rock + [chooser]


def all_classes():
    classes = [title_family()]
    classes += face_classes(QUOBY_FACE)
    classes += body_classes(QUOBY_STANDING, "Quoby")
    classes += body_classes(QUOBY_SEATED, "Quoby")
    for face, body, prefix in ((BOY_FACE, BOY_STANDING, "Boy"), (GIRL_FACE, GIRL_STANDING, "Girl"),
                               (MOM_FACE, MOM_STANDING, "Mom")):
        classes += face_classes(face)
        classes += body_classes(body, prefix)
    classes += body_classes(GIRL_SEATED, "Girl")
    classes += horse_classes()
    classes += body_classes(QUOBY_HELD, "Quoby")
    classes.append(holding_class())
    return classes


def main(out_dir):
    classes = all_classes()
    by_name = {c.name: c for c in classes}
    groups = {}
    for c in classes:
        groups.setdefault(c.name.split("_")[0].lower(), []).append(c)
    for g, cs in groups.items():
        with open(os.path.join(out_dir, f"{g}.clip"), "w") as f:
            f.write(f"# {g.capitalize()}: generated by characters/src/make_art.py\n\n")
            f.write("\n".join(c.text() for c in cs))
    with open(os.path.join(out_dir, "sheets.clip"), "w") as f:
        f.write("# Look sheets: every rig on one stage, for screenshots (quoby-sim --document Sheet_...).\n\n")
        f.write("\n".join(c.text() for c in sheet_classes()))
    prev = os.environ.get("QUOBY_PREVIEW")
    if prev:
        write_previews(by_name, prev)


def write_previews(by_name, prev_dir):
    os.makedirs(prev_dir, exist_ok=True)
    sheets = {
        "quoby_standing": [(f"Quoby_standing_{m}", 7, 60 + i * 100, 230, 0.45 * 2) for i, m in enumerate(MOODS)],
    }
    # face sheet: each mood at a few frames
    items = []
    for i, m in enumerate(MOODS):
        items.append((f"Quoby_face_{m}", 5, 60 + i * 100, 150, 0.8))
    with open(os.path.join(prev_dir, "quoby_faces.svg"), "w") as f:
        f.write(preview_doc(by_name, items, (0, 0, 800, 180)))
    items = [(f"Quoby_standing_{m}", 5, 55 + i * 98, 230, 1.0) for i, m in enumerate(MOODS + ["wave"])]
    with open(os.path.join(prev_dir, "quoby_standing.svg"), "w") as f:
        f.write(preview_doc(by_name, items, (0, 0, 900, 250)))
    for who, s_ in (("Boy", 0.8), ("Girl", 0.8), ("Mom", 0.55)):
        items = [(f"{who}_standing_{m}", 5, 55 + i * 98, 250, s_) for i, m in enumerate(MOODS + ["wave"])]
        with open(os.path.join(prev_dir, f"{who.lower()}_standing.svg"), "w") as f:
            f.write(preview_doc(by_name, items, (0, 0, 900, 260)))
    items = [(f"Quoby_seated_{m}", 5, 90 + i * 190, 300, 0.85) for i, m in enumerate(MOODS[:5])]
    with open(os.path.join(prev_dir, "quoby_seated.svg"), "w") as f:
        f.write(preview_doc(by_name, items, (0, 0, 960, 310)))


def sheet_classes():
    out = []

    def sheet(name, items):
        def sample(t):
            return [(f"c{i}", "clip", cls, tr(x, y, s, s)) for i, (cls, x, y, s) in enumerate(items)]
        out.append(Clip(name, 1, sample))

    moods = MOODS + ["wave"]
    sheet("Sheet_title", [("Title_family", 400, 440, 1.0)])
    sheet("Sheet_hold", [("Mom_holding_quoby", 200, 470, 1.0), ("Mom_standing_hold", 450, 470, 1.0),
                         ("Quoby_held_happy", 650, 300, 1.0), ("Quoby_held_cry", 650, 450, 0.8)])
    sheet("Sheet_horse", [(f"Quoby_horse_{m}", 140 + (i % 4) * 180, 230 + (i // 4) * 240, 0.72)
                          for i, m in enumerate(MOODS)])
    sheet("Sheet_faces", [(f"{who}_face_{m}", 50 + i * 100, 110 + r * 120, 0.9 if who != "Mom" else 1.1)
                          for r, who in enumerate(["Quoby", "Boy", "Girl", "Mom"]) for i, m in enumerate(MOODS)])
    sheet("Sheet_quoby", [(f"Quoby_standing_{m}", 40 + i * 72, 225, 0.8) for i, m in enumerate(moods + ["walk", "ok", "carry"])] +
          [(f"Quoby_seated_{m}", 60 + i * 135, 470, 0.8) for i, m in enumerate(["normal", "watch", "sobbing", "cry", "happy", "beat"])])
    sheet("Sheet_seated", [(f"Girl_seated_{m}", 60 + (i % 7) * 113, 230 + (i // 7) * 240, 0.8)
                           for i, m in enumerate(moods + ["walk", "ok", "talk", "eat"])])
    extra = ["walk", "ok", "talk"]
    for who, s_ in (("Boy", 0.8), ("Girl", 0.8), ("Mom", 0.5)):
        names = moods + extra + (["scold", "clean", "wipe"] if who == "Mom" else ["eat"])
        cols = max(7, (len(names) + 1) // 2)
        pitch = 113 if cols == 7 else 790 // cols
        sheet(f"Sheet_{who.lower()}", [(f"{who}_standing_{m}", 60 + (i % cols) * pitch, 235 + (i // cols) * 240, s_)
                                       for i, m in enumerate(names)])
    return out
