// The hair-colour prank's trigger: an adult walking in once the dye is mixed stops its rounds,
// runs with dyed hair and, 2 s later, heads for the target.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/script/CallbackList.h"

class ChangeHairColorClass : public ph::Behaviour {
    PH_COMPONENT(ChangeHairColorClass, ph::Behaviour)
  public:
    static constexpr float kCameraOff = 2.0f;  // s, the adult's second camera is off
    static constexpr float kRunSpeed = 5.0f;   // m/s, toward the target
    static ph::BasicCallBack ChangeColor;

    ph::Ref<ph::GameObject> target;  // where the adult runs to
    ph::Ref<ph::AudioSource> missTDialogue;

    void OnTriggerEnter(ph::Collider& other) override;

  private:
    ph::Routine RunToTarget(ph::Ref<ph::GameObject> enemy);
};
