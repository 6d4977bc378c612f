#!/usr/bin/env python3
# Draws the HUD's sprites (flat white shapes on transparency, tinted by the game) into one atlas.
"""Writes content/sprites/atlas.png and atlas.json (sprite name -> pixel rectangle, and the
border of a sprite drawn sliced).

Every sprite is a function of the cell's unit square (x right, y down, 0..1) giving coverage
0..1; each pixel averages a 4x4 grid of samples, so edges are smooth and the output depends on
nothing but this file (same bytes on every run).

    python3 tools/atlas/make_atlas.py [--out DIR]
"""

import argparse
import json
import math
import os
import struct
import zlib

CELL = 64  # px, one sprite's square
COLUMNS = 4
SAMPLES = 4  # per axis, per pixel


# --- shapes: each returns coverage 0..1 at a point --------------------------------------------

def disc(cx, cy, r):
    return lambda x, y: 1.0 if (x - cx) ** 2 + (y - cy) ** 2 <= r * r else 0.0


def ring(cx, cy, r_in, r_out):
    def f(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        return 1.0 if r_in * r_in <= d <= r_out * r_out else 0.0
    return f


def box(x0, y0, x1, y1):
    return lambda x, y: 1.0 if x0 <= x <= x1 and y0 <= y <= y1 else 0.0


def rounded(x0, y0, x1, y1, r):
    def f(x, y):
        qx = max(x0 + r - x, 0.0, x - (x1 - r))
        qy = max(y0 + r - y, 0.0, y - (y1 - r))
        return 1.0 if qx * qx + qy * qy <= r * r else 0.0
    return f


def segment(ax, ay, bx, by, half_width):
    def f(x, y):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        dx, dy = x - (ax + t * vx), y - (ay + t * vy)
        return 1.0 if dx * dx + dy * dy <= half_width * half_width else 0.0
    return f


def polygon(points):
    def f(x, y):
        inside = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return 1.0 if inside else 0.0
    return f


def union(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) * (1.0 - hole(x, y))


def faded(shape, alpha):
    return lambda x, y: shape(x, y) * alpha


def star_points(cx, cy, r_out, r_in, tips=5):
    pts = []
    for k in range(tips * 2):
        a = -math.pi / 2 + k * math.pi / tips
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# --- the sprites, in atlas order ---------------------------------------------------------------

SPRITES = [
    # A translucent pad with a solid rim: the on-screen stick's base.
    ("joystick", union(faded(disc(0.5, 0.5, 0.44), 0.35), ring(0.5, 0.5, 0.42, 0.48))),
    ("joystick_knob", disc(0.5, 0.5, 0.45)),
    ("pause", union(rounded(0.26, 0.2, 0.42, 0.8, 0.04), rounded(0.58, 0.2, 0.74, 0.8, 0.04))),
    # A light bulb: glass, collar and cap.
    ("hint", union(disc(0.5, 0.4, 0.26), box(0.38, 0.55, 0.62, 0.76),
                   rounded(0.42, 0.79, 0.58, 0.88, 0.03))),
    # Two chevrons pointing forward.
    ("run", union(polygon([(0.14, 0.2), (0.3, 0.2), (0.56, 0.5), (0.3, 0.8), (0.14, 0.8),
                           (0.4, 0.5)]),
                  polygon([(0.44, 0.2), (0.6, 0.2), (0.86, 0.5), (0.6, 0.8), (0.44, 0.8),
                           (0.7, 0.5)]))),
    # An open hand: palm, four fingers, thumb.
    ("interact", union(rounded(0.3, 0.45, 0.74, 0.88, 0.12),
                       segment(0.35, 0.5, 0.35, 0.2, 0.055), segment(0.47, 0.5, 0.47, 0.13, 0.055),
                       segment(0.59, 0.5, 0.59, 0.16, 0.055), segment(0.7, 0.55, 0.7, 0.26, 0.05),
                       segment(0.33, 0.66, 0.16, 0.48, 0.06))),
    # A door leaf with its knob cut out, standing on a sill.
    ("door", union(minus(rounded(0.26, 0.1, 0.74, 0.86, 0.03), disc(0.63, 0.5, 0.05)),
                   box(0.18, 0.86, 0.82, 0.92))),
    # Pick up: an arrow rising from a tray.
    ("pick", union(polygon([(0.5, 0.1), (0.8, 0.42), (0.6, 0.42), (0.6, 0.66), (0.4, 0.66),
                            (0.4, 0.42), (0.2, 0.42)]),
                   rounded(0.16, 0.76, 0.84, 0.88, 0.04))),
    # An inventory slot: a faint square with a solid frame.
    ("slot", union(faded(rounded(0.06, 0.06, 0.94, 0.94, 0.12), 0.3),
                   minus(rounded(0.04, 0.04, 0.96, 0.96, 0.14),
                         rounded(0.1, 0.1, 0.9, 0.9, 0.09)))),
    ("star", polygon(star_points(0.5, 0.54, 0.46, 0.19))),
    # A padlock: shackle, body, keyhole.
    ("lock", union(minus(ring(0.5, 0.42, 0.13, 0.22), box(0.0, 0.42, 1.0, 1.0)),
                   box(0.28, 0.38, 0.36, 0.46), box(0.64, 0.38, 0.72, 0.46),
                   minus(rounded(0.2, 0.44, 0.8, 0.9, 0.06),
                         union(disc(0.5, 0.6, 0.06), polygon([(0.47, 0.62), (0.53, 0.62),
                                                                (0.56, 0.78), (0.44, 0.78)]))))),
    ("close", union(segment(0.24, 0.24, 0.76, 0.76, 0.07), segment(0.76, 0.24, 0.24, 0.76, 0.07))),
    # A bell: dome, flared body, rim and clapper.
    ("bell", union(disc(0.5, 0.34, 0.2), box(0.47, 0.08, 0.53, 0.16),
                   polygon([(0.3, 0.36), (0.7, 0.36), (0.78, 0.72), (0.22, 0.72)]),
                   rounded(0.14, 0.7, 0.86, 0.78, 0.04), disc(0.5, 0.86, 0.07))),
    # A wrapped present: box and lid split by the ribbon, a bow on top.
    ("gift", union(minus(union(box(0.18, 0.46, 0.82, 0.9), box(0.12, 0.32, 0.88, 0.44)),
                         box(0.46, 0.0, 0.54, 1.0)),
                   ring(0.37, 0.22, 0.04, 0.1), ring(0.63, 0.22, 0.04, 0.1))),
    # Item icons for the inventory slots.
    ("bowl", union(minus(disc(0.5, 0.42, 0.36), box(0.0, 0.0, 1.0, 0.46)),
                   box(0.36, 0.76, 0.64, 0.84))),
    ("box", union(box(0.18, 0.34, 0.82, 0.84), minus(box(0.14, 0.22, 0.86, 0.32),
                                                     box(0.46, 0.2, 0.54, 0.34)))),
    ("ladder", union(box(0.26, 0.08, 0.34, 0.92), box(0.66, 0.08, 0.74, 0.92),
                     box(0.3, 0.22, 0.7, 0.28), box(0.3, 0.42, 0.7, 0.48),
                     box(0.3, 0.62, 0.7, 0.68), box(0.3, 0.82, 0.7, 0.88))),
    ("bottle", union(rounded(0.3, 0.36, 0.7, 0.9, 0.08), box(0.42, 0.14, 0.58, 0.38),
                     box(0.38, 0.08, 0.62, 0.16))),
    ("remote", minus(rounded(0.34, 0.1, 0.66, 0.9, 0.1),
                     union(disc(0.5, 0.24, 0.06), disc(0.42, 0.44, 0.04), disc(0.58, 0.44, 0.04),
                           disc(0.42, 0.58, 0.04), disc(0.58, 0.58, 0.04)))),
    ("bucket", union(polygon([(0.2, 0.34), (0.8, 0.34), (0.7, 0.88), (0.3, 0.88)]),
                     minus(ring(0.5, 0.34, 0.24, 0.3), box(0.0, 0.34, 1.0, 1.0)))),
    ("stick", union(segment(0.66, 0.08, 0.42, 0.74, 0.05),
                    rounded(0.18, 0.7, 0.5, 0.84, 0.05))),
    ("spool", union(box(0.3, 0.14, 0.7, 0.22), box(0.3, 0.78, 0.7, 0.86),
                    box(0.36, 0.22, 0.64, 0.78), segment(0.64, 0.5, 0.88, 0.9, 0.025))),
    # A rounded card for panels and buttons, drawn sliced: its 16 px corners keep their shape at
    # any size (the border, in px: left, top, right, bottom).
    ("panel", rounded(0.02, 0.02, 0.98, 0.98, 0.2), (16, 16, 16, 16)),
    # More item icons: a tool for the levels' general-purpose item (a screwdriver: handle,
    # ferrule, shaft, tip), a toy plane seen from above (fuselage, wings, tail) and a slice of
    # cake (sponge, cream layer, cherry).
    ("tool", union(rounded(0.14, 0.62, 0.44, 0.86, 0.08), box(0.4, 0.7, 0.48, 0.78),
                   segment(0.46, 0.74, 0.82, 0.38, 0.035),
                   polygon([(0.8, 0.33), (0.88, 0.25), (0.9, 0.3), (0.85, 0.4)]))),
    ("plane", union(rounded(0.44, 0.08, 0.56, 0.9, 0.06),
                    polygon([(0.08, 0.5), (0.44, 0.34), (0.56, 0.34), (0.92, 0.5), (0.92, 0.56),
                             (0.56, 0.5), (0.44, 0.5), (0.08, 0.56)]),
                    polygon([(0.3, 0.86), (0.44, 0.78), (0.56, 0.78), (0.7, 0.86), (0.7, 0.9),
                             (0.3, 0.9)]))),
    ("cake", union(minus(polygon([(0.12, 0.86), (0.12, 0.5), (0.86, 0.34), (0.86, 0.86)]),
                         box(0.0, 0.6, 1.0, 0.66)),
                   disc(0.62, 0.3, 0.08))),
    # Why a level was lost, on the fail card: caught (a warning ring with an exclamation mark),
    # drowned (three waves) and the dog left hungry (an empty bowl, seen from the side).
    ("caught", union(ring(0.5, 0.5, 0.36, 0.46), rounded(0.44, 0.2, 0.56, 0.6, 0.05),
                     disc(0.5, 0.72, 0.065))),
    ("drowned", union(*[segment(ax, y + dy, bx, y + ey, 0.04)
                        for y in (0.3, 0.52, 0.74)
                        for ax, dy, bx, ey in ((0.1, 0.0, 0.3, -0.08), (0.3, -0.08, 0.5, 0.0),
                                               (0.5, 0.0, 0.7, -0.08), (0.7, -0.08, 0.9, 0.0))])),
    ("hungry", union(minus(disc(0.5, 0.42, 0.4), box(0.0, 0.0, 1.0, 0.5)),
                     box(0.08, 0.48, 0.92, 0.54))),
    # A heart (two lobes over a point): the heartbeat bar's icon.
    ("heart", union(disc(0.33, 0.38, 0.2), disc(0.67, 0.38, 0.2),
                    polygon([(0.14, 0.46), (0.86, 0.46), (0.5, 0.88)]))),
    # Item icons that must not be taken for others in a slot: a door key (bow, shaft, two teeth;
    # the padlock is the locked door's), a baseball bat lying across (barrel, handle, knob; the
    # thin shaft with a blade is the hockey stick) and an open laptop (screen, keyboard).
    ("key", union(ring(0.28, 0.5, 0.07, 0.17), box(0.44, 0.46, 0.9, 0.54),
                  box(0.7, 0.54, 0.77, 0.68), box(0.83, 0.54, 0.9, 0.72))),
    ("bat", union(segment(0.36, 0.64, 0.8, 0.2, 0.1), segment(0.18, 0.82, 0.4, 0.6, 0.04),
                  disc(0.15, 0.85, 0.07))),
    ("laptop", union(minus(rounded(0.2, 0.18, 0.8, 0.62, 0.04), box(0.26, 0.24, 0.74, 0.56)),
                     polygon([(0.12, 0.68), (0.88, 0.68), (0.96, 0.8), (0.04, 0.8)]))),
    # A perfume atomiser (round flask, neck, pump, a puff of three drops): not the soap's bottle.
    ("perfume", union(disc(0.5, 0.66, 0.22), box(0.44, 0.34, 0.56, 0.46), box(0.4, 0.26, 0.6, 0.34),
                      disc(0.74, 0.24, 0.04), disc(0.84, 0.18, 0.035), disc(0.84, 0.3, 0.035))),
    # An open comic book: two pages that dip toward the spine, a panel line across each.
    ("book", minus(union(polygon([(0.08, 0.24), (0.47, 0.3), (0.47, 0.84), (0.08, 0.78)]),
                         polygon([(0.53, 0.3), (0.92, 0.24), (0.92, 0.78), (0.53, 0.84)])),
                   union(segment(0.14, 0.52, 0.41, 0.56, 0.02),
                         segment(0.59, 0.56, 0.86, 0.52, 0.02)))),
    # A game pad (body with two grips, the cross on the left, two buttons on the right) and a
    # rack of pool balls (three in a row under two, one on top).
    ("pad", minus(union(rounded(0.14, 0.34, 0.86, 0.66, 0.12), disc(0.26, 0.66, 0.13),
                        disc(0.74, 0.66, 0.13)),
                  union(box(0.22, 0.47, 0.38, 0.53), box(0.27, 0.42, 0.33, 0.58),
                        disc(0.66, 0.46, 0.045), disc(0.76, 0.54, 0.045)))),
    ("balls", union(disc(0.5, 0.26, 0.12), disc(0.38, 0.48, 0.12), disc(0.62, 0.48, 0.12),
                    disc(0.26, 0.7, 0.12), disc(0.5, 0.7, 0.12), disc(0.74, 0.7, 0.12))),
    # A game disc (ring with its hole and a glint), a bank card (chip and a stripe cut out), a
    # smart phone (screen cut out, home button), a cricket ball (its seam cut across) and a tub
    # of cream (lid over a tapered pot).
    ("gamedisc", union(minus(ring(0.5, 0.5, 0.08, 0.4), segment(0.3, 0.32, 0.4, 0.24, 0.025)),
                       ring(0.5, 0.5, 0.12, 0.15))),
    ("card", minus(rounded(0.1, 0.26, 0.9, 0.74, 0.06),
                   union(box(0.1, 0.36, 0.9, 0.44), rounded(0.2, 0.52, 0.36, 0.64, 0.02)))),
    ("phone", minus(rounded(0.3, 0.08, 0.7, 0.92, 0.08),
                    union(box(0.35, 0.18, 0.65, 0.76), disc(0.5, 0.84, 0.035)))),
    ("ball", minus(disc(0.5, 0.5, 0.36),
                   union(segment(0.3, 0.22, 0.7, 0.78, 0.025), segment(0.36, 0.18, 0.76, 0.74, 0.015)))),
    ("tub", union(rounded(0.2, 0.26, 0.8, 0.38, 0.04),
                  polygon([(0.24, 0.42), (0.76, 0.42), (0.7, 0.84), (0.3, 0.84)]))),
    # A milk carton (gabled top over a box, a label band cut out) and a vehicle key (a fob with
    # its button cut out and a short blade): not the soap's bottle nor the door key.
    ("milk", minus(union(polygon([(0.3, 0.3), (0.5, 0.12), (0.7, 0.3)]), box(0.3, 0.3, 0.7, 0.9),
                         box(0.46, 0.08, 0.54, 0.16)),
                   box(0.36, 0.5, 0.64, 0.62))),
    ("vehiclekey", union(minus(rounded(0.14, 0.3, 0.5, 0.7, 0.12), disc(0.32, 0.5, 0.07)),
                         box(0.5, 0.45, 0.88, 0.55), box(0.74, 0.55, 0.8, 0.64))),
    # A cup of instant noodles (tapered cup, a wavy strand over its rim, a fork leaning in) and
    # a hockey puck seen from the side (a flat drum: its top face and its band).
    ("noodles", union(polygon([(0.18, 0.44), (0.82, 0.44), (0.7, 0.9), (0.3, 0.9)]),
                      segment(0.28, 0.38, 0.39, 0.28, 0.03), segment(0.39, 0.28, 0.5, 0.38, 0.03),
                      segment(0.5, 0.38, 0.61, 0.28, 0.03), segment(0.61, 0.28, 0.72, 0.38, 0.03),
                      segment(0.6, 0.42, 0.9, 0.08, 0.025))),
    ("puck", union(polygon([(0.5 + 0.38 * math.cos(a * math.pi / 12),
                             0.42 + 0.14 * math.sin(a * math.pi / 12)) for a in range(24)]),
                   box(0.12, 0.42, 0.88, 0.6),
                   polygon([(0.5 + 0.38 * math.cos(a * math.pi / 12),
                             0.6 + 0.14 * math.sin(a * math.pi / 12)) for a in range(13)]))),
    # A hoverboard seen from the side: the deck with a dip in the middle over its two wheels.
    ("hoverboard", union(minus(rounded(0.06, 0.4, 0.94, 0.58, 0.08), disc(0.5, 0.36, 0.1)),
                         disc(0.24, 0.66, 0.13), disc(0.76, 0.66, 0.13))),
    # A paint brush lying across (handle, ferrule, bristles) and a paint pot with a drip.
    ("brush", union(segment(0.1, 0.9, 0.5, 0.5, 0.05), segment(0.5, 0.5, 0.6, 0.4, 0.08),
                    polygon([(0.56, 0.32), (0.68, 0.44), (0.92, 0.2), (0.8, 0.08)]))),
    ("paint", union(minus(polygon([(0.2, 0.3), (0.8, 0.3), (0.74, 0.88), (0.26, 0.88)]),
                          box(0.3, 0.38, 0.7, 0.44)),
                    minus(ring(0.5, 0.3, 0.24, 0.3), box(0.0, 0.3, 1.0, 1.0)),
                    rounded(0.56, 0.44, 0.64, 0.62, 0.04))),
    # A firework rocket going up (cone, tube, fins, the stick) and a lighter with its flame.
    ("rocket", union(polygon([(0.5, 0.06), (0.62, 0.24), (0.38, 0.24)]), box(0.4, 0.24, 0.6, 0.62),
                     polygon([(0.4, 0.5), (0.4, 0.66), (0.28, 0.7)]),
                     polygon([(0.6, 0.5), (0.6, 0.66), (0.72, 0.7)]), box(0.48, 0.62, 0.52, 0.94))),
    ("lighter", union(rounded(0.32, 0.42, 0.68, 0.92, 0.06), box(0.36, 0.32, 0.56, 0.42),
                      polygon([(0.46, 0.06), (0.58, 0.22), (0.46, 0.3), (0.38, 0.2)]))),
    # A diamond kite with its cross spars cut out and a tail of bows.
    ("kite", union(minus(polygon([(0.42, 0.04), (0.74, 0.3), (0.42, 0.7), (0.14, 0.3)]),
                         union(segment(0.42, 0.1, 0.42, 0.64, 0.015),
                               segment(0.2, 0.3, 0.68, 0.3, 0.015))),
                   segment(0.42, 0.7, 0.6, 0.94, 0.015), disc(0.49, 0.8, 0.035),
                   disc(0.56, 0.89, 0.035))),
    # A small furniture key standing up: a square bow with its hole, a short shaft and one
    # tooth (the door key lies across with a round bow).
    ("cupboardkey", union(minus(rounded(0.34, 0.1, 0.66, 0.4, 0.05), box(0.44, 0.2, 0.56, 0.3)),
                          box(0.46, 0.4, 0.54, 0.88), box(0.54, 0.72, 0.68, 0.8))),
]


def render_cell(shape):
    """RGBA bytes of one cell: white, the coverage in alpha."""
    rows = []
    step = 1.0 / (CELL * SAMPLES)
    for py in range(CELL):
        row = bytearray()
        for px in range(CELL):
            total = 0.0
            for sy in range(SAMPLES):
                y = (py * SAMPLES + sy + 0.5) * step
                for sx in range(SAMPLES):
                    total += shape((px * SAMPLES + sx + 0.5) * step, y)
            alpha = round(255 * min(1.0, total / (SAMPLES * SAMPLES)))
            row += bytes((255, 255, 255, alpha))
        rows.append(row)
    return rows


def png_bytes(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(r) for r in rows)  # filter 0 on every row
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "content", "sprites"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default_out, help="folder for atlas.png and atlas.json")
    args = parser.parse_args()

    count = len(SPRITES)
    rows_of_cells = (count + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * CELL, rows_of_cells * CELL
    image = [bytearray(width * 4) for _ in range(height)]
    rects = {}
    for index, (name, shape, *border) in enumerate(SPRITES):
        cx, cy = (index % COLUMNS) * CELL, (index // COLUMNS) * CELL
        for y, row in enumerate(render_cell(shape)):
            image[cy + y][cx * 4:(cx + CELL) * 4] = row
        rects[name] = {"x": cx, "y": cy, "w": CELL, "h": CELL}
        if border:
            rects[name]["border"] = list(border[0])

    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "atlas.png"), "wb") as f:
        f.write(png_bytes(width, height, image))
    with open(os.path.join(args.out, "atlas.json"), "w") as f:
        json.dump({"image": "atlas.png", "width": width, "height": height, "sprites": rects}, f,
                  indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
