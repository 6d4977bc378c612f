// A thin facade over the ads manager that some callers use to ask for a rewarded advertisement,
// and the unlock-by-advertisement button of a level tile.
#pragma once

#include "engine/core/World.h"
#include "engine/script/CallbackList.h"
#include "game/services/RewardType.h"

class AdsManager : public ph::Behaviour {
    PH_COMPONENT(AdsManager, ph::Behaviour)
  public:
    using RewardUser = ph::CallbackList<RewardType>;

    static ph::Ref<AdsManager> Instance;
    RewardType rewardType = RewardType::NONE;
    RewardUser rewardUser;  // its own list; nothing in the game subscribes to it

    void Awake() override;
    void OnDestroy() override;

    // Asks for a rewarded advertisement paying `reward`; true when one was ready to show (a
    // missing one goes through the ads manager's reload and fallback and answers false).
    bool ShowRewardedVideo(RewardType reward);
    // Requests a rewarded advertisement when none is loaded.
    void LoadRewardedVideo();
    // A rewarded advertisement is loaded, or an interstitial is.
    bool canShowRewardedVideo() const;
    // Tells its own subscribers, then loads the next one.
    void RewardVideoShown();

  private:
    bool duplicate_ = false;
};

// On a level tile: stays only on the first locked level, the one an advertisement can unlock.
class LevelAdBtnHandler : public ph::Behaviour {
    PH_COMPONENT(LevelAdBtnHandler, ph::Behaviour)
  public:
    int levelIndex = 0;  // the tile's level number, from 1

    void OnEnable() override;
};
