// The hint panel of the gameplay overlay: the level's default hint in the bar across the top,
// the numbered hints the player reveals one at a time from the panel (the first reveal of a
// visit free in the first levels, every other one paid by a rewarded advertisement), and the
// message line of the hint zones. It sits on the object tagged "Hint".
#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/script/CallbackList.h"
#include "engine/ui/Graphics.h"
#include "game/core/GameParts.h"
#include "game/services/RewardType.h"

class HintUI : public ph::Behaviour, public LevelHints {
    PH_COMPONENT(HintUI, ph::Behaviour)
  public:
    ph::Ref<ph::Text> defaultHintText;  // its parent is the default-hint bar
    // The rows' container. Its first child is the row template's copy (inactive); every row has
    // the hint's text as child 0 and, as child 2, an object whose animator (disabled in the
    // template) plays the row's reveal once enabled.
    ph::Ref<ph::GameObject> hintsParent;
    ph::Ref<ph::GameObject> getHintButton;
    ph::Ref<ph::Text> triggeredHint;
    ph::Ref<ph::GameObject> triggerHintParent;
    std::vector<std::string> levelHints;     // the current level's numbered hints
    ph::Ref<ph::GameObject> defaultHintBar;  // found on the first frame
    ph::Ref<ph::GameObject> videoIcon;       // on the get-hint button: the next reveal costs an ad
    ph::Ref<ph::GameObject> hintPanel;       // the modal panel the HUD's hint button opens
    ph::TemplateRef hintRow;                 // the row template, copied once per hint
    float rowSpacing = 76;                   // px from one row's top to the next

    // Kept across scene loads: a retry of the same level keeps what was unlocked.
    static int freeHintCount;           // free reveals left in this visit of the level
    static int previousPlayingLevel;    // the level these counts belong to
    static int previousPlayingEpisode;  // and its episode: level 2 of another is another visit
    static int unlockedHintCount;       // rows revealed in this visit

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void ShowLevelHint() override;
    void UpdateCurrentHint();
    void OnClickGetHint();
    void OnClickCloseHintUI();
    void ShowHintPanel();
    void ShowHintBar();
    void HideHintBar();
    void ShowTriggerdHint(const std::string& description);
    void HideTriggeredHint();
    // Called by characters, pranks, props and zones after a step of the level; nothing to do.
    void UpdateHint() {}

    void OnRewardUser(RewardType type);

  private:
    void startVisit();
    void updateVideoIcon();
    void populateRows();
    // The row of hint number `index` (from 0); none past the rows built.
    ph::GameObject* row(int index) const;
    static void playReveal(ph::GameObject* row);

    ph::CallbackToken reward_;
};

// The reveal's end on a hint row: the animator event takes the cover off the hint's text.
class HintReveal : public ph::Behaviour {
    PH_COMPONENT(HintReveal, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> cover;

    void OnRevealed();
};
