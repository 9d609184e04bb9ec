"""Drawings laid out of small pictures, so that plain areas are not baked pixel by pixel.

A drawing is cut along each axis into bands: fixed bands keep their pixels, stretched bands (where
the drawing does not change along that axis) are baked as a short cut and stretched over the band,
and a drawing symmetric about an axis is baked on one side and placed again mirrored. Where a
detail breaks the pattern (a door knob, a clock hand), the pattern is cut from the drawing without
it and the detail is laid over as a patch cut from the whole drawing.

A baked picture has a transparent rim that linear filtering smears over its ends: a quarter unit
at scale 1, a quarter of `scale` units where it is stretched. So fixed cuts reach LAP units into
the stretched bands beside them and are drawn after them, hiding those smeared ends; a stretched
cut is short enough that its smear stays under that lap. Only the outermost, half-covered outline
pixels inside a lap are drawn twice (a little stronger there).
"""
import math

LAP = 3                     # how far a fixed cut reaches over the stretched band beside it
MAX_STRETCH = 4 * (LAP - 1)  # the largest stretch whose smeared ends stay under a lap


class Axis:
    """Bands along one axis: `breaks` from the drawing's near edge to its far one (or to `mirror`,
    the axis it is symmetric about); `stretch`: the indices of the bands it does not change in."""

    def __init__(self, breaks, stretch=(), mirror=None):
        self.breaks, self.stretch, self.mirror = list(breaks), set(stretch), mirror
        assert mirror is None or self.breaks[-1] == mirror, "a mirrored axis ends at its mirror"
        for i in range(len(self.breaks) - 2):
            assert (i in self.stretch) != (i + 1 in self.stretch), "two fixed or two stretched bands meet"

    def segments(self):
        """(cut from, cut to, placements [(position, scale)], stretched) for each band; a piece is
        drawn with `cut from` as its origin."""
        b, out = self.breaks, []
        n = len(b) - 1
        for i in range(n):
            lo, hi = b[i], b[i + 1]
            last = i == n - 1 and self.mirror is not None
            # On a mirrored axis every band is placed again mirrored, but for a stretched band at
            # the mirror, which is stretched over both sides.
            twice = self.mirror is not None and not (last and i in self.stretch)
            if i in self.stretch:
                if last:
                    hi = 2 * self.mirror - lo
                size = max(2, math.ceil((hi - lo) / MAX_STRETCH))
                scale = round((hi - lo) / size, 2)
                start = math.floor((lo + hi) / 2 - size / 2)
                places = [(lo, scale)] + ([(2 * self.mirror - lo, -scale)] if twice else [])
                out.append((start, start + size, places, True))
            else:
                c0 = lo - (LAP if i - 1 in self.stretch else 0)
                c1 = hi + (LAP if (i + 1 in self.stretch or last) else 0)
                places = [(0, 1)] + ([(2 * self.mirror, -1)] if twice else [])
                out.append((c0, c1, places, False))
        return out


class Piece:
    def __init__(self, pid, cut, origin, places):
        self.id, self.cut, self.origin, self.places = pid, cut, origin, places

    def svg(self, art):
        """The cut as a rectangle filled with the drawing: it shows what a clip would, and its bounds
        are the cut's (the baker measures a clipped group by everything inside it)."""
        x0, y0, x1, y1 = self.cut
        ox, oy = self.origin
        # On the pixel grid: a pattern tile that starts between pixels is drawn resampled.
        assert all(float(2 * v).is_integer() for v in (x0, y0, x1, y1, ox, oy)), (self.id, self.cut)
        pid = "cut_" + self.id.replace(".", "_")
        return ('<g transform="translate(%g,%g)"><pattern id="%s" patternUnits="userSpaceOnUse" x="%g" y="%g" '
                'width="%g" height="%g"><g transform="translate(%g,%g)">%s</g></pattern>'
                '<rect x="%g" y="%g" width="%g" height="%g" fill="url(#%s)"/></g>' %
                (-ox, -oy, pid, x0, y0, x1 - x0, y1 - y0, -x0, -y0, art, x0, y0, x1 - x0, y1 - y0, pid))


class Sliced:
    """`art` laid out of pieces: `parts()` for the SVG file, `place(clips, folder#)` for a timeline.
    `patches`: rectangles (x0, y0, x1, y1) cut from `whole` (the finished drawing, when `art` is
    the pattern without its details) and laid over the rest."""

    def __init__(self, name, art, xs, ys, whole=None, patches=()):
        self.name, self.art, self.whole = name, art, whole or art
        self.pieces, self.patches = [], []
        segs_x, segs_y = xs.segments(), ys.segments()
        cells = []
        for sx0, sx1, px, stx in segs_x:
            for sy0, sy1, py, sty in segs_y:
                cells.append((stx + sty, (sx0, sy0, sx1, sy1), (sx0 if stx else 0, sy0 if sty else 0),
                              [(x, y, a, b) for x, a in px for y, b in py]))
        # Stretched both ways first, then stretched one way, then fixed: each hides the smeared ends
        # of the ones before.
        for k, (_, cut, origin, places) in enumerate(sorted(cells, key=lambda c: -c[0])):
            self.pieces.append(Piece("%s.%d" % (name, k), cut, origin, places))
        for k, cut in enumerate(patches):
            self.patches.append(Piece("%s.p%d" % (name, k), cut, (0, 0), [(0, 0, 1, 1)]))

    def parts(self):
        return ([(p.id, p.svg(self.art)) for p in self.pieces] +
                [(p.id, p.svg(self.whole)) for p in self.patches])

    def place(self, c, prefix, frames=None, dx=0, dy=0):
        for p in self.pieces + self.patches:
            for x, y, sx, sy in p.places:
                kw = {"x": x + dx, "y": y + dy}
                if sx != 1:
                    kw["sx"] = sx
                if sy != 1:
                    kw["sy"] = sy
                c.place(None, "drawing", prefix + p.id, frames=frames, **kw)


class Patch:
    """A cut (x0, y0, x1, y1) of a finished drawing, laid over pieces that show it without the
    detail inside the cut."""

    def __init__(self, name, art, cut):
        self.art, self.piece = art, Piece(name, cut, (0, 0), [(0, 0, 1, 1)])

    def parts(self):
        return [(self.piece.id, self.piece.svg(self.art))]

    def place(self, c, prefix, frames=None):
        c.place(None, "drawing", prefix + self.piece.id, frames=frames)
