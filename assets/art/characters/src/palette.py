"""The game's palette (docs/art-style.md lists the same values): a base tone and a shade per surface."""

OUTLINE = "#5a3a2e"
WHITE = "#fffaf2"
EYE = "#3a2620"
MOUTH = "#b8405a"
TONGUE = "#f2828f"
TEETH = "#ffffff"
BLUSH = "#ff8a86"
TEAR = "#8fd6ff"
TEAR_LINE = "#3e97d1"

SKIN = ("#fbd3b4", "#eeb590")        # Quoby, mom, the girl
SKIN_BROWN = ("#c98d62", "#aa7049")  # the boy

QUOBY_HAIR = ("#c08a55", "#9c6a3c")
QUOBY_DRESS = ("#ff8fab", "#ec6c8f")
BOW = ("#ff5f86", "#d9436c")
QUOBY_SHOE = ("#e2566f", "#bd3c55")

BOY_HAIR = ("#3d2a22", "#2a1b15")
BOY_SHIRT = ("#47a7e6", "#2f87c4")
BOY_SHORTS = ("#f3b23c", "#d6942a")
BOY_SHOE = ("#e5533d", "#c13d2a")

GIRL_HAIR = ("#e87a3c", "#c85d25")
GIRL_DRESS = ("#a587dd", "#8568c2")
GIRL_BOBBLE = ("#7fd15a", "#5eb03c")
GIRL_SHOE = ("#7a55b8", "#5f3f99")

MOM_HAIR = ("#8f4a2a", "#70361c")
MOM_DRESS = ("#3fb6a8", "#2c978b")
MOM_APRON = ("#fff1d8", "#f0d8b2")
MOM_SHOE = ("#8a4a3a", "#6c3528")

WOOD = ("#e3a660", "#c5863f")
WOOD_LIGHT = ("#f6cd8c", "#e5b56e")
SOCK = ("#ffffff", "#e9e2dc")
