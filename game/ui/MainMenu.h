// The menu scene's buttons: play and the level screen, the level tiles of episode 1, the three
// episode buttons, the rewarded level unlock and episode-2 offer, and the outside links.
#pragma once

#include <string>

#include "engine/core/World.h"
#include "engine/script/CallbackList.h"
#include "engine/ui/Graphics.h"
#include "game/services/RewardType.h"

class MainMenu : public ph::Behaviour {
    PH_COMPONENT(MainMenu, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> mom, dad;         // the adults standing in the menu
    ph::Ref<ph::GameObject> storyBoard;       // the story pages, hidden once a level starts
    ph::Ref<ph::GameObject> levelScreen;      // the level tiles
    ph::Ref<ph::GameObject> waitingBG;        // the loading overlay shown while a level loads
    ph::Ref<ph::Text> DescriptionText;        // the objective on the loading overlay
    ph::Ref<ph::GameObject> rewardedPanel;    // the offer to open episode 2 for an advertisement
    ph::Ref<ph::GameObject> textNotRewarded;  // "no advertisement ready"
    ph::Ref<ph::GameObject> rewardedAD;       // shown to a grounded player
    ph::Ref<ph::GameObject> LevelsContentTransform;  // the scrolled strip of level tiles

    // Where the outside links go.
    std::string androidStoreUrl = "https://play.google.com/store/apps/details?id=com.prankhouse";
    std::string iosStoreUrl = "https://apps.apple.com/app/prank-house/id0000000000";
    std::string privacyPolicyUrl = "https://prankhouse.example/privacy";
    std::string facebookUrl = "https://www.facebook.com/prankhousegame";
    std::string twitterUrl = "https://twitter.com/prankhousegame";

    // Kept across a reload of the menu after a rewarded level unlock.
    static float prevXpos;
    static bool reloadAfterAd;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnPlayButtonPressed();
    void LevelBackBtnPressed();
    // A level tile: locked levels do nothing; otherwise builds level `index` of episode 1.
    void BtnPressed(int index);
    void BtnPressedByNumber(float index);  // BtnPressed for data bindings and scenario calls
    void LoadGameScene();
    void Episode1Tap();
    void ShowRewardedPanel();
    void Episode2Tap();
    void Episode3Tap();
    void HideRewardedPanel();
    void HideGroundedPanel();  // the grounding panel's close button
    void OnRewardVideoClick();
    void OnAdBtnPressed();
    void OnRewardUser(RewardType type);
    void RateUsButtonPressed();
    void PrivacyPolicyButtonPressed();
    void FaceBookButtonPressed();
    void TwitterButtonPressed();

  private:
    // The objective of the chosen level (or episode 2's line) on the loading overlay.
    void ShowLoadingDescription();
    void LoadGamePlay();
    ph::CallbackToken rewardToken_;
};

// Whether the grounded period is over: an unset one counts as over.
bool GroundedTimePassed();
