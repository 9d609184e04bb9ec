"""SVG shape helpers shared by the art generators: flat fills with the style sheet's outline."""

OUT = "#5a3a2e"   # the outline colour of every drawing
SW = 3            # outline width, units


def st(fill, stroke=OUT, sw=SW, extra=""):
    s = 'fill="%s"' % fill
    if stroke:
        s += ' stroke="%s" stroke-width="%g"' % (stroke, sw)
    return s + (" " + extra if extra else "")


def rect(x, y, w, h, r, fill, stroke=OUT, sw=SW, extra=""):
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" %s/>' % (x, y, w, h, r, st(fill, stroke, sw, extra))


def circle(cx, cy, r, fill, stroke=OUT, sw=SW, extra=""):
    return '<circle cx="%g" cy="%g" r="%g" %s/>' % (cx, cy, r, st(fill, stroke, sw, extra))


def ellipse(cx, cy, rx, ry, fill, stroke=OUT, sw=SW, extra=""):
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" %s/>' % (cx, cy, rx, ry, st(fill, stroke, sw, extra))


def path(d, fill, stroke=OUT, sw=SW, extra=""):
    return '<path d="%s" %s/>' % (d, st(fill, stroke, sw, extra))
