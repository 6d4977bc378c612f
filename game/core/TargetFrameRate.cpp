// The frame-rate setting.
#include "game/core/TargetFrameRate.h"

#include "engine/core/AppInfo.h"

// No fields are registered: the rate is fixed in code.
PH_DEFINE_COMPONENT(TargetFrameRate) {}

void TargetFrameRate::Awake() {
    ph::AppInfo::targetFrameRate = 60;
}
