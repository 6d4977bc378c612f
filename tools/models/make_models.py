#!/usr/bin/env python3
"""Writes the house's furniture and props as glTF 2.0 models (a .gltf and its .bin each) into
content/models/. Every model is a few boxes and cylinders built at the size of the piece it
stands for (metres, its front looking toward -z), turned to face where the house needs it, then
fitted into the unit box (-0.5..0.5 on each axis): the object's scale in the scene sizes it back,
so a model fills the collider the plain box filled. Texture coordinates run in metres of the
built size, so the textures keep their scale; each vertex carries a baked ambient term in its
colour (darker toward the floor and on faces looking down). Standard library only; the same
bytes on every run.

    python3 tools/models/make_models.py [OUT_DIR]    (default: content/models)

To add a piece: write a builder (a function filling a Model from its width, height and depth) and
add a row to PIECES. The items the child carries are built the same way into content/models/items/
from the rows of ITEMS (no turn; only faces looking down are dimmed).
"""
import json
import math
import os
import struct
import sys

# name: (image file relative to the models folder)
TEXTURES = {
    "wood": "../textures/wood.png",
    "fabric": "../textures/fabric.png",
    "tiles": "../textures/tiles.png",
    "water": "../textures/water.png",
    "sand": "../textures/sand.png",
}


class Part:
    def __init__(self, color, texture=None):
        self.color = color
        self.texture = texture
        self.positions, self.normals, self.uvs, self.indices = [], [], [], []


class Model:
    """Parts by surface; geometry in metres, centred on x and z, y from 0 (the floor) up."""

    def __init__(self, width, height, depth):
        self.size = (width, height, depth)
        self.parts = {}

    def part(self, key, color, texture=None):
        if key not in self.parts:
            self.parts[key] = Part(color, texture)
        return self.parts[key]

    def box(self, key, lo, hi, color, texture=None):
        """An axis-aligned box from corner `lo` to corner `hi` (m)."""
        p = self.part(key, color, texture)
        faces = [
            ((1, 0, 0), (2, 1)), ((-1, 0, 0), (2, 1)),
            ((0, 1, 0), (0, 2)), ((0, -1, 0), (0, 2)),
            ((0, 0, 1), (0, 1)), ((0, 0, -1), (0, 1)),
        ]
        for normal, (a, b) in faces:
            axis = [i for i in range(3) if normal[i] != 0][0]
            fixed = hi[axis] if normal[axis] > 0 else lo[axis]
            base = len(p.positions)
            for ca, cb in ((0, 0), (1, 0), (1, 1), (0, 1)):
                v = [0.0, 0.0, 0.0]
                v[axis] = fixed
                v[a] = hi[a] if ca else lo[a]
                v[b] = hi[b] if cb else lo[b]
                p.positions.append(tuple(v))
                p.normals.append(normal)
                p.uvs.append((v[a], -v[b]))
            # Wound counter-clockwise seen from outside.
            quad = [base, base + 1, base + 2, base + 3]
            cross = _cross(_sub(p.positions[quad[1]], p.positions[quad[0]]),
                           _sub(p.positions[quad[2]], p.positions[quad[0]]))
            if _dot(cross, normal) < 0:
                quad = [base, base + 3, base + 2, base + 1]
            p.indices += [quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]]

    def cylinder(self, key, center, radius, height, color, texture=None, segments=12):
        """An upright cylinder standing on `center` (m), capped at both ends."""
        p = self.part(key, color, texture)
        cx, cy, cz = center
        ring = [(math.cos(2 * math.pi * i / segments), math.sin(2 * math.pi * i / segments))
                for i in range(segments + 1)]
        base = len(p.positions)
        for i, (c, s) in enumerate(ring):
            for y in (cy, cy + height):
                p.positions.append((cx + radius * c, y, cz + radius * s))
                p.normals.append((c, 0.0, s))
                p.uvs.append((i / segments * 2 * math.pi * radius, -y))
        for i in range(segments):
            a, b = base + 2 * i, base + 2 * i + 2
            p.indices += [a, a + 1, b + 1, a, b + 1, b]
        for y, ny in ((cy + height, 1.0), (cy, -1.0)):
            middle = len(p.positions)
            p.positions.append((cx, y, cz))
            p.normals.append((0.0, ny, 0.0))
            p.uvs.append((cx, cz))
            for c, s in ring:
                p.positions.append((cx + radius * c, y, cz + radius * s))
                p.normals.append((0.0, ny, 0.0))
                p.uvs.append((cx + radius * c, cz + radius * s))
            for i in range(segments):
                a, b = middle + 1 + i, middle + 2 + i
                p.indices += [middle, b, a] if ny > 0 else [middle, a, b]


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


# ---------------------------------------------------------------- colours (linear-ish 0..1)

WHITE = (1.0, 1.0, 1.0, 1.0)
OAK = (0.72, 0.5, 0.3, 1.0)
DARK_WOOD = (0.42, 0.27, 0.16, 1.0)
PALE_WOOD = (0.86, 0.72, 0.52, 1.0)
STEEL = (0.7, 0.72, 0.75, 1.0)
BLACK = (0.08, 0.08, 0.1, 1.0)
SCREEN = (0.12, 0.16, 0.22, 1.0)
RED_FABRIC = (0.72, 0.28, 0.24, 1.0)
CUSHION = (0.8, 0.36, 0.3, 1.0)
LINEN = (0.95, 0.93, 0.88, 1.0)
BLANKET_BLUE = (0.48, 0.6, 0.84, 1.0)
BLANKET_ORANGE = (0.88, 0.64, 0.23, 1.0)
FELT = (0.18, 0.5, 0.2, 1.0)
FRIDGE_WHITE = (0.93, 0.94, 0.95, 1.0)
SLIDE_RED = (0.9, 0.3, 0.24, 1.0)
FRAME_YELLOW = (0.95, 0.77, 0.1, 1.0)
FENCE_ORANGE = (0.83, 0.33, 0.0, 1.0)
POOL_WATER = (0.23, 0.65, 0.87, 1.0)
BEANBAG_RED = (0.82, 0.27, 0.18, 1.0)
PURPLE = (0.42, 0.25, 0.63, 1.0)


# ---------------------------------------------------------------- builders (front toward -z)

def table(m, w, h, d, wood=OAK):
    top = 0.05
    m.box("wood", (-w / 2, h - top, -d / 2), (w / 2, h, d / 2), wood, "wood")
    leg = 0.07
    for sx in (-1, 1):
        for sz in (-1, 1):
            x, z = sx * (w / 2 - leg), sz * (d / 2 - leg)
            m.box("wood", (x - leg / 2, 0, z - leg / 2), (x + leg / 2, h - top, z + leg / 2), wood, "wood")
    # A rail under the top holds the legs together.
    m.box("wood", (-w / 2 + leg, h - top - 0.08, -d / 2 + leg / 2),
          (w / 2 - leg, h - top, -d / 2 + leg * 1.5), wood, "wood")
    m.box("wood", (-w / 2 + leg, h - top - 0.08, d / 2 - leg * 1.5),
          (w / 2 - leg, h - top, d / 2 - leg / 2), wood, "wood")


def desk(m, w, h, d):
    table(m, w, h, d, PALE_WOOD)
    # A drawer block on the right.
    m.box("wood", (w / 2 - 0.42, 0.05, -d / 2 + 0.04), (w / 2 - 0.06, h - 0.05, d / 2 - 0.04), PALE_WOOD, "wood")
    m.box("metal", (w / 2 - 0.3, h - 0.2, -d / 2 + 0.01), (w / 2 - 0.18, h - 0.17, -d / 2 + 0.04), STEEL)


def chair(m, w, h, d):
    seat = 0.45
    m.box("wood", (-w / 2, seat - 0.05, -d / 2), (w / 2, seat, d / 2), OAK, "wood")
    leg = 0.05
    for sx in (-1, 1):
        for sz in (-1, 1):
            x, z = sx * (w / 2 - leg), sz * (d / 2 - leg)
            m.box("wood", (x - leg / 2, 0, z - leg / 2), (x + leg / 2, seat - 0.05, z + leg / 2), OAK, "wood")
    m.box("wood", (-w / 2, seat, d / 2 - 0.05), (w / 2, h, d / 2), OAK, "wood")


def cabinet(m, w, h, d, wood=DARK_WOOD, doors=2):
    m.box("wood", (-w / 2, 0.04, -d / 2 + 0.02), (w / 2, h, d / 2), wood, "wood")
    m.box("dark", (-w / 2 + 0.02, 0, -d / 2 + 0.04), (w / 2 - 0.02, 0.04, d / 2 - 0.02), BLACK)
    gap = 0.012
    for i in range(doors):
        x0 = -w / 2 + w * i / doors + gap
        x1 = -w / 2 + w * (i + 1) / doors - gap
        m.box("wood", (x0, 0.07, -d / 2), (x1, h - 0.03, -d / 2 + 0.02), wood, "wood")
        hx = x1 - 0.06 if i % 2 == 0 else x0 + 0.06
        m.box("metal", (hx - 0.01, h * 0.55, -d / 2 - 0.015), (hx + 0.01, h * 0.55 + 0.12, -d / 2), STEEL)


def low_cabinet(m, w, h, d):
    cabinet(m, w, h, d, DARK_WOOD, doors=max(1, round(w / 0.45)))


def wardrobe(m, w, h, d):
    cabinet(m, w, h, d, DARK_WOOD, doors=2)
    m.box("wood", (-w / 2 - 0.01, h - 0.06, -d / 2 - 0.01), (w / 2 + 0.01, h, d / 2), DARK_WOOD, "wood")


def bookshelf(m, w, h, d):
    side = 0.04
    m.box("wood", (-w / 2, 0, -d / 2), (-w / 2 + side, h, d / 2), DARK_WOOD, "wood")
    m.box("wood", (w / 2 - side, 0, -d / 2), (w / 2, h, d / 2), DARK_WOOD, "wood")
    m.box("wood", (-w / 2, 0, d / 2 - 0.02), (w / 2, h, d / 2), DARK_WOOD, "wood")
    shelves = 5
    colours = [RED_FABRIC, BLANKET_BLUE, FELT, BLANKET_ORANGE, PURPLE, LINEN]
    for i in range(shelves + 1):
        y = i * (h - side) / shelves
        m.box("wood", (-w / 2, y, -d / 2), (w / 2, y + side, d / 2), DARK_WOOD, "wood")
        if i == shelves:
            break
        # Books: a row of thin boxes of varied height.
        x = -w / 2 + side + 0.02
        k = i * 7
        while x < w / 2 - side - 0.08:
            thick = 0.04 + 0.02 * ((k * 37) % 3)
            tall = (h / shelves - side) * (0.6 + 0.1 * ((k * 13) % 4))
            colour = colours[(k * 5 + i) % len(colours)]
            m.box("book%d" % ((k * 5 + i) % len(colours)), (x, y + side, -d / 2 + 0.06),
                  (x + thick, y + side + tall, d / 2 - 0.04), colour)
            x += thick + 0.008
            k += 1


def counter(m, w, h, d):
    cabinet(m, w, h - 0.04, d, PALE_WOOD, doors=max(2, round(w / 0.5)))
    m.box("top", (-w / 2, h - 0.04, -d / 2 - 0.02), (w / 2, h, d / 2), (0.85, 0.83, 0.8, 1.0), "tiles")
    # A sink bowl.
    m.box("metal", (-0.6, h - 0.005, -d / 2 + 0.1), (-0.1, h + 0.004, d / 2 - 0.12), STEEL)


def fridge(m, w, h, d):
    m.box("body", (-w / 2, 0.03, -d / 2 + 0.03), (w / 2, h, d / 2), FRIDGE_WHITE)
    m.box("dark", (-w / 2 + 0.03, 0, -d / 2 + 0.05), (w / 2 - 0.03, 0.03, d / 2 - 0.03), BLACK)
    split = h * 0.68
    m.box("body", (-w / 2 + 0.01, split + 0.01, -d / 2), (w / 2 - 0.01, h - 0.01, -d / 2 + 0.03), FRIDGE_WHITE)
    m.box("body", (-w / 2 + 0.01, 0.04, -d / 2), (w / 2 - 0.01, split - 0.01, -d / 2 + 0.03), FRIDGE_WHITE)
    for y0, y1 in ((split + 0.08, split + 0.4), (split - 0.5, split - 0.08)):
        m.box("metal", (w / 2 - 0.09, y0, -d / 2 - 0.035), (w / 2 - 0.06, y1, -d / 2), STEEL)


def fridge_body(m, w, h, d):
    """A fridge without its door (a door of the scene opens in front of it): shelves inside."""
    wall = 0.04
    m.box("body", (-w / 2, 0.03, d / 2 - wall), (w / 2, h, d / 2), FRIDGE_WHITE)
    m.box("body", (-w / 2, 0.03, -d / 2), (-w / 2 + wall, h, d / 2 - wall), FRIDGE_WHITE)
    m.box("body", (w / 2 - wall, 0.03, -d / 2), (w / 2, h, d / 2 - wall), FRIDGE_WHITE)
    m.box("body", (-w / 2 + wall, h - wall, -d / 2), (w / 2 - wall, h, d / 2 - wall), FRIDGE_WHITE)
    m.box("body", (-w / 2 + wall, 0.03, -d / 2), (w / 2 - wall, 0.12, d / 2 - wall), FRIDGE_WHITE)
    m.box("dark", (-w / 2 + 0.03, 0, -d / 2 + 0.05), (w / 2 - 0.03, 0.03, d / 2 - 0.03), BLACK)
    inside = (0.86, 0.9, 0.93, 1.0)
    for i in range(1, 5):
        y = 0.12 + (h - 0.16) * i / 5
        m.box("shelf", (-w / 2 + wall, y, -d / 2 + 0.06), (w / 2 - wall, y + 0.015, d / 2 - wall), inside)


def sofa(m, w, h, d, fabric=RED_FABRIC):
    seat = h * 0.5
    arm = 0.18
    m.box("fabric", (-w / 2, 0.06, -d / 2), (w / 2, seat, d / 2), fabric, "fabric")
    m.box("fabric", (-w / 2, seat, d / 2 - 0.22), (w / 2, h, d / 2), fabric, "fabric")
    for sx in (-1, 1):
        x0, x1 = (w / 2 - arm, w / 2) if sx > 0 else (-w / 2, -w / 2 + arm)
        m.box("fabric", (x0, seat, -d / 2), (x1, h * 0.78, d / 2 - 0.22), fabric, "fabric")
    # Two seat cushions.
    inner = w - 2 * arm
    for i in range(2):
        x0 = -w / 2 + arm + inner * i / 2 + 0.01
        m.box("cushion", (x0, seat, -d / 2 + 0.02), (x0 + inner / 2 - 0.02, seat + 0.08, d / 2 - 0.24),
              CUSHION, "fabric")
    for sx in (-1, 1):
        for sz in (-1, 1):
            x, z = sx * (w / 2 - 0.08), sz * (d / 2 - 0.08)
            m.box("dark", (x - 0.03, 0, z - 0.03), (x + 0.03, 0.06, z + 0.03), DARK_WOOD)


def bed(m, w, h, d, blanket=BLANKET_BLUE):
    """Headboard at +z (the back), the foot toward -z."""
    frame = h * 0.45
    m.box("wood", (-w / 2, 0.08, -d / 2), (w / 2, frame, d / 2), OAK, "wood")
    for sx in (-1, 1):
        for sz in (-1, 1):
            x, z = sx * (w / 2 - 0.05), sz * (d / 2 - 0.05)
            m.box("wood", (x - 0.04, 0, z - 0.04), (x + 0.04, 0.08, z + 0.04), OAK, "wood")
    m.box("linen", (-w / 2 + 0.03, frame, -d / 2 + 0.03), (w / 2 - 0.03, h * 0.8, d / 2 - 0.08), LINEN, "fabric")
    m.box("blanket", (-w / 2 + 0.01, h * 0.6, -d / 2 + 0.01), (w / 2 - 0.01, h * 0.84, d * 0.2), blanket, "fabric")
    pillows = 2 if w > 1.4 else 1
    for i in range(pillows):
        x0 = -w / 2 + 0.1 + (w - 0.2) * i / pillows
        m.box("linen", (x0 + 0.03, h * 0.8, d / 2 - 0.45), (x0 + (w - 0.2) / pillows - 0.03, h, d / 2 - 0.12),
              LINEN, "fabric")
    m.box("wood", (-w / 2, 0, d / 2 - 0.06), (w / 2, h, d / 2), OAK, "wood")


def tv(m, w, h, d):
    m.box("dark", (-w / 2, 0, -d / 2 + 0.01), (w / 2, h, d / 2), BLACK)
    m.box("screen", (-w / 2 + 0.04, 0.04, -d / 2), (w / 2 - 0.04, h - 0.04, -d / 2 + 0.01), SCREEN)


def pool_table(m, w, h, d):
    rail = 0.12
    top = h - 0.06
    m.box("wood", (-w / 2 + 0.15, 0, -d / 2 + 0.15), (w / 2 - 0.15, 0.1, d / 2 - 0.15), DARK_WOOD, "wood")
    for sx in (-1, 1):
        for sz in (-1, 1):
            x, z = sx * (w / 2 - 0.2), sz * (d / 2 - 0.2)
            m.box("wood", (x - 0.07, 0.1, z - 0.07), (x + 0.07, top - 0.15, z + 0.07), DARK_WOOD, "wood")
    m.box("wood", (-w / 2, top - 0.15, -d / 2), (w / 2, top, d / 2), DARK_WOOD, "wood")
    m.box("felt", (-w / 2 + rail, top, -d / 2 + rail), (w / 2 - rail, top + 0.02, d / 2 - rail), FELT, "fabric")
    for lo, hi in (((-w / 2, top, -d / 2), (w / 2, h, -d / 2 + rail)),
                   ((-w / 2, top, d / 2 - rail), (w / 2, h, d / 2)),
                   ((-w / 2, top, -d / 2 + rail), (-w / 2 + rail, h, d / 2 - rail)),
                   ((w / 2 - rail, top, -d / 2 + rail), (w / 2, h, d / 2 - rail))):
        m.box("wood", lo, hi, DARK_WOOD, "wood")
    for sx in (-1, 0, 1):
        for sz in (-1, 1):
            m.cylinder("dark", (sx * (w / 2 - rail - 0.02), top + 0.005, sz * (d / 2 - rail - 0.02)), 0.045,
                       0.02, BLACK)
    balls = [(0.95, 0.95, 0.92, 1.0), (0.9, 0.75, 0.1, 1.0), (0.15, 0.3, 0.8, 1.0), (0.8, 0.15, 0.1, 1.0),
             (0.4, 0.15, 0.5, 1.0), (0.9, 0.45, 0.1, 1.0)]
    for i, colour in enumerate(balls):
        x = -w * 0.25 if i == 0 else w * 0.15 + 0.05 * ((i - 1) // 2)
        z = 0.0 if i == 0 else 0.05 * ((i - 1) % 3 - 1)
        m.cylinder("ball%d" % i, (x, top + 0.02, z), 0.028, 0.05, colour, segments=8)


def arcade(m, w, h, d):
    m.box("cabinet", (-w / 2, 0, -d / 2 + 0.1), (w / 2, h, d / 2), PURPLE)
    m.box("cabinet", (-w / 2, 0, -d / 2), (w / 2, h * 0.5, -d / 2 + 0.1), PURPLE)
    m.box("screen", (-w / 2 + 0.06, h * 0.6, -d / 2 + 0.09), (w / 2 - 0.06, h * 0.88, -d / 2 + 0.1), SCREEN)
    m.box("dark", (-w / 2 + 0.04, h * 0.5, -d / 2), (w / 2 - 0.04, h * 0.52, -d / 2 + 0.1), BLACK)
    m.cylinder("button", (-0.1, h * 0.52, -d / 2 + 0.05), 0.025, 0.02, SLIDE_RED)
    m.cylinder("button", (0.08, h * 0.52, -d / 2 + 0.05), 0.025, 0.02, FRAME_YELLOW)


def beanbag(m, w, h, d):
    # Stacked rounded slices: wide at the bottom, a dent at the top.
    slices = [(0.0, 0.92), (0.15, 1.0), (0.45, 0.92), (0.7, 0.72), (0.9, 0.45)]
    for i in range(len(slices) - 1):
        y0, r0 = slices[i]
        y1, _ = slices[i + 1]
        m.cylinder("fabric", (0, y0 * h, 0), r0 * min(w, d) / 2, (y1 - y0) * h, BEANBAG_RED, "fabric",
                   segments=16)
    m.cylinder("fabric", (0, 0.9 * h, 0), 0.3 * min(w, d) / 2, 0.1 * h, BEANBAG_RED, "fabric", segments=16)


def slide(m, w, h, d):
    """The ladder at +z, the chute running down toward -z."""
    post = 0.06
    for sx in (-1, 1):
        x0, x1 = (w / 2 - post, w / 2) if sx > 0 else (-w / 2, -w / 2 + post)
        m.box("frame", (x0, 0, d / 2 - post), (x1, h, d / 2), FRAME_YELLOW)
        m.box("frame", (x0, 0, d / 2 - 0.5), (x1, h * 0.85, d / 2 - 0.5 + post), FRAME_YELLOW)
    rungs = 5
    for i in range(1, rungs + 1):
        y = h * 0.85 * i / (rungs + 1)
        m.box("frame", (-w / 2 + post, y, d / 2 - post * 0.8), (w / 2 - post, y + 0.04, d / 2 - post * 0.2),
              FRAME_YELLOW)
    m.box("frame", (-w / 2 + post, h * 0.8, d / 2 - 0.5), (w / 2 - post, h * 0.85, d / 2), FRAME_YELLOW)
    # The chute: a sloped run of steps thin enough to read as one ramp.
    steps = 12
    run = d - 0.5
    chute = w * 0.6
    for i in range(steps):
        z1 = d / 2 - 0.5 - run * i / steps
        z0 = d / 2 - 0.5 - run * (i + 1) / steps
        y = h * 0.8 * (1 - (i + 0.5) / steps)
        m.box("chute", (-chute / 2, y, z0), (chute / 2, y + 0.05, z1), SLIDE_RED)
        for sx in (-1, 1):
            m.box("chute", (sx * chute / 2 - 0.02, y, z0), (sx * chute / 2 + 0.02, y + 0.15, z1), SLIDE_RED)


def sandbox(m, w, h, d):
    board = 0.08
    m.box("wood", (-w / 2, 0, -d / 2), (w / 2, h, -d / 2 + board), PALE_WOOD, "wood")
    m.box("wood", (-w / 2, 0, d / 2 - board), (w / 2, h, d / 2), PALE_WOOD, "wood")
    m.box("wood", (-w / 2, 0, -d / 2 + board), (-w / 2 + board, h, d / 2 - board), PALE_WOOD, "wood")
    m.box("wood", (w / 2 - board, 0, -d / 2 + board), (w / 2, h, d / 2 - board), PALE_WOOD, "wood")
    m.box("sand", (-w / 2 + board, 0, -d / 2 + board), (w / 2 - board, h * 0.7, d / 2 - board),
          (0.91, 0.85, 0.63, 1.0), "sand")
    m.box("bucket", (0.3, h * 0.7, -0.2), (0.45, h, -0.05), SLIDE_RED)


def fence(m, w, h, d):
    """Pickets along x, two rails behind them."""
    for y in (h * 0.25, h * 0.7):
        m.box("fence", (-w / 2, y, 0), (w / 2, y + 0.08, d / 2), FENCE_ORANGE)
    picket = 0.1
    count = max(2, int(w / 0.2))
    for i in range(count):
        x = -w / 2 + (w - picket) * i / (count - 1)
        m.box("fence", (x, 0, -d / 2), (x + picket, h * 0.92, 0), FENCE_ORANGE)
        m.box("fence", (x + picket * 0.2, h * 0.92, -d / 2), (x + picket * 0.8, h, 0), FENCE_ORANGE)


def pool_water(m, w, h, d):
    """The pool's water: a tiled basin wall round a rippled surface."""
    m.box("tiles", (-w / 2, 0, -d / 2), (w / 2, h * 0.85, d / 2), (0.75, 0.87, 0.92, 1.0), "tiles")
    grid = 6
    for i in range(grid):
        for j in range(grid):
            x0, x1 = -w / 2 + w * i / grid, -w / 2 + w * (i + 1) / grid
            z0, z1 = -d / 2 + d * j / grid, -d / 2 + d * (j + 1) / grid
            top = h * (0.93 + 0.07 * (((i * 3 + j * 5) % 4) / 3))
            m.box("water", (x0, h * 0.85, z0), (x1, top, z1), POOL_WATER, "water")


PORCELAIN = (0.96, 0.97, 0.98, 1.0)


def bathtub(m, w, h, d):
    wall = 0.08
    m.box("porcelain", (-w / 2, 0.05, -d / 2), (w / 2, h * 0.25, d / 2), PORCELAIN)
    for lo, hi in (((-w / 2, 0.05, -d / 2), (w / 2, h, -d / 2 + wall)),
                   ((-w / 2, 0.05, d / 2 - wall), (w / 2, h, d / 2)),
                   ((-w / 2, 0.05, -d / 2 + wall), (-w / 2 + wall, h, d / 2 - wall)),
                   ((w / 2 - wall, 0.05, -d / 2 + wall), (w / 2, h, d / 2 - wall))):
        m.box("porcelain", lo, hi, PORCELAIN)
    m.box("water", (-w / 2 + wall, h * 0.25, -d / 2 + wall), (w / 2 - wall, h * 0.7, d / 2 - wall),
          (0.55, 0.8, 0.92, 1.0), "water")
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.box("metal", (sx * (w / 2 - 0.12) - 0.04, 0, sz * (d / 2 - 0.12) - 0.04),
                  (sx * (w / 2 - 0.12) + 0.04, 0.05, sz * (d / 2 - 0.12) + 0.04), STEEL)


def sink(m, w, h, d):
    m.box("porcelain", (-0.08, 0, -0.06 + d * 0.2), (0.08, h * 0.8, 0.1 + d * 0.2), PORCELAIN)
    m.box("porcelain", (-w / 2, h * 0.8, -d / 2), (w / 2, h, d / 2), PORCELAIN)
    m.box("water", (-w / 2 + 0.06, h - 0.004, -d / 2 + 0.06), (w / 2 - 0.06, h, d / 2 - 0.12),
          (0.7, 0.78, 0.82, 1.0))
    m.box("metal", (-0.02, h - 0.02, d / 2 - 0.1), (0.02, h, d / 2 - 0.04), STEEL)


def toilet(m, w, h, d):
    """The cistern at +z (the back), the bowl toward -z."""
    m.box("porcelain", (-w * 0.3, 0, -d / 2 + 0.1), (w * 0.3, h * 0.75, d / 2 - 0.2), PORCELAIN)
    m.box("porcelain", (-w / 2 + 0.05, h * 0.75, -d / 2), (w / 2 - 0.05, h * 0.85, d / 2 - 0.2), PORCELAIN)
    m.box("seat", (-w / 2 + 0.07, h * 0.85, -d / 2 + 0.02), (w / 2 - 0.07, h * 0.88, d / 2 - 0.22),
          (0.85, 0.85, 0.85, 1.0))
    m.box("porcelain", (-w / 2, 0, d / 2 - 0.2), (w / 2, h, d / 2), PORCELAIN)


# ---------------------------------------------------------------- items (small things the child carries)

GOLD = (0.95, 0.76, 0.22, 1.0)
CHOCOLATE = (0.36, 0.2, 0.11, 1.0)
CREAM = (0.98, 0.94, 0.86, 1.0)
CHERRY = (0.85, 0.08, 0.12, 1.0)
TOY_RED = (0.9, 0.2, 0.18, 1.0)
TOY_WHITE = (0.95, 0.95, 0.97, 1.0)
TOY_BLUE = (0.2, 0.42, 0.86, 1.0)
RUBBER = (0.15, 0.15, 0.17, 1.0)
HANDLE_YELLOW = (0.96, 0.78, 0.12, 1.0)
CARDBOARD = (0.74, 0.56, 0.34, 1.0)
LABEL_RED = (0.86, 0.22, 0.16, 1.0)
BUCKET_BLUE = (0.2, 0.45, 0.85, 1.0)
WATER_TOP = (0.45, 0.75, 0.95, 1.0)
SOAP_PINK = (0.96, 0.66, 0.82, 1.0)
GLASS_PINK = (0.9, 0.48, 0.78, 1.0)
COMIC_RED = (0.9, 0.26, 0.16, 1.0)
COMIC_YELLOW = (0.98, 0.85, 0.2, 1.0)
PAGE = (0.96, 0.94, 0.88, 1.0)
THREAD_RED = (0.88, 0.2, 0.22, 1.0)
SPRAY_RED = (0.88, 0.16, 0.14, 1.0)


def lying(builder):
    """A builder of a long thing made upright (its length along y) laid down along z, its top
    toward -z: the handle of a bat or a stick built from upright cylinders."""
    def build_lying(m, w, h, d):
        upright = Model(w, d, h)
        builder(upright, w, d, h)
        for key, part in upright.parts.items():
            p = m.part(key, part.color, part.texture)
            base = len(p.positions)
            # (x, y, z) -> (x, z + h/2, d/2 - y): length y onto -z, depth z onto height.
            p.positions += [(x, z + h / 2, d / 2 - y) for x, y, z in part.positions]
            p.normals += [(x, z, -y) for x, y, z in part.normals]
            p.uvs += part.uvs
            # The turn keeps handedness, so the winding stays.
            p.indices += [base + i for i in part.indices]
    return build_lying


def taper(m, key, radii, length, color, texture=None, segments=10):
    """Upright cylinders one after another from y=0, each (share of the length, radius)."""
    y = 0.0
    for share, radius in radii:
        m.cylinder(key, (0, y, 0), radius, share * length, color, texture, segments)
        y += share * length


def bat_upright(m, w, h, d):
    r = w / 2
    taper(m, "wood", [(0.04, r * 0.6), (0.3, r * 0.4), (0.16, r * 0.6), (0.2, r * 0.85), (0.3, r)], h,
          PALE_WOOD, "wood")
    m.cylinder("grip", (0, h * 0.04, 0), r * 0.45, h * 0.22, RUBBER, segments=10)


def hockey_stick(m, w, h, d):
    """The shaft along z, the blade at -z turned toward +x."""
    shaft = 0.035
    m.box("shaft", (-w / 2, h / 2 - shaft / 2, -d / 2 + 0.05), (-w / 2 + shaft, h / 2 + shaft / 2, d / 2),
          (0.88, 0.86, 0.8, 1.0), "wood")
    m.box("tape", (-w / 2 - 0.002, h / 2 - shaft / 2 - 0.002, d / 2 - 0.18),
          (-w / 2 + shaft + 0.002, h / 2 + shaft / 2 + 0.002, d / 2), RUBBER)
    m.box("blade", (-w / 2, 0, -d / 2), (w / 2, h, -d / 2 + 0.06), RUBBER)


def screwdriver_upright(m, w, h, d):
    r = w / 2
    taper(m, "handle", [(0.06, r * 0.8), (0.34, r)], h, HANDLE_YELLOW)
    m.cylinder("grip", (0, h * 0.1, 0), r * 1.02, h * 0.06, RUBBER)
    m.cylinder("grip", (0, h * 0.25, 0), r * 1.02, h * 0.06, RUBBER)
    taper(m, "metal", [(0.4, 0), (0.55, r * 0.22)], h, STEEL)
    m.box("metal", (-r * 0.35, h * 0.95, -r * 0.08), (r * 0.35, h, r * 0.08), STEEL)


def key(m, w, h, d):
    """The bow (a ring) at +z, the bit's teeth at -z."""
    ring = w / 2
    cz = d / 2 - ring
    m.cylinder("gold", (0, 0, cz), ring, h, GOLD, segments=14)
    m.cylinder("hole", (0, h * 0.02, cz), ring * 0.4, h * 0.98, RUBBER, segments=10)
    m.box("gold", (-w * 0.1, 0, -d / 2), (w * 0.1, h * 0.8, cz - ring * 0.8), GOLD)
    for i in range(3):
        z0 = -d / 2 + 0.012 + i * 0.03
        m.box("gold", (w * 0.1, 0, z0), (w * (0.22 + 0.08 * (i % 2)), h * 0.8, z0 + 0.018), GOLD)


def cake(m, w, h, d):
    r = min(w, d) / 2 * 0.96
    m.cylinder("plate", (0, 0, 0), r * 1.04, h * 0.05, TOY_WHITE, segments=16)
    m.cylinder("sponge", (0, h * 0.05, 0), r * 0.92, h * 0.3, CHOCOLATE, segments=16)
    m.cylinder("cream", (0, h * 0.35, 0), r * 0.93, h * 0.08, CREAM, segments=16)
    m.cylinder("sponge", (0, h * 0.43, 0), r * 0.92, h * 0.3, CHOCOLATE, segments=16)
    m.cylinder("icing", (0, h * 0.73, 0), r * 0.94, h * 0.07, (0.25, 0.13, 0.07, 1.0), segments=16)
    for i in range(6):
        a = 2 * math.pi * i / 6
        m.cylinder("cream", (r * 0.7 * math.cos(a), h * 0.8, r * 0.7 * math.sin(a)), r * 0.1, h * 0.08,
                   CREAM, segments=8)
    m.cylinder("cherry", (0, h * 0.8, 0), r * 0.14, h * 0.2, CHERRY, segments=10)


def chocolate_box(m, w, h, d):
    m.box("box", (-w / 2, 0, -d / 2), (w / 2, h * 0.6, d / 2), (0.55, 0.12, 0.18, 1.0))
    m.box("ribbon", (-w * 0.06, 0, -d / 2 - 0.002), (w * 0.06, h * 0.62, d / 2 + 0.002), GOLD)
    cols, rows = 4, 3
    for i in range(cols):
        for j in range(rows):
            x = -w / 2 + w * (i + 0.5) / cols
            z = -d / 2 + d * (j + 0.5) / rows
            m.cylinder("chocolate", (x, h * 0.6, z), min(w / cols, d / rows) * 0.36, h * 0.4, CHOCOLATE,
                       segments=8)


def plane_toy(m, w, h, d):
    """The nose toward -z, wings along x."""
    body = h * 0.55
    m.box("body", (-body / 2, h * 0.2, -d / 2 + 0.04), (body / 2, h * 0.2 + body, d / 2), TOY_RED)
    m.box("nose", (-body * 0.35, h * 0.28, -d / 2), (body * 0.35, h * 0.2 + body * 0.85, -d / 2 + 0.04),
          TOY_WHITE)
    m.box("wing", (-w / 2, h * 0.38, -d * 0.12), (w / 2, h * 0.46, d * 0.12), TOY_WHITE)
    m.box("wing", (-w * 0.22, h * 0.42, d / 2 - 0.07), (w * 0.22, h * 0.48, d / 2 - 0.01), TOY_WHITE)
    m.box("fin", (-0.006, h * 0.5, d / 2 - 0.08), (0.006, h, d / 2 - 0.01), TOY_BLUE)
    m.box("window", (-body * 0.3, h * 0.2 + body, -d * 0.3), (body * 0.3, h * 0.2 + body + 0.004, -d * 0.12),
          TOY_BLUE)
    m.box("prop", (-w * 0.2, h * 0.33, -d / 2 - 0.004), (w * 0.2, h * 0.38, -d / 2), RUBBER)
    for sx in (-1, 1):
        m.cylinder("wheel", (sx * w * 0.12, 0, -d * 0.1), h * 0.12, h * 0.2, RUBBER, segments=8)


def pin_box(m, w, h, d):
    m.box("box", (-w / 2, 0, -d / 2), (w / 2, h * 0.55, d / 2), LABEL_RED)
    m.box("label", (-w / 2 - 0.002, h * 0.15, -d * 0.3), (w / 2 + 0.002, h * 0.4, d * 0.3), TOY_WHITE)
    for i in range(4):
        for j in range(3):
            x = -w / 2 + w * (i + 0.5) / 4
            z = -d / 2 + d * (j + 0.5) / 3
            m.cylinder("metal", (x, h * 0.55, z), 0.003, h * 0.35, STEEL, segments=6)
            m.cylinder("head", (x, h * 0.88, z), 0.007, h * 0.12, GOLD if (i + j) % 2 else TOY_BLUE, segments=6)


def bowl(m, w, h, d, inside=None):
    r = min(w, d) / 2
    rings = [(0.0, 0.55), (0.2, 0.75), (0.45, 0.9), (0.7, 1.0)]
    for i, (y, f) in enumerate(rings):
        top = rings[i + 1][0] if i + 1 < len(rings) else 1.0
        m.cylinder("bowl", (0, y * h, 0), r * f, (top - y) * h, (0.92, 0.92, 0.96, 1.0), segments=16)
    m.cylinder("rim", (0, h * 0.96, 0), r * 0.9, h * 0.045, inside or (0.55, 0.45, 0.35, 1.0), segments=16)


def thorn_bowl(m, w, h, d):
    bowl(m, w, h, d, (0.24, 0.42, 0.16, 1.0))
    r = min(w, d) / 2
    for i in range(7):
        a = 2 * math.pi * i / 7 + 0.3
        m.cylinder("thorn", (r * 0.45 * math.cos(a), h, r * 0.45 * math.sin(a)), 0.006, h * 0.35,
                   (0.3, 0.5, 0.18, 1.0), segments=5)


def food_box(m, w, h, d):
    m.box("box", (-w / 2, 0, -d / 2), (w / 2, h * 0.92, d / 2), CARDBOARD)
    for sx in (-1, 1):
        m.box("flap", (min(0, sx * w / 2), h * 0.92, -d / 2), (max(0, sx * w / 2), h, -d / 2 + 0.01), CARDBOARD)
    m.box("label", (-w * 0.35, h * 0.2, -d / 2 - 0.003), (w * 0.35, h * 0.7, -d / 2), LABEL_RED)
    m.box("bone", (-w * 0.2, h * 0.4, -d / 2 - 0.005), (w * 0.2, h * 0.5, -d / 2 - 0.003), TOY_WHITE)
    for sx in (-1, 1):
        m.cylinder("bone", (sx * w * 0.2, h * 0.37, -d / 2 - 0.02), h * 0.05, h * 0.16, TOY_WHITE, segments=8)


def bucket(m, w, h, d, paint=None):
    r = min(w, d) / 2
    taper(m, "bucket", [(0.05, r * 0.78), (0.3, r * 0.84), (0.3, r * 0.92), (0.35, r)], h, paint or BUCKET_BLUE)
    m.cylinder("water", (0, h * 0.86, 0), r * 0.94, h * 0.1, WATER_TOP if not paint else (0.96, 0.96, 0.96, 1.0),
               "water" if not paint else None, segments=12)
    m.box("handle", (-r * 1.02, h * 0.7, -0.008), (-r * 0.94, h * 1.0, 0.008), STEEL)
    m.box("handle", (r * 0.94, h * 0.7, -0.008), (r * 1.02, h * 1.0, 0.008), STEEL)


def spool(m, w, h, d):
    r = min(w, d) / 2
    m.cylinder("wood", (0, 0, 0), r, h * 0.12, PALE_WOOD, "wood", segments=14)
    m.cylinder("thread", (0, h * 0.12, 0), r * 0.78, h * 0.76, THREAD_RED, segments=14)
    m.cylinder("wood", (0, h * 0.88, 0), r, h * 0.12, PALE_WOOD, "wood", segments=14)
    m.box("thread", (r * 0.7, h * 0.05, -0.004), (r * 1.0, h * 0.5, 0.004), THREAD_RED)


def ladder(m, w, h, d):
    """Lying on the floor: rails along z, rungs across."""
    rail = min(0.06, w * 0.15)
    for sx in (-1, 1):
        m.box("wood", (sx * w / 2 - (rail if sx > 0 else 0), 0, -d / 2), (sx * w / 2 + (0 if sx > 0 else rail), h, d / 2),
              PALE_WOOD, "wood")
    rungs = max(3, int(d / 0.28))
    for i in range(rungs):
        z = -d / 2 + d * (i + 0.5) / rungs
        m.box("wood", (-w / 2 + rail, h * 0.3, z - 0.02), (w / 2 - rail, h * 0.75, z + 0.02), PALE_WOOD, "wood")


def soap(m, w, h, d):
    m.box("soap", (-w / 2 + 0.01, 0, -d / 2 + 0.01), (w / 2 - 0.01, h * 0.8, d / 2 - 0.01), SOAP_PINK)
    m.box("soap", (-w / 2, h * 0.1, -d / 2 + 0.02), (w / 2, h * 0.7, d / 2 - 0.02), SOAP_PINK)
    m.box("soap", (-w / 2 + 0.02, h * 0.1, -d / 2), (w / 2 - 0.02, h * 0.7, d / 2), SOAP_PINK)
    m.box("top", (-w * 0.3, h * 0.8, -d * 0.25), (w * 0.3, h, d * 0.25), (1.0, 0.8, 0.9, 1.0))
    for i, (x, z) in enumerate(((0.3, -0.2), (0.38, 0.25), (0.2, 0.35))):
        m.cylinder("bubble", (w * x, h * 0.8, d * z), 0.008 + 0.003 * i, 0.012, TOY_WHITE, segments=6)


def remote(m, w, h, d):
    m.box("body", (-w / 2, 0, -d / 2), (w / 2, h * 0.75, d / 2), RUBBER)
    m.box("body", (-w / 2 + 0.005, h * 0.75, -d / 2 + 0.005), (w / 2 - 0.005, h * 0.85, d / 2 - 0.005), RUBBER)
    m.cylinder("power", (0, h * 0.85, -d / 2 + 0.025), 0.009, h * 0.15, CHERRY, segments=8)
    for i in range(3):
        for j in range(4):
            m.box("button", (-w * 0.33 + i * w * 0.26, h * 0.85, -d * 0.15 + j * d * 0.12),
                  (-w * 0.33 + i * w * 0.26 + w * 0.14, h, -d * 0.15 + j * d * 0.12 + d * 0.07),
                  (0.7, 0.72, 0.75, 1.0))


def perfume(m, w, h, d):
    r = min(w, d) / 2
    m.box("glass", (-r * 0.9, 0, -r * 0.6), (r * 0.9, h * 0.68, r * 0.6), GLASS_PINK)
    m.box("liquid", (-r * 0.7, h * 0.04, -r * 0.61), (r * 0.7, h * 0.5, r * 0.61), (0.75, 0.28, 0.6, 1.0))
    m.cylinder("gold", (0, h * 0.68, 0), r * 0.3, h * 0.1, GOLD, segments=10)
    m.cylinder("cap", (0, h * 0.78, 0), r * 0.55, h * 0.22, GOLD, segments=10)


def comic_book(m, w, h, d):
    m.box("pages", (-w / 2 + 0.004, h * 0.1, -d / 2 + 0.004), (w / 2 - 0.004, h * 0.9, d / 2 - 0.004), PAGE)
    m.box("cover", (-w / 2, 0, -d / 2), (w / 2, h * 0.1, d / 2), COMIC_RED)
    m.box("cover", (-w / 2, h * 0.9, -d / 2), (w / 2, h, d / 2), COMIC_RED)
    m.box("cover", (-w / 2, 0, -d / 2), (-w / 2 + 0.01, h, d / 2), COMIC_RED)
    m.box("title", (-w * 0.4, h, -d * 0.42), (w * 0.4, h + 0.002, -d * 0.22), COMIC_YELLOW)
    m.box("hero", (-w * 0.15, h, -d * 0.1), (w * 0.15, h + 0.002, d * 0.35), TOY_BLUE)
    m.box("burst", (w * 0.2, h, d * 0.1), (w * 0.4, h + 0.002, d * 0.3), COMIC_YELLOW)


def spray_can(m, w, h, d):
    r = min(w, d) / 2
    m.cylinder("can", (0, 0, 0), r, h * 0.78, SPRAY_RED, segments=12)
    m.cylinder("label", (0, h * 0.25, 0), r * 1.01, h * 0.3, TOY_WHITE, segments=12)
    m.cylinder("metal", (0, h * 0.78, 0), r * 0.85, h * 0.06, STEEL, segments=12)
    m.cylinder("cap", (0, h * 0.84, 0), r * 0.55, h * 0.12, RUBBER, segments=10)
    m.box("cap", (-0.006, h * 0.9, -r * 0.65), (0.006, h, -r * 0.3), RUBBER)


def laptop(m, w, h, d):
    m.box("body", (-w / 2, 0, -d / 2), (w / 2, h * 0.45, d / 2), (0.62, 0.64, 0.68, 1.0))
    m.box("keys", (-w * 0.42, h * 0.45, -d * 0.1), (w * 0.42, h * 0.5, d * 0.42), RUBBER)
    m.box("lid", (-w / 2, h * 0.5, -d / 2), (w / 2, h, -d / 2 + 0.015), (0.62, 0.64, 0.68, 1.0))
    m.box("screen", (-w * 0.45, h * 0.55, -d / 2 + 0.015), (w * 0.45, h * 0.97, -d / 2 + 0.018), SCREEN)


def crowbar(m, w, h, d):
    """Along x, the hook at +x."""
    m.box("bar", (-w / 2, h * 0.3, -d * 0.2), (w / 2 - d, h * 0.7, d * 0.2), (0.72, 0.16, 0.12, 1.0))
    m.box("bar", (w / 2 - d, 0, -d / 2), (w / 2, h, d / 2), (0.72, 0.16, 0.12, 1.0))
    m.box("metal", (-w / 2, h * 0.25, -d * 0.25), (-w / 2 + 0.03, h * 0.75, d * 0.25), STEEL)


def doll(m, w, h, d):
    """A girl doll lying on her back, her head at +z: a pink dress, yellow hair, a round face."""
    dress = (0.93, 0.45, 0.66, 1.0)
    skin = (0.98, 0.84, 0.72, 1.0)
    hair = (0.96, 0.82, 0.32, 1.0)
    m.box("dress", (-w * 0.3, 0, -d * 0.18), (w * 0.3, h * 0.7, d * 0.2), dress, "fabric")
    m.box("dress", (-w * 0.5, 0, -d * 0.18), (w * 0.5, h * 0.5, d * 0.0), dress, "fabric")
    for sx in (-1, 1):
        m.box("skin", (sx * w * 0.12 - w * 0.07, 0, -d / 2), (sx * w * 0.12 + w * 0.07, h * 0.4, -d * 0.18), skin)
        m.box("skin", (sx * w * 0.3, h * 0.1, d * 0.02) if sx > 0 else (-w * 0.5, h * 0.1, d * 0.02),
              (w * 0.5, h * 0.4, d * 0.18) if sx > 0 else (-w * 0.3, h * 0.4, d * 0.18), skin)
    m.cylinder("hair", (0, 0, d * 0.34), w * 0.36, h * 0.6, hair, segments=14)
    m.cylinder("skin", (0, h * 0.2, d * 0.31), w * 0.3, h * 0.8, skin, segments=14)
    for sx in (-1, 1):
        m.box("eye", (sx * w * 0.1 - 0.008, h * 0.99, d * 0.33), (sx * w * 0.1 + 0.008, h, d * 0.35), BLACK)


# Items: (builder, (width x, height y, depth z) m, the model's file name). A level names the model
# in its item's Model renderer and gives Model this size as its scale (docs/content.md).
ITEMS = {
    "Bat": (lying(bat_upright), (0.07, 0.07, 0.8)),
    "Cake": (cake, (0.5, 0.3, 0.5)),
    "ChocolateBox": (chocolate_box, (0.3, 0.08, 0.2)),
    "PlaneToy": (plane_toy, (0.6, 0.15, 0.4)),
    "Screwdriver": (lying(screwdriver_upright), (0.05, 0.05, 0.3)),
    "Key": (key, (0.12, 0.03, 0.3)),
    "PinBox": (pin_box, (0.12, 0.06, 0.08)),
    "Bowl": (bowl, (0.3, 0.12, 0.3)),
    "ThornBowl": (thorn_bowl, (0.3, 0.12, 0.3)),
    "FoodBox": (food_box, (0.35, 0.25, 0.25)),
    "HockeyStick": (hockey_stick, (0.2, 0.06, 1.1)),
    "WaterBucket": (bucket, (0.3, 0.35, 0.3)),
    "PaintBucket": (lambda m, w, h, d: bucket(m, w, h, d, (0.95, 0.6, 0.15, 1.0)), (0.3, 0.35, 0.3)),
    "ThreadSpool": (spool, (0.2, 0.2, 0.2)),
    "Ladder": (ladder, (0.45, 0.08, 1.2)),
    "Soap": (soap, (0.15, 0.06, 0.1)),
    "TVRemote": (remote, (0.08, 0.04, 0.22)),
    "Perfume": (perfume, (0.1, 0.2, 0.1)),
    "ComicBook": (comic_book, (0.3, 0.04, 0.4)),
    "SprayCan": (spray_can, (0.12, 0.3, 0.12)),
    "Laptop": (laptop, (0.4, 0.04, 0.3)),
    "Crowbar": (crowbar, (0.6, 0.05, 0.05)),
    "Doll": (doll, (0.2, 0.08, 0.4)),
}


# ---------------------------------------------------------------- the pieces

# name: (builder, (width x, height y, depth z) m as the scene sizes it, where its front looks)
PIECES = {
    "Fridge": (fridge, (0.7, 1.9, 0.7), "-z"),
    "FridgeBody": (fridge_body, (0.7, 1.9, 0.7), "-z"),
    "FreezerBody": (fridge_body, (0.7, 1.8, 0.7), "-x"),
    "Sofa": (sofa, (2.2, 0.8, 0.9), "-z"),
    "Bed": (lambda m, w, h, d: bed(m, w, h, d, BLANKET_ORANGE), (1.0, 0.5, 2.0), "+z"),
    "DoubleBed": (bed, (2.0, 0.6, 2.2), "-x"),
    "TV_PosZ": (tv, (1.2, 0.7, 0.1), "+z"),
    "TV_NegZ": (tv, (1.2, 0.7, 0.1), "-z"),
    "TV_PosX": (tv, (0.1, 0.7, 1.2), "+x"),
    "TVStand": (low_cabinet, (1.6, 0.5, 0.5), "+z"),
    "TVStand_PosX": (low_cabinet, (0.5, 0.5, 1.4), "+x"),
    "TVCabinet": (low_cabinet, (1.4, 0.6, 0.45), "-z"),
    "ShoeCabinet": (low_cabinet, (0.4, 1.0, 0.8), "+x"),
    "Table": (table, (1.6, 0.75, 1.0), "-z"),
    "DiningTable": (table, (1.8, 0.75, 1.0), "-z"),
    "Desk": (desk, (1.2, 0.75, 0.6), "-z"),
    "Chair": (chair, (0.45, 0.9, 0.45), "-z"),
    "Bookshelf": (bookshelf, (1.6, 2.0, 0.4), "-z"),
    "Wardrobe": (wardrobe, (1.6, 2.1, 0.6), "+z"),
    "Counter": (counter, (4.0, 0.9, 0.6), "-z"),
    "PoolTable": (pool_table, (2.5, 0.8, 1.4), "-z"),
    "ArcadeMachine": (arcade, (0.6, 1.8, 0.6), "-x"),
    "Beanbag": (beanbag, (0.7, 0.5, 0.7), "-z"),
    "Slide": (slide, (1.0, 1.2, 2.0), "-z"),
    "Sandbox": (sandbox, (2.0, 0.3, 2.0), "-z"),
    "Fence_AlongX": (fence, (7.6, 1.5, 0.2), "-z"),
    "Fence_AlongZ": (fence, (0.2, 1.5, 6.0), "-x"),
    "PoolWater": (pool_water, (5.4, 0.4, 5.4), "-z"),
    "Bathtub": (bathtub, (3.0, 0.6, 1.4), "-z"),
    "Sink": (sink, (0.6, 0.9, 0.5), "-z"),
    "Toilet": (toilet, (0.6, 0.45, 0.7), "-x"),
}


def turn(v, facing):
    """Turns a point or direction built facing -z to face `facing`."""
    x, y, z = v
    if facing == "-z":
        return (x, y, z)
    if facing == "+z":
        return (-x, y, -z)
    if facing == "+x":
        return (-z, y, x)
    if facing == "-x":
        return (z, y, -x)
    raise ValueError(facing)


def shade(position, normal, height):
    """The baked ambient term: dimmer near the floor and on faces looking down."""
    low = min(1.0, position[1] / max(0.3, height * 0.35))
    value = 0.6 + 0.4 * (low * low * (3 - 2 * low))
    if normal[1] < -0.5:
        value *= 0.75
    return round(value, 4)


def item_shade(position, normal, height):
    """An item's baked term: small things lie in the open, so only faces looking down dim."""
    return 0.75 if normal[1] < -0.5 else 1.0


def build(name, builder, size, facing, shade_of=None):
    w, h, d = size
    # Built facing -z: a piece turned toward x is built with its width along its depth.
    built = (d, h, w) if facing in ("+x", "-x") else (w, h, d)
    m = Model(*built)
    builder(m, *built)
    parts = []
    for key in m.parts:
        p = m.parts[key]
        positions, normals = [], []
        for pos, n in zip(p.positions, p.normals):
            tp = turn(pos, facing)
            tn = turn(n, facing)
            # Into the unit box: centred, divided by the size; normals by the inverse.
            positions.append(tuple(round(c, 6) for c in (tp[0] / w, tp[1] / h - 0.5, tp[2] / d)))
            nn = (tn[0] * w, tn[1] * h, tn[2] * d)
            length = math.sqrt(sum(c * c for c in nn)) or 1.0
            normals.append(tuple(round(c / length, 6) for c in nn))
        shades = [(shade_of or shade)(pos, n, h) for pos, n in zip(p.positions, p.normals)]
        parts.append((key, p, positions, normals, shades))
    return parts


def write_gltf(out, name, parts, up=""):
    blob = bytearray()
    views, accessors, meshes_primitives, materials, textures, images = [], [], [], [], [], []
    image_index = {}

    def add_view(data, target):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        return len(views) - 1

    def add_floats(rows, kind, with_bounds=False):
        flat = [c for row in rows for c in row]
        view = add_view(struct.pack("<%df" % len(flat), *flat), 34962)
        accessor = {"bufferView": view, "componentType": 5126, "count": len(rows), "type": kind}
        if with_bounds:
            accessor["min"] = [min(r[i] for r in rows) for i in range(len(rows[0]))]
            accessor["max"] = [max(r[i] for r in rows) for i in range(len(rows[0]))]
        accessors.append(accessor)
        return len(accessors) - 1

    for key, p, positions, normals, shades in parts:
        position = add_floats(positions, "VEC3", True)
        normal = add_floats(normals, "VEC3")
        uv = add_floats([(round(u, 6), round(v, 6)) for u, v in p.uvs], "VEC2")
        colour = add_floats([(s, s, s) for s in shades], "VEC3")
        fmt = "<%dH" % len(p.indices) if len(positions) < 65536 else "<%dI" % len(p.indices)
        view = add_view(struct.pack(fmt, *p.indices), 34963)
        accessors.append({"bufferView": view, "componentType": 5123 if "H" in fmt else 5125,
                          "count": len(p.indices), "type": "SCALAR"})
        material = {"name": key, "pbrMetallicRoughness": {
            "baseColorFactor": [round(c, 4) for c in p.color], "metallicFactor": 0.0, "roughnessFactor": 1.0}}
        if p.texture:
            if p.texture not in image_index:
                images.append({"uri": up + TEXTURES[p.texture]})
                textures.append({"source": len(images) - 1})
                image_index[p.texture] = len(textures) - 1
            material["pbrMetallicRoughness"]["baseColorTexture"] = {"index": image_index[p.texture]}
        materials.append(material)
        meshes_primitives.append({"attributes": {"POSITION": position, "NORMAL": normal, "TEXCOORD_0": uv,
                                                 "COLOR_0": colour},
                                  "indices": len(accessors) - 1, "material": len(materials) - 1})
    while len(blob) % 4:
        blob.append(0)
    doc = {
        "asset": {"version": "2.0", "generator": "Prank House tools/models/make_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": name, "mesh": 0}],
        "meshes": [{"name": name, "primitives": meshes_primitives}],
        "materials": materials,
        "buffers": [{"uri": name + ".bin", "byteLength": len(blob)}],
        "bufferViews": views,
        "accessors": accessors,
    }
    if textures:
        doc["textures"] = textures
        doc["images"] = images
    with open(os.path.join(out, name + ".bin"), "wb") as f:
        f.write(blob)
    with open(os.path.join(out, name + ".gltf"), "w") as f:
        json.dump(doc, f, indent=1, sort_keys=True)
        f.write("\n")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "content", "models")
    os.makedirs(out, exist_ok=True)
    for name, (builder, size, facing) in PIECES.items():
        write_gltf(out, name, build(name, builder, size, facing))
    items = os.path.join(out, "items")
    os.makedirs(items, exist_ok=True)
    for name, (builder, size) in ITEMS.items():
        write_gltf(items, name, build(name, builder, size, "-z", item_shade), "../")
    print("wrote %d models and %d items to %s" % (len(PIECES), len(ITEMS), os.path.normpath(out)))


if __name__ == "__main__":
    main()
