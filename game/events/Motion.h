// Props that keep moving by themselves: endless turns, a turn at a settable speed, an object
// pinned to another's position, one put back where it started when switched off, and the fidget
// spinner that the player flicks.
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Pointer.h"

// On its first frame: turns by -100 degrees about y every 10 s, for ever.
class ContinuousRotation : public ph::Behaviour {
    PH_COMPONENT(ContinuousRotation, ph::Behaviour)
  public:
    void Start() override;
};

// On its first frame: turns by -10 degrees about z every 10 s, for ever.
class Spinner : public ph::Behaviour {
    PH_COMPONENT(Spinner, ph::Behaviour)
  public:
    void Start() override;
};

// Each frame: turns by `rotateAngle` x `speed` degrees per second, about its local axes.
class Rotate : public ph::Behaviour {
    PH_COMPONENT(Rotate, ph::Behaviour)
  public:
    ph::Vec3 rotateAngle;  // degrees/s at speed 1, Euler x y z
    float speed = 0;       // multiplier
    void Update() override;
};

// After each frame: its object stands where `target` stands.
class PositionSetter : public ph::Behaviour {
    PH_COMPONENT(PositionSetter, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> target;
    void LateUpdate() override;
};

// Remembers its position on wake and goes back there whenever it is switched off.
class ResetOnDisable : public ph::Behaviour {
    PH_COMPONENT(ResetOnDisable, ph::Behaviour)
  public:
    ph::Vec3 originalPosition;  // m, taken on wake
    void Awake() override;
    void OnDisable() override;
};

// The spinner mini-game: a press and a drag toward the screen's top-left corner (or away from
// it) set the spinner turning, its hum louder the faster it goes; each release wins the level
// `levelCompleteWait` s later, unless the win is already called.
class FidgetSpinner : public ph::Behaviour, public ph::PointerHandler {
    PH_COMPONENT(FidgetSpinner, ph::Behaviour)
  public:
    static constexpr float kHandDelay = 0.1f;  // s, from the first frame to the hand
    static constexpr float kDragScale = 500;   // px per (speed unit x s)
    static constexpr float kVolumeSpeed = 30;  // speed at full volume
    bool isDown = false;
    bool isLevelCompleteCalled = false;
    ph::Vec3 pointerPos;  // px, where the press began
    ph::Ref<class Rotate> spinner;
    ph::Ref<ph::GameObject> Tutorialhand;
    float levelCompleteWait = 0;  // s

    void Start() override;
    void Update() override;
    void onPointerDown();
    void onPointerUp();

    void OnPointerDown(const ph::PointerEventData& event) override;
    void OnDrag(const ph::PointerEventData& event) override;
    void OnPointerUp(const ph::PointerEventData& event) override;

  private:
    ph::Routine ShowHand();
    ph::Vec3 current_;  // px, where the pointer is now
};
