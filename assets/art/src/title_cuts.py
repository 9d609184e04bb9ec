"""How the title's room is cut into small pictures. The layout places the pieces
(shell/src/make_layout.py) and the finished art draws each from the same cut
(characters/src/shell_art.py), so both read it from here.

The room is three bands, each the same all along but for a pattern that repeats: the papered wall
down to the middle of its rail (stripes and flowers every 60 units), the wainscot from the rail to
the skirting (a panel every 133) and the floor from the skirting down (a board joint every 140).
Each band is one period, cut 2 units wider on either side and placed side by side, so neighbours
overlap over the same colours. The bands meet inside the rail and the skirting, where both show the
same flat wood: the wainscot lies over the wall's foot and the floor over the wainscot's. The
window, the clock and the rug are pictures of their own, drawn over the bands.

The rug is the same on both sides of its middle: its left half is drawn again mirrored. Where the
halves overlap, the soft edge of its outline would be drawn twice (darker), so a narrow strip of
the rug with the floor behind it, opaque, covers their seam.
"""

LAP = 2        # how far a band's repeats reach over their neighbours


class Piece:
    """One picture: `cut` (x, y, w, h) of the room (None: all of it), drawn with (ox, oy) as its
    origin, and placed at each of `places` (x, y, sx, sy); `layers`: what of the room it is cut
    from, back to front ("room": the bands; "window", "clock", "rug": that thing alone)."""

    def __init__(self, pid, cut, origin, places, layers=("room",)):
        self.id, self.cut, self.origin, self.places, self.layers = pid, cut, origin, places, layers


def _band(pid, x0, period, top, bottom, stage_w=800):
    """A band from `top` to `bottom`, one period from x0 (where the pattern is plain), repeated
    from left of the stage to right of it."""
    first = x0 - period * (-(-(x0 + LAP) // period))   # the first repeat reaches left of the stage
    places = []
    x = first
    while x - LAP < stage_w:
        places.append((x, top, 1, 1))
        x += period
    return Piece(pid, (x0 - LAP, top, period + 2 * LAP, bottom - top), (x0, top), places)


# Drawn back to front. The wall's strip starts between two flowers, the wainscot's between two
# panels, the floor's between two joints; the bands' tops and feet lie in flat wood or off the stage.
PIECES = [
    _band("bg_wall", 28, 60, -2, 220),
    _band("bg_wainscot", 134.5, 133, 218, 301),
    _band("bg_floor", 75, 140, 299, 484),
    Piece("bg_window", None, (0, 0), [(0, 0, 1, 1)], ("window",)),
    Piece("bg_clock", None, (0, 0), [(0, 0, 1, 1)], ("clock",)),
    # The rug's middle is x = 400.
    Piece("bg_rug", (60, 368, 342, 112), (0, 0), [(0, 0, 1, 1), (800, 0, -1, 1)], ("rug",)),
    Piece("bg_rug_seam", (394, 368, 12, 116), (0, 0), [(0, 0, 1, 1)], ("room", "rug")),
]
