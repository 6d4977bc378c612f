// Components of the engine demo scenes: small behaviours that show routines, timed calls, the
// settings store, the clock and scene loads on the trace.
#pragma once

#include <string>

#include "engine/core/World.h"

namespace phdemo {

// Switches `target` on and off every `interval` seconds, `count` times, from a routine.
class Blinker : public ph::Behaviour {
    PH_COMPONENT(Blinker, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> target;
    float interval = 0.5f;  // s between switches
    int count = 4;          // switches before the routine ends

    void Start() override;

  private:
    ph::Routine Blink();
};

// Counts visits in the settings store and, after `saveDelay` seconds, records the clock's time.
class VisitCounter : public ph::Behaviour {
    PH_COMPONENT(VisitCounter, ph::Behaviour)
  public:
    std::string key = "DemoVisits";
    float saveDelay = 1.0f;  // s before the timed call writes the time

    void Start() override;
    void SaveTime();
};

// Turns its object about y at a steady rate and reports the heading when asked by name.
class DemoSpinner : public ph::Behaviour {
    PH_COMPONENT(DemoSpinner, ph::Behaviour)
  public:
    float degreesPerSecond = 90.0f;
    float reportEvery = 1.0f;  // s between heading reports (timed calls)

    void Start() override;
    void Update() override;
    void ReportHeading();
};

// Loads `nextScene` after `delay` seconds; its object survives the load.
class SceneHopper : public ph::Behaviour {
    PH_COMPONENT(SceneHopper, ph::Behaviour)
  public:
    std::string nextScene;
    float delay = 2.0f;  // s

    void Awake() override;
    void Start() override;
    void Hop();
};

// Rings when its button calls Ring (bound by name in scene data) and counts the rings.
class Bell : public ph::Behaviour {
    PH_COMPONENT(Bell, ph::Behaviour)
  public:
    int rings = 0;
    void Ring();
};

// Walks its object across the floor with the "move" joystick, relative to its own heading.
class Walker : public ph::Behaviour {
    PH_COMPONENT(Walker, ph::Behaviour)
  public:
    float speed = 2.0f;  // m/s at full deflection
    void Update() override;
};

// A present that opens when tapped.
class Gift : public ph::Behaviour {
    PH_COMPONENT(Gift, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> lid;  // hidden when opened
    void OnMouseDown() override;
};

}  // namespace phdemo
