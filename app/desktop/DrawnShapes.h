// Where the scene renderer draws a mesh, apart from its object's pose: a flat mark that stands
// for a trigger shows the trigger's footprint, and flat marks are drawn pulled toward the viewer
// in depth so that one lying on a floor never fights the floor.
#pragma once

#include "app/desktop/FrameTiming.h"
#include "engine/render/Renderer.h"

namespace phdesk {

// The pose a renderer's mesh is drawn at, from its object's pose. A plane whose object holds an
// enabled trigger box (a goal patch on the lawn, a spot marked on a floor) is drawn over the
// box's x-z extent at the box's bottom, turned with the object: what the player sees is where
// the trigger fires. Any other mesh is drawn at its object's pose.
Pose DrawnPose(const ph::MeshRenderer& renderer, const Pose& objectPose);

// Flat marks (planes) are drawn with this depth offset toward the viewer (glPolygonOffset's slope
// factor and units), so a mark coplanar with a floor or a wall wins over it at every distance.
inline bool IsFlatMark(ph::PrimitiveMesh mesh) {
    return mesh == ph::PrimitiveMesh::Plane;
}
inline constexpr float kFlatMarkSlopeFactor = -1;
inline constexpr float kFlatMarkUnits = -2;

}  // namespace phdesk
