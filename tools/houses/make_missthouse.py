#!/usr/bin/env python3
"""Writes content/templates/houses/MissTHouse.json, Miss T's house, from the floor plan below.

Standard-library Python, the same bytes on every run: python3 tools/houses/make_missthouse.py

The house stands on x -7.5..7.5, z -6..6 (the main door on the south side, toward the street
gate), two floors of 2.8 m rooms on 0.2 m slabs (ground floor at 0, first floor at 3):

  ground floor                              first floor
  z  6 +---------+-------+--------+         +---------+-------+--------+
       | Utility | Dining| Kitchen|         | Study   | Guest | Bath   |
  z  1 +--door---+       |        |         +-keydoor-+-door--+-door---+
       | Hall    +-arch--+--door--+ z 0.5   | Landing   Corridor        |
       | stairs  arch  Living room|         | stairs  +-door--+-door---+ z -1
       | ^       |     sofa       |         | hole    | Miss T| Spare  |
  z -6 +--door---+----------------+         +---------+-------+--------+
     x -7.5     -3      1.5      7.5          -7.5    -3       3     7.5

The stairs climb north along the west wall of the hall (x -7.3..-5.9, z -5.2..-1) to the
landing. The garden around the house is walled in stone, with the gate to the street in the
south wall and the shed in the north-west corner.
"""

import json
import math
import os

ROOM_H = 2.8
SLAB = 0.2
UP = 3.0  # first floor level
DOOR_W = 1.0
DOOR_H = 2.1
ARCH_W = 1.2
ARCH_H = 2.3
WALL_T = 0.2

WALLPAPER = "#efe3d3"
WALLPAPER_UP = "#e9dcea"
WALLPAPER_WARM = "#f3e0c0"
CEILING = "#f7f5f0"
STONE = "#948a7e"
GRASS = "#5f9e4c"


def r(v):
    return round(v, 4)


def vec(v):
    return [r(x) for x in v]


def renderer(color, texture=None, tile=None, model=None, mesh=None):
    c = {"type": "MeshRenderer"}
    if mesh:
        c["mesh"] = mesh
    c["color"] = color
    if model:
        c["model"] = model
    if texture:
        c["mainTexture"] = texture
    if tile:
        c["floatNames"] = ["_TileSize"]
        c["floatValues"] = [tile]
    return c


def box(name, pos, scale, color, texture=None, tile=None, solid=True, layer="Occluder", model=None,
        rotation=None, children=None, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    o["position"] = vec(pos)
    if rotation:
        o["rotation"] = vec(rotation)
    o["scale"] = vec(scale)
    comps = []
    if solid:
        comps.append({"type": "BoxCollider"})
    comps.append(renderer(color, texture, tile, model))
    o["components"] = comps
    if children:
        o["children"] = children
    return o


def furniture(name, model, pos, scale, rotation=None):
    return box(name, pos, scale, "#ffffff", model="models/%s.gltf" % model, rotation=rotation)


def floor(name, x0, x1, z0, z1, y, color, texture="wood"):
    return box(name, ((x0 + x1) / 2, y - SLAB / 2, (z0 + z1) / 2), (x1 - x0, SLAB, z1 - z0), color,
               texture)


def ceiling(name, x0, x1, z0, z1, y):
    # A Plane is 10 m across at scale 1.
    return {"name": name, "position": vec(((x0 + x1) / 2, y + ROOM_H - 0.01, (z0 + z1) / 2)),
            "scale": vec(((x1 - x0) / 10, 1, (z1 - z0) / 10)),
            "components": [renderer(CEILING, mesh="Plane")]}


def point(name, pos, tag=None, rotation=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    o["position"] = vec(pos)
    if rotation:
        o["rotation"] = vec(rotation)
    return o


def outer_face(axis, side, length, covered):
    """The brick face on a wall's outer side, stretched over the corners by `covered` metres."""
    stretch = (length + covered) / length if length > 0 else 1
    if axis == "x":  # wall along x, thin in z
        return {"name": "Outside", "template": "OuterWallFace", "position": [0, 0, r(side * 0.52)],
                "scale": [r(stretch), 1, 0.04]}
    return {"name": "Outside", "template": "OuterWallFace", "position": [r(side * 0.52), 0, 0],
            "scale": [0.04, 1, r(stretch)]}


def wall(name, axis, at, lo, hi, base, openings=(), color=WALLPAPER, height=ROOM_H, outer=0,
         corner=0.0, texture="wallpaper", thickness=WALL_T):
    """A wall along `axis` ("x" or "z") at the other coordinate `at`, from `lo` to `hi`, standing
    on `base`; `openings` are (centre, width, height) holes from the floor up, a lintel above
    each one lower than the wall. `outer` (+1/-1) puts the brick face on that side."""
    parts = []
    cuts = sorted(openings)
    edges = []
    start = lo
    for centre, width, h in cuts:
        edges.append((start, centre - width / 2))
        start = centre + width / 2
    edges.append((start, hi))
    n = 0

    def piece(a, b, y0, y1):
        nonlocal n
        n += 1
        length = b - a
        mid = (a + b) / 2
        if axis == "x":
            pos, scale = (mid, base + (y0 + y1) / 2, at), (length, y1 - y0, thickness)
        else:
            pos, scale = (at, base + (y0 + y1) / 2, mid), (thickness, y1 - y0, length)
        kids = None
        if outer:
            extra = corner * ((a == lo) + (b == hi))
            kids = [outer_face(axis, outer, length, extra)]
        parts.append(box("%s_%d" % (name, n), pos, scale, color, texture, children=kids))

    for a, b in edges:
        if b - a > 0.001:
            piece(a, b, 0, height)
    for centre, width, h in cuts:
        if h < height:
            piece(centre - width / 2, centre + width / 2, h, height)
    return parts


def door(name, x, y, z, along, key=False, leaf="#7b4a26", tag=None):
    """A hinged door in a wall along `along` ("x" or "z")."""
    o = {"name": name, "template": "HingedDoor"}
    if tag:
        o["tag"] = tag
    o["position"] = vec((x, y, z))
    if along == "z":
        o["rotation"] = [0, 90, 0]
    overrides = {"Hinge/Pivot/Leaf/MeshRenderer": {"color": leaf, "mainTexture": "wood"}}
    if key:
        overrides["Hinge/DoorManual"] = {"key": True}
    o["overrides"] = overrides
    return o


def hide(name, pos, size):
    return {"name": name, "tag": "HideCollider", "position": vec(pos),
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": vec(size)}]}


def window(name, pos, along, side):
    """A window on an outer wall's face: frame and glass, no collider."""
    off = side * 0.118
    if along == "x":
        p, frame, glass = (pos[0], pos[1], pos[2] + off), (1.3, 1.3, 0.02), (1.1, 1.1, 0.03)
        bar_v, bar_h = (0.06, 1.1, 0.04), (1.1, 0.06, 0.04)
    else:
        p, frame, glass = (pos[0] + off, pos[1], pos[2]), (0.02, 1.3, 1.3), (0.03, 1.1, 1.1)
        bar_v, bar_h = (0.04, 1.1, 0.06), (0.04, 0.06, 1.1)
    return {"name": name, "position": vec(p), "children": [
        {"name": "Frame", "scale": vec(frame), "components": [renderer("#f4f1ea")]},
        {"name": "Glass", "scale": vec(glass), "components": [renderer("#7fa7bd")]},
        {"name": "BarV", "scale": vec(bar_v), "components": [renderer("#f4f1ea")]},
        {"name": "BarH", "scale": vec(bar_h), "components": [renderer("#f4f1ea")]},
    ]}


def tree(name, x, z, height=4.0, crown=2.6):
    return {"name": name, "position": vec((x, 0, z)), "children": [
        box("Trunk", (0, height * 0.3, 0), (0.35, height * 0.6, 0.35), "#6b4a2f", "wood"),
        {"name": "Crown", "position": vec((0, height * 0.7, 0)), "scale": vec((crown, crown * 0.9, crown)),
         "components": [renderer("#3f7d3a", mesh="Sphere")]},
    ]}


# ---------------------------------------------------------------------------------------------
# Ground floor


def stairs():
    steps = []
    for i in range(15):
        top = 0.2 * (i + 1)
        z = -5.06 + 0.28 * i
        color = "#9b6b43" if i % 2 == 0 else "#a8774d"
        steps.append(box("Step%02d" % (i + 1), (-6.6, top / 2, z), (1.4, top, 0.28), color, "wood"))
    # A smooth ramp under the steps for the mover: from the foot of the first step to the top of
    # the last (z -5.2 at 0 to z -1.0 at 3.0).
    run, rise = 4.2, 3.0
    angle = math.degrees(math.atan2(rise, run))
    length = math.hypot(run, rise)
    steps.append({"name": "StairRamp", "layer": "Ignore Raycast",
                  "position": vec((-6.6, rise / 2 - 0.041, -5.2 + run / 2)),
                  "rotation": [r(-angle), 0, 0],
                  "components": [{"type": "BoxCollider", "size": vec((1.4, 0.1, length))}]})
    # The rail along the stairwell's open side on the first floor.
    steps.append(box("Rail", (-5.85, UP + 0.5, -3.45), (0.1, 1.0, 4.9), "#7a5334", "wood"))
    steps.append(box("RailPost", (-5.85, UP + 0.5, -1.0), (0.12, 1.0, 0.12), "#5e3f27", "wood"))
    return {"name": "Stairs", "children": steps}


def door_mat():
    """The mat before the main door, with the shed's key under it. The mat's own volume stands
    beside the path, east of the mat (lifting a corner), so that walking up to the main door
    meets only the door's volume: one interact button, two offers, would hide the door's."""
    return {"name": "DoorMat", "template": "PropDoorMat", "position": [-2.9, 0.02, -7.3], "rotation": [0, 180, 0],
            "overrides": {"BoxCollider": {"size": [0.8, 2.0, 1.0]}, "Mat": {"position": [1.6, 0.0, -0.55]},
                          "KeyBeneathDoorMat": {"key": {"ref": "./ShedKey"}}},
            "children": [{"name": "ShedKey", "template": "PickUp", "active": False, "position": [1.6, 0.02, -0.55],
                          "overrides": {"BoxCollider": {"size": [1.0, 1.8, 1.0]}, "Item": {"itemType": "DoorKey"},
                                        "Model": {"scale": [0.12, 0.03, 0.3]},
                                        "Model/MeshRenderer": {"model": "models/items/Key.gltf", "color": "#ffffff"}}}]}


def hall():
    kids = [
        floor("Floor", -7.5, -3.0, -6.0, 1.0, 0, "#8a6a4a"),
        ceiling("Ceiling", -5.9, -3.0, -6.0, 1.0, 0),
        ceiling("CeilingLanding", -7.5, -5.9, -1.0, 1.0, 0),
        box("ShoeCabinet", (-3.3, 0.5, -4.6), (0.4, 1.0, 0.8), "#ffffff", model="models/ShoeCabinet.gltf",
            rotation=(0, 180, 0)),
        box("CoatStand", (-3.35, 0.9, -1.6), (0.3, 1.8, 0.3), "#5e3f27", "wood"),
        door("MainDoor", -4.5, 0, -6.0, "x", leaf="#4f6b3a", tag="MainDoor"),
        door_mat(),
        point("PlayerStart_Hall", (-4.5, 0, -4.5)),
        point("WP_Hall_1", (-4.5, 0, -3.0), "WayPoint"),
        point("WP_Hall_2", (-5.0, 0, 0.2), "WayPoint"),
        hide("UnderLanding", (-6.6, 0.9, 0.0), (1.4, 1.8, 1.8)),
    ]
    return {"name": "Hall", "children": kids}


def utility():
    kids = [
        floor("Floor", -7.5, -3.0, 1.0, 6.0, 0, "#c9c2b0", "tiles"),
        ceiling("Ceiling", -7.5, -3.0, 1.0, 6.0, 0),
        furniture("Counter", "Counter", (-6.6, 0.45, 5.6), (1.6, 0.9, 0.6)),
        furniture("Cupboard", "Wardrobe", (-6.5, 1.05, 1.4), (1.6, 2.1, 0.6)),
        box("WashingMachine", (-3.5, 0.45, 5.55), (0.6, 0.9, 0.6), "#e8e8e8"),
        door("UtilityDoor", -4.5, 0, 1.0, "x"),
        door("BackDoor", -4.5, 0, 6.0, "x", leaf="#4f6b3a"),
        point("WP_Utility_1", (-5.0, 0, 3.5), "WayPoint"),
    ]
    return {"name": "Utility", "children": kids}


def living_room():
    kids = [
        floor("Floor", -3.0, 7.5, -6.0, 0.5, 0, "#a87445"),
        ceiling("Ceiling", -3.0, 7.5, -6.0, 0.5, 0),
        {"name": "Rug", "position": [2.0, 0.012, -3.2], "scale": [0.32, 1, 0.22],
         "components": [renderer("#8c3b3b", "fabric", mesh="Plane")]},
        furniture("Sofa", "Sofa", (2.0, 0.4, -1.3), (2.2, 0.8, 0.9)),
        furniture("Armchair", "Sofa", (4.6, 0.4, -2.6), (1.0, 0.8, 0.9), rotation=(0, 90, 0)),
        furniture("TVStand", "TVStand", (2.0, 0.25, -5.55), (1.6, 0.5, 0.5)),
        furniture("TV", "TV_PosZ", (2.0, 0.85, -5.55), (1.2, 0.7, 0.1)),
        furniture("Bookshelf", "Bookshelf", (6.2, 1.0, 0.2), (1.6, 2.0, 0.4)),
        furniture("Sideboard", "TVCabinet", (7.15, 0.3, -3.0), (1.4, 0.6, 0.45), rotation=(0, 90, 0)),
        # Where the chandelier hangs, over the front of the sofa. It is the house's only object
        # tagged "Chandler": a body held up until a level's falling event lets it drop.
        point("ChandelierSpot", (2.0, 0, -2.4)),
        {"name": "ChandelierMount", "position": [2.0, 2.68, -2.4], "children": [
            {"name": "Rose", "scale": [0.3, 0.06, 0.3], "components": [renderer("#d9c68a", mesh="Cylinder")]},
            {"name": "Chain", "position": [0, -0.16, 0], "scale": [0.03, 0.3, 0.03],
             "components": [renderer("#b8a060", mesh="Cylinder")]},
        ]},
        {"name": "Chandelier", "tag": "Chandler", "position": [2.0, 2.3, -2.4],
         "components": [{"type": "BoxCollider", "size": [1, 0.4, 1]}, {"type": "Rigidbody", "useGravity": False}],
         "children": [
             {"name": "Crystals", "scale": [1, 0.4, 1], "components": [renderer("#e8e0b0", mesh="Sphere")]},
             {"name": "Ring", "position": [0, 0.05, 0], "scale": [1.1, 0.05, 1.1],
              "components": [renderer("#c9a94a", mesh="Cylinder")]},
         ]},
        hide("BehindSofa", (2.0, 0.9, -0.35), (2.2, 1.8, 0.9)),
        point("WP_LivingRoom_1", (2.0, 0, -3.4), "WayPoint"),
        point("WP_LivingRoom_2", (5.5, 0, -1.5), "WayPoint"),
        point("WP_LivingRoom_3", (-1.5, 0, -4.8), "WayPoint"),
    ]
    return {"name": "LivingRoom", "children": kids}


def dining():
    kids = [
        floor("Floor", -3.0, 1.5, 0.5, 6.0, 0, "#9c7a58"),
        ceiling("Ceiling", -3.0, 1.5, 0.5, 6.0, 0),
        furniture("DiningTable", "DiningTable", (-0.75, 0.375, 3.5), (1.8, 0.75, 1.0)),
        furniture("ChairNorth", "Chair", (-0.75, 0.45, 4.35), (0.45, 0.9, 0.45)),
        furniture("ChairSouth", "Chair", (-0.75, 0.45, 2.65), (0.45, 0.9, 0.45), rotation=(0, 180, 0)),
        furniture("Sideboard", "TVCabinet", (-0.75, 0.3, 5.65), (1.4, 0.6, 0.45)),
        point("WP_Dining_1", (-2.2, 0, 2.0), "WayPoint"),
    ]
    return {"name": "Dining", "children": kids}


def kitchen():
    kids = [
        floor("Floor", 1.5, 7.5, 0.5, 6.0, 0, "#c5d2d6", "tiles"),
        ceiling("Ceiling", 1.5, 7.5, 0.5, 6.0, 0),
        furniture("Counter", "Counter", (4.5, 0.45, 5.6), (4.0, 0.9, 0.6)),
        furniture("Sink", "Sink", (2.15, 0.45, 5.65), (0.6, 0.9, 0.5)),
        box("Fridge", (7.05, 0.95, 5.55), (0.7, 1.9, 0.7), "#ffffff", model="models/FridgeBody.gltf"),
        {"name": "FridgeDoor", "template": "FridgeDoor", "position": [7.05, 0, 5.18],
         "overrides": {"AdultVolume": {"active": False}}},
        furniture("Table", "Table", (4.5, 0.375, 3.0), (1.6, 0.75, 1.0)),
        furniture("ChairEast", "Chair", (5.6, 0.45, 3.0), (0.45, 0.9, 0.45), rotation=(0, 90, 0)),
        furniture("ChairWest", "Chair", (3.4, 0.45, 3.0), (0.45, 0.9, 0.45), rotation=(0, -90, 0)),
        door("KitchenDoor", 4.5, 0, 0.5, "x"),
        point("MissTStart_Kitchen", (4.5, 0, 4.6)),
        point("WP_Kitchen_1", (3.0, 0, 4.6), "WayPoint"),
        point("WP_Kitchen_2", (6.5, 0, 4.5), "WayPoint"),
        point("WP_Kitchen_3", (6.5, 0, 1.5), "WayPoint"),
    ]
    return {"name": "Kitchen", "children": kids}


def ground_walls():
    w = []
    # Outer walls: the south and north ones run over the corners, the west and east ones between.
    w += wall("South", "x", -6.0, -7.6, 7.6, 0, [(-4.5, DOOR_W, DOOR_H)], outer=-1)
    w += wall("North", "x", 6.0, -7.6, 7.6, 0, [(-4.5, DOOR_W, DOOR_H)], outer=1)
    w += wall("West", "z", -7.5, -5.9, 5.9, 0, outer=-1, corner=0.2)
    w += wall("East", "z", 7.5, -5.9, 5.9, 0, outer=1, corner=0.2)
    # Inside.
    w += wall("HallLiving", "z", -3.0, -5.9, 5.9, 0, [(-3.0, ARCH_W, ARCH_H)])
    w += wall("HallUtility", "x", 1.0, -7.4, -3.1, 0, [(-4.5, DOOR_W, DOOR_H)])
    w += wall("LivingNorth", "x", 0.5, -2.9, 7.4, 0, [(-1.0, ARCH_W, ARCH_H), (4.5, DOOR_W, DOOR_H)],
              color=WALLPAPER_WARM)
    w += wall("DiningKitchen", "z", 1.5, 0.6, 5.9, 0, [(4.0, ARCH_W, ARCH_H)], color=WALLPAPER_WARM)
    return {"name": "Walls", "children": w}


# ---------------------------------------------------------------------------------------------
# First floor


def landing():
    kids = [
        floor("Floor", -5.9, -3.0, -6.0, -1.0, UP, "#8f6b49"),
        floor("FloorNorth", -7.5, -3.0, -1.0, 2.0, UP, "#8f6b49"),
        ceiling("Ceiling", -7.5, -3.0, -6.0, 2.0, UP),
        furniture("LinenCupboard", "Wardrobe", (-4.45, UP + 1.05, -5.6), (1.6, 2.1, 0.6)),
        point("WP_Landing_1", (-4.5, UP, -3.5), "WayPoint"),
        point("WP_Landing_2", (-5.5, UP, 0.5), "WayPoint"),
    ]
    return {"name": "Landing", "children": kids}


def corridor():
    kids = [
        floor("Floor", -3.0, 7.5, -1.0, 1.0, UP, "#8f6b49"),
        ceiling("Ceiling", -3.0, 7.5, -1.0, 1.0, UP),
        {"name": "Runner", "position": [2.2, UP + 0.012, 0], "scale": [0.9, 1, 0.1],
         "components": [renderer("#6b7fa3", "fabric", mesh="Plane")]},
        point("WP_Corridor_1", (0.0, UP, 0.0), "WayPoint"),
        point("WP_Corridor_2", (6.5, UP, 0.0), "WayPoint"),
    ]
    return {"name": "Corridor", "children": kids}


def study():
    kids = [
        floor("Floor", -7.5, -3.0, 2.0, 6.0, UP, "#7d5a3c"),
        ceiling("Ceiling", -7.5, -3.0, 2.0, 6.0, UP),
        {"name": "SideTable", "template": "PropSideTable", "position": [-7.0, UP, 4.0], "rotation": [0, 90, 0]},
        furniture("Bookshelf", "Bookshelf", (-5.0, UP + 1.0, 5.65), (1.6, 2.0, 0.4)),
        furniture("Desk", "Desk", (-3.75, UP + 0.375, 4.6), (1.2, 0.75, 0.6), rotation=(0, 90, 0)),
        furniture("Chair", "Chair", (-4.35, UP + 0.45, 4.6), (0.45, 0.9, 0.45), rotation=(0, -90, 0)),
        # The study's door is a key door: it offers no door buttons until a level unlocks it.
        door("StudyDoor", -5.25, UP, 2.0, "x", key=True, leaf="#5a3520"),
        point("WP_Study_1", (-5.5, UP, 3.5), "WayPoint"),
    ]
    return {"name": "Study", "children": kids}


def misst_bedroom():
    kids = [
        floor("Floor", -3.0, 3.0, -6.0, -1.0, UP, "#c4a27a"),
        ceiling("Ceiling", -3.0, 3.0, -6.0, -1.0, UP),
        furniture("Bed", "DoubleBed", (1.9, UP + 0.3, -3.6), (2.0, 0.6, 2.2)),
        furniture("Cupboard", "Wardrobe", (-1.4, UP + 1.05, -5.6), (1.6, 2.1, 0.6)),
        furniture("Dresser", "TVCabinet", (-2.675, UP + 0.3, -3.2), (1.4, 0.6, 0.45), rotation=(0, -90, 0)),
        hide("UnderBed", (1.8, UP + 0.4, -3.6), (2.4, 0.8, 2.8)),
        door("MissTRoomDoor", -1.5, UP, -1.0, "x"),
        point("WP_MissTRoom_1", (-0.5, UP, -2.2), "WayPoint"),
        point("WP_MissTRoom_2", (0.3, UP, -4.8), "WayPoint"),
    ]
    return {"name": "MissTRoom", "children": kids}


def guest_bedroom():
    kids = [
        floor("Floor", -3.0, 3.0, 1.0, 6.0, UP, "#b58a5c"),
        ceiling("Ceiling", -3.0, 3.0, 1.0, 6.0, UP),
        furniture("BedWest", "Bed", (-1.6, UP + 0.25, 4.9), (1.0, 0.5, 2.0), rotation=(0, 180, 0)),
        furniture("BedEast", "Bed", (1.6, UP + 0.25, 4.9), (1.0, 0.5, 2.0), rotation=(0, 180, 0)),
        box("NightStand", (0.0, UP + 0.3, 5.6), (0.5, 0.6, 0.45), "#7a5230", "wood"),
        furniture("Cupboard", "Wardrobe", (-2.6, UP + 1.05, 2.6), (1.6, 2.1, 0.6), rotation=(0, 90, 0)),
        door("GuestRoomDoor", 1.5, UP, 1.0, "x"),
        point("WP_GuestRoom_1", (0.0, UP, 2.5), "WayPoint"),
        point("WP_GuestRoom_2", (2.2, UP, 3.2), "WayPoint"),
    ]
    return {"name": "GuestRoom", "children": kids}


def spare_room():
    kids = [
        floor("Floor", 3.0, 7.5, -6.0, -1.0, UP, "#a98a6a"),
        ceiling("Ceiling", 3.0, 7.5, -6.0, -1.0, UP),
        furniture("Bed", "Bed", (6.6, UP + 0.25, -4.9), (1.0, 0.5, 2.0)),
        furniture("Desk", "Desk", (4.2, UP + 0.375, -5.55), (1.2, 0.75, 0.6), rotation=(0, 180, 0)),
        furniture("Chair", "Chair", (4.2, UP + 0.45, -4.9), (0.45, 0.9, 0.45)),
        furniture("Cupboard", "Wardrobe", (7.1, UP + 1.05, -2.4), (1.6, 2.1, 0.6), rotation=(0, -90, 0)),
        door("SpareRoomDoor", 4.25, UP, -1.0, "x"),
        point("WP_SpareRoom_1", (5.0, UP, -2.5), "WayPoint"),
    ]
    return {"name": "SpareRoom", "children": kids}


def bathroom():
    kids = [
        floor("Floor", 3.0, 7.5, 1.0, 6.0, UP, "#d9e4e0", "tiles"),
        ceiling("Ceiling", 3.0, 7.5, 1.0, 6.0, UP),
        furniture("Bathtub", "Bathtub", (5.8, UP + 0.3, 5.2), (3.0, 0.6, 1.4)),
        furniture("Sink", "Sink", (3.6, UP + 0.45, 5.65), (0.6, 0.9, 0.5)),
        furniture("Toilet", "Toilet", (7.05, UP + 0.225, 3.3), (0.6, 0.45, 0.7)),
        door("BathroomDoor", 6.5, UP, 1.0, "x"),
        point("WP_Bathroom_1", (4.5, UP, 3.0), "WayPoint"),
    ]
    return {"name": "Bathroom", "children": kids}


def upper_walls():
    w = []
    w += wall("South", "x", -6.0, -7.6, 7.6, UP, outer=-1, color=WALLPAPER_UP)
    w += wall("North", "x", 6.0, -7.6, 7.6, UP, outer=1, color=WALLPAPER_UP)
    w += wall("West", "z", -7.5, -5.9, 5.9, UP, outer=-1, corner=0.2, color=WALLPAPER_UP)
    w += wall("East", "z", 7.5, -5.9, 5.9, UP, outer=1, corner=0.2, color=WALLPAPER_UP)
    w += wall("LandingMissT", "z", -3.0, -5.9, -1.1, UP, color=WALLPAPER_UP)
    w += wall("StudyGuest", "z", -3.0, 1.1, 5.9, UP, color=WALLPAPER_UP)
    # The doors on the two sides of the corridor stand apart, so that one door's volume is left
    # before the next one's is met: the child's interact button serves one door at a time.
    w += wall("CorridorSouth", "x", -1.0, -3.1, 7.4, UP, [(-1.5, DOOR_W, DOOR_H), (4.25, DOOR_W, DOOR_H)],
              color=WALLPAPER_UP)
    w += wall("CorridorNorth", "x", 1.0, -3.1, 7.4, UP, [(1.5, DOOR_W, DOOR_H), (6.5, DOOR_W, DOOR_H)],
              color=WALLPAPER_UP)
    w += wall("MissTSpare", "z", 3.0, -5.9, -1.1, UP, color=WALLPAPER_UP)
    w += wall("GuestBath", "z", 3.0, 1.1, 5.9, UP, color=WALLPAPER_UP)
    w += wall("StudySouth", "x", 2.0, -7.4, -3.1, UP, [(-5.25, DOOR_W, DOOR_H)], color=WALLPAPER_UP)
    w.append(box("Roof", (0, UP + ROOM_H + 0.1, 0), (15.6, 0.2, 12.4), "#6e3b30", "tiles", tile=0.6))
    # A low hipped cap over the flat roof, for the look from the garden.
    w.append(box("RoofCap", (0, UP + ROOM_H + 0.5, 0), (13.0, 0.6, 9.8), "#7a4234", "tiles", tile=0.6,
                 solid=False))
    # The floor slab's edge between the storeys, seen from outside.
    for name, pos, scale in (("BandSouth", (0, 2.9, -6.11), (15.4, 0.2, 0.02)),
                             ("BandNorth", (0, 2.9, 6.11), (15.4, 0.2, 0.02)),
                             ("BandWest", (-7.61, 2.9, 0), (0.02, 0.2, 12.2)),
                             ("BandEast", (7.61, 2.9, 0), (0.02, 0.2, 12.2))):
        w.append(box(name, pos, scale, "#e6dccb", solid=False, layer=None))
    return {"name": "Walls upstairs", "children": w}


def windows():
    ws = []
    n = 0
    for floor_y in (1.5, UP + 1.5):
        for x in (-1.0, 2.0, 5.5):
            n += 1
            ws.append(window("South_%d" % n, (x, floor_y, -6.0), "x", -1))
        for x in (-6.5, -1.0, 4.5):
            n += 1
            ws.append(window("North_%d" % n, (x, floor_y, 6.0), "x", 1))
        for z in (-3.5, 3.5):
            n += 1
            ws.append(window("West_%d" % n, (-7.5, floor_y, z), "z", -1))
            n += 1
            ws.append(window("East_%d" % n, (7.5, floor_y, z), "z", 1))
    return {"name": "Windows", "children": ws}


# ---------------------------------------------------------------------------------------------
# The garden


def shed():
    # x -14..-10, z 8..11, the door in the south wall toward the house.
    kids = []
    kids += wall("South", "x", 8.0, -14.1, -9.9, 0, [(-12.0, DOOR_W, DOOR_H)], color="#8b6d4b",
                 height=2.4, texture="wood")
    kids += wall("North", "x", 11.0, -14.1, -9.9, 0, color="#8b6d4b", height=2.4, texture="wood")
    kids += wall("West", "z", -14.0, 8.1, 10.9, 0, color="#8b6d4b", height=2.4, texture="wood")
    kids += wall("East", "z", -10.0, 8.1, 10.9, 0, color="#8b6d4b", height=2.4, texture="wood")
    kids += [
        floor("Floor", -13.9, -10.1, 8.1, 10.9, 0.02, "#7b6a55"),
        box("Roof", (-12.0, 2.5, 9.5), (4.6, 0.2, 3.6), "#5a4632", "wood"),
        furniture("Workbench", "Desk", (-12.8, 0.375, 10.55), (1.6, 0.75, 0.6), rotation=(0, 180, 0)),
        furniture("Shelves", "Bookshelf", (-10.3, 1.0, 9.6), (1.6, 2.0, 0.4), rotation=(0, 90, 0)),
        door("ShedDoor", -12.0, 0, 8.0, "x", key=True, leaf="#6d5236"),
        point("InsideShed", (-12.0, 0.02, 9.4)),
        hide("BehindShed", (-12.0, 0.9, 11.75), (4.0, 1.8, 1.3)),
    ]
    return {"name": "Shed", "children": kids}


def garden():
    kids = [
        box("GroundSouth", (0, -0.1, -10.5), (32, 0.2, 9), GRASS, "grass", tile=2, layer=None),
        box("GroundNorth", (0, -0.1, 10.0), (32, 0.2, 8), GRASS, "grass", tile=2, layer=None),
        box("GroundWest", (-11.75, -0.1, 0), (8.5, 0.2, 12), GRASS, "grass", tile=2, layer=None),
        box("GroundEast", (11.75, -0.1, 0), (8.5, 0.2, 12), GRASS, "grass", tile=2, layer=None),
        box("Path", (-4.5, 0.01, -10.5), (1.4, 0.02, 9.0), "#b9a78b", "sand", layer=None),
        box("BackPath", (-4.5, 0.01, 7.0), (1.2, 0.02, 2.0), "#b9a78b", "sand", layer=None),
        box("WallSouth_1", (-11.325, 1.25, -15.0), (9.65, 2.5, 0.3), STONE, "stone", tile=2),
        box("WallSouth_2", (6.825, 1.25, -15.0), (18.65, 2.5, 0.3), STONE, "stone", tile=2),
        box("WallNorth", (0, 1.25, 14.0), (32.3, 2.5, 0.3), STONE, "stone", tile=2),
        box("WallWest", (-16.0, 1.25, -0.5), (0.3, 2.5, 29.0), STONE, "stone", tile=2),
        box("WallEast", (16.0, 1.25, -0.5), (0.3, 2.5, 29.0), STONE, "stone", tile=2),
        {"name": "MainGate", "template": "MainGate", "position": [-4.5, 0, -15.0]},
        box("Street", (-4.5, -0.1, -17.0), (8, 0.2, 4), "#7d7d7d", layer=None),
        box("StreetFenceWest", (-8.5, 0.75, -17.0), (0.2, 1.5, 4), STONE, "stone", tile=2),
        box("StreetFenceEast", (-0.5, 0.75, -17.0), (0.2, 1.5, 4), STONE, "stone", tile=2),
        box("StreetFenceSouth", (-4.5, 0.75, -19.0), (8.2, 1.5, 0.2), STONE, "stone", tile=2),
        shed(),
        # Flower beds along the front, a bench and a few trees.
        box("FlowerBedWest", (-7.0, 0.15, -7.0), (3.6, 0.3, 0.8), "#6b4a2f", "sand", layer=None),
        box("FlowerBedEast", (3.0, 0.15, -7.0), (7.0, 0.3, 0.8), "#6b4a2f", "sand", layer=None),
        box("FlowersWest", (-7.0, 0.4, -7.0), (3.4, 0.2, 0.6), "#c0508a", solid=False, layer=None),
        box("FlowersEast", (3.0, 0.4, -7.0), (6.8, 0.2, 0.6), "#d9b43c", solid=False, layer=None),
        box("Bench", (9.0, 0.25, -9.0), (2.0, 0.5, 0.6), "#7a5230", "wood"),
        box("BenchBack", (9.0, 0.75, -8.75), (2.0, 0.5, 0.1), "#7a5230", "wood"),
        tree("TreeSouthEast", 12.5, -11.0),
        tree("TreeEast", 12.5, 3.0, 4.5, 3.0),
        tree("TreeNorth", 3.0, 10.5, 4.2, 2.8),
        tree("TreeWest", -12.5, -5.0),
        box("HedgeEast", (14.5, 0.6, -3.0), (1.0, 1.2, 6.0), "#3f7d3a", "grass"),
        hide("BehindHedge", (15.3, 0.9, -3.0), (0.9, 1.8, 6.0)),
        point("PlayerStart_Garden", (-4.5, 0, -13.0)),
        point("WP_Garden_1", (-4.5, 0, -10.0), "WayPoint"),
        point("WP_Garden_2", (10.0, 0, -8.0), "WayPoint"),
        point("WP_Garden_3", (10.0, 0, 9.0), "WayPoint"),
        point("WP_Garden_4", (-12.0, 0, 6.5), "WayPoint"),
    ]
    return {"name": "Garden", "children": kids}


def ambience():
    return {"name": "HouseAmbience", "children": [
        {"name": "Birds", "position": [-4, 3, -10],
         "components": [{"type": "AudioSource", "clip": "Birds", "loop": True, "volume": 0.5}]},
        {"name": "Indoors", "active": False, "position": [0, 2, 0],
         "components": [{"type": "AudioSource", "clip": "ClockTick", "loop": True, "volume": 0.3}]},
        {"name": "IndoorZone", "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [14.8, 5.8, 11.8], "center": [0, 2.9, 0]},
            {"type": "EnvironmentSoundChange", "exteriorSound": {"ref": "../Birds"},
             "interiorSound": {"ref": "../Indoors"}}]},
    ]}


def house():
    return {"name": "MissTHouse", "children": [
        hall(), utility(), living_room(), dining(), kitchen(), stairs(), ground_walls(),
        landing(), corridor(), study(), misst_bedroom(), guest_bedroom(), spare_room(), bathroom(),
        upper_walls(), windows(), garden(), ambience(),
    ]}


def dump(o, indent=0):
    """One object a line, children indented, like the other house files."""
    pad = "  " * indent
    kids = o.get("children")
    head = {k: v for k, v in o.items() if k != "children"}
    text = json.dumps(head, separators=(", ", ": "))
    if not kids:
        return pad + text
    inner = ",\n".join(dump(c, indent + 1) for c in kids)
    return pad + text[:-1] + ', "children": [\n' + inner + "\n" + pad + "]}"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    out = os.path.join(root, "content", "templates", "houses", "MissTHouse.json")
    with open(out, "w") as f:
        f.write(dump(house()) + "\n")
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    main()
