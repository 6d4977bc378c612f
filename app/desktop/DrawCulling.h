// What a view needs to draw: the bounding sphere of an item at its pose, the frustum of a view
// (a camera's perspective or the sun's box), and the order the opaque pass draws in. Pure maths
// over the draw list, without GL, so the choices can be checked without a window.
#pragma once

#include <array>
#include <vector>

#include "app/desktop/ViewMath.h"
#include "engine/render/DrawList.h"

namespace phdesk {

struct BoundingSphere {
    ph::Vec3 center;  // m, world
    float radius = 0;
};

// A box in a mesh's own space (m), as a model file gives it or a primitive fills it.
struct LocalBox {
    ph::Vec3 min, max;
};
// The box a primitive fills, centred on its origin (PrimitiveBounds).
LocalBox PrimitiveBox(ph::PrimitiveMesh mesh);

// The sphere around `box` once it is scaled, turned and moved to `pose`.
BoundingSphere SphereAround(const LocalBox& box, const ph::DrawPose& pose);

// The six planes of a clip volume, read from the matrix that maps the world into it
// (perspective or orthographic): what lies wholly outside one of them cannot reach a pixel.
class Frustum {
  public:
    static Frustum Of(const Mat4& worldToClip);
    bool sees(const BoundingSphere& sphere) const;

  private:
    struct Plane {
        ph::Vec3 normal;  // unit, toward the inside
        float offset = 0;
    };
    std::array<Plane, 6> planes_{};
};

// An item placed for one view: where it stands this frame and the sphere around it.
struct PlacedItem {
    const ph::DrawItem* item = nullptr;
    ph::DrawPose pose;
    BoundingSphere bounds;
};

// Sorts the opaque items nearest first (by the near side of their sphere, so a wall beside the
// camera comes before the room behind it): what is drawn first hides what is drawn later, and
// the hidden pixels are never shaded. Equal distances keep the list's order.
void SortNearestFirst(std::vector<PlacedItem>& items, ph::Vec3 eye);

}  // namespace phdesk
