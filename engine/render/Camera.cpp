// Camera look-ups and the checks of its data.
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ph {

// Finds the cameras a scene is seen through and repairs their lens values. Both look-ups start
// from the current world and pass over cameras that are not active and enabled, so without a world
// they give nullptr or an empty list. Awake logs each value it replaces, and the draw order relies
// on the depth check there.
PH_DEFINE_COMPONENT(Camera) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::main() {
    World* world = World::current();
    if (!world) return nullptr;
    for (GameObject* go : world->FindGameObjectsWithTag("MainCamera"))
        for (Camera* cam : go->GetComponents<Camera>())
            if (cam->isActiveAndEnabled()) return cam;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    World* world = World::current();
    if (!world) return out;
    for (Camera* cam : world->FindObjectsOfType<Camera>())
        if (cam->isActiveAndEnabled()) out.push_back(cam);
    // A stable sort keeps cameras of equal depth in the order they were found: depths 0, 1, 0 come
    // out as first, third, second.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::Awake() {
    auto bad = [&](const char* field, float value, const char* rule) {
        Log::Error("Camera on '" + gameObject().path() + "': " + field + " " +
                   std::to_string(value) + " " + rule);
    };
    // Written as a negated range so that NaN, which fails both comparisons, is replaced too.
    if (!(fieldOfView >= 1.0f && fieldOfView <= 179.0f)) {
        bad("fieldOfView", fieldOfView, "must be within 1..179 degrees; using 60");
        fieldOfView = 60;
    }
    if (!(nearClipPlane > 0.0f) || !std::isfinite(nearClipPlane)) {
        bad("nearClipPlane", nearClipPlane, "must be above 0 m; using 0.3");
        nearClipPlane = 0.3f;
    }
    // Must follow the near plane's repair: near -1 and far 0.2 become 0.3 and then 1000.3.
    if (!(farClipPlane > nearClipPlane) || !std::isfinite(farClipPlane)) {
        bad("farClipPlane", farClipPlane, "must be beyond nearClipPlane; using near + 1000 m");
        farClipPlane = nearClipPlane + 1000.0f;
    }
    if (!std::isfinite(depth)) {
        bad("depth", depth, "must be a finite value; using 0");
        depth = 0;
    }
}

}  // namespace ph
