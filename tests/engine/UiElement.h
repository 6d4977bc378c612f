// A UI object with a rectangle, built in code, for the UI tests: placed by its top-left corner
// in screen pixels.
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Screen.h"

namespace phtest {

inline ph::GameObject* Element(ph::World& w, const char* name, ph::GameObject* parent,
                               ph::Rect placeTopLeft) {
    ph::GameObject* g = w.CreateGameObject(name, parent);
    auto* r = g->AddComponent<ph::UIRect>();
    r->anchorMin = r->anchorMax = r->pivot = ph::Vec3{0, 0, 0};
    r->size = {placeTopLeft.width, placeTopLeft.height, 0};
    g->transform().setLocalPosition({placeTopLeft.x, placeTopLeft.y, 0});
    return g;
}

}  // namespace phtest
