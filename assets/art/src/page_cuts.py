"""How a page's background is cut into small pictures (the tutorial's, the instructions', the
credits' and the results'). The layout places the pieces (shell/src/make_layout.py) and the
finished art draws each from the same cut (characters/src/shell_art.py), so both read it from here.

The page is a gingham behind a framed card (shell_art.framed_card: a rim 8 units beyond the paper,
corners of radius 36 and 28, the far sides shaded). The gingham is one tile of two periods placed
as a grid; the card is a nine-slice: four corners, four edges stretched along their length, a
centre stretched both ways. Gingham tiles wholly hidden by the card are left out.

A baked picture has a transparent rim that linear filtering smears over its ends: by a quarter
unit at scale 1, over about `scale` units where it is stretched. So tiles overlap inside a stripe,
where both show the same colour; the stretched ends of the edges lie under the corners, which
carry the gingham behind them and hide all they cover; and the centre's ends lie under the edges'
opaque paper. (Two half-covered outline pixels over each other would show darker.)
"""

STEP = 40                  # the gingham's period: its stripes are centred on multiples of it
TILE = (2 * STEP, STEP)    # one tile, in units
LAP = 2                    # how far tiles reach over their neighbours
OUT = 12                   # the card's frame and outline reach this far beyond the paper
CORNER = 66                # the corner pieces: squares this wide from the frame's outer edge
EDGE_LEN = (64, 32)        # the cut stretched along the top/bottom and the left/right edges
CENTRE = (32, 16)          # the cut stretched over the middle


class Piece:
    """One picture: `cut` (x, y, w, h) of the whole page, drawn with (ox, oy) as its origin, and
    placed at each of `places` (x, y, sx, sy); `ground`: with the gingham behind it."""

    def __init__(self, pid, cut, origin, places, ground=False):
        self.id, self.cut, self.origin, self.places, self.ground = pid, cut, origin, places, ground


def _stretch(e0, c0, c1, e1, n):
    """Ink from a to a + s*n covering the gap c0..c1 between two corners that start at e0 and
    end at e1, with both smeared ends under the corners."""
    s = (c1 - c0 + 2) / (n - 0.5)
    a = c0 - 1 - s / 4
    b = a + s * n
    assert a - s >= e0 and b + s <= e1, "a stretched end would show beside a corner"
    return a, s


def _inside_card(rect, card):
    """Whether rect lies wholly over the card's opaque frame (a rounded rect, taken 2 units in)."""
    x, y, w, h = card
    fx, fy, fw, fh, r = x - 6, y - 6, w + 12, h + 12, 34
    for px in (rect[0], rect[0] + rect[2]):
        for py in (rect[1], rect[1] + rect[3]):
            if not (fx <= px <= fx + fw and fy <= py <= fy + fh):
                return False
            cx = min(max(px, fx + r), fx + fw - r)
            cy = min(max(py, fy + r), fy + fh - r)
            if (px - cx) ** 2 + (py - cy) ** 2 > r * r:
                return False
    return True


def _covered(rect, boxes):
    """Whether rect (x, y, w, h) lies wholly under the union of boxes (x0, y0, x1, y1)."""
    x0, y0, x1, y1 = rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3]
    xs = sorted({x0, x1} | {v for b in boxes for v in (b[0], b[2]) if x0 < v < x1})
    for a, b in zip(xs, xs[1:]):
        reach = y0
        for top, bottom in sorted((bx[1], bx[3]) for bx in boxes if bx[0] <= a and bx[2] >= b):
            if top > reach:
                break
            reach = max(reach, bottom)
        if reach < y1:
            return False
    return True


def _card_boxes(card):
    """Where the card's pieces draw opaque (x0, y0, x1, y1), as the desktop finds it: it pares a
    picture's see-through rim a row, then a column at a time, so the left and right edges (clear
    beyond the frame at one side) lose a row of pixels at each stretched end; all else is whole."""
    boxes = []
    for p in card_pieces(card):
        for x, y, sx, sy in p.places:
            iy = sy / 2 if sx == 1 and sy != 1 else 0
            boxes.append((x, y + iy, x + p.cut[2] * sx, y + p.cut[3] * sy - iy))
    return boxes


def tile(card, stage=(800, 480), size=TILE, at=(STEP, STEP), prefix="bg"):
    """The ground's tile: `size` units of it from `at` (by default cut from the gingham's inside, a
    whole period from its first stripe), placed as a grid from the stage's corner."""
    tw, th = size
    rect = lambda x, y: (x - LAP, y - LAP, tw + 2 * LAP, th + 2 * LAP)
    grid = [(i * tw, j * th) for j in range(-(-stage[1] // th)) for i in range(-(-stage[0] // tw))]
    # Tiles the card's frame hides are left out where the card's opaque pieces, with the tiles
    # kept, hide them wholly (the desktop then need not clear the stage under the page).
    left_out = {xy for xy in grid if _inside_card(rect(*xy), card)}
    boxes = _card_boxes(card)
    while True:
        kept = [(x - LAP, y - LAP, x + tw + LAP, y + th + LAP) for x, y in grid if (x, y) not in left_out]
        shown = {xy for xy in left_out if not _covered(rect(*xy), boxes + kept)}
        if not shown:
            break
        left_out -= shown
    places = [(x, y, 1, 1) for x, y in grid if (x, y) not in left_out]
    return Piece(prefix + "_tile", (at[0] - LAP, at[1] - LAP, tw + 2 * LAP, th + 2 * LAP), at, places, ground=True)


def card_pieces(card, out=OUT, prefix="bg"):
    """The nine-slice of a card whose paper is `card`, its frame and outline reaching `out` beyond;
    the ids start with `prefix`."""
    x, y, w, h = card
    X0, Y0, X1, Y1 = x - out, y - out, x + w + out, y + h + out
    K = CORNER
    # The corners reach past the curves and shading of the frame, so the edges between them are
    # the same all along: cut from their middles.
    assert x + 36 <= X0 + K and x + w - 36 >= X1 - K and y + 36 <= Y0 + K and y + h - 38 >= Y1 - K
    midx, midy = x + w / 2, y + h / 2
    L, V = EDGE_LEN
    ax, sx = _stretch(X0, X0 + K, X1 - K, X1, L)
    ay, sy = _stretch(Y0, Y0 + K, Y1 - K, Y1, V)
    # The centre reaches under the edges (but not past the corners' curves), its ends smeared there.
    cw, ch = CENTRE
    lo_x, hi_x, lo_y, hi_y = x + 12, x + w - 12, y + 12, y + h - 12
    csx, csy = (hi_x - lo_x) / (cw + 2), (hi_y - lo_y) / (ch + 2)
    assert lo_x + csx * 1.25 <= X0 + K - 1 and hi_y - csy * 1.25 >= Y1 - K + 1
    pieces = [Piece(prefix + "_centre", (midx - cw / 2, midy - ch / 2, cw, ch), (midx - cw / 2, midy - ch / 2),
                    [(lo_x + csx, lo_y + csy, csx, csy)])]
    for pid, cx, cy in (("top", midx - L / 2, Y0), ("bottom", midx - L / 2, Y1 - K)):
        pieces.append(Piece(prefix + "_" + pid, (cx, cy, L, K), (cx, cy), [(ax, cy, sx, 1)]))
    for pid, cx, cy in (("left", X0, midy - V / 2), ("right", X1 - K, midy - V / 2)):
        pieces.append(Piece(prefix + "_" + pid, (cx, cy, K, V), (cx, cy), [(cx, ay, 1, sy)]))
    for pid, cx, cy in (("tl", X0, Y0), ("tr", X1 - K, Y0), ("bl", X0, Y1 - K), ("br", X1 - K, Y1 - K)):
        pieces.append(Piece(prefix + "_" + pid, (cx, cy, K, K), (cx, cy), [(cx, cy, 1, 1)], ground=True))
    return pieces


def page_pieces(card, prefix="bg", size=TILE, at=(STEP, STEP)):
    """Every piece of a page whose card's paper is `card` (x, y, w, h), in drawing order; the
    ground's tile is `size` units cut from `at` (see tile), the ids start with `prefix`."""
    return [tile(card, size=size, at=at, prefix=prefix)] + card_pieces(card, prefix=prefix)


def bar_pieces(pid, x0, x1, y0, y1, corner=48, n=64):
    """A bar from x0 to x1 (ink included) that does not change along its length between its ends:
    both ends as they are, and an `n` units long cut of its middle stretched between them, its
    smeared ends under theirs. The bar must be opaque where they meet."""
    mid, h = (x0 + x1) / 2, y1 - y0
    a, s = _stretch(x0, x0 + corner, x1 - corner, x1, n)
    return [Piece(pid + "_mid", (mid - n / 2, y0, n, h), (mid - n / 2, y0), [(a, y0, s, 1)]),
            Piece(pid + "_left", (x0, y0, corner, h), (x0, y0), [(x0, y0, 1, 1)]),
            Piece(pid + "_right", (x1 - corner, y0, corner, h), (x1 - corner, y0), [(x1 - corner, y0, 1, 1)])]


# The level bar along the top of every level (shell/src/make_layout.py hud()): its ink, from above
# the stage's top edge to below its outline.
HUD_TOP = ("top", -8, 808, -2, 82)


# The level-done panel's card: its paper, and how far its orange frame and outline reach beyond it.
LEVELUP_CARD = (-202, -162, 404, 314)
LEVELUP_OUT = 16

# The pause panel's card, likewise.
PAUSE_CARD = (256, 116, 288, 248)
PAUSE_OUT = 14

# The credits' and the results' pages: a ground with a little pattern every 90 units (stars,
# dots) behind a framed card. Their tile is one period from the stage's corner, between patterns.
DOTTED = dict(size=(90, 90), at=(0, 0))
CREDITS_CARD = (150, 80, 500, 340)
RESULTS_CARD = (170, 100, 460, 260)

# What each tutorial page's picture is made of, back to front, every drawing in stage coordinates
# and placed at (0, 0): its words ("title": the level and its name, "hint": the line at the
# bottom), then each character and each group of things on its own. A page drawn as one picture
# is baked as its whole ink box, mostly empty paper; apart, each is baked only as large as it is.
TUTORIAL_PAGES = [
    ("title", "hint", "icons", "boy", "girl", "quoby", "mom"),
    ("title", "hint", "table", "bubble", "trolley", "move", "hand", "quoby"),
    ("title", "hint", "table", "icons", "quoby", "mom"),
    ("title", "hint", "quoby", "bubble", "table", "move", "mom", "trolley", "heart", "hug"),
]
