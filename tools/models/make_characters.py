#!/usr/bin/env python3
"""Writes the people of the game as skinned glTF 2.0 models (a .gltf and its .bin each) into
content/models/: the child (Child), Mom and Dad, Miss T (MissT) and the mystery house's owner
(Suspect) and its basement guard (Guard). Each is a low-poly figure built from lofted
rings (torso, limbs, neck), ellipsoids (head, hair) and boxes (hands, feet), standing on y = 0 and
looking toward +z (the way an object's forward points in the game), at its real size in metres.

Every figure has the same skeleton (JOINTS below), its rest pose the standing one with the arms
hanging, so each joint's inverse bind matrix is a plain translation. Each vertex follows one
joint, or two near a joint so elbows, knees and shoulders bend smoothly. The face carries the
eight morph targets the face's blend shapes name (FACE_SHAPES, in that order): three mouth
openings for the lip sync, the two blinks, a frown, a smile and an angry look.

The clips: one for every state of content/animators/Adult.json for the adults, and Idle, Walk and
Run for the child, each as long as its state so the state's events fall where the pose shows them
(a footstep when a foot lands). Clips are sampled at SAMPLE_RATE from pose functions of the
normalised time u (0..1) and keep the figure in place: the navigation agent moves the adults.
Standard library only; the same bytes on every run.

    python3 tools/models/make_characters.py [OUT_DIR]    (default: content/models)
"""
import json
import math
import os
import struct
import sys

SAMPLE_RATE = 15  # samples a second
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

JOINTS = ["Hips", "Spine", "Chest", "Neck", "Head",
          "UpperArm.L", "Forearm.L", "Hand.L", "UpperArm.R", "Forearm.R", "Hand.R",
          "Thigh.L", "Shin.L", "Foot.L", "Thigh.R", "Shin.R", "Foot.R"]
PARENT = {"Hips": None, "Spine": "Hips", "Chest": "Spine", "Neck": "Chest", "Head": "Neck",
          "UpperArm.L": "Chest", "Forearm.L": "UpperArm.L", "Hand.L": "Forearm.L",
          "UpperArm.R": "Chest", "Forearm.R": "UpperArm.R", "Hand.R": "Forearm.R",
          "Thigh.L": "Hips", "Shin.L": "Thigh.L", "Foot.L": "Shin.L",
          "Thigh.R": "Hips", "Shin.R": "Thigh.R", "Foot.R": "Shin.R"}
J = {name: i for i, name in enumerate(JOINTS)}

FACE_SHAPES = ["MouthSmall", "MouthMedium", "MouthLarge", "BlinkLeft", "BlinkRight", "Frown",
               "Happy", "Angry"]


# ---- small vector helpers ----

def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    length = math.sqrt(sum(c * c for c in a)) or 1.0
    return tuple(c / length for c in a)


def quat_euler(x, y, z):
    """Degrees about x, then y, then z (each about the parent's axes), as (x, y, z, w)."""
    def axis(i, deg):
        h = math.radians(deg) / 2
        q = [0.0, 0.0, 0.0, math.cos(h)]
        q[i] = math.sin(h)
        return q
    return qmul(axis(2, z), qmul(axis(1, y), axis(0, x)))


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return [aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz]


# ---- the figure ----

class Body:
    """Geometry by material: positions, normals, skin (joint, weight pairs), triangles, and for
    the face's parts the morph target deltas per vertex."""

    def __init__(self, joints_at):
        self.joints_at = joints_at  # joint name -> rest position (m)
        self.parts = {}  # material -> dict of lists
        self.colors = {}

    def part(self, material, color):
        if material not in self.parts:
            self.parts[material] = {"p": [], "n": [], "s": [], "i": [], "m": []}
            self.colors[material] = color
        return self.parts[material]

    def vertex(self, part, p, n, skin, morph=None):
        part["p"].append(p)
        part["n"].append(norm(n))
        part["s"].append(skin)
        part["m"].append(morph or {})
        return len(part["p"]) - 1

    def loft(self, material, color, rings, segments=8, cap_top=True, cap_bottom=True):
        """Rings from the top down: (centre, rx, rz, skin). Flat-shaded quads between rings."""
        part = self.part(material, color)

        def ring_point(ring, k):
            c, rx, rz, _ = ring
            a = 2 * math.pi * (k + 0.5) / segments
            return (c[0] + rx * math.sin(a), c[1], c[2] + rz * math.cos(a))

        for r in range(len(rings) - 1):
            top, bottom = rings[r], rings[r + 1]
            for k in range(segments):
                quad = [(ring_point(top, k), top[3]), (ring_point(top, k + 1), top[3]),
                        (ring_point(bottom, k + 1), bottom[3]), (ring_point(bottom, k), bottom[3])]
                self.quad(part, quad, outward=sub(quad[0][0], top[0]))
        for ring, on in ((rings[0], cap_top), (rings[-1], cap_bottom)):
            if not on:
                continue
            up = 1 if ring is rings[0] else -1
            centre = self.vertex(part, ring[0], (0, up, 0), ring[3])
            points = [self.vertex(part, ring_point(ring, k), (0, up, 0), ring[3])
                      for k in range(segments)]
            for k in range(segments):
                a, b = points[k], points[(k + 1) % segments]
                self.triangle(part, centre, a, b, (0, up, 0))

    def triangle(self, part, a, b, c, facing):
        pa, pb, pc = part["p"][a], part["p"][b], part["p"][c]
        n = cross(sub(pb, pa), sub(pc, pa))
        if sum(x * y for x, y in zip(n, facing)) < 0:
            b, c = c, b
        part["i"] += [a, b, c]

    def quad(self, part, corners, outward, morphs=None):
        """Four (position, skin) corners, one flat normal, wound to face `outward`."""
        pts = [c[0] for c in corners]
        n = norm(cross(sub(pts[1], pts[0]), sub(pts[2], pts[0])))
        if sum(x * y for x, y in zip(n, outward)) < 0:
            n = tuple(-c for c in n)
        ids = [self.vertex(part, c[0], n, c[1], (morphs or [None] * 4)[i])
               for i, c in enumerate(corners)]
        self.triangle(part, ids[0], ids[1], ids[2], n)
        self.triangle(part, ids[0], ids[2], ids[3], n)

    def box(self, material, color, lo, hi, skin, morph_of=None):
        part = self.part(material, color)
        for axis in range(3):
            for side in (0, 1):
                n = [0, 0, 0]
                n[axis] = 1 if side else -1
                a, b = [i for i in range(3) if i != axis]
                corners = []
                for ca, cb in ((0, 0), (1, 0), (1, 1), (0, 1)):
                    v = [0.0, 0.0, 0.0]
                    v[axis] = hi[axis] if side else lo[axis]
                    v[a] = hi[a] if ca else lo[a]
                    v[b] = hi[b] if cb else lo[b]
                    corners.append((tuple(v), skin))
                morphs = [morph_of(c[0]) for c in corners] if morph_of else None
                self.quad(part, corners, tuple(n), morphs)

    def ellipsoid(self, material, color, centre, radii, skin, segments=10, rings=7,
                  keep=lambda p: True):
        """Smooth-shaded; `keep` drops the triangles whose centre it refuses (a cap of hair)."""
        part = self.part(material, color)
        grid = []
        for r in range(rings + 1):
            phi = math.pi * r / rings
            row = []
            for k in range(segments):
                th = 2 * math.pi * k / segments
                d = (math.sin(phi) * math.sin(th), math.cos(phi), math.sin(phi) * math.cos(th))
                p = tuple(c + rr * dd for c, rr, dd in zip(centre, radii, d))
                n = norm(tuple(dd / rr for dd, rr in zip(d, radii)))
                row.append((p, n))
            grid.append(row)
        ids = {}

        def vid(r, k):
            key = (r, k % segments)
            if key not in ids:
                p, n = grid[r][k % segments]
                ids[key] = self.vertex(part, p, n, skin)
            return ids[key]

        for r in range(rings):
            for k in range(segments):
                quad = [(r, k), (r, k + 1), (r + 1, k + 1), (r + 1, k)]
                mid = tuple(sum(grid[a][b % segments][0][i] for a, b in quad) / 4 for i in range(3))
                if not keep(mid):
                    continue
                out = sub(mid, centre)
                a, b, c, d = (vid(*q) for q in quad)
                if r > 0:
                    self.triangle(part, a, b, c, out)
                if r < rings - 1:
                    self.triangle(part, a, c, d, out)


def blend(a, b, wa):
    """Skin of two joints, `wa` on the first."""
    return [(J[a], wa), (J[b], 1 - wa)]


def one(name):
    return [(J[name], 1.0)]


def build_figure(b):
    """Lays out the joints and the meshes of one figure from its build dictionary."""
    hip = b["hip"]
    leg = hip - 0.08
    thigh_len, shin_len = leg * 0.52, leg * 0.48
    spine_y = hip + b["torso"] * 0.22
    chest_y = hip + b["torso"] * 0.5
    shoulder_y = hip + b["torso"] * 0.95
    neck_y = hip + b["torso"]
    head_y = neck_y + b["neck"]
    sw = b["shoulders"]
    arm = b["arm"]
    at = {
        "Hips": (0, hip, 0), "Spine": (0, spine_y, 0), "Chest": (0, chest_y, 0),
        "Neck": (0, neck_y, 0), "Head": (0, head_y, 0),
        "UpperArm.L": (sw, shoulder_y, 0), "Forearm.L": (sw, shoulder_y - arm * 0.5, 0),
        "Hand.L": (sw, shoulder_y - arm, 0),
        "UpperArm.R": (-sw, shoulder_y, 0), "Forearm.R": (-sw, shoulder_y - arm * 0.5, 0),
        "Hand.R": (-sw, shoulder_y - arm, 0),
        "Thigh.L": (b["hipw"], hip - 0.04, 0), "Shin.L": (b["hipw"], hip - 0.04 - thigh_len, 0),
        "Foot.L": (b["hipw"], 0.08, 0),
        "Thigh.R": (-b["hipw"], hip - 0.04, 0), "Shin.R": (-b["hipw"], hip - 0.04 - thigh_len, 0),
        "Foot.R": (-b["hipw"], 0.08, 0),
    }
    body = Body(at)
    skin_c, top_c, low_c, shoe_c, hair_c = (b["skin"], b["top"], b["bottom"], b["shoes"],
                                            b["hair"])
    # Legs: trousers or bare legs under a skirt, then shoes.
    for side in ("L", "R"):
        x = at["Thigh." + side][0]
        knee = at["Shin." + side][1]
        lw = b["leg"]
        leg_mat, leg_c = ("legs", b.get("legs", low_c))
        body.loft(leg_mat, leg_c, [
            ((x, hip + 0.02, 0), lw * 1.15, lw * 1.15, blend("Thigh." + side, "Hips", 0.6)),
            ((x, knee, 0), lw * 0.85, lw * 0.85, blend("Shin." + side, "Thigh." + side, 0.5)),
            ((x, 0.09, 0), lw * 0.65, lw * 0.65, one("Shin." + side)),
        ])
        body.box("shoes", shoe_c, (x - lw * 0.8, 0.0, -0.06), (x + lw * 0.8, 0.1, 0.16 * b["foot"]),
                 one("Foot." + side))
    # Torso: pelvis, belly, chest, shoulders.
    belly = b["belly"]
    pelvis_mat = "skirt" if b.get("skirt") else "bottom"
    body.loft(pelvis_mat, low_c, [
        ((0, spine_y + 0.02, 0), b["waist"], b["waist"] * 0.75, blend("Spine", "Hips", 0.5)),
        ((0, hip - 0.08, 0), b["hipw"] + b["leg"] * 1.1, b["waist"] * 0.8, one("Hips")),
    ])
    body.loft("top", top_c, [
        ((0, neck_y - 0.02, 0), b["neckw"] * 1.4, b["neckw"] * 1.3, one("Chest")),
        ((0, shoulder_y, 0), sw + 0.02, b["chestd"] * 0.9, one("Chest")),
        ((0, chest_y, belly * 0.3), b["chestw"], b["chestd"], blend("Chest", "Spine", 0.7)),
        ((0, spine_y, belly), b["waist"] + belly * 0.6, b["chestd"] * 0.8 + belly,
         blend("Spine", "Hips", 0.8)),
        ((0, hip + 0.02, 0), b["waist"] * 1.02, b["waist"] * 0.8, blend("Hips", "Spine", 0.6)),
    ])
    if b.get("skirt"):
        # A dress from the waist to the knees, swinging with the thighs.
        body.loft("skirt", low_c, [
            ((0, hip + 0.05, 0), b["waist"] * 1.05, b["waist"] * 0.85, one("Hips")),
            ((0, hip - 0.2, 0), b["hipw"] + 0.14, b["waist"] + 0.04, one("Hips")),
            ((0, hip - 0.42, 0.02), b["hipw"] + 0.2, b["waist"] + 0.1,
             [(J["Hips"], 0.5), (J["Thigh.L"], 0.25), (J["Thigh.R"], 0.25)]),
        ], segments=10, cap_bottom=False)
    body.loft("skin", skin_c, [
        ((0, head_y + 0.06, 0.0), b["neckw"], b["neckw"], one("Head")),
        ((0, neck_y - 0.01, 0), b["neckw"], b["neckw"], one("Neck")),
    ], segments=6)
    # Arms: sleeves to the elbow (or the wrist), then skin, then a hand.
    for side, sign in (("L", 1), ("R", -1)):
        x = at["UpperArm." + side][0]
        elbow = at["Forearm." + side][1]
        wrist = at["Hand." + side][1]
        aw = b["armw"]
        sleeve_end = wrist + 0.03 if b.get("long_sleeves") else elbow
        body.loft("top", top_c, [
            ((x - sign * 0.01, shoulder_y + 0.04, 0), aw * 1.3, aw * 1.3,
             blend("UpperArm." + side, "Chest", 0.6)),
            ((x, elbow + 0.04, 0), aw * 1.1, aw * 1.1, one("UpperArm." + side)),
            ((x, sleeve_end, 0), aw * 1.05, aw * 1.05,
             blend("Forearm." + side, "UpperArm." + side, 0.5 if sleeve_end == elbow else 1.0)),
        ], segments=6)
        body.loft("skin", skin_c, [
            ((x, sleeve_end + 0.01, 0), aw * 0.95, aw * 0.95,
             blend("Forearm." + side, "UpperArm." + side, 0.5 if sleeve_end == elbow else 1.0)),
            ((x, wrist, 0), aw * 0.75, aw * 0.75, one("Forearm." + side)),
        ], segments=6)
        body.box("skin", skin_c, (x - 0.025, wrist - 0.11, -0.04), (x + 0.025, wrist, 0.04),
                 one("Hand." + side))
    build_head(body, b, head_y)
    return body


def build_head(body, b, head_y):
    r = b["head"]  # (rx, ry, rz)
    c = (0, head_y + r[1] * 0.95, 0.01)
    body.ellipsoid("skin", b["skin"], c, r, one("Head"))
    front = c[2] + r[2]

    def surface_z(x, y):
        q = 1 - (x / r[0]) ** 2 - ((y - c[1]) / r[1]) ** 2
        # The faceted ellipsoid lies inside the smooth one; stand a little proud of both.
        return c[2] + r[2] * math.sqrt(max(q, 0.05)) + 0.006

    hair = b["hair"]
    style = b["hair_style"]
    if style == "long":
        body.ellipsoid("hair", hair, (c[0], c[1] + 0.02, c[2] - 0.015),
                       (r[0] * 1.12, r[1] * 1.08, r[2] * 1.1), one("Head"), segments=12, rings=8,
                       keep=lambda p: p[2] < c[2] + r[2] * 0.25 or p[1] > c[1] + r[1] * 0.55)
        # A bun at the back.
        body.ellipsoid("hair", hair, (0, c[1] + r[1] * 0.45, c[2] - r[2] * 1.05),
                       (0.07, 0.07, 0.06), one("Head"), segments=8, rings=5)
        # Hair down to the shoulders behind.
        body.box("hair", hair, (-r[0] * 1.05, c[1] - r[1] * 1.2, c[2] - r[2] * 1.05),
                 (r[0] * 1.05, c[1] + 0.02, c[2] - r[2] * 0.3), one("Head"))
    elif style == "short":
        body.ellipsoid("hair", hair, (c[0], c[1] + 0.015, c[2] - 0.01),
                       (r[0] * 1.06, r[1] * 1.02, r[2] * 1.06), one("Head"), segments=12, rings=8,
                       keep=lambda p: (p[1] > c[1] + r[1] * 0.35 and p[2] < c[2] + r[2] * 0.7)
                       or (p[2] < c[2] - r[2] * 0.2 and p[1] > c[1] - r[1] * 0.5))
    elif style == "messy":
        body.ellipsoid("hair", hair, (c[0], c[1] + 0.03, c[2] - 0.01),
                       (r[0] * 1.1, r[1] * 1.0, r[2] * 1.1), one("Head"), segments=10, rings=6,
                       keep=lambda p: p[1] > c[1] + r[1] * 0.2 or p[2] < c[2] - r[2] * 0.3)
    # Nose.
    ny = c[1] - r[1] * 0.1
    body.box("skin", b["skin"], (-0.018, ny - 0.03, front - 0.01), (0.018, ny + 0.02, front + 0.035),
             one("Head"))
    if b.get("moustache"):
        body.box("hair", hair, (-0.045, ny - 0.05, surface_z(0, ny - 0.04) - 0.008),
                 (0.045, ny - 0.03, surface_z(0, ny - 0.04) + 0.012), one("Head"))
    face_c = (0.1, 0.07, 0.08, 1)
    eye_y = c[1] + r[1] * 0.12
    eye_x = r[0] * 0.38
    eh = 0.032
    # Eyes: a white with a dark pupil on it, both closing from the top in a blink.
    for side, sign, shape in (("L", 1, "BlinkLeft"), ("R", -1, "BlinkRight")):
        x = sign * eye_x
        z = surface_z(x, eye_y) - 0.004

        def closes(height, shape=shape, y0=eye_y):
            return lambda p: {shape: (0, -height * 0.9, 0)} if p[1] > y0 else {}
        body.box("eyes", (0.95, 0.95, 0.92, 1), (x - 0.02, eye_y - eh / 2, z - 0.01),
                 (x + 0.02, eye_y + eh / 2, z + 0.002), one("Head"), morph_of=closes(eh))
        ph = eh * 0.7
        body.box("face", face_c, (x - 0.009 + sign * 0.002, eye_y - ph / 2, z - 0.004),
                 (x + 0.009 + sign * 0.002, eye_y + ph / 2, z + 0.005), one("Head"),
                 morph_of=closes(ph))
        # Brows above: the inner ends down in a frown or an angry look, up in a smile.
        by = eye_y + eh / 2 + 0.022
        bz = surface_z(x, by)

        def brow_morph(p, sign=sign, x=x):
            inner = (p[0] - x) * sign < 0
            if inner:
                return {"Frown": (-sign * 0.008, -0.016, 0), "Angry": (0, -0.026, 0.004),
                        "Happy": (0, 0.012, 0)}
            return {"Frown": (0, -0.004, 0), "Angry": (0, 0.008, 0), "Happy": (0, 0.016, 0)}
        body.box("brows", b["brows"], (x - 0.03, by - 0.006, bz - 0.008),
                 (x + 0.03, by + 0.006, bz + 0.004), one("Head"), morph_of=brow_morph)
    # Mouth: three columns of quads; the lower edge drops to open it, the corners rise in a smile
    # and sink when angry.
    my = c[1] - r[1] * 0.45
    mw = 0.05
    part = body.part("mouth", (0.45, 0.08, 0.1, 1))
    cols = [-mw, -mw / 3, mw / 3, mw]
    for k in range(3):
        corners, morphs = [], []
        for x, top in ((cols[k], True), (cols[k + 1], True), (cols[k + 1], False),
                       (cols[k], False)):
            y = my + (0.006 if top else -0.006)
            corners.append(((x, y, surface_z(x, my) + 0.002), one("Head")))
            outer = abs(x) > mw * 0.9
            m = {}
            if not top:
                drop = 1.0 if not outer else 0.45
                m["MouthSmall"] = (0, -0.012 * drop, 0)
                m["MouthMedium"] = (0, -0.024 * drop, 0)
                m["MouthLarge"] = (0, -0.04 * drop, 0)
            if outer:
                m["Happy"] = (0.006 * (1 if x > 0 else -1), 0.014, 0)
                m["Angry"] = (0, -0.012, 0)
                m["Frown"] = (0, -0.008, 0)
            else:
                m["Happy"] = (0, -0.004 if not top else 0, 0)
                m["Angry"] = (0, 0.002, 0)
            morphs.append(m)
        body.quad(part, corners, (0, 0, 1), morphs)


# ---- poses ----

def S(u, cycles=1.0, phase=0.0):
    return math.sin(2 * math.pi * (u * cycles + phase))


def keys(u, table):
    """Eased between (u, value) rows; values are numbers or tuples."""
    if u <= table[0][0]:
        return table[0][1]
    for (u0, a), (u1, b) in zip(table, table[1:]):
        if u <= u1:
            t = (u - u0) / (u1 - u0) if u1 > u0 else 1.0
            t = t * t * (3 - 2 * t)
            if isinstance(a, tuple):
                return tuple(x + (y - x) * t for x, y in zip(a, b))
            return a + (b - a) * t
    return table[-1][1]


def merge(*poses):
    out = {}
    for p in poses:
        for k, v in p.items():
            out[k] = tuple(a + b for a, b in zip(out.get(k, (0, 0, 0)), v))
    return out


def gait(u, cycles, swing, knee, arm, lean, bob, elbow=15, lift=0.0):
    """Walking and running: legs opposite, arms opposite the legs, a bob twice a stride."""
    s = S(u, cycles)
    c = math.cos(2 * math.pi * u * cycles)
    kl = knee * max(0.0, -math.sin(2 * math.pi * u * cycles - 0.9)) + 5 + lift * max(0.0, -s)
    kr = knee * max(0.0, math.sin(2 * math.pi * u * cycles - 0.9)) + 5 + lift * max(0.0, s)
    return {
        "Thigh.L": (-swing * s - lift * max(0.0, -s) * 0.6, 0, 0),
        "Thigh.R": (swing * s - lift * max(0.0, s) * 0.6, 0, 0),
        "Shin.L": (kl, 0, 0), "Shin.R": (kr, 0, 0),
        "Foot.L": (-kl * 0.3, 0, 0), "Foot.R": (-kr * 0.3, 0, 0),
        "UpperArm.L": (arm * s, 0, 4), "UpperArm.R": (-arm * s, 0, -4),
        "Forearm.L": (-elbow - 0.4 * abs(arm) * max(0.0, s), 0, 0),
        "Forearm.R": (-elbow - 0.4 * abs(arm) * max(0.0, -s), 0, 0),
        "Spine": (lean * 0.5, 4 * c * (1 if swing < 30 else 1.5), 0), "Chest": (lean * 0.5, 0, 0),
        "Hips_t": (0, bob * abs(S(u, cycles * 2, 0.25)) - bob, 0),
    }


def breathe(u, cycles=1.0, amount=2.0):
    return {"Chest": (amount * S(u, cycles), 0, 0), "UpperArm.L": (0, 0, 3 + S(u, cycles)),
            "UpperArm.R": (0, 0, -3 - S(u, cycles)), "Head": (amount * 0.5 * S(u, cycles, 0.2), 0, 0)}


def seated(drop):
    return {"Hips_t": (0, -drop, -0.05), "Thigh.L": (-88, 0, 3), "Thigh.R": (-88, 0, -3),
            "Shin.L": (88, 0, 0), "Shin.R": (88, 0, 0)}


def lying(u, height):
    return {"Hips": (-90, 0, 0), "Hips_t": (0, height, 0), "Chest": (2 * S(u), 0, 0),
            "UpperArm.L": (0, 0, 12), "UpperArm.R": (0, 0, -12), "Head": (-10, 8, 0)}


def fist_shake(u, side, cycles=4, height=-150):
    sign = 1 if side == "L" else -1
    return {"UpperArm." + side: (height + 12 * S(u, cycles), 0, sign * 10),
            "Forearm." + side: (-40 - 15 * S(u, cycles), 0, 0)}


def adult_clips(hip):
    """Pose functions by state name; each takes u, the normalised time 0..1."""
    sit_drop = hip - 0.48
    floor_drop = hip - 0.12

    def crouch(amount):
        return {"Hips_t": (0, -0.45 * amount, -0.1 * amount),
                "Thigh.L": (-100 * amount, 0, 0), "Thigh.R": (-100 * amount, 0, 0),
                "Shin.L": (120 * amount, 0, 0), "Shin.R": (120 * amount, 0, 0),
                "Foot.L": (-20 * amount, 0, 0), "Foot.R": (-20 * amount, 0, 0),
                "Spine": (25 * amount, 0, 0)}

    clips = {
        "Idle": lambda u: merge(breathe(u), {"Head": (0, 14 * S(u, 0.5), 0)}),
        "Walk": lambda u: gait(u, 1, 24, 40, 20, 3, 0.03, 12),
        "Run": lambda u: gait(u, 1, 42, 85, 45, 14, 0.06, 80),
        "Work": lambda u: merge(breathe(u), {
            "Spine": (14, 0, 0),
            "UpperArm.L": (-45 + 10 * S(u, 2), 0, 8), "Forearm.L": (-50, 0, 0),
            "UpperArm.R": (-45 - 10 * S(u, 2), 0, -8), "Forearm.R": (-50, 0, 0),
            "Head": (18, 0, 0)}),
        # The catch: a lunge with both arms reaching, then the grab held up.
        "Attack": lambda u: {
            "Spine": (keys(u, [(0, 0), (0.25, 28), (0.5, 20), (1, 5)]), 0, 0),
            "Chest": (keys(u, [(0, 0), (0.25, 12), (0.6, 0)]), 0, 0),
            "UpperArm.L": (keys(u, [(0, 0), (0.25, -95), (0.55, -70), (1, -60)]), 0, 10),
            "UpperArm.R": (keys(u, [(0, 0), (0.25, -95), (0.55, -70), (1, -60)]), 0, -10),
            "Forearm.L": (keys(u, [(0, -10), (0.25, -5), (0.55, -70), (1, -80)]), 0, 0),
            "Forearm.R": (keys(u, [(0, -10), (0.25, -5), (0.55, -70), (1, -80)]), 0, 0),
            "Thigh.L": (keys(u, [(0, 0), (0.25, -40), (0.6, -20), (1, 0)]), 0, 0),
            "Shin.L": (keys(u, [(0, 0), (0.25, 40), (0.6, 20), (1, 0)]), 0, 0),
            "Thigh.R": (keys(u, [(0, 0), (0.25, 20), (1, 0)]), 0, 0),
            "Hips_t": (0, keys(u, [(0, 0), (0.25, -0.12), (0.6, -0.05), (1, 0)]),
                       keys(u, [(0, 0), (0.25, 0.2), (1, 0.1)]))},
        "Sit": lambda u: merge(seated(sit_drop), breathe(u), {
            "UpperArm.L": (-25, 0, 0), "UpperArm.R": (-25, 0, 0),
            "Forearm.L": (-45, 0, 0), "Forearm.R": (-45, 0, 0)}),
        # Telling the kid off: a finger pointing and wagging.
        "InstrcutionTokid": lambda u: merge(breathe(u), {
            "UpperArm.R": (-80, 0, 0), "Forearm.R": (-30 + 18 * S(u, 4), 0, 0),
            "Hand.R": (0, 0, 20 * S(u, 4)),
            "UpperArm.L": (0, 0, 35), "Forearm.L": (-100, 0, 0),
            "Spine": (8, 0, 0), "Head": (12, 0, 0)}),
        # Bending into the fridge and coming back with something.
        "GetThingsFromFridge": lambda u: {
            "Spine": (keys(u, [(0, 0), (0.3, 35), (0.6, 35), (0.9, 0)]), 0, 0),
            "Chest": (keys(u, [(0, 0), (0.3, 15), (0.6, 15), (0.9, 0)]), 0, 0),
            "UpperArm.R": (keys(u, [(0, 0), (0.3, -80), (0.6, -80), (0.9, -40), (1, -35)]), 0, 0),
            "Forearm.R": (keys(u, [(0, -10), (0.3, -10), (0.6, -30), (0.9, -80), (1, -80)]), 0, 0),
            "Thigh.L": (keys(u, [(0, 0), (0.3, -20), (0.6, -20), (0.9, 0)]), 0, 0),
            "Shin.L": (keys(u, [(0, 0), (0.3, 30), (0.6, 30), (0.9, 0)]), 0, 0),
            "Hips_t": (0, keys(u, [(0, 0), (0.3, -0.06), (0.6, -0.06), (0.9, 0)]), 0)},
        # Sat on a pin: a jump up, both hands to the bottom.
        "PinReaction": lambda u: {
            "Hips_t": (0, keys(u, [(0, 0), (0.08, 0.25), (0.2, 0.05), (0.3, 0), (1, 0)]),
                       keys(u, [(0, 0), (0.1, 0.08), (1, 0.08)])),
            "Spine": (keys(u, [(0, 0), (0.08, -20), (0.3, 15), (1, 10)]), 0, 0),
            "UpperArm.L": (keys(u, [(0, 0), (0.1, 50), (1, 45)]), 0, 25),
            "UpperArm.R": (keys(u, [(0, 0), (0.1, 50), (1, 45)]), 0, -25),
            "Forearm.L": (keys(u, [(0, 0), (0.1, -40), (1, -40)]), 0, 0),
            "Forearm.R": (keys(u, [(0, 0), (0.1, -40), (1, -40)]), 0, 0),
            "Thigh.L": (keys(u, [(0, 0), (0.08, -40), (0.3, 0)]), 0, 0),
            "Shin.L": (keys(u, [(0, 0), (0.08, 70), (0.3, 0)]), 0, 0),
            "Thigh.R": (keys(u, [(0, 0), (0.08, -20), (0.3, 0)]), 0, 0),
            "Shin.R": (keys(u, [(0, 0), (0.08, 50), (0.3, 0)]), 0, 0),
            "Head": (keys(u, [(0, 0), (0.08, -25), (0.3, 0)]), 20 * S(u, 3), 0)},
        "GetInCar": lambda u: merge(seated(sit_drop), {
            "UpperArm.L": (-70, 0, 5), "UpperArm.R": (-70, 0, -5),
            "Forearm.L": (-25, 0, 0), "Forearm.R": (-25, 0, 0),
            "Chest": (0, 12 * S(u), 0), "Head": (0, 8 * S(u), 0)}),
        "Sleep": lambda u: lying(u, 0.28 - hip),
        "RunningUp": lambda u: gait(u, 3, 40, 100, 45, 22, 0.05, 80, 35),
        "RunningDown": lambda u: gait(u, 3, 35, 60, 45, -6, 0.05, 70),
        # Scared: arms up by the head, leaning back, a shake.
        "ShoutInFear": lambda u: {
            "Spine": (keys(u, [(0, 0), (0.1, -15), (1, -10)]), 0, 0),
            "Chest": (-5, 6 * S(u, 6), 0),
            "UpperArm.L": (keys(u, [(0, 0), (0.1, -120), (1, -115)]), 0, 30),
            "UpperArm.R": (keys(u, [(0, 0), (0.1, -120), (1, -115)]), 0, -30),
            "Forearm.L": (keys(u, [(0, 0), (0.1, -90), (1, -95)]), 0, 0),
            "Forearm.R": (keys(u, [(0, 0), (0.1, -90), (1, -95)]), 0, 0),
            "Head": (keys(u, [(0, 0), (0.1, -25), (1, -20)]), 10 * S(u, 5), 0),
            "Hips_t": (0, keys(u, [(0, 0), (0.06, 0.08), (0.15, 0)]), -0.05)},
        "ShoutBeforeLeave": lambda u: merge(fist_shake(u, "R", 3, -130), {
            "Spine": (12, 0, 0), "Head": (-8 + 8 * S(u, 3), 0, 0),
            "UpperArm.L": (0, 0, 20), "Forearm.L": (-60, 0, 0), "Hand.L": (0, 0, -30)}),
        "WalkingUp": lambda u: gait(u, 2, 30, 70, 20, 10, 0.03, 15, 25),
        "WalkingDown": lambda u: gait(u, 2, 24, 35, 18, -4, 0.03, 12),
        "StormAround": lambda u: merge(gait(u, 3, 30, 55, 35, 10, 0.05, 70), {
            "Head": (10, 0, 0), "Hand.L": (0, 0, -20), "Hand.R": (0, 0, 20)}),
        # Smashing something with both fists from overhead.
        "BreakingThings": lambda u: {
            "UpperArm.L": (-170 + 90 * max(0.0, S(u, 2)), 0, 10),
            "UpperArm.R": (-170 + 90 * max(0.0, S(u, 2)), 0, -10),
            "Forearm.L": (-20 - 40 * max(0.0, -S(u, 2)), 0, 0),
            "Forearm.R": (-20 - 40 * max(0.0, -S(u, 2)), 0, 0),
            "Spine": (10 + 20 * max(0.0, S(u, 2)), 0, 0),
            "Hips_t": (0, -0.04 * max(0.0, S(u, 2)), 0)},
        "DishWashing": lambda u: {
            "Spine": (12, 0, 0), "Head": (25, 0, 0),
            "UpperArm.L": (-40 + 8 * S(u, 4), 0, 10), "Forearm.L": (-45 + 10 * S(u, 4, 0.25), 0, 0),
            "UpperArm.R": (-40 - 8 * S(u, 4), 0, -10), "Forearm.R": (-45 - 10 * S(u, 4, 0.25), 0, 0)},
        # A foot in a trap: hopping on the other, holding the caught one.
        "AnimalTrap": lambda u: {
            "Thigh.L": (keys(u, [(0, 0), (0.05, -60), (1, -55)]), 0, 0),
            "Shin.L": (keys(u, [(0, 0), (0.05, 80), (1, 80)]), 0, 0),
            "Hips_t": (0, 0.06 * abs(S(u, 4)) if u > 0.05 else 0, 0),
            "Spine": (keys(u, [(0, 0), (0.05, 30), (1, 30)]), 0, 0),
            "UpperArm.L": (keys(u, [(0, 0), (0.05, -50), (1, -50)]), 0, 0),
            "UpperArm.R": (keys(u, [(0, 0), (0.05, -45), (1, -45)]), 0, 20),
            "Forearm.L": (-40, 0, 0), "Forearm.R": (-30, 0, 0),
            "Head": (keys(u, [(0, 0), (0.05, -20), (0.6, 20), (1, 20)]), 0, 0)},
        # Hiding the key: crouching to the mat and up again.
        "PutKeyUnderMat": lambda u: merge(crouch(keys(u, [(0, 0), (0.35, 1), (0.65, 1), (1, 0)])), {
            "UpperArm.R": (keys(u, [(0, 0), (0.35, -60), (0.65, -60), (1, 0)]), 0, 0),
            "Forearm.R": (keys(u, [(0, 0), (0.35, -10), (0.5, -20), (0.65, -10), (1, 0)]), 0, 0)}),
        "DozingInChair": lambda u: merge(seated(sit_drop), {
            "Head": (30 + 12 * S(u), 0, 8), "Neck": (10, 0, 0), "Spine": (-12, 0, 0),
            "UpperArm.L": (-20, 0, 5), "UpperArm.R": (-20, 0, -5),
            "Forearm.L": (-40, 0, 0), "Forearm.R": (-40, 0, 0)}),
        # A finger in a mouse trap: the hand shaken hard, held by the other.
        "FingerTrapped": lambda u: {
            "UpperArm.R": (keys(u, [(0, 0), (0.05, -70), (1, -60)]), 0, -10),
            "Forearm.R": (-60 + 25 * S(u, 8), 0, 0), "Hand.R": (0, 0, 30 * S(u, 8)),
            "UpperArm.L": (keys(u, [(0, 0), (0.6, -20), (0.7, -55), (1, -55)]), 0, 0),
            "Forearm.L": (keys(u, [(0, 0), (0.6, -30), (0.7, -70), (1, -70)]), 0, 0),
            "Spine": (15, 0, 0), "Head": (keys(u, [(0, 0), (0.05, -25), (0.6, 20), (1, 20)]), 0, 0),
            "Hips_t": (0, 0.05 * max(0.0, S(u, 4)), 0)},
        "PickingChocolate": lambda u: {
            "UpperArm.R": (keys(u, [(0, 0), (0.3, -110), (0.5, -110), (0.8, -40), (1, -40)]), 0, 0),
            "Forearm.R": (keys(u, [(0, 0), (0.3, -10), (0.5, -10), (0.8, -120), (1, -120)]), 0, 0),
            "Head": (keys(u, [(0, 0), (0.3, -20), (0.5, -20), (0.8, 10), (1, 5)]), 0, 0),
            "Chest": (keys(u, [(0, 0), (0.3, -8), (0.6, 0)]), 0, 0)},
        "Cooking": lambda u: merge(breathe(u), {
            "Spine": (10, 0, 0), "Head": (20, 0, 0),
            "UpperArm.R": (-45, 15 * S(u, 2), -5), "Forearm.R": (-50 + 15 * S(u, 2, 0.25), 0, 0),
            "UpperArm.L": (-35, 0, 5), "Forearm.L": (-70, 0, 0)}),
        "Dusting": lambda u: merge(breathe(u), {
            "UpperArm.R": (-80, 0, -30 * S(u, 2)), "Forearm.R": (-30, 0, 0),
            "Chest": (0, 15 * S(u, 2), 0), "Head": (0, 10 * S(u, 2), 0)}),
        # Hands over the face, shoulders shaking with the sobs.
        "Crying": lambda u: {
            "UpperArm.L": (-35, 0, -10), "UpperArm.R": (-35, 0, 10),
            "Forearm.L": (-130, 0, 0), "Forearm.R": (-130, 0, 0),
            "Head": (30, 0, 0), "Spine": (15 + 3 * S(u, 4), 0, 0),
            "Chest": (4 * S(u, 4), 0, 0), "Hips_t": (0, -0.02, 0)},
        # A slip: the feet shoot forward, the body falls on its back, lies a moment, sits up.
        "VampireSlip": lambda u: {
            "Hips_t": (0, keys(u, [(0, 0), (0.1, 0.05), (0.3, -floor_drop), (1, -floor_drop)]),
                       keys(u, [(0, 0), (0.3, -0.25), (1, -0.25)])),
            "Hips": (keys(u, [(0, 0), (0.1, -30), (0.3, -80), (0.7, -80), (1, -20)]), 0, 0),
            "Spine": (keys(u, [(0, 0), (0.3, 0), (0.7, 0), (1, 25)]), 0, 0),
            "Thigh.L": (keys(u, [(0, 0), (0.1, -70), (0.3, -10), (0.7, -10), (1, -60)]), 0, 0),
            "Thigh.R": (keys(u, [(0, 0), (0.1, -50), (0.3, -5), (0.7, -5), (1, -60)]), 0, 0),
            "Shin.L": (keys(u, [(0, 0), (0.1, 10), (0.3, 5), (0.7, 5), (1, 40)]), 0, 0),
            "Shin.R": (keys(u, [(0, 0), (0.1, 20), (0.3, 5), (0.7, 5), (1, 40)]), 0, 0),
            "UpperArm.L": (keys(u, [(0, 0), (0.1, -120), (0.3, -20), (1, 20)]), 0,
                           keys(u, [(0, 0), (0.1, 40), (0.3, 60), (1, 20)])),
            "UpperArm.R": (keys(u, [(0, 0), (0.1, -120), (0.3, -20), (1, 20)]), 0,
                           keys(u, [(0, 0), (0.1, -40), (0.3, -60), (1, -20)])),
            "Head": (keys(u, [(0, 0), (0.1, 20), (0.3, 25), (0.7, 25), (1, 0)]), 0, 0)},
        # A thorn in the foot: the foot lifted, a hop, the foot held.
        "ThornReaction": lambda u: {
            "Thigh.R": (keys(u, [(0, 0), (0.08, -50), (1, -45)]), 0, 0),
            "Shin.R": (keys(u, [(0, 0), (0.08, 90), (1, 90)]), 0, 0),
            "Hips_t": (0, 0.05 * abs(S(u, 3)) if u > 0.08 else 0, 0),
            "UpperArm.R": (keys(u, [(0, 0), (0.1, 20), (1, 20)]), 0, -20),
            "Forearm.R": (-60, 0, 0),
            "UpperArm.L": (keys(u, [(0, 0), (0.1, -20), (1, -20)]), 0, 60),
            "Spine": (keys(u, [(0, 0), (0.08, 20), (1, 20)]), 0, 0),
            "Head": (keys(u, [(0, 0), (0.05, -25), (0.4, 25), (1, 25)]), 0, 0)},
        # Burnt: a jump, hands flapping.
        "BurnReaction": lambda u: {
            "Hips_t": (0, keys(u, [(0, 0), (0.1, 0.18), (0.2, 0), (1, 0)]) + 0.03 * abs(S(u, 5)), 0),
            "UpperArm.L": (-60 + 25 * S(u, 6), 0, 35), "UpperArm.R": (-60 - 25 * S(u, 6), 0, -35),
            "Forearm.L": (-70, 0, 0), "Forearm.R": (-70, 0, 0),
            "Hand.L": (40 * S(u, 10), 0, 0), "Hand.R": (-40 * S(u, 10), 0, 0),
            "Head": (-15, 15 * S(u, 3), 0), "Spine": (-8, 0, 0)},
        # Startled: a jump back with the arms thrown up.
        "StandingReaction": lambda u: {
            "Hips_t": (0, keys(u, [(0, 0), (0.1, 0.12), (0.25, 0), (1, 0)]),
                       keys(u, [(0, 0), (0.25, -0.2), (1, -0.2)])),
            "Spine": (keys(u, [(0, 0), (0.1, -20), (0.6, -8), (1, 0)]), 0, 0),
            "UpperArm.L": (keys(u, [(0, 0), (0.1, -140), (0.6, -100), (1, -10)]), 0, 25),
            "UpperArm.R": (keys(u, [(0, 0), (0.1, -140), (0.6, -100), (1, -10)]), 0, -25),
            "Forearm.L": (keys(u, [(0, 0), (0.1, -30), (1, -10)]), 0, 0),
            "Forearm.R": (keys(u, [(0, 0), (0.1, -30), (1, -10)]), 0, 0),
            "Head": (keys(u, [(0, 0), (0.1, -25), (1, 0)]), 0, 0)},
        "Screaming": lambda u: {
            "UpperArm.L": (-160 + 10 * S(u, 4), 0, 20), "UpperArm.R": (-160 - 10 * S(u, 4), 0, -20),
            "Forearm.L": (-30, 0, 0), "Forearm.R": (-30, 0, 0),
            "Head": (-30, 20 * S(u, 2), 0), "Spine": (-12, 0, 0),
            "Hips_t": (0, 0.03 * abs(S(u, 4)), 0)},
        # Telling the caught child off: fists shaken at chest height, below the face.
        "LevelEndYelling": lambda u: merge(fist_shake(u, "R", 4, -70), fist_shake(u, "L", 4, -50), {
            "Spine": (15, 0, 0), "Head": (-10 + 10 * S(u, 4), 0, 0),
            "Hips_t": (0, -0.03, 0)}),
    }
    return clips


def child_clips():
    return {
        "Idle": lambda u: merge(breathe(u, 1, 3), {"Head": (0, 18 * S(u, 0.5), 0)}),
        "Walk": lambda u: gait(u, 1, 28, 45, 25, 4, 0.035, 15),
        "Run": lambda u: gait(u, 1, 45, 90, 55, 15, 0.06, 85),
    }


# ---- writing ----

# Clips whose figure leaves the ground in a jump or a hop (only kept from sinking through it);
# every other pose rests its lowest point on the floor (a sleeper lies on it where the adult
# stands).
AIRBORNE = {"PinReaction", "BurnReaction", "StandingReaction", "AnimalTrap", "ThornReaction",
            "FingerTrapped", "ShoutInFear", "Screaming"}


def mat_mul(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(4)) for c in range(4)] for r in range(4)]


def mat_of(t, q):
    x, y, z, w = q
    return [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), t[0]],
            [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w), t[1]],
            [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y), t[2]],
            [0, 0, 0, 1]]


def lowest_point(body, pose):
    """The lowest skinned vertex (m) of the figure in `pose`."""
    world = {}
    for joint in JOINTS:  # parents come first
        parent = PARENT[joint]
        rest = sub(body.joints_at[joint], body.joints_at[parent] if parent else (0, 0, 0))
        t = add(rest, pose.get("Hips_t", (0, 0, 0))) if joint == "Hips" else rest
        local = mat_of(t, quat_euler(*pose.get(joint, (0, 0, 0))))
        world[joint] = mat_mul(world[parent], local) if parent else local
    skinning = []
    for joint in JOINTS:
        m = world[joint]
        x, y, z = body.joints_at[joint]
        # times the inverse bind (a translation by minus the rest position): only y is needed
        skinning.append((m[1][0], m[1][1], m[1][2], m[1][3] - (m[1][0] * x + m[1][1] * y +
                                                               m[1][2] * z)))
    lowest = 1e9
    for part in body.parts.values():
        for p, skin in zip(part["p"], part["s"]):
            y = sum(w * (r[0] * p[0] + r[1] * p[1] + r[2] * p[2] + r[3])
                    for r, w in ((skinning[j], w) for j, w in skin))
            lowest = min(lowest, y)
    return lowest


def sample_clip(body, state, pose_of, length, loop):
    count = max(2, int(round(length * SAMPLE_RATE)) + 1)
    times = [length * k / (count - 1) for k in range(count)]
    poses = [pose_of(t / length) for t in times]
    if loop:
        poses[-1] = poses[0]  # the cycle closes
    for pose in poses:
        low = lowest_point(body, pose)
        lift = max(0.0, -low) if state in AIRBORNE else -low
        hips = pose.get("Hips_t", (0, 0, 0))
        pose["Hips_t"] = (hips[0], round(hips[1] + lift, 5), hips[2])
    return times, poses


class Writer:
    def __init__(self):
        self.blob = bytearray()
        self.views, self.accessors = [], []

    def view(self, data, target=None):
        while len(self.blob) % 4:
            self.blob.append(0)
        v = {"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data)}
        if target:
            v["target"] = target
        self.views.append(v)
        self.blob.extend(data)
        return len(self.views) - 1

    def floats(self, rows, kind, bounds=False, target=34962):
        flat = [round(float(c), 6) for row in rows for c in row]
        v = self.view(struct.pack("<%df" % len(flat), *flat), target)
        a = {"bufferView": v, "componentType": 5126, "count": len(rows), "type": kind}
        if bounds:
            width = len(rows[0])
            a["min"] = [min(round(float(r[i]), 6) for r in rows) for i in range(width)]
            a["max"] = [max(round(float(r[i]), 6) for r in rows) for i in range(width)]
        self.accessors.append(a)
        return len(self.accessors) - 1

    def scalars(self, values):
        return self.floats([(v,) for v in values], "SCALAR", bounds=True, target=None)

    def joints(self, rows):
        flat = [c for row in rows for c in row]
        v = self.view(struct.pack("<%dB" % len(flat), *flat), 34962)
        self.accessors.append({"bufferView": v, "componentType": 5121, "count": len(rows),
                               "type": "VEC4"})
        return len(self.accessors) - 1

    def indices(self, values):
        v = self.view(struct.pack("<%dH" % len(values), *values), 34963)
        self.accessors.append({"bufferView": v, "componentType": 5123, "count": len(values),
                               "type": "SCALAR"})
        return len(self.accessors) - 1


def write_character(out, name, body, clips, lengths):
    w = Writer()
    materials, primitives = [], []
    for material in body.parts:
        part = body.parts[material]
        joints, weights = [], []
        for skin in part["s"]:
            pairs = (skin + [(0, 0.0)] * 4)[:4]
            total = sum(p[1] for p in pairs)
            joints.append(tuple(p[0] for p in pairs))
            weights.append(tuple(p[1] / total for p in pairs))
        targets = []
        for shape in FACE_SHAPES:
            deltas = [m.get(shape, (0, 0, 0)) for m in part["m"]]
            targets.append({"POSITION": w.floats(deltas, "VEC3", bounds=True)})
        primitives.append({
            "attributes": {"POSITION": w.floats(part["p"], "VEC3", bounds=True),
                           "NORMAL": w.floats(part["n"], "VEC3"),
                           "JOINTS_0": w.joints(joints), "WEIGHTS_0": w.floats(weights, "VEC4")},
            "indices": w.indices(part["i"]), "material": len(materials), "targets": targets})
        materials.append({"name": material, "pbrMetallicRoughness": {
            "baseColorFactor": [round(c, 4) for c in body.colors[material]],
            "metallicFactor": 0.0, "roughnessFactor": 1.0}})
    # Nodes: 0 the mesh, then the joints in JOINTS' order.
    nodes = [{"name": name, "mesh": 0, "skin": 0}]
    for joint in JOINTS:
        parent = PARENT[joint]
        local = sub(body.joints_at[joint], body.joints_at[parent] if parent else (0, 0, 0))
        node = {"name": joint, "translation": [round(c, 6) for c in local]}
        children = [1 + J[c] for c in JOINTS if PARENT[c] == joint]
        if children:
            node["children"] = children
        nodes.append(node)
    ibm = []
    for joint in JOINTS:
        x, y, z = body.joints_at[joint]
        ibm.append((1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1))
    skin = {"joints": [1 + i for i in range(len(JOINTS))], "skeleton": 1,
            "inverseBindMatrices": w.floats(ibm, "MAT4", target=None)}
    animations = []
    hips_rest = body.joints_at["Hips"]
    for state, length, loop in lengths:
        times, poses = sample_clip(body, state, clips[state], length, loop)
        time_accessor = w.scalars(times)
        samplers, channels = [], []
        for joint in JOINTS:
            rows = [p.get(joint, (0, 0, 0)) for p in poses]
            if all(abs(c) < 1e-9 for r in rows for c in r):
                continue  # at rest the whole clip: sampled as the rest pose
            quats = [quat_euler(*r) for r in rows]
            for k in range(1, len(quats)):  # the short way between samples
                if sum(a * b for a, b in zip(quats[k], quats[k - 1])) < 0:
                    quats[k] = [-c for c in quats[k]]
            samplers.append({"input": time_accessor, "output": w.floats(quats, "VEC4", target=None),
                             "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1,
                             "target": {"node": 1 + J[joint], "path": "rotation"}})
        offsets = [p.get("Hips_t", (0, 0, 0)) for p in poses]
        if any(abs(c) > 1e-9 for r in offsets for c in r):
            rows = [add(hips_rest, o) for o in offsets]
            samplers.append({"input": time_accessor, "output": w.floats(rows, "VEC3", target=None),
                             "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1,
                             "target": {"node": 1 + J["Hips"], "path": "translation"}})
        animations.append({"name": state, "samplers": samplers, "channels": channels})
    while len(w.blob) % 4:
        w.blob.append(0)
    doc = {
        "asset": {"version": "2.0", "generator": "Prank House tools/models/make_characters.py"},
        "scene": 0,
        "scenes": [{"nodes": [0, 1]}],
        "nodes": nodes,
        "meshes": [{"name": name, "primitives": primitives,
                    "weights": [0.0] * len(FACE_SHAPES),
                    "extras": {"targetNames": FACE_SHAPES}}],
        "skins": [skin],
        "animations": animations,
        "materials": materials,
        "buffers": [{"uri": name + ".bin", "byteLength": len(w.blob)}],
        "bufferViews": w.views,
        "accessors": w.accessors,
    }
    with open(os.path.join(out, name + ".bin"), "wb") as f:
        f.write(w.blob)
    with open(os.path.join(out, name + ".gltf"), "w") as f:
        json.dump(doc, f, indent=1, sort_keys=True)
        f.write("\n")


def state_lengths(controller):
    """(name, length, loop) of every state of an animator controller file."""
    with open(os.path.join(ROOT, "content", "animators", controller + ".json")) as f:
        data = json.load(f)
    return [(s["name"], float(s["length"]), bool(s.get("loop", False))) for s in data["states"]]


def hexc(s):
    return tuple(int(s[i:i + 2], 16) / 255 for i in (1, 3, 5)) + (1.0,)


MOM = {"hip": 0.92, "torso": 0.55, "neck": 0.1, "shoulders": 0.17, "arm": 0.56, "armw": 0.037,
       "leg": 0.05, "hipw": 0.085, "waist": 0.12, "chestw": 0.15, "chestd": 0.1, "neckw": 0.045,
       "belly": 0.0, "foot": 1.0, "head": (0.105, 0.125, 0.115),
       "skin": hexc("#f0c8a0"), "top": hexc("#c04878"), "bottom": hexc("#c04878"),
       "legs": hexc("#e8b894"), "shoes": hexc("#5a2030"), "hair": hexc("#7a3b1e"),
       "brows": hexc("#5a2a14"), "hair_style": "long", "skirt": True}
DAD = {"hip": 0.9, "torso": 0.6, "neck": 0.09, "shoulders": 0.23, "arm": 0.6, "armw": 0.05,
       "leg": 0.07, "hipw": 0.1, "waist": 0.17, "chestw": 0.21, "chestd": 0.13, "neckw": 0.06,
       "belly": 0.06, "foot": 1.15, "head": (0.11, 0.125, 0.12),
       "skin": hexc("#e8b890"), "top": hexc("#3a6ea8"), "bottom": hexc("#4a3c30"),
       "shoes": hexc("#2a2420"), "hair": hexc("#2a1e18"), "brows": hexc("#2a1e18"),
       "hair_style": "short", "moustache": True, "long_sleeves": True}
# Miss T, the neighbour of episode 2: older, grey-haired, in a green cardigan and skirt.
MISS_T = {"hip": 0.9, "torso": 0.56, "neck": 0.09, "shoulders": 0.18, "arm": 0.55, "armw": 0.04,
          "leg": 0.055, "hipw": 0.095, "waist": 0.14, "chestw": 0.16, "chestd": 0.11, "neckw": 0.045,
          "belly": 0.03, "foot": 0.95, "head": (0.105, 0.125, 0.115),
          "skin": hexc("#eec6a8"), "top": hexc("#3f7a4a"), "bottom": hexc("#6a5a8a"),
          "legs": hexc("#d8b49a"), "shoes": hexc("#3a2a22"), "hair": hexc("#b8b8b8"),
          "brows": hexc("#8a8a8a"), "hair_style": "short", "skirt": True, "long_sleeves": True}
# The owner of the mystery house in episode 3: tall, black-haired, in a dark coat and trousers.
SUSPECT = {"hip": 0.95, "torso": 0.57, "neck": 0.1, "shoulders": 0.18, "arm": 0.58, "armw": 0.04,
           "leg": 0.055, "hipw": 0.09, "waist": 0.13, "chestw": 0.16, "chestd": 0.1, "neckw": 0.045,
           "belly": 0.0, "foot": 1.0, "head": (0.105, 0.125, 0.115),
           "skin": hexc("#e2b48c"), "top": hexc("#2e2a3a"), "bottom": hexc("#1e1c24"),
           "shoes": hexc("#141214"), "hair": hexc("#141010"), "brows": hexc("#141010"),
           "hair_style": "long", "long_sleeves": True}
# The mystery house's basement guard in episode 3: broad, crop-haired, in a grey uniform and boots.
GUARD = {"hip": 0.92, "torso": 0.62, "neck": 0.1, "shoulders": 0.24, "arm": 0.6, "armw": 0.055,
         "leg": 0.075, "hipw": 0.1, "waist": 0.16, "chestw": 0.22, "chestd": 0.14, "neckw": 0.065,
         "belly": 0.02, "foot": 1.15, "head": (0.11, 0.12, 0.12),
         "skin": hexc("#c89a74"), "top": hexc("#4e5648"), "bottom": hexc("#33382e"),
         "shoes": hexc("#141210"), "hair": hexc("#1a1410"), "brows": hexc("#1a1410"),
         "hair_style": "short", "long_sleeves": True}
CHILD = {"hip": 0.62, "torso": 0.36, "neck": 0.06, "shoulders": 0.13, "arm": 0.4, "armw": 0.032,
         "leg": 0.045, "hipw": 0.07, "waist": 0.1, "chestw": 0.12, "chestd": 0.08, "neckw": 0.04,
         "belly": 0.01, "foot": 0.8, "head": (0.11, 0.125, 0.115),
         "skin": hexc("#f4cca8"), "top": hexc("#e0a040"), "bottom": hexc("#3a5fa0"),
         "legs": hexc("#f4cca8"), "shoes": hexc("#d03030"), "hair": hexc("#c08a3a"),
         "brows": hexc("#8a5a20"), "hair_style": "messy"}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "content", "models")
    os.makedirs(out, exist_ok=True)
    adult_states = state_lengths("Adult")
    for name, build in (("Mom", MOM), ("Dad", DAD), ("MissT", MISS_T), ("Suspect", SUSPECT),
                        ("Guard", GUARD)):
        clips = adult_clips(build["hip"])
        missing = [s for s, _, _ in adult_states if s not in clips]
        if missing:
            raise SystemExit("no clip for the adult states %s" % ", ".join(missing))
        write_character(out, name, build_figure(build), clips, adult_states)
    write_character(out, "Child", build_figure(CHILD), child_clips(), state_lengths("Child"))
    print("wrote Child, Mom, Dad, MissT, Suspect and Guard to %s" % os.path.normpath(out))


if __name__ == "__main__":
    main()
