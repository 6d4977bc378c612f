// Where a second camera's picture goes: the kept rectangle's place on the screen.
#include "engine/ui/CameraInset.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Layout.h"

namespace ph {

PH_DEFINE_COMPONENT(CameraInset) {}

std::optional<Rect> CameraInset::Find(const World& world, int screenWidth, int screenHeight) {
    for (const CameraInset* inset : world.FindObjectsOfType<CameraInset>())
        if (inset->isActiveAndEnabled())
            return ScreenRectOf(inset->gameObject(), screenWidth, screenHeight);
    return std::nullopt;
}

}  // namespace ph
