// A flat mark that stands for a trigger is drawn at the trigger's footprint.
#include "app/desktop/DrawnShapes.h"

#include "app/desktop/Meshes.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace phdesk {

Pose DrawnPose(const ph::MeshRenderer& renderer, const Pose& objectPose) {
    if (renderer.mesh != ph::PrimitiveMesh::Plane) return objectPose;
    const ph::BoxCollider* trigger = nullptr;
    for (const ph::BoxCollider* box : renderer.gameObject().GetComponents<ph::BoxCollider>())
        if (box->enabled() && box->isTrigger) {
            trigger = box;
            break;
        }
    if (!trigger) return objectPose;
    const ph::Vec3 plane = MeshBounds(ph::PrimitiveMesh::Plane);
    const ph::Vec3 bottom{trigger->center.x, trigger->center.y - trigger->size.y / 2,
                          trigger->center.z};
    Pose drawn = objectPose;
    drawn.position =
        objectPose.position + objectPose.rotation * ph::Scale(bottom, objectPose.scale);
    drawn.scale = {objectPose.scale.x * trigger->size.x / plane.x, objectPose.scale.y,
                   objectPose.scale.z * trigger->size.z / plane.z};
    return drawn;
}

}  // namespace phdesk
