#!/usr/bin/env python3
"""Writes the icon sources svg/*.svg. Icons are drawn on a 24-unit grid with 2-unit round strokes
so that the set stays consistent; the build turns them into path streams (IconCompiler.cpp).
Run it after changing the artwork here, and commit the SVG files it writes."""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "svg")
W = 2.0  # stroke width of the 24-unit icons


def svg(name, body, view="0 0 24 24"):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="%s" fill="none" stroke="black" '
                'stroke-linecap="round" stroke-linejoin="round">\n%s</svg>\n' % (view, body))


def stroke(d, width=W):
    return '  <path d="%s" stroke-width="%g"/>\n' % (d, width)


def fill(d):
    return '  <path d="%s" fill="black" stroke="none"/>\n' % d


K = 0.5522847498  # cubic Bezier handle length of a quarter circle


def ellipse(cx, cy, rx, ry, angle=0.0, clockwise=True):
    """A closed ellipse as four cubic curves; the direction sets its winding, so a hole inside a
    filled shape runs the other way."""
    a = math.radians(angle)
    ca, sa = math.cos(a), math.sin(a)

    def pt(u, v):
        return (cx + u * ca - v * sa, cy + u * sa + v * ca)

    quarters = [((rx, 0), (rx, K * ry), (K * rx, ry), (0, ry)),
                ((0, ry), (-K * rx, ry), (-rx, K * ry), (-rx, 0)),
                ((-rx, 0), (-rx, -K * ry), (-K * rx, -ry), (0, -ry)),
                ((0, -ry), (K * rx, -ry), (rx, -K * ry), (rx, 0))]
    if not clockwise:
        quarters = [(q[3], q[2], q[1], q[0]) for q in reversed(quarters)]
    d = "M%.3f %.3f" % pt(*quarters[0][0])
    for q in quarters:
        d += " C%.3f %.3f %.3f %.3f %.3f %.3f" % (pt(*q[1]) + pt(*q[2]) + pt(*q[3]))
    return d + " Z"


def circle(cx, cy, r, clockwise=True):
    return ellipse(cx, cy, r, r, 0.0, clockwise)


def rounded_rect(x, y, w, h, r):
    """A closed rounded rectangle, started mid-way along its top edge."""
    return ("M%g %g H%g A%g %g 0 0 1 %g %g V%g A%g %g 0 0 1 %g %g H%g A%g %g 0 0 1 %g %g V%g "
            "A%g %g 0 0 1 %g %g Z" % (x + w / 2, y, x + w - r, r, r, x + w, y + r, y + h - r, r, r, x + w - r,
                                      y + h, x + r, r, r, x, y + h - r, y + r, r, r, x + r, y))


def polygon(points):
    return "M" + " L".join("%.3f %.3f" % p for p in points) + " Z"


# 01: the product logo, an echo mark followed by the name in monoline capitals.
def logo():
    letters = {
        "S": "M12 4.3 C11 2.8 9.6 2 7.6 2 C4.8 2 3.2 3.6 3.2 5.6 C3.2 10 12 8.6 12 13.6 "
             "C12 16 10.2 17.5 7.4 17.5 C5.2 17.5 3.6 16.6 2.8 15.2",
        "O": ellipse(7.5, 9.75, 5, 7.75),
        "R": "M3 17.5 V2 H8 A4.4 4.4 0 0 1 8 10.8 H3 M8 10.8 L12 17.5",
        "V": "M2.4 2 L7.5 17.5 L12.6 2",
        "E": "M11.5 2 H3 V17.5 H11.5 M3 9.75 H10",
        "L": "M3 2 V17.5 H11.5",
    }
    body = ""
    # echo mark: a dot and two arcs
    body += fill(circle(5, 9.75, 3.2))
    body += stroke("M11 4.5 A7 7 0 0 1 11 15", 2.6)
    body += stroke("M16 2 A11 11 0 0 1 16 17.5", 2.6)
    x = 23
    for ch in "SORVEL":
        body += '  <g transform="translate(%g 0)">\n' % x
        body += "  " + stroke(letters[ch], 2.6)
        body += "  </g>\n"
        x += 14.5
    svg("icon01", body, "0 -1 %g 21.5" % (x + 1))


def gear():
    teeth, ro, ri = 8, 10.5, 8.0
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) - math.pi / 2
        r = ro if (i % 4) in (1, 2) else ri
        pts.append((12 + r * math.cos(a), 12 + r * math.sin(a)))
    return fill(polygon(pts) + " " + circle(12, 12, 3.6, clockwise=False))


def note(kind, modifier):
    """kind: 16, 8, 4, 2, 1 or 0 (double whole); modifier: '', 'T' (triplet) or 'd' (dotted)."""
    body = ""
    hx, hy = 9.0, 18.0
    if kind in (1, 0):
        hx, hy = 11.0, 14.0
    if kind >= 4:
        body += fill(ellipse(hx, hy, 4.0, 2.8, -20))
    else:
        body += fill(ellipse(hx, hy, 4.4, 3.0, -20) + " " + ellipse(hx, hy, 2.6, 1.5, -40, clockwise=False))
    if kind >= 2:
        sx = hx + 3.6
        body += stroke("M%g %g V3" % (sx, hy - 1.0), 1.7)
        for k in range({16: 2, 8: 1}.get(kind, 0)):
            y = 2.6 + 3.8 * k
            # a tapered flag: out from the stem top and down to the right
            body += fill("M%g %g C%g %g %g %g %g %g C%g %g %g %g %g %g Z" % (
                sx - 0.8, y, sx - 0.3, y + 3.2, sx + 5.6, y + 4.2, sx + 4.0, y + 9.2,
                sx + 4.4, y + 5.8, sx + 0.8, y + 5.2, sx - 0.8, y + 4.4))
    if kind == 0:
        for dx in (-6.8, -5.2, 5.2, 6.8):
            body += stroke("M%g %g V%g" % (hx + dx, hy - 4, hy + 4), 1.2)
    if modifier == "d":
        dx = 6.5 if kind >= 2 else (7.6 if kind == 1 else 9.6)
        body += fill(circle(hx + dx, hy - 0.4, 1.4))
    if modifier == "T":
        tx = 18.5 if kind >= 2 else 17.5
        body += stroke("M%g 3 H%g L%g 5.8 C%g 5.6 %g 6.4 %g 7.6 C%g 9 %g 9.6 %g 8.8" % (
            tx, tx + 3.4, tx + 1.6, tx + 3, tx + 3.8, tx + 3.6, tx + 3.4, tx + 1, tx - 0.2), 1.3)
    return body


def main():
    os.makedirs(OUT, exist_ok=True)
    logo()
    svg("icon02", stroke(circle(10, 10, 6.5)) + stroke("M15 15 L21 21", 2.6))
    dots = [(8, 8), (16, 8), (12, 12), (8, 16), (16, 16)]
    svg("icon03", stroke(rounded_rect(3, 3, 18, 18, 3))
        + "".join(fill(circle(x, y, 1.6)) for x, y in dots))
    svg("icon04", stroke("M12 2 V22 M2 12 H22 M9 5 L12 2 L15 5 M9 19 L12 22 L15 19 M5 9 L2 12 L5 15 "
                         "M19 9 L22 12 L19 15"))
    svg("icon05", stroke("M9 3 H19 A2 2 0 0 1 21 5 V15") + stroke(rounded_rect(3, 7, 14, 14, 2)))
    pins = [(12 + 5.6 * math.cos(math.radians(a)), 12 + 5.6 * math.sin(math.radians(a)))
            for a in (180, 225, 270, 315, 0)]
    svg("icon06", stroke(circle(12, 12, 9.5)) + "".join(fill(circle(x, y, 1.5)) for x, y in pins)
        + stroke("M10.5 20 H13.5", 2.0))
    svg("icon07", stroke("M7 12 H13 A4 4 0 0 1 13 20 H7 V4 H12 A4 4 0 0 1 12 12", 2.4))
    svg("icon08", stroke("M5 20 L12 4 L19 20 M7.8 14.5 H16.2", 2.4))
    svg("icon09", stroke("M15 4 L19 8 L15 12 M19 8 H10 A6 6 0 0 0 10 20 H14"))
    svg("icon10", stroke("M9 4 L5 8 L9 12 M5 8 H14 A6 6 0 0 1 14 20 H10"))
    svg("icon11", stroke("M2 7 H7 L10.5 17 H13.5 L17 7 H22") + stroke("M12 3 V10 M9.5 7.5 L12 10 L14.5 7.5", 1.6))
    svg("icon12", stroke("M9 4 L17 12 L9 20", 2.6))
    svg("icon13", stroke("M2 10 H11 C14.5 10 15.5 5 17.5 7.5 C19.5 10 19.8 16 21.5 20"))
    svg("icon14", stroke(circle(12, 12, 6.5)) + stroke("M5 19 L19 5"))
    svg("icon15", stroke("M10 7.5 H7 A4.5 4.5 0 0 0 7 16.5 H10 M14 7.5 H17 A4.5 4.5 0 0 1 17 16.5 H14 M8 12 H16"))
    flake = ""
    for a in (90, 30, -30):
        r = math.radians(a)
        c, s = math.cos(r), math.sin(r)
        flake += "M%.3f %.3f L%.3f %.3f " % (12 - 10 * c, 12 - 10 * s, 12 + 10 * c, 12 + 10 * s)
        for sign in (1, -1):
            bx, by = 12 + sign * 6.5 * c, 12 + sign * 6.5 * s
            for t in (1, -1):
                r2 = r + t * math.radians(40) + (0 if sign > 0 else math.pi)
                flake += "M%.3f %.3f L%.3f %.3f " % (bx, by, bx + 3.2 * math.cos(r2), by + 3.2 * math.sin(r2))
    svg("icon16", stroke(flake.strip(), 1.8))
    svg("icon17", gear())
    svg("icon18", stroke("M6 6 L18 18 M18 6 L6 18"))
    index = 19
    for kind in (16, 8, 4, 2, 1, 0):
        for modifier in ("T", "", "d"):
            svg("icon%02d" % index, note(kind, modifier))
            index += 1
    svg("tick", stroke("M4 12.5 L9.5 18 L20 6", 3.0))

    folder = ('  <path d="M4 14 A4 4 0 0 1 8 10 H24 L29 15 H56 A4 4 0 0 1 60 19 V50 A4 4 0 0 1 56 54 '
              'H8 A4 4 0 0 1 4 50 Z" fill="#E6E2D6" stroke="#3A3A3A" stroke-width="2.5"/>\n'
              '  <path d="M4 22 H60" stroke="#3A3A3A" stroke-width="2" fill="none"/>\n')
    emblem = '  <path d="%s" fill="#3A3A3A" stroke="none"/>\n'
    star = polygon([(32 + (9 if i % 2 == 0 else 4) * math.cos(math.radians(-90 + 36 * i)),
                     38 + (9 if i % 2 == 0 else 4) * math.sin(math.radians(-90 + 36 * i))) for i in range(10)])
    bars = " ".join("M%g %g h4 v%g h-4 Z" % (x, 46 - h, h) for x, h in ((22, 8), (28, 14), (34, 18), (40, 11)))
    din = circle(32, 38, 10) + " " + circle(32, 38, 7.5, clockwise=False) + " " + " ".join(
        circle(32 + 4.5 * math.cos(math.radians(a)), 38 + 4.5 * math.sin(math.radians(a)), 1.3)
        for a in (180, 225, 270, 315, 0))
    plain = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">\n%s</svg>\n'
    for slot, extra in ((0, ""), (1, emblem % bars), (2, emblem % din), (3, emblem % star)):
        with open(os.path.join(OUT, "folder%d.svg" % slot), "w") as f:
            f.write(plain % (folder + extra))


if __name__ == "__main__":
    main()
