// The gameplay scene's registry: the adults, the player's camera, the shared panels, every
// manual door and the ambient audio sources, reached through References::Instance.
#pragma once

#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

class HUD;
class PlayerController;
class CameraFollowExample;
class DoorManual;
class EnemyDoorInteraction;

class References : public ph::Behaviour {
    PH_COMPONENT(References, ph::Behaviour)
  public:
    static ph::Ref<References> Instance;

    ph::Ref<ph::GameObject> momAI;
    ph::Ref<ph::GameObject> dadAI;
    ph::Ref<CameraFollowExample> playerCamera;
    ph::Ref<EnemyDoorInteraction> kitchenDoor;  // the adults' side of the kitchen door
    ph::Ref<ph::Animation> fadeAnimation;
    ph::Ref<ph::GameObject> gamePlayPanel;
    ph::Ref<ph::GameObject> joyStick;
    ph::Ref<ph::GameObject> hintBar;
    ph::Ref<ph::GameObject> noAdPanel;
    ph::Ref<ph::Component> hintUI;  // the hint panel
    ph::Ref<ph::AudioSource> BG;
    ph::Ref<ph::AudioSource> BG_Birds;
    ph::Ref<ph::AudioSource> HeartBeat;
    ph::Ref<ph::AudioSource> Walk;
    std::vector<ph::Ref<DoorManual>> allDoors;
    ph::Ref<HUD> _hud;
    ph::Ref<PlayerController> _Player;

    // The scene's first HUD / player controller, found once and cached; none when absent.
    HUD* Hud();
    PlayerController* Player();
    // Scene searches the two properties have made (for checking the caching).
    int searches() const { return searches_; }

    void Awake() override;

  private:
    template <class T>
    T* cached(ph::Ref<T>& cache);
    int searches_ = 0;
};
