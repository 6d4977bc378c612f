// The base of the adults' reactions to pranks: armed, it sends the adult to its spot; when an
// adult walks in, it switches its reaction camera on and runs the reaction.
#pragma once

#include <string_view>

#include "engine/core/World.h"
#include "game/characters/EnemyStates.h"

class SoundEffects;
class HUD;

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

    // The HUD that declares the win: the one References holds, else HUD::Instance.
    static HUD* WinningHud();
    // Wins the level through WinningHud (logged when there is none).
    static void ShowWin(const ph::Component& by);
    // A timed call of `method` on `on` (one that wins the level) after `delay` s, put on the
    // trace as the win `by` scheduled.
    static void ScheduleWin(ph::Component& on, const ph::Component& by, std::string_view method,
                            float delay);

  protected:
    // The adult tagged "Enemy", or none.
    ph::GameObject* adult() const;
    // Writes an animation state on the adult; skipped without an adult or its animation driver.
    void adultState(Enemy_States state) const;
    // A timed call of `method` (one that wins) after `delay` s, put on the trace.
    void scheduleWin(std::string_view method, float delay);
    // The adult runs off: its route's walks become runs (a ghost route), it plays its run, and
    // `winMethod` wins the level `winDelay` s later.
    void runOff(std::string_view winMethod, float winDelay);
    // A "prank" trace line for this reaction.
    void traceReaction(std::string_view op) const;
};
