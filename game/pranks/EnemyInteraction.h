// The base of the adults' reactions to pranks: armed, it sends the adult to its spot; when an
// adult walks in, it switches its reaction camera on and runs the reaction.
#pragma once

#include "engine/core/World.h"

class SoundEffects;

class EnemyInteraction : public ph::Behaviour {
    PH_COMPONENT(EnemyInteraction, ph::Behaviour)
  public:
    bool disableRedirection = false;      // do not send the adult here on activation
    ph::Ref<ph::GameObject> reactionCam;  // the camera that shows the reaction; may be unset

    // Armed: the adult (tag "Enemy") walks to this object's WayPoint; the scene's
    // BossReposition learns that the work is done.
    void OnEnable() override;
    // An adult walked in: the reaction camera goes on, then the reaction runs.
    void OnTriggerEnter(ph::Collider& other) override;
    // The reaction; nothing in the base.
    virtual void OnInteraction() {}
    void StopBeeper();

    SoundEffects* soundManager() const;
};
