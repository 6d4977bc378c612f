// Levels: the level object a gameplay scene builds (start positions, adults, waypoints, the
// child's opening line), the spawner that picks and builds it, and three small level shapers:
// doors kept shut in the first levels, a checkpoint that ends the level, and the manager that
// opens the end point once every listed item is picked.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

class WayPoint;
class VoiceOver;
class DoorManual;
class Interactable;

class LevelData : public ph::Behaviour {
    PH_COMPONENT(LevelData, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> PlayerStartPosition;  // its rotation is the player's and the rig's
    ph::Ref<ph::GameObject> MomStartPosition;
    ph::Ref<ph::GameObject> DadStartPosition;
    float MomWaitBeforeWaypointMovement = 0;  // s before Mom starts walking
    float DadWaitBeforeWaypointMovement = 0;  // s before Dad starts walking
    bool isStartCinematicOn = false;
    bool shouldMomEnableInLevel = false;
    bool shouldDadEnableInLevel = false;
    bool shouldMomMoveRandomly = false;
    bool shouldDadMoveRandomly = false;
    bool MomWaypointLoopMovement = false;
    bool DadWaypointLoopMovement = false;
    std::vector<ph::Ref<WayPoint>> MomlevelWayPoints;
    std::vector<ph::Ref<WayPoint>> DadlevelWayPoints;
    ph::Ref<ph::AudioSource> selfTalkOnStart;  // the child's opening line; may be empty
    float selfTalkStartTime = 8;               // s from the build to the line
    // The house the level is played in; empty: the one the scene holds. Its object is known by
    // its name, which is the template's.
    ph::TemplateRef house;
    // The adults who play Mom's and Dad's parts in this level (another house's owner); empty:
    // the scene's own. Built in their place, at their pose, and everything the scene points
    // at the one it replaces points at the new one.
    ph::TemplateRef mom, dad;
    // The line the assistant states for this level where the objective table has none (a
    // level past the table's levels of its episode); the table's text wins where it has one.
    std::string objective;
};

class LevelSpawner : public ph::Behaviour {
    PH_COMPONENT(LevelSpawner, ph::Behaviour)
  public:
    std::vector<ph::TemplateRef> levelEp1, levelEp2, levelEp3;  // element 0 is level 1
    static int currentLevel;                                    // the level built in this scene
    ph::Ref<LevelData> currentLevelObject;
    ph::Ref<ph::GameObject> Mom;
    ph::Ref<ph::GameObject> Dad;
    ph::Ref<ph::GameObject> Player;
    ph::Ref<ph::GameObject> playerCam;
    ph::Ref<ph::GameObject> house;  // the house standing now: the scene's, or the level's own
    std::vector<std::string> momCatchClip;  // non-empty: Mom gets a caught voice-over
    std::vector<std::string> dadCatchClip;  // Dad's caught lines; one is chosen per level
    std::vector<ph::Ref<VoiceOver>> momCatchClipVoice;

    void Awake() override;
    void Start() override;

    void CreateLevel();
    void EnableMomDad();
    void CreateExploreLevel();
    // Timed call: the level's opening line.
    void PlaySelfTalk();
    // Timed call, when the episode has no levels: the menu again.
    void BackToMenu();
    static constexpr float kBackToMenuDelay = 0.5f;  // s, within the HUD's opening cover
    static constexpr float kComingSoonToast = 3.0f;  // s the message stays up
    // The current episode's level list (episode 1's for 0 and anything unknown).
    const std::vector<ph::TemplateRef>& episodeLevels() const;
    // The objective of the level built here, as the objective table of `episode` has it for
    // `currentLevel`, else the level's own `objective`; empty when neither has one.
    std::string objectiveOf(int episode) const;

  private:
    // Builds the template of `currentLevel`, placing the player and his camera rig; false when
    // the episode has no level to build.
    bool instantiateLevel();
    // Puts up the house the level names in place of the one standing, unless it is that one.
    void useHouse(const ph::TemplateRef& wanted);
    // Puts up the adult the level names in place of the one in `slot`; true when it did.
    bool useAdult(ph::Ref<ph::GameObject>& slot, const ph::TemplateRef& wanted, const char* part);
    bool levelsOwnMom_ = false;  // Mom's part is played by an adult the level brought
    void placePlayer();
    void sendStart();
};

class LevelBoundedArea : public ph::Behaviour {
    PH_COMPONENT(LevelBoundedArea, ph::Behaviour)
  public:
    // Doors kept locked in levels 1 to 4 of episode 1.
    std::vector<ph::Ref<ph::GameObject>> doorsGameObjects, doorsGameObjects2, doorsGameObjects3,
        doorsGameObjects4;

    void Start() override;
};

class CheckPoint : public ph::Behaviour {
    PH_COMPONENT(CheckPoint, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> flashCam;  // a camera flash shown 1 s after the player arrives

    void OnTriggerEnter(ph::Collider& other) override;
    // Timed call: shows the flash.
    void EnableFlash();
};

class CheckpointManager : public ph::Behaviour {
    PH_COMPONENT(CheckpointManager, ph::Behaviour)
  public:
    std::vector<ph::Ref<ph::GameObject>> Checkpoints;  // each item's marker
    std::vector<ph::Ref<Interactable>> Interactables;  // the items, in the markers' order
    ph::Ref<ph::GameObject> Endpoint;                  // opened once all are picked

    void Start() override;
    void Update() override;

  private:
    int n_ = 0;
    std::vector<size_t> checkedIndex_;
};

// A level marker with only a start position and no behaviour.
class ExploreLevelData : public ph::Behaviour {
    PH_COMPONENT(ExploreLevelData, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> PlayerStartPosition;
};
