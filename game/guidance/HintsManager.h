// The hint data of every level and the table of zone messages: one manager per gameplay scene,
// reached through HintsManager::Instance. Each level's record and each zone message sits as a
// component on a child object of the manager's object; the manager lists them in order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"

// One level's hints, as the data author writes them.
class LevelBaseHints : public ph::Component {
    PH_COMPONENT(LevelBaseHints, ph::Component)
  public:
    std::string LevelName;           // a label for the author; the game does not read it
    std::string defaultHint;         // shown first, for free, in the bar across the top
    std::vector<std::string> hints;  // the numbered hints, in reveal order
};

// One zone message: shown while the player stands in a zone that names `key`.
class Hint : public ph::Component {
    PH_COMPONENT(Hint, ph::Component)
  public:
    std::string key;
    std::string description;
};

class HintUI;

class HintsManager : public ph::Behaviour {
    PH_COMPONENT(HintsManager, ph::Behaviour)
  public:
    static ph::Ref<HintsManager> Instance;

    // Each episode's level hints, entry i for level i + 1: `levelHints` episode 1's (and any
    // episode but 2 and 3, which play episode 1's levels).
    std::vector<ph::Ref<LevelBaseHints>> levelHints, levelHintsEp2, levelHintsEp3;
    std::vector<ph::Ref<Hint>> triggerHints;
    std::map<std::string, std::string> triggerHintsDictionary;  // built on wake
    std::string allTexts;                                       // filled by GetAllTexts

    void Awake() override;
    void OnDestroy() override;

    // The current episode's list of level hints.
    const std::vector<ph::Ref<LevelBaseHints>>& episodeHints() const;
    // The name of the field holding `episode`'s list.
    static const char* HintsFieldOf(int episode);
    // The current level's record in the current episode's list; none for a level outside it.
    LevelBaseHints* GetLevelHintData() const;
    void ShowTriggerHint(const std::string& key);
    void ShowTriggerMessage(const std::string& message);
    void HideTriggeredHint();
    // Every level's hints of the current episode as one text, for the data author.
    void GetAllTexts();

  private:
    HintUI* panel() const;
};
