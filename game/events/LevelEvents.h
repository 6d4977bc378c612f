// One-off events of particular levels: the chandelier that falls on the adult once the cat is in
// place, the car that drives the adult away for a while, the key card, the rooms that hand the
// adult's camera on, the map tutorial's zone and level 2's opening look at the mother.
#pragma once

#include "engine/core/World.h"
#include "engine/script/CallbackList.h"

namespace ph {
class AudioSource;
class Collider;
class Rigidbody;
}  // namespace ph
class EnemyCam;

// The chandelier: the adult named "Neighbor" walking in while the cat is out lets it fall, and
// the level is won 3 s later.
class Gravity : public ph::Behaviour {
    PH_COMPONENT(Gravity, ph::Behaviour)
  public:
    static constexpr const char* kAdultName = "Neighbor";
    static constexpr const char* kChandlerTag = "Chandler";
    static constexpr float kWinDelay = 3;  // s
    static ph::BasicCallBack reached;      // the adults shout on it; nothing raises it yet
    ph::Ref<ph::GameObject> cat;
    ph::Ref<ph::GameObject> point;
    ph::Ref<ph::Rigidbody> chandler;  // found by tag on the first frame

    void Start() override;
    void OnTriggerEnter(ph::Collider& other) override;

  private:
    ph::Routine WinLater();
};

// The car: an adult getting in vanishes with it for 20 s while the car rolls off, then is back
// where she got in, on her route and looking again; the car is gone.
class CarScript : public ph::Behaviour {
    PH_COMPONENT(CarScript, ph::Behaviour)
  public:
    static constexpr float kDriveTime = 20;  // s, from getting in to getting back
    static constexpr float kTyreTime = 10;   // s, of the tyres' turn
    static constexpr float kSpeed = 4;       // m/s, along the car's local -y
    bool move = false;
    ph::Ref<ph::GameObject> enemy;  // the adult who got in
    ph::Ref<ph::GameObject> tire1, tire2, tire3, tire4;
    ph::Ref<ph::AudioSource> carSound;
    ph::Ref<ph::GameObject> neighborObj;  // the adult's agent and patrol
    ph::Ref<ph::GameObject> neighbor;     // the adult's AlertComponent

    void OnTriggerEnter(ph::Collider& other) override;
    void Update() override;
    void DisableState();
};

// The key card: the child picking it up makes `cardValue` true for the card door.
class CardState : public ph::Behaviour {
    PH_COMPONENT(CardState, ph::Behaviour)
  public:
    bool cardValue = false;
    ph::Ref<ph::AudioSource> cardSound;  // not played: the pick-up sound is the manager's

    void Start() override;
    void OnTriggerEnter(ph::Collider& other) override;
};

// Raises `CatPlace` every frame while the cat is out.
class CatPlaced : public ph::Behaviour {
    PH_COMPONENT(CatPlaced, ph::Behaviour)
  public:
    static ph::BasicCallBack CatPlace;
    ph::Ref<ph::GameObject> Cat;
    void Update() override;
};

// A room's volume: the adult walking in brings up the room's camera, walking out puts it away.
class RoomTrigger : public ph::Behaviour {
    PH_COMPONENT(RoomTrigger, ph::Behaviour)
  public:
    int id = 0;
    ph::Ref<EnemyCam> enemyCamController;
    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
};

// The child walking in opens the HUD's map tutorial, once.
class MapTutorial : public ph::Behaviour {
    PH_COMPONENT(MapTutorial, ph::Behaviour)
  public:
    void OnTriggerEnter(ph::Collider& other) override;
};

// Level 2's opening: the child's camera follows the mother, who walks in, until she reaches this
// volume; 3 s later the child gets the controls.
class Level2PlayerActivate : public ph::Behaviour {
    PH_COMPONENT(Level2PlayerActivate, ph::Behaviour)
  public:
    static constexpr const char* kMomTag = "MomHead";
    static constexpr float kHandOver = 3;    // s, from her arrival to the controls
    static constexpr float kTurnSpeed = 18;  // degrees/s, the camera back to straight ahead
    ph::Ref<ph::GameObject> footsteps;
    ph::Ref<class HUD> hud;
    ph::Ref<ph::GameObject> mom;
    bool canCameraFollowMom = true;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(ph::Collider& other) override;
    void SetMyselfOff();
};
