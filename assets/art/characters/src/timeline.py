"""Clip classes built from per-frame samples, written as timeline descriptions, and previewed as SVG.

A clip is described by a function frame -> [(slot, kind, symbol, transform)] in display order.
Consecutive frames of a slot that show the same symbol become one placement; its keyframes are
compressed into linear tweens wherever the samples lie on a line.
"""
import math

from svgkit import DOCS, fmt

IDENT = (0.0, 0.0, 1.0, 1.0, 0.0, 1.0)   # x, y, sx, sy, rot, alpha
TOL = (0.06, 0.06, 0.004, 0.004, 0.15, 0.01)


class Placement:
    def __init__(self, name, kind, symbol, frm):
        self.name, self.kind, self.symbol, self.frm, self.to = name, kind, symbol, frm, frm
        self.samples = []          # one transform per frame of the span
        self.keys = []             # (frame, transform, tween)

    def compress(self):
        s, n, f0 = self.samples, len(self.samples), self.frm
        i = 0
        keys = []
        while i < n:
            # the longest run from i whose inner samples lie on the line from s[i] to s[j]
            j = i + 1
            best = i
            while j < n:
                ok = all(_on_line(s[i], s[j], s[k], (k - i) / (j - i)) for k in range(i + 1, j))
                if not ok:
                    break
                best = j
                j += 1
            if best == i or _same(s[i], s[best]):
                # hold: extend while equal
                k = i + 1
                while k < n and _same(s[i], s[k]):
                    k += 1
                keys.append((f0 + i, s[i], False))
                i = k
            else:
                keys.append((f0 + i, s[i], True))
                i = best
                if i == n - 1:
                    keys.append((f0 + i, s[i], False))
                    i += 1
        self.keys = keys


def _same(a, b):
    return all(abs(x - y) <= t for x, y, t in zip(a, b, TOL))


def _on_line(a, b, m, t):
    return all(abs(x + (y - x) * t - z) <= tol for x, y, z, tol in zip(a, b, m, TOL))


class Clip:
    def __init__(self, name, frames, sample=None, labels=()):
        self.name, self.frames = name, frames
        self.labels = list(labels)
        self.places = []
        if sample:
            self.build(sample)

    def build(self, sample):
        open_by_slot = {}
        order = []
        for f in range(1, self.frames + 1):
            seen = set()
            for slot, kind, symbol, tr in sample(f):
                tr = tuple(float(v) for v in tr)
                seen.add(slot)
                p = open_by_slot.get(slot)
                if p is not None and p.symbol == symbol and p.to == f - 1:
                    p.to = f
                    p.samples.append(tr)
                else:
                    name = slot.replace(":-1", "L").replace(":1", "R").split(":")[0]
                    p = Placement(name, kind, symbol, f)
                    p.samples.append(tr)
                    p.slot = slot
                    open_by_slot[slot] = p
                    self.places.append(p)
                    if slot not in order:
                        order.append(slot)
        rank = {s: i for i, s in enumerate(order)}
        self.places.sort(key=lambda p: (rank[p.slot], p.frm))
        for p in self.places:
            p.compress()

    def text(self):
        out = [f"class {self.name}", f"frames {self.frames}"]
        for f, l in self.labels:
            out.append(f"label {f} {l}")
        for p in self.places:
            out.append(f"place {p.name} {p.kind} {p.symbol} frames {p.frm}-{p.to}")
            prev = IDENT
            for i, (f, vals, tw) in enumerate(p.keys):
                # unwritten values carry over from the keyframe before
                parts = [f"key {f}"]
                for name, v, pv, nd in zip(("x", "y", "sx", "sy", "rot", "alpha"), vals, prev, (2, 2, 4, 4, 2, 3)):
                    if i == 0 and name in ("x", "y") or abs(v - pv) > 1e-9:
                        parts.append(f"{name}={fmt(v, nd)}")
                prev = vals
                if tw:
                    parts.append("tween")
                out.append(" ".join(parts))
        return "\n".join(out) + "\n"


def transform_at(p, frame):
    keys = p.keys
    k0 = keys[0]
    for i, k in enumerate(keys):
        if k[0] <= frame:
            k0 = k
            nxt = keys[i + 1] if i + 1 < len(keys) else None
    if k0[2] and nxt is not None:
        t = (frame - k0[0]) / (nxt[0] - k0[0])
        return tuple(a + (b - a) * t for a, b in zip(k0[1], nxt[1]))
    return k0[1]


def svg_transform(tr):
    x, y, sx, sy, rot, a = tr
    return f'translate({fmt(x)},{fmt(y)}) rotate({fmt(rot)}) scale({fmt(sx)},{fmt(sy)})', a


def drawing_svg(symbol):
    # symbol: "characters/<doc>#<id>"
    doc, pid = symbol.split("/")[-1].split("#")
    return DOCS[doc].content[pid]


def preview(classes, name, frame, age=None):
    """SVG markup of clip `name` on `frame`; child clips run on their own time since placed."""
    c = classes[name]
    out = []
    for p in c.places:
        if not (p.frm <= frame <= p.to):
            continue
        tr, a = svg_transform(transform_at(p, frame))
        if p.kind == "drawing":
            inner = drawing_svg(p.symbol)
        else:
            child = classes[p.symbol]
            cf = (frame - p.frm) % child.frames + 1
            inner = preview(classes, p.symbol, cf)
        op = f' opacity="{fmt(a)}"' if a < 0.999 else ""
        out.append(f'<g transform="{tr}"{op}>{inner}</g>')
    return "".join(out)


def preview_doc(classes, items, view, bg="#fff3dc"):
    """items: [(class, frame, x, y, scale)] laid out on one picture."""
    defs = "".join("".join(d.defs) for d in DOCS.values())
    x, y, w, h = view
    body = "".join(f'<g transform="translate({fmt(px)},{fmt(py)}) scale({fmt(s)})">{preview(classes, n, f)}</g>'
                   for n, f, px, py, s in items)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{x} {y} {w} {h}" width="{w * 2}" height="{h * 2}">'
            f'<defs>{defs}</defs><rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{bg}"/>{body}</svg>')


def rotate(vx, vy, deg):
    r = math.radians(deg)
    c, s = math.cos(r), math.sin(r)
    return vx * c - vy * s, vx * s + vy * c
