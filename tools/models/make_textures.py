#!/usr/bin/env python3
"""Writes the surface textures of content/textures/ as PNG: wood, tiles, wallpaper, grass, water,
fabric, sand, stone and brick. Each is a 128 px square that repeats seamlessly, mostly light and neutral, since
the material's colour tints it (a brown floor and a pale shelf share one wood). Standard library
only; the same bytes on every run.

    python3 tools/models/make_textures.py [OUT_DIR]    (default: content/textures)
"""
import math
import os
import struct
import sys
import zlib

SIZE = 128


def write_png(path, pixels, size=SIZE):
    """pixels: rows of (r, g, b) floats 0..1, top row first."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b in row:
            raw += bytes(max(0, min(255, round(c * 255))) for c in (r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def hash01(*values):
    """A repeatable pseudo-random number 0..1 from integers."""
    h = 2166136261
    for v in values:
        h = ((h ^ (v & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
        h ^= h >> 13
        h = (h * 0x5BD1E995) & 0xFFFFFFFF
        h ^= h >> 15
    return h / 0xFFFFFFFF


def value_noise(x, y, cells, seed):
    """Smooth noise that repeats every `cells` cells across the texture (x, y in 0..1)."""
    fx, fy = x * cells, y * cells
    x0, y0 = int(math.floor(fx)), int(math.floor(fy))
    tx, ty = fx - x0, fy - y0
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)

    def at(i, j):
        return hash01(i % cells, j % cells, seed)

    top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx
    bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx
    return top * (1 - ty) + bottom * ty


def texture(shade):
    return [[shade((i + 0.5) / SIZE, (j + 0.5) / SIZE) for i in range(SIZE)] for j in range(SIZE)]


def wood(x, y):
    planks = 4
    plank = int(y * planks)
    v = y * planks - plank
    offset = hash01(plank, 7)
    grain = value_noise((x + offset) % 1.0, v / planks + plank / planks, 16, 3 + plank)
    rings = 0.5 + 0.5 * math.sin((x * 2 + offset) * math.pi * 2 * 3 + grain * 6)
    value = 0.78 + 0.12 * rings + 0.08 * hash01(plank, 1)
    if v < 0.04 or v > 0.96:  # the seam between planks
        value *= 0.62
    return (value, value * 0.93, value * 0.84)


def tiles(x, y):
    count = 4
    u, v = x * count % 1.0, y * count % 1.0
    if min(u, v) < 0.05 or max(u, v) > 0.95:
        return (0.66, 0.67, 0.68)  # grout
    tile = hash01(int(x * count), int(y * count), 11)
    value = 0.93 + 0.05 * tile + 0.03 * value_noise(x, y, 32, 5)
    return (value, value, value * 1.01)


def wallpaper(x, y):
    stripe = 1.0 if int(x * 8) % 2 == 0 else 0.95
    # Small diamonds down the light stripes.
    u, v = x * 8 % 1.0, y * 8 % 1.0
    diamond = abs(u - 0.5) + abs(v - 0.5) < 0.18 and stripe == 1.0
    value = stripe * (0.96 + 0.04 * value_noise(x, y, 16, 9))
    if diamond:
        return (value * 0.92, value * 0.88, value * 0.84)
    return (value, value * 0.98, value * 0.95)


def grass(x, y):
    clumps = value_noise(x, y, 8, 21)
    blades = value_noise(x, y, 64, 22)
    value = 0.7 + 0.25 * clumps + 0.2 * (blades - 0.5)
    return (value * 0.95, value, value * 0.85)


def water(x, y):
    a = math.sin((x * 3 + value_noise(x, y, 4, 31) * 0.6) * math.pi * 2)
    b = math.sin((y * 2 + value_noise(x, y, 4, 32) * 0.6) * math.pi * 2)
    caustic = (1 - abs(a * b)) ** 6
    value = 0.78 + 0.12 * value_noise(x, y, 8, 33) + 0.3 * caustic
    return (value, value, value)


def fabric(x, y):
    weave = 0.5 + 0.5 * math.sin(x * SIZE * math.pi / 2) * math.sin(y * SIZE * math.pi / 2)
    value = 0.84 + 0.08 * weave + 0.06 * value_noise(x, y, 16, 41)
    return (value, value, value)


def sand(x, y):
    value = 0.82 + 0.1 * value_noise(x, y, 16, 51) + 0.1 * (hash01(int(x * SIZE), int(y * SIZE), 52) - 0.5)
    return (value, value * 0.96, value * 0.86)


def stone(x, y):
    rows = 4
    row = int(y * rows)
    v = y * rows - row
    shift = 0.5 * (row % 2)
    count = 3
    u = (x * count + shift) % count
    block = int(u)
    u -= block
    if v < 0.06 or u < 0.04:
        return (0.55, 0.54, 0.52)  # mortar
    tone = 0.85 + 0.12 * hash01(block, row, 61) + 0.06 * value_noise(x, y, 16, 62)
    return (tone, tone * 0.98, tone * 0.95)


def brick(x, y):
    """The house's outer walls: staggered red bricks in pale mortar, each brick a shade of its own."""
    rows = 8
    row = int(y * rows)
    v = y * rows - row
    count = 4
    u = (x * count + 0.5 * (row % 2)) % count
    block = int(u)
    u -= block
    if v < 0.1 or u < 0.05:
        return (0.82, 0.8, 0.76)  # mortar
    tone = 0.78 + 0.14 * hash01(block, row, 71) + 0.08 * value_noise(x, y, 32, 72)
    return (tone * 0.86, tone * 0.46, tone * 0.34)


TEXTURES = {
    "wood": wood,
    "tiles": tiles,
    "wallpaper": wallpaper,
    "grass": grass,
    "water": water,
    "fabric": fabric,
    "sand": sand,
    "stone": stone,
    "brick": brick,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "content", "textures")
    os.makedirs(out, exist_ok=True)
    for name, shade in TEXTURES.items():
        write_png(os.path.join(out, name + ".png"), texture(shade))
    print("wrote %d textures to %s" % (len(TEXTURES), os.path.normpath(out)))


if __name__ == "__main__":
    main()
