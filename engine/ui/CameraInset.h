// A rectangle of the UI kept for the picture of a second camera: the desktop game draws another
// enabled camera's view there (an adult's reaction, a chase seen from the adult's side), under
// the UI, so a layout can place its controls around it. It draws nothing and takes no press.
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/ui/Screen.h"

namespace ph {

class World;

class CameraInset : public Behaviour {
    PH_COMPONENT(CameraInset, Behaviour)
  public:
    // The screen rectangle (px, origin top-left, laid out like any UI object: UIRect, scaler,
    // safe area) of the first enabled inset on an active object of the world, on a screen of
    // that size; nothing when there is none (the picture then goes where the game puts it).
    static std::optional<Rect> Find(const World& world, int screenWidth, int screenHeight);
};

}  // namespace ph
