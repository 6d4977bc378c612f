// The hint panel: default hint, numbered reveals (free or paid by a rewarded advertisement), the
// rows built from their template, and the hint zones' message line.
#include "game/guidance/HintUI.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/References.h"
#include "game/guidance/HintsManager.h"
#include "game/services/AdmobAdsManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/HUD.h"

// Hands out a level's hints one at a time and remembers across retries how many were revealed.
// ShowLevelHint loads the list, shows the default hint, restores earlier reveals and builds the
// rows. OnClickGetHint then spends a free reveal or starts a rewarded video, whose reward returns
// through OnRewardUser. Both paths end in UpdateCurrentHint, which moves Constant::HintCount on:
// -1 means the default hint is still to be shown, and from 0 it is the index of the next row to
// reveal.
int HintUI::freeHintCount = 1;
// Matches no level numbered from 1, so the first visit always sets up its counts.
int HintUI::previousPlayingLevel = -1;
int HintUI::previousPlayingEpisode = -1;
int HintUI::unlockedHintCount = 0;

PH_DEFINE_COMPONENT(HintUI) {
    c.field("defaultHintText", &HintUI::defaultHintText)
        .field("hintsParent", &HintUI::hintsParent)
        .field("getHintButton", &HintUI::getHintButton)
        .field("triggeredHint", &HintUI::triggeredHint)
        .field("triggerHintParent", &HintUI::triggerHintParent)
        .field("levelHints", &HintUI::levelHints)
        .field("defaultHintBar", &HintUI::defaultHintBar)
        .field("videoIcon", &HintUI::videoIcon)
        .field("hintPanel", &HintUI::hintPanel)
        .field("hintRow", &HintUI::hintRow)
        .field("rowSpacing", &HintUI::rowSpacing)
        .method("ShowLevelHint", &HintUI::ShowLevelHint)
        .method("UpdateCurrentHint", &HintUI::UpdateCurrentHint)
        .method("OnClickGetHint", &HintUI::OnClickGetHint)
        .method("OnClickCloseHintUI", &HintUI::OnClickCloseHintUI)
        .method("ShowHintPanel", &HintUI::ShowHintPanel)
        .method("ShowHintBar", &HintUI::ShowHintBar)
        .method("HideHintBar", &HintUI::HideHintBar)
        .method("HideTriggeredHint", &HintUI::HideTriggeredHint)
        .method("UpdateHint", &HintUI::UpdateHint);
}

PH_DEFINE_COMPONENT(HintReveal) {
    c.field("cover", &HintReveal::cover).method("OnRevealed", &HintReveal::OnRevealed);
}

void HintUI::Start() {
    // A panel already registered keeps its place; this one only fills an empty slot.
    if (References* registry = References::Instance.get())
        if (!registry->hintUI) registry->hintUI = this;
    startVisit();
    if (!defaultHintBar && defaultHintText)
        if (ph::Transform* parent = defaultHintText->gameObject().transform().parent())
            defaultHintBar = &parent->gameObject();
    updateVideoIcon();
}

// A new level resets the visit's counts; a retry of the same level keeps them. The level build
// may load the hints before the panel's first frame, so both ask.
void HintUI::startVisit() {
    // Both numbers must match, as level 2 of episode 1 and level 2 of episode 2 are separate
    // visits.
    if (Constant::CurrLevel == previousPlayingLevel && Constant::CurrEP == previousPlayingEpisode)
        return;
    previousPlayingLevel = Constant::CurrLevel;
    previousPlayingEpisode = Constant::CurrEP;
    unlockedHintCount = 0;
    // Levels up to 3 grant one free reveal, later ones none. A retry returns above, so a spent
    // free reveal is not handed out again.
    freeHintCount = Constant::CurrLevel <= 3 ? 1 : 0;
}

// The token kept here is what OnDisable needs to unsubscribe. Rewards raised while the panel is
// disabled do not reach it.
void HintUI::OnEnable() {
    reward_ =
        AdmobAdsManager::rewardUser.add([this](RewardType type) { OnRewardUser(type); }, this);
}

void HintUI::OnDisable() {
    AdmobAdsManager::rewardUser.remove(reward_);
}

void HintUI::updateVideoIcon() {
    SetActive(videoIcon, freeHintCount <= 0);
}

void HintUI::ShowLevelHint() {
    startVisit();
    levelHints.clear();
    if (HintsManager* manager = HintsManager::Instance.get()) {
        if (LevelBaseHints* data = manager->GetLevelHintData())
            levelHints = data->hints;
        else
            ph::Log::Warning("HintUI: no hints for level " + std::to_string(Constant::CurrLevel));
    }
    // Constant::HintCount should be -1 at this point: the call then shows the default hint and
    // leaves 0. Any other value would be counted as a numbered reveal.
    UpdateCurrentHint();
    // A retry of the level shows the rows revealed before as revealed, and the next press goes
    // on from there instead of charging again for them.
    const int revealed = std::min(unlockedHintCount, int(levelHints.size()));
    // With 4 hints and 2 revealed earlier, the count goes from 0 to 2, so the next press reveals
    // the third row.
    if (Constant::HintCount < revealed) Constant::HintCount = revealed;
    // Capped to the list's length before populateRows reads it to decide which rows to open.
    unlockedHintCount = revealed;
    populateRows();
    if (Constant::HintCount >= int(levelHints.size())) SetActive(getHintButton, false);
    updateVideoIcon();
}

// Shows the default hint on the first call and reveals one numbered row on each later one. It has
// no upper limit of its own, so OnClickGetHint and OnRewardUser compare the count with the list
// first.
void HintUI::UpdateCurrentHint() {
    if (Constant::HintCount == -1) {
        const HintsManager* manager = HintsManager::Instance.get();
        const LevelBaseHints* data = manager ? manager->GetLevelHintData() : nullptr;
        if (ph::Text* text = defaultHintText.get()) text->text = data ? data->defaultHint : "";
    } else {
        ++unlockedHintCount;
        // The row is picked before the count moves on: at HintCount 1 this opens the second row,
        // then the count becomes 2.
        playReveal(row(Constant::HintCount));
    }
    ++Constant::HintCount;
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    if (Constant::HintCount >= int(levelHints.size())) SetActive(getHintButton, false);
}

ph::GameObject* HintUI::row(int index) const {
    ph::GameObject* parent = hintsParent.get();
    if (!parent || index < 0) return nullptr;
    // Child 0 is the template's copy, so hint 0 is child 1.
    ph::Transform* child = parent->transform().GetChild(size_t(index) + 1);
    return child ? &child->gameObject() : nullptr;
}

// Enabling the animator starts the reveal; a missing row, child or animator is passed over.
void HintUI::playReveal(ph::GameObject* row) {
    if (!row) return;
    if (ph::Transform* reveal = row->transform().GetChild(2))
        if (auto* animator = reveal->gameObject().GetComponent<ph::Animator>())
            animator->setEnabled(true);
}

void HintUI::populateRows() {
    ph::GameObject* parent = hintsParent.get();
    if (!parent) return;
    parent->SetActive(true);
    // Rows of an earlier load go first, so that row i is child i + 1 at once.
    while (parent->transform().childCount() > 1) {
        ph::GameObject& old = parent->transform().GetChild(1)->gameObject();
        // Detaching is what lowers childCount and ends the loop, whenever the destruction itself
        // takes effect.
        old.transform().SetParent(nullptr, false);
        gameObject().world().Destroy(&old);
    }
    for (size_t i = 0; i < levelHints.size(); ++i) {
        ph::GameObject* clone = gameObject().world().Instantiate(hintRow, parent);
        if (!clone) {
            ph::Log::Error("HintUI: the hint row template '" + hintRow.name + "' is missing");
            return;
        }
        // At a spacing of 76 the first three rows sit at 0, 76 and 152.
        clone->transform().setLocalPosition({0, rowSpacing * float(i), 0});
        if (ph::Transform* label = clone->transform().GetChild(0))
            if (auto* text = label->gameObject().GetComponent<ph::Text>())
                text->text = levelHints[i];
        // Child 1 covers the hint's text, and its labels are numbered from 1 for the player: row 0
        // reads "Hint 1".
        if (ph::Transform* cover = clone->transform().GetChild(1))
            for (ph::Transform* part : cover->children())
                if (auto* text = part->gameObject().GetComponent<ph::Text>())
                    text->text = "Hint " + std::to_string(i + 1);
        clone->SetActive(true);
        // Done after the row is filled and active. With 2 unlocked, rows 0 and 1 play their reveal
        // again.
        if (int(i) < unlockedHintCount) playReveal(clone);
    }
    if (unlockedHintCount >= int(levelHints.size())) SetActive(getHintButton, false);
}

// A free reveal is used up before any video is offered. Once every hint is out, a press only
// refreshes the icon.
void HintUI::OnClickGetHint() {
    if (Constant::HintCount < int(levelHints.size())) {
        if (freeHintCount > 0) {
            UpdateCurrentHint();
            --freeHintCount;
            Constant::LogDesignEvent("HintFreeUnlocked");
        } else if (AdsManager* ads = AdsManager::Instance.get()) {
            // A true result only means the video was started; nothing is revealed until
            // OnRewardUser hears of the reward.
            if (ads->ShowRewardedVideo(RewardType::GetHint)) {
                Constant::LogDesignEvent("GetHintWatchVideo");
            } else {
                Constant::LogDesignEvent("GetHintWatchVideoNoFill");
                if (References* registry = References::Instance.get())
                    SetActive(registry->noAdPanel, true);
            }
        } else {
            ph::Log::Warning("HintUI: no ads manager; the hint stays hidden");
        }
    }
    // Spending the last free reveal brings the video icon up right away.
    updateVideoIcon();
}

void HintUI::OnRewardUser(RewardType type) {
    // The same event also reports rewards of other types, which must not open a hint.
    if (type != RewardType::GetHint) return;
    // A reward after the last hint has nothing left to reveal.
    if (Constant::HintCount >= int(levelHints.size())) return;
    UpdateCurrentHint();
    Constant::LogDesignEvent("GetHintVideoCompleted");
}

void HintUI::ShowHintPanel() {
    // A level without hints has nothing to open, nor has a hidden hint bar: the controls the
    // hint button took come back.
    const bool none = levelHints.empty() && (!defaultHintText || defaultHintText->text.empty());
    if (none || !gameObject().activeInHierarchy()) {
        OnClickCloseHintUI();
        return;
    }
    SetActive(hintPanel, true);
}

// Also the way out when ShowHintPanel declines to open, so the joystick and touch pad return in
// either case. Without a registry or HUD only the panel is hidden.
void HintUI::OnClickCloseHintUI() {
    SetActive(hintPanel, false);
    References* registry = References::Instance.get();
    if (!registry) return;
    if (HUD* hud = registry->Hud()) {
        SetActive(hud->joyStick, true);
        SetActive(hud->touchPad_Obj, true);
    }
}

void HintUI::ShowHintBar() {
    SetActive(defaultHintBar, true);
}

void HintUI::HideHintBar() {
    SetActive(defaultHintBar, false);
}

void HintUI::ShowTriggerdHint(const std::string& description) {
    if (ph::Text* text = triggeredHint.get()) text->text = description;
    SetActive(triggerHintParent, true);
}

void HintUI::HideTriggeredHint() {
    SetActive(triggerHintParent, false);
}

void HintReveal::OnRevealed() {
    SetActive(cover, false);
}
