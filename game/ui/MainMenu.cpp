/*
 * Runs the menu scene: its button handlers turn a press into a chosen episode and level, put up
 * the loading overlay and load the gameplay scene. The choice travels through Constant::CurrEP and
 * Constant::CurrLevel, which have to be set before ShowLoadingDescription reads them. Rewards come
 * back through AdmobAdsManager::rewardUser, subscribed to while the component is enabled, into
 * OnRewardUser, which opens episode 2 or unlocks a level. An unlock reloads the menu, and two
 * static members carry the open level screen and its scroll position over to the new component.
 */
#include "game/ui/MainMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/Application.h"
#include "engine/ui/Toast.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/GameStore.h"
#include "game/core/Objectives.h"
#include "game/core/PreferenceManager.h"
#include "game/core/References.h"
#include "game/core/UserPrefs.h"
#include "game/services/AdmobAdsManager.h"
#include "game/services/AdsManager.h"
#include "game/sound/SoundManager.h"

// Static, since the reload replaces this component with a new one. The value counts only while
// reloadAfterAd is set.
float MainMenu::prevXpos = 0;
bool MainMenu::reloadAfterAd = false;

// Methods are bound by string. "BtnPressed" leads to the float overload, and Invoke in BtnPressed
// names "LoadGameScene", so a renamed entry has to be changed at its callers too.
PH_DEFINE_COMPONENT(MainMenu) {
    c.field("mom", &MainMenu::mom)
        .field("dad", &MainMenu::dad)
        .field("storyBoard", &MainMenu::storyBoard)
        .field("levelScreen", &MainMenu::levelScreen)
        .field("waitingBG", &MainMenu::waitingBG)
        .field("DescriptionText", &MainMenu::DescriptionText)
        .field("rewardedPanel", &MainMenu::rewardedPanel)
        .field("textNotRewarded", &MainMenu::textNotRewarded)
        .field("rewardedAD", &MainMenu::rewardedAD)
        .field("LevelsContentTransform", &MainMenu::LevelsContentTransform)
        .field("androidStoreUrl", &MainMenu::androidStoreUrl)
        .field("iosStoreUrl", &MainMenu::iosStoreUrl)
        .field("privacyPolicyUrl", &MainMenu::privacyPolicyUrl)
        .field("facebookUrl", &MainMenu::facebookUrl)
        .field("twitterUrl", &MainMenu::twitterUrl)
        .method("OnPlayButtonPressed", &MainMenu::OnPlayButtonPressed)
        .method("LevelBackBtnPressed", &MainMenu::LevelBackBtnPressed)
        .method("BtnPressed", &MainMenu::BtnPressedByNumber)
        .method("LoadGameScene", &MainMenu::LoadGameScene)
        .method("Episode1Tap", &MainMenu::Episode1Tap)
        .method("ShowRewardedPanel", &MainMenu::ShowRewardedPanel)
        .method("Episode2Tap", &MainMenu::Episode2Tap)
        .method("Episode3Tap", &MainMenu::Episode3Tap)
        .method("HideRewardedPanel", &MainMenu::HideRewardedPanel)
        .method("HideGroundedPanel", &MainMenu::HideGroundedPanel)
        .method("OnRewardVideoClick", &MainMenu::OnRewardVideoClick)
        .method("OnAdBtnPressed", &MainMenu::OnAdBtnPressed)
        .method("RateUsButtonPressed", &MainMenu::RateUsButtonPressed)
        .method("PrivacyPolicyButtonPressed", &MainMenu::PrivacyPolicyButtonPressed)
        .method("FaceBookButtonPressed", &MainMenu::FaceBookButtonPressed)
        .method("TwitterButtonPressed", &MainMenu::TwitterButtonPressed);
}

// The comparison is strict: at the exact stored moment the period still counts as running.
bool GroundedTimePassed() {
    return !PreferenceManager::hasGroundedTime() ||
           PreferenceManager::getGroundedTime() < game::Now();
}

void MainMenu::Start() {
    LoadInterstitialNow();
    Constant::LogDesignEvent("MainMenu");
    if (Vellum::SoundManager* sound = Vellum::SoundManager::Instance.get()) sound->UnMuteAllSound();
}

// After an unlock this puts the player back where the advertisement was started: level screen
// open, strip scrolled as before. The flag is cleared first, so a later enable shows the plain
// menu again.
void MainMenu::OnEnable() {
    if (reloadAfterAd) {
        reloadAfterAd = false;
        OnPlayButtonPressed();
        if (ph::GameObject* content = LevelsContentTransform.get()) {
            ph::Vec3 at = content->transform().localPosition();
            // Just x is replaced; the strip keeps the y and z it has in the freshly loaded scene.
            at.x = prevXpos;
            content->transform().setLocalPosition(at);
        }
    }
    // The callback captures this, so it must not outlive the component. The token is kept for
    // OnDisable to remove exactly this subscription.
    rewardToken_ =
        AdmobAdsManager::rewardUser.add([this](RewardType type) { OnRewardUser(type); }, this);
}

void MainMenu::OnDisable() {
    AdmobAdsManager::rewardUser.remove(rewardToken_);
}

void MainMenu::OnPlayButtonPressed() {
    SetActive(mom, false);
    SetActive(dad, false);
    Constant::LogDesignEvent("MainMenu:PLayButton");
    SetActive(levelScreen, true);
}

void MainMenu::LevelBackBtnPressed() {
    SetActive(mom, true);
    SetActive(dad, true);
    SetActive(levelScreen, false);
}

void MainMenu::BtnPressedByNumber(float index) {
    // Rounds to the nearest level instead of cutting off: 2.9999 becomes 3, where a bare cast
    // would give 2.
    BtnPressed(static_cast<int>(std::lround(index)));
}

void MainMenu::BtnPressed(int index) {
    // The locking index is the highest level that may be played: at 5, tile 5 starts and tile 6
    // does nothing.
    if (index > PreferenceManager::getLevelLockingIndex()) return;  // locked
    Constant::LogDesignEvent("MainMenu:LevelScreen:Level" + std::to_string(index));
    // A grounded player is stopped from a count of 2 on; with a count of 0 or 1 the level still
    // starts and the count is left alone.
    if (PreferenceManager::getAdsCounter() > 1 && !GroundedTimePassed()) {
        SetActive(rewardedAD, true);
        return;
    }
    // With the grounded period over, the count starts again and the episode 2 offer is shown again
    // by ShowRewardedPanel.
    if (GroundedTimePassed()) {
        PreferenceManager::setAdsCounter(0);
        PreferenceManager::setRewardedVideoPlayed(0);
    }
    // Both values go in before ShowLoadingDescription, which picks the objective from them.
    Constant::CurrEP = 1;
    Constant::CurrLevel = index;
    SetActive(storyBoard, false);
    ShowLoadingDescription();
    SetActive(waitingBG, true);
    ph::Time::setTimeScale(1);
    // The load is put off by 0.1 seconds, so the overlay is already switched on and the level
    // below is stored before the scene changes.
    Invoke("LoadGameScene", 0.1f);
    // Stored as well as kept in Constant: Radar::Start reads this preference to choose its zoom.
    PreferenceManager::setCurrentLevel(index);
}

void MainMenu::LoadGameScene() {
    LoadGamePlay();
}

void MainMenu::LoadGamePlay() {
    gameObject().world().LoadScene(Constant::SCENE::GAME_PLAY);
}

// Episode 2 has one fixed line; any other episode value takes the episode 1 objective of
// Constant::CurrLevel. Without a text object the overlay still comes up.
void MainMenu::ShowLoadingDescription() {
    if (ph::Text* text = DescriptionText.get()) {
        text->text = Constant::CurrEP == 2 ? std::string("Explore the House...!!!")
                                           : AssistantText::Objective(1, Constant::CurrLevel);
    }
    SetActive(waitingBG, true);
}

// Leaves Constant::CurrLevel as it was and loads at once, with no lock or grounded check.
void MainMenu::Episode1Tap() {
    Constant::LogDesignEvent("MainMenu:Episode1");
    SetActive(waitingBG, true);
    Constant::CurrEP = 1;
    LoadGamePlay();
}

void MainMenu::ShowRewardedPanel() {
    // Once a video is on record the offer is skipped and episode 2 opens directly, until Splash or
    // BtnPressed sets the record back to 0.
    if (PreferenceManager::getRewardedVideoPlayed() != 0) {
        Episode2Tap();
        return;
    }
    SetActive(rewardedPanel, true);
}

void MainMenu::Episode2Tap() {
    Constant::LogDesignEvent("MainMenu:Episode2");
    // Has to come before ShowLoadingDescription, or the overlay would take a level objective
    // instead of the episode 2 line.
    Constant::CurrEP = 2;
    SetActive(waitingBG, true);
    ShowLoadingDescription();
    LoadGamePlay();
}

void MainMenu::Episode3Tap() {
    Constant::LogDesignEvent("MainMenu:Episode3");
    Constant::CurrEP = 3;
    SetActive(waitingBG, true);
    LoadGamePlay();
}

void MainMenu::HideRewardedPanel() {
    SetActive(rewardedPanel, false);
    // The notice is hidden along with the panel, so the next offer opens without it.
    SetActive(textNotRewarded, false);
}

void MainMenu::HideGroundedPanel() {
    SetActive(rewardedAD, false);
}

void MainMenu::OnRewardVideoClick() {
    AdmobAdsManager* ads = AdmobAdsManager::Instance.get();
    // With no manager or no loaded advertisement the panel stays open and the notice appears on
    // it.
    if (!ads || !ads->IsRewardedAdReady()) {
        SetActive(textNotRewarded, true);
        return;
    }
    HideRewardedPanel();
    // Episode 2 is not opened here. That happens in OnRewardUser, when the reward arrives with
    // this same type.
    ads->ShowRewardedAd(RewardType::Episode2);
    PreferenceManager::setRewardedVideoPlayed(1);
}

void MainMenu::OnAdBtnPressed() {
    AdsManager* ads = AdsManager::Instance.get();
    // A true result ends the press here; a missing manager takes the same path as a refused video.
    if (ads && ads->ShowRewardedVideo(RewardType::UnlockLevel)) {
        Constant::LogDesignEvent("UnlockLevelWatchVideo");
        return;
    }
    Constant::LogDesignEvent("UnlockLevelWatchVideoNoFill");
    if (References* refs = References::Instance.get()) {
        SetActive(refs->noAdPanel, true);
    } else {
        // The menu has no registry and so no panel of its own for this: say it in a toast.
        ph::Toast::Show("No video available right now. Try again later.", 2.5f);
    }
    // Asks for a video now, so that a later press may find one.
    if (ads) ads->LoadRewardedVideo();
}

void MainMenu::OnRewardUser(RewardType type) {
    switch (type) {
        case RewardType::Episode2:
            Constant::LogDesignEvent("MainMenu:Episode2");
            Constant::CurrEP = 2;
            SetActive(waitingBG, true);
            ShowLoadingDescription();
            LoadGamePlay();
            break;
        case RewardType::UnlockLevel: {
            // The new index is stored before the reload because the tiles read it as they are
            // enabled. It goes up by one and stops at totalLevels: 5 becomes 6, and the last level
            // stays the last.
            PreferenceManager::setLevelLockingIndex(
                std::min(PreferenceManager::getLevelLockingIndex() + 1, UserPrefs::totalLevels));
            reloadAfterAd = true;
            // The scroll position has to be read before LoadScene, while this scene's strip is
            // still there.
            if (ph::GameObject* content = LevelsContentTransform.get())
                prevXpos = content->transform().localPosition().x;
            ph::World& world = gameObject().world();
            // Loads the scene that is already active, which gives fresh tiles and a new MainMenu
            // whose OnEnable picks up the saved state.
            world.LoadScene(world.activeSceneName());
            Constant::LogDesignEvent("UnlockLevelVideoCompleted");
            break;
        }
        default:
            break;
    }
}

void MainMenu::RateUsButtonPressed() {
    Constant::LogDesignEvent("MainMenu:RateUs");
    ph::Application::OpenURL(androidStoreUrl);
    ph::Application::OpenURL(iosStoreUrl);
}

void MainMenu::PrivacyPolicyButtonPressed() {
    Constant::LogDesignEvent("MainMenu:PrivacyPolicy");
    ph::Application::OpenURL(privacyPolicyUrl);
}

void MainMenu::FaceBookButtonPressed() {
    Constant::LogDesignEvent("MainMenu:FB");
    ph::Application::OpenURL(facebookUrl);
}

void MainMenu::TwitterButtonPressed() {
    Constant::LogDesignEvent("MainMenu:Twitter");
    ph::Application::OpenURL(twitterUrl);
}
