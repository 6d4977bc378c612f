// The frame's draw list: what the world shows, extracted into plain records (mesh, surface,
// placement, skin, flags, and the lenses it is seen through) so the drawing code reads this list
// and never the world, and what it holds can be checked without a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace ph {

class World;

// A world pose: the object's matrix as translation, rotation and scale.
struct DrawPose {
    Vec3 position;  // m, world
    Quat rotation;
    Vec3 scale{1, 1, 1};  // the object's lossy scale
};

// Where a mesh sits on its object, in the object's scaled space: shifted by `offset` (m, local,
// scaled with the object) and sized by `scale` on top of the object's scale. No turn of its own.
struct MeshPlacement {
    Vec3 offset;
    Vec3 scale{1, 1, 1};
};

// The mesh's world pose when its object stands at `object`.
DrawPose Place(const DrawPose& object, const MeshPlacement& placement);

enum DrawFlag : uint32_t {
    kDrawFlatMark = 1u << 0,     // a plane: drawn pulled toward the viewer so it never fights a
                                 // floor or a wall it lies on
    kDrawStandIn = 1u << 1,      // a grey box for a solid box collider that has no renderer
    kDrawSkinned = 1u << 2,      // from a SkinnedMeshRenderer: `blendShapeWeights` apply
    kDrawTransparent = 1u << 3,  // its colour's alpha is below 1
};

struct DrawItem {
    ObjectId object;  // the object it is drawn for (poses are blended per object)
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    std::string model;  // a named model instead of a primitive (nothing loads models yet)
    // The surface: the renderer's material (its own copy once it has one).
    Color color;
    std::string texture;
    UvOffset textureOffset;
    DrawPose objectPose;  // the object's world pose when the list was extracted
    MeshPlacement placement;
    std::vector<float> blendShapeWeights;  // 0..100 each, by shape index (skinned only)
    uint32_t flags = 0;

    bool has(DrawFlag f) const { return (flags & f) != 0; }
    DrawPose pose() const { return Place(objectPose, placement); }
};

// A lens the scene is seen through.
struct DrawView {
    ObjectId object;
    DrawPose pose;
    float fieldOfView = 60;  // degrees, vertical
    float nearPlane = 0.3f;  // m
    float farPlane = 1000;   // m
    Color background{0.19f, 0.3f, 0.47f, 1};
};

struct DrawList {
    // In drawing order: mesh renderers, skinned mesh renderers, then stand-in boxes.
    std::vector<DrawItem> items;
    std::optional<DrawView> mainView;   // the main camera, if there is one
    std::optional<DrawView> insetView;  // another enabled camera (the highest depth wins)
};

// The side of the primitive plane, m (a 10 x 10 m plane facing up).
inline constexpr float kPlaneSide = 10;

// Where a mesh renderer's mesh sits on its object. A plane whose object holds an enabled trigger
// box (a goal patch on the lawn, a spot marked on a floor) covers the box's x-z extent at the
// box's bottom: what the player sees is where the trigger fires. Any other mesh sits at the
// object's origin.
MeshPlacement PlacementOf(const MeshRenderer& renderer);

// Everything the world shows now: enabled renderers on active objects, a stand-in for each solid
// box collider with nothing drawn for it, and the cameras.
DrawList ExtractDrawList(World& world);

}  // namespace ph
