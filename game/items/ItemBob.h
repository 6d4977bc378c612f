// Items lying in the world stand out: they bob and turn where they lie.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Makes an item lying in the world easy to spot: its model (its pick-up's object) rises and
// settles gently and turns slowly, never below where it was laid, until its pick-up starts (the
// pick-up's volume switches off); then the model is left to the pick-up's lift.
class ItemBob : public ph::Behaviour {
    PH_COMPONENT(ItemBob, ph::Behaviour)
  public:
    static constexpr float kHeight = 0.05f;     // m, the highest it rises above where it lies
    static constexpr float kPeriod = 2.0f;      // s, one rise and settle
    static constexpr float kTurnSpeed = 45.0f;  // degrees a second

    void Start() override;
    void Update() override;

  private:
    ph::Ref<ph::GameObject> model_;
    ph::Vec3 rest_;
    ph::Quat restTurn_;
    float time_ = 0;  // s of bobbing
};
