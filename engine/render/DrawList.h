// The frame's draw list: what the world shows, extracted into plain records (mesh, surface with
// its named floats, placement, skin, flags, and the lenses it is seen through) so the drawing code
// reads this list and never the world, and what it holds can be checked without a window. Rays
// query it for what is drawn where (a tap on something no collider stands for).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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
    // A model instead of the primitive: a mesh renderer's file under the content folder
    // (`mesh` is the box it fills), or a skinned mesh's name (not drawn yet).
    std::string model;
    // The surface: the renderer's material (its own copy once it has one).
    Color color;
    std::string texture;
    UvOffset textureOffset;
    // The material's named float properties ("_Glossiness", "_Cutoff"...), as set in data or code.
    std::map<std::string, float, std::less<>> floats;
    DrawPose objectPose;  // the object's world pose when the list was extracted
    MeshPlacement placement;
    std::vector<float> blendShapeWeights;  // 0..100 each, by shape index (skinned only)
    // A skinned model's clips: the state of the animator on its object (its name is the clip's,
    // its normalised time how far through), and while the animator is in a transition the state
    // it blends to and how far the blend has gone (0..1). No animator: `clip.state` is empty.
    struct ClipPlay {
        std::string state;
        float normalizedTime = 0;
        bool loop = false;
    };
    ClipPlay clip, nextClip;
    float clipBlend = 0;
    uint32_t flags = 0;

    bool has(DrawFlag f) const { return (flags & f) != 0; }
    // The named float property, or `fallback` when the material does not set it.
    float floatOr(std::string_view property, float fallback) const {
        auto it = floats.find(property);
        return it == floats.end() ? fallback : it->second;
    }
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

// Where a ray met a drawn item.
struct DrawHit {
    size_t item = 0;     // its index in the list's items
    float distance = 0;  // m, along the ray from its origin (0 when it starts inside)
};

struct DrawList {
    // In drawing order: mesh renderers, skinned mesh renderers, then stand-in boxes.
    std::vector<DrawItem> items;
    std::optional<DrawView> mainView;   // the main camera, if there is one
    std::optional<DrawView> insetView;  // another enabled camera (the highest depth wins)

    // The nearest item whose drawn bounds (its primitive's box, PrimitiveBounds, at its pose) the
    // ray from `origin` along the unit `direction` meets; the first in list order on a tie (a mesh
    // renderer's model by the box it fills). Items with any of the `skip` flags, and skinned
    // meshes that name a model, are passed over.
    std::optional<DrawHit> raycast(Vec3 origin, Vec3 direction, uint32_t skip = 0) const;
};

// The side of the primitive plane, m (a 10 x 10 m plane facing up).
inline constexpr float kPlaneSide = 10;

// The size of a primitive's bounding box, m, centred on its origin: a 1 m cube and sphere, a
// capsule and cylinder 1 x 2 x 1 m, the plane kPlaneSide across with a sliver of height so a ray
// can meet it.
Vec3 PrimitiveBounds(PrimitiveMesh mesh);

// How far along the ray from `origin` along the unit `direction` it meets the box of `size` (m)
// centred at `center` and turned by `rotation`; 0 when it starts inside, nullopt when it misses or
// the box lies behind it.
std::optional<float> RayHitsBox(Vec3 origin, Vec3 direction, Vec3 center, Quat rotation, Vec3 size);

// Where a mesh renderer's mesh sits on its object. A plane whose object holds an enabled trigger
// box (a goal patch on the lawn, a spot marked on a floor) covers the box's x-z extent at the
// box's bottom: what the player sees is where the trigger fires. Any other mesh sits at the
// object's origin.
MeshPlacement PlacementOf(const MeshRenderer& renderer);

// Everything the world shows now: enabled renderers on active objects, a stand-in for each solid
// box collider with nothing drawn for it, and the cameras.
DrawList ExtractDrawList(World& world);

}  // namespace ph
