// Fixes the frame rate the front end aims at.
#pragma once

#include "engine/core/World.h"

class TargetFrameRate : public ph::Behaviour {
    PH_COMPONENT(TargetFrameRate, ph::Behaviour)
  public:
    void Awake() override;
};
