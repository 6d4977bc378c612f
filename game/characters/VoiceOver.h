// A spoken line of an adult with its face and lip-sync settings (a data record placed on an
// object of the scene or level data).
#pragma once

#include <string>

#include "engine/core/World.h"

class VoiceOver : public ph::Behaviour {
    PH_COMPONENT(VoiceOver, ph::Behaviour)
  public:
    std::string clip;           // audio clip name
    float happy = 0;            // face blend-shape weight, 0..100
    float angry = 0;            // face blend-shape weight, 0..100
    float saySmallTrigger = 0;  // lip-sync loudness thresholds
    float sayMediumTrigger = 0;
    float sayLargeTrigger = 0;
    float audioUpdateDelay = 0;  // s between lip-sync samples
    float blendSpeed = 0;        // lip-sync blend rate
    float rangeOfMotion = 0;     // lip-sync mouth range
};
