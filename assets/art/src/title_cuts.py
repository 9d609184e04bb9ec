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
"""

LAP = 2        # how far a band's repeats reach over their neighbours


class Piece:
    """One picture: `cut` (x, y, w, h) of the room, drawn with (ox, oy) as its origin, and placed at
    each of `places` (x, y, sx, sy); `layer`: what of the room it is cut from ("room": the bands
    only; otherwise the thing of that name alone, uncut)."""

    def __init__(self, pid, cut, origin, places, layer="room"):
        self.id, self.cut, self.origin, self.places, self.layer = pid, cut, origin, places, layer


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
    Piece("bg_window", None, (0, 0), [(0, 0, 1, 1)], layer="window"),
    Piece("bg_clock", None, (0, 0), [(0, 0, 1, 1)], layer="clock"),
    Piece("bg_rug", None, (0, 0), [(0, 0, 1, 1)], layer="rug"),
]
