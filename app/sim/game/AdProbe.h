// What a scenario's `show_ad` step stands on: a probe object ("AdProbe") in the scene that asks
// the ads manager for an advertisement, as a result screen or an offer would, and puts on the
// trace each continuation run and each reward paid to it.
#pragma once

#include <string>

#include "engine/core/World.h"
#include "engine/script/CallbackList.h"

class AdProbe : public ph::Behaviour {
    PH_COMPONENT(AdProbe, ph::Behaviour)
  public:
    void OnEnable() override;
    void OnDisable() override;

  private:
    ph::CallbackToken reward_;
};

namespace phsim {
// ScenarioAdShower for the game: finds or makes the probe and asks for the advertisement.
std::string ShowAdForScenario(ph::World& world, const std::string& format,
                              const std::string& reward);
}  // namespace phsim
