// Small per-level dressing of the shared house: objects that exist only in some levels, timed
// clean-ups that end by switching their own object off, the rose handed to the assistant, and
// switches that copy or set active flags once.
#pragma once

#include <vector>

#include "engine/core/World.h"

namespace ph {
class AudioSource;
}

// Switches its own object off on its first frame when the current level is `HiddenInLevel()`.
// The members differ only in that level.
class DisableInLevel : public ph::Behaviour {
    PH_COMPONENT(DisableInLevel, ph::Behaviour)
  public:
    void Start() override;

  protected:
    virtual int HiddenInLevel() const = 0;
};

class DisableWindow : public DisableInLevel {
    PH_COMPONENT(DisableWindow, DisableInLevel)
  protected:
    int HiddenInLevel() const override { return 3; }
};

class DisableCloset : public DisableInLevel {
    PH_COMPONENT(DisableCloset, DisableInLevel)
  protected:
    int HiddenInLevel() const override { return 6; }
};

class DisableDoorMat : public DisableInLevel {
    PH_COMPONENT(DisableDoorMat, DisableInLevel)
  protected:
    int HiddenInLevel() const override { return 8; }
};

class DisablePicture : public DisableInLevel {
    PH_COMPONENT(DisablePicture, DisableInLevel)
  protected:
    int HiddenInLevel() const override { return 9; }
};

class DisableFreezer : public DisableInLevel {
    PH_COMPONENT(DisableFreezer, DisableInLevel)
  protected:
    int HiddenInLevel() const override { return 10; }
};

// Switches its own object off on its first frame in either of two levels (-1: no level).
class DisableObject : public ph::Behaviour {
    PH_COMPONENT(DisableObject, ph::Behaviour)
  public:
    int levelNumber = -1;
    int levelNumber2 = -1;
    void Start() override;
};

// On enable: the spider web goes after 1 s, the cleaner's own object 1 s later.
class CleanRoom : public ph::Behaviour {
    PH_COMPONENT(CleanRoom, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> SpideWeb;
    void OnEnable() override;
    void Done();
    void Finish();
};

// On enable: its own object (the spray's effect) goes after 4 s.
class DisableSray : public ph::Behaviour {
    PH_COMPONENT(DisableSray, ph::Behaviour)
  public:
    static constexpr float kDelay = 4;  // s
    void OnEnable() override;
    void SprayDisable();
};

// On enable: lifts the result screen's replay and home buttons into the place of the next
// button (this object), which goes.
class DisableNext : public ph::Behaviour {
    PH_COMPONENT(DisableNext, ph::Behaviour)
  public:
    static constexpr float kLift = 30;  // world units
    ph::Ref<ph::GameObject> Replay;
    ph::Ref<ph::GameObject> Home;
    void OnEnable() override;
};

// A cut-out that changes from its first part to its second `cutOutTime` s after the first frame.
class Level6Cutout : public ph::Behaviour {
    PH_COMPONENT(Level6Cutout, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> part1;
    ph::Ref<ph::GameObject> part2;
    float cutOutTime = 2;  // s
    void Start() override;
    void SwitchParts();
};

// On a character: when switched on it holds the rose, plays its taking pose and thanks the child
// 1.5 s later.
class GiveRose : public ph::Behaviour {
    PH_COMPONENT(GiveRose, ph::Behaviour)
  public:
    static constexpr float kThanksDelay = 1.5f;  // s
    static constexpr int kTakeFlower = 8;        // the characters' "State" for taking a flower
    ph::Ref<ph::GameObject> Rose;
    ph::Ref<ph::AudioSource> thankYouVoice;
    void OnEnable() override;
    void DialogueAssistant();
};

// On enable: switches on the rose-giving of the character tagged "Assistant".
class EnableRose : public ph::Behaviour {
    PH_COMPONENT(EnableRose, ph::Behaviour)
  public:
    static constexpr const char* kAssistantTag = "Assistant";
    void OnEnable() override;
};

// On wake: every entry of `objects` takes the active flag `SwitchOn`.
class SwitchOnOff : public ph::Behaviour {
    PH_COMPONENT(SwitchOnOff, ph::Behaviour)
  public:
    bool SwitchOn = false;
    std::vector<ph::Ref<ph::GameObject>> objects;
    void Awake() override;
};

namespace events {
// On its first frame its own object takes the active flag of `btn`. (In a namespace of its own:
// the game's helper that switches a held object is also called SetActive.)
class SetActive : public ph::Behaviour {
    PH_COMPONENT(SetActive, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> btn;
    void Start() override;
};
}  // namespace events
