// Camera: a view into the scene for the desktop game's drawing; the main camera is the first
// enabled one on an object tagged "MainCamera".
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ph {

class Camera : public Behaviour {
    PH_COMPONENT(Camera, Behaviour)
  public:
    float fieldOfView = 60;      // degrees, vertical, 1..179
    float nearClipPlane = 0.3f;  // m, > 0
    float farClipPlane = 1000;   // m, > nearClipPlane
    float depth = 0;             // draw order: a higher depth draws later, on top
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* main();
    // Enabled cameras on active objects, in draw order (depth, then creation order).
    static std::vector<Camera*> allCameras();

    // Out-of-range clip planes or field of view are reported and replaced by usable values.
    void Awake() override;
};

}  // namespace ph
