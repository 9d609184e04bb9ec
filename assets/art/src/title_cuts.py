"""How the title's room is cut into small pictures. The layout places the pieces
(shell/src/make_layout.py) and the finished art draws each from the same cut
(characters/src/shell_art.py), so both read it from here.

The room is three bands, each the same all along but for a pattern that repeats: the papered wall
down to the middle of its rail (stripes and flowers every 60 units), the wainscot from the rail to
the skirting (a panel every 133) and the floor from the skirting down (board joints every 140).
The wall and the wainscot are each one period, cut 2 units wider on either side and placed side by
side, so neighbours overlap over the same colours. The floor is a plain cut between two joints
stretched across the stage (its smeared ends, about its scale wide, off the stage), with a short
cut around one joint of each row of boards, floor and all, placed on every joint of that row. The
bands meet inside the rail and the skirting, where both show the same flat wood: the wainscot lies
over the wall's foot and the floor over the wainscot's. The window, the clock and the rug are
pictures of their own, drawn over the bands.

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


def _joints(pid, x0, top, bottom, stage_w=800):
    """The cut around the joint at x0 of a row of boards (from `top` to `bottom`, between the lines
    above and below it), placed on that row's every joint, one each 140 units."""
    places = [(x - 3, top, 1, 1) for x in range(x0, stage_w + 3, 140)]
    return Piece(pid, (x0 - 3, top, 6, bottom - top), (x0 - 3, top), places)


# Drawn back to front. The wall's strip starts between two flowers, the wainscot's between two
# panels, the floor's between two joints; the bands' tops and feet lie in flat wood or off the stage.
# The joints' cuts start and end where the floor is plain or under the skirting.
PIECES = [
    _band("bg_wall", 28, 60, -2, 220),
    _band("bg_wainscot", 134.5, 133, 218, 301),
    Piece("bg_floor", (65, 299, 20, 185), (65, 299), [(-60, 299, 46, 1)]),
    _joints("bg_joints1", 40, 299, 332),
    _joints("bg_joints2", 110, 327, 371),
    _joints("bg_joints3", 40, 371, 415),
    _joints("bg_joints4", 110, 419, 463),
    Piece("bg_window", None, (0, 0), [(0, 0, 1, 1)], ("window",)),
    Piece("bg_clock", None, (0, 0), [(0, 0, 1, 1)], ("clock",)),
    # The rug's middle is x = 400.
    Piece("bg_rug", (60, 368, 342, 112), (0, 0), [(0, 0, 1, 1), (800, 0, -1, 1)], ("rug",)),
    Piece("bg_rug_seam", (394, 368, 12, 116), (0, 0), [(0, 0, 1, 1)], ("room", "rug")),
]
