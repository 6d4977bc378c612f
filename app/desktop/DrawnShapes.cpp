// A flat mark that stands for a trigger is drawn at the trigger's footprint (the engine's draw
// list places it; this reads the same placement for one renderer).
#include "app/desktop/DrawnShapes.h"

#include "engine/render/DrawList.h"

namespace phdesk {

Pose DrawnPose(const ph::MeshRenderer& renderer, const Pose& objectPose) {
    const ph::DrawPose p = ph::Place({objectPose.position, objectPose.rotation, objectPose.scale},
                                     ph::PlacementOf(renderer));
    return {p.position, p.rotation, p.scale};
}

}  // namespace phdesk
