// The hint data of every level, the zone messages by key, and the text dump for authors.
#include "game/guidance/HintsManager.h"

#include "engine/core/Log.h"
#include "game/core/Constant.h"
#include "game/core/References.h"
#include "game/guidance/HintUI.h"

// Holds the hint texts and carries zone messages to the hint panel. Awake publishes the manager
// and builds the key table from triggerHints, so it must run before a zone asks for a message.
// Level hints are looked up afresh by the current episode and level on each call, while messages
// go through panel to whichever HintUI is found.
ph::Ref<HintsManager> HintsManager::Instance;

PH_DEFINE_COMPONENT(LevelBaseHints) {
    c.field("LevelName", &LevelBaseHints::LevelName)
        .field("defaultHint", &LevelBaseHints::defaultHint)
        .field("hints", &LevelBaseHints::hints);
}

PH_DEFINE_COMPONENT(Hint) {
    c.field("key", &Hint::key).field("description", &Hint::description);
}

PH_DEFINE_COMPONENT(HintsManager) {
    c.field("levelHints", &HintsManager::levelHints)
        .field("levelHintsEp2", &HintsManager::levelHintsEp2)
        .field("levelHintsEp3", &HintsManager::levelHintsEp3)
        .field("triggerHints", &HintsManager::triggerHints)
        .field("allTexts", &HintsManager::allTexts)
        .method("GetAllTexts", &HintsManager::GetAllTexts)
        .method("HideTriggeredHint", &HintsManager::HideTriggeredHint);
}

void HintsManager::Awake() {
    Instance = this;
    triggerHintsDictionary.clear();
    for (const auto& entry : triggerHints) {
        const Hint* hint = entry.get();
        if (!hint) continue;
        // emplace keeps the first entry, so a repeated key is logged and its later description
        // dropped.
        if (!triggerHintsDictionary.emplace(hint->key, hint->description).second)
            ph::Log::Error("Already contain key:" + hint->key);
    }
}

void HintsManager::OnDestroy() {
    // A manager that woke later may already have taken the slot, and it must not be cleared from
    // under it.
    if (Instance.get() == this) Instance = nullptr;
}

const std::vector<ph::Ref<LevelBaseHints>>& HintsManager::episodeHints() const {
    if (Constant::CurrEP == 3) return levelHintsEp3;
    if (Constant::CurrEP == 2) return levelHintsEp2;
    return levelHints;
}

// Must choose as episodeHints does, with the names registered above: episode 2 gives
// "levelHintsEp2", episode 4 gives "levelHints".
const char* HintsManager::HintsFieldOf(int episode) {
    if (episode == 3) return "levelHintsEp3";
    if (episode == 2) return "levelHintsEp2";
    return "levelHints";
}

LevelBaseHints* HintsManager::GetLevelHintData() const {
    const auto& hints = episodeHints();
    const int index = Constant::CurrLevel - 1;
    // Level 1 reads entry 0. Level 0 gives -1, which is turned away before the cast could make it
    // a huge index. An unset entry also yields null.
    if (index < 0 || size_t(index) >= hints.size()) return nullptr;
    return hints[size_t(index)].get();
}

// The registry's slot is filled in HintUI::Start, so the search by tag finds a panel that has not
// started yet.
HintUI* HintsManager::panel() const {
    if (References* registry = References::Instance.get())
        if (auto* ui = dynamic_cast<HintUI*>(registry->hintUI.get())) return ui;
    ph::GameObject* tagged = gameObject().world().FindWithTag(Constant::TAG::HINT);
    return tagged ? tagged->GetComponent<HintUI>() : nullptr;
}

void HintsManager::ShowTriggerHint(const std::string& key) {
    const auto it = triggerHintsDictionary.find(key);
    // An unknown key is logged and leaves the message line as it was.
    if (it == triggerHintsDictionary.end()) {
        ph::Log::Error("Key Not Found:" + key);
        return;
    }
    ShowTriggerMessage(it->second);
}

void HintsManager::ShowTriggerMessage(const std::string& message) {
    if (HintUI* ui = panel()) ui->ShowTriggerdHint(message);
}

void HintsManager::HideTriggeredHint() {
    if (HintUI* ui = panel()) ui->HideTriggeredHint();
}

void HintsManager::GetAllTexts() {
    allTexts.clear();
    int n = 0;
    for (const auto& entry : episodeHints()) {
        // Counted before the entry is looked at, so an unset one still takes its number: in a list
        // of three with the second unset, the last is "Level_3".
        ++n;
        const LevelBaseHints* level = entry.get();
        allTexts += "Level_" + std::to_string(n) + "\n";
        allTexts += "Default_Hint: " + (level ? level->defaultHint : std::string()) + "\n";
        allTexts += "LevelHints\n\n";
        if (level)
            for (size_t k = 0; k < level->hints.size(); ++k)
                allTexts += "Hint" + std::to_string(k + 1) + ": " + level->hints[k] + "\n";
        allTexts += "\n\n";
    }
}
