// The self-contained opening some levels use instead of the controller's start cinematic, and the
// level-end zone that starts the end cinematic.
#pragma once

#include <vector>

#include "engine/core/World.h"

class LevelStartWithCinematic : public ph::Behaviour {
    PH_COMPONENT(LevelStartWithCinematic, ph::Behaviour)
  public:
    static ph::Ref<LevelStartWithCinematic> Instance;
    static constexpr float kMomDelay = 0.5f;  // s from the first frame to Mom's return

    float time = 5;                                 // s from the first frame to the close
    std::vector<ph::Ref<ph::GameObject>> enenmies;  // found on the first frame, switched off
    ph::Ref<ph::GameObject> mom;                    // switched back on after kMomDelay
    bool isChocolateCakeLevel = false;              // the kitchen door swings the other way
    ph::Ref<ph::GameObject> fridgeDoor;             // set straight at the close
    ph::Ref<ph::GameObject> CakeCheckpoint;
    bool isComicBookLevel = false;
    ph::Ref<ph::GameObject> ComicBook;
    ph::Ref<ph::GameObject> ComicCheckpoint;
    bool disableMainCamera = false;  // the opening brings its own camera

    void EnableMom();
    void CloseCin();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    bool momEnabled_ = false;
};

class LevelEndWithCinematic : public ph::Behaviour {
    PH_COMPONENT(LevelEndWithCinematic, ph::Behaviour)
  public:
    static constexpr float kDogDelay = 1;  // s from the entry to the dog's exit
    bool isTrampolineLevel = false;        // the ladder placers' ladders go
    bool disableDog = false;               // "DogOut" goes a second after the entry
    bool disableEndpoint = false;          // the zone itself goes
    std::vector<ph::Ref<ph::GameObject>> objectsToDisable;
    ph::Ref<ph::GameObject> MomObject;  // "Mom", looked up while missing
    ph::Ref<ph::GameObject> DadObject;  // "Dad"

    void DisableDog();
    bool entered() const { return entered_; }

    void Update() override;
    void OnTriggerEnter(ph::Collider& other) override;

  private:
    bool entered_ = false;  // the end has started; later entries do nothing
};
