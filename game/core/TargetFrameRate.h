// Fixes the frame rate the front end aims at.
#pragma once

#include "engine/core/World.h"

class TargetFrameRate : public ph::Behaviour {
    PH_COMPONENT(TargetFrameRate, ph::Behaviour)
  public:
    void Awake() override;
};

// A diagnostic search for every active object with a tag, or on a layer.
class DebugFindObjectWithTag : public ph::Behaviour {
    PH_COMPONENT(DebugFindObjectWithTag, ph::Behaviour)
  public:
    bool searchTagOrLayer = false;  // true: search by layer
    int layer = 0;
    std::vector<ph::Ref<ph::GameObject>> allObjects;  // the result
    std::string _myTag;

    void SearchGOB();
};
