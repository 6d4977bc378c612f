// The brain of another character: its alert and chase (a chase ends when the player is out of
// range on the character's path, or with a catch that only stops the alert), the stun that
// holds it in place for a while, and the tap that drops what it carries or, on the "Penelope"
// character, sends every character toward the player. Also the two scene volumes that raise a
// chase and a stun.
#pragma once

#include <string_view>

#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/characters/NPCStates.h"

class WayPointMovementNPC;
class Animation_Controller;

class NPC_Controller : public ph::Behaviour {
    PH_COMPONENT(NPC_Controller, ph::Behaviour)
  public:
    static constexpr float chaseSpeed = 3;        // m/s
    static constexpr float chasePassTime = 0.2f;  // s between two passes of the chase
    static constexpr float recoveryTime = 4;      // s from the animation's return to the walk's

    ph::Ref<WayPointMovementNPC> wayPointMovement;  // its own patrol; also looked up on start
    ph::Ref<ph::NavMeshAgent> NavAgent;
    float distanceForPlayerCatch = 1.25f;  // m
    float escapeRange = 35;                // m of path left beyond which the chase ends
    ph::Ref<Animation_Controller> npcAnimationController;
    bool isAlert = false;
    bool stunned = false;
    ph::Ref<ph::GameObject> PocketObject;  // carried, inactive, until a tap drops it
    ANIMATION_STATES NPC_rehabilate_State = ANIMATION_STATES::IDLE;  // state before the stun
    float NPC_rehabilate_NavAgentSpeed = 0;                          // m/s before the stun
    ph::Ref<ph::GameObject> Target;                                  // the object chased
    float StoppingDistanceForPlayer = 2;                             // m; not read
    ph::Ref<ph::GameObject> lineOfSight;                             // not read
    ph::Ref<ph::GameObject> PointForStunEffect;                      // not read
    bool resetPlayer = false;                                        // not read

    void Alert(ph::GameObject* pTarget);
    void StopChasing();
    void Stunned(float stunTime);
    void NPC_Rehabilitation();
    void Rehabilitation_2();
    void EnablePocketObj();
    void AlertAllGuards();

    // An "npc" trace line: a moment of this character (alert, caught, stunned, ...).
    void traceAction(std::string_view action) const;

    void Start() override;
    void OnMouseDown() override;

  private:
    ph::Routine Chase();
    WayPointMovementNPC* patrol();
    void setPatrolEnabled(bool on);
};

// A volume that sets `npc` chasing the player who walks into it.
class NPCAlertZone : public ph::Behaviour {
    PH_COMPONENT(NPCAlertZone, ph::Behaviour)
  public:
    ph::Ref<NPC_Controller> npc;
    void OnTriggerEnter(ph::Collider& other) override;
};

// A volume that stuns any character walking into it for `stunTime` seconds, showing
// `stunnedState` until the stun's time is up.
class NPCStunZone : public ph::Behaviour {
    PH_COMPONENT(NPCStunZone, ph::Behaviour)
  public:
    float stunTime = 3;  // s
    ANIMATION_STATES stunnedState = ANIMATION_STATES::IDLE;
    void OnTriggerEnter(ph::Collider& other) override;
};
