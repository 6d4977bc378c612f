// The grounding panel's countdown: the time left until the grounded period ends, written every
// second as hh:mm:ss; when it has run out the stored end is cleared and the panel closes.
#pragma once

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/World.h"

class ShowRemainigTime : public ph::Behaviour {
    PH_COMPONENT(ShowRemainigTime, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> RewardedPanel;  // the grounding panel that holds this countdown

    void OnEnable() override;
    void OnDisable() override;

    // A span as the countdown shows it: [-]hh:mm:ss, whole seconds toward zero; a span of a day
    // or more shows the whole days alone.
    static std::string FormatRemaining(ph::TimeSpan span);

  private:
    ph::Routine Countdown();
    ph::DateTime groundedTime;  // end of the grounded period, read on enable
};
