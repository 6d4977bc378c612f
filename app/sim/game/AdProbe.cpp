// The scenarios' advertisement caller.
#include "app/sim/game/AdProbe.h"

#include <algorithm>

#include "game/services/AdmobAdsManager.h"

// Lets a scenario ask for an advertisement and see on the trace what came of it. ShowAdForScenario
// checks the reward name, finds or makes the probe and calls the ads manager. The probe listens
// for rewards from OnEnable until OnDisable, and an interstitial's continuation writes an event of
// its own.
PH_DEFINE_COMPONENT(AdProbe) {}

void AdProbe::OnEnable() {
    reward_ = AdmobAdsManager::rewardUser.add(
        [this](RewardType type) {
            gameObject()
                .world()
                .trace()
                .event("ad_probe")
                .str("event", "reward")
                .str("reward", RewardTypeName(type));
        },
        this);
}

void AdProbe::OnDisable() {
    AdmobAdsManager::rewardUser.remove(reward_);
}

namespace phsim {

std::string ShowAdForScenario(ph::World& world, const std::string& format,
                              const std::string& reward) {
    const auto& names = RewardTypeNames();
    const auto it = std::find(names.begin(), names.end(), reward);
    if (it == names.end()) {
        std::string known;
        for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
        return "reward: no reward type '" + reward + "' (known: " + known + ")";
    }
    // The position in the name list becomes the enum value, so RewardTypeNames must keep the order
    // of RewardType.
    const auto type = static_cast<RewardType>(it - names.begin());
    AdmobAdsManager* ads = AdmobAdsManager::Instance.get();
    if (!ads) return "no ads manager in the scene";
    ph::GameObject* g = world.Find("AdProbe");
    AdProbe* probe = g ? g->GetComponent<AdProbe>() : nullptr;
    if (!probe) probe = world.CreateGameObject("AdProbe")->AddComponent<AdProbe>();
    if (format == "rewarded") {
        ads->ShowRewardedAd(type);
        return {};
    }
    // The callback holds a plain pointer, so the world must still exist when it runs.
    ph::World* w = &world;
    ads->ShowInterstitialAd(
        type, CustomAdClosedCallback(
                  [w] { w->trace().event("ad_probe").str("event", "continuation"); }, probe));
    return {};
}

}  // namespace phsim
