// The HUD's power-ups and rewarded offers: stealth ends a chase and switches the adult's looking
// off for a while, the stun freezes a close adult, the distraction sends Mom back to her route;
// the rewarded panel sells more charges, the game-over offer pays a random one, and the key-door
// button opens the door with the key or, without it, after a rewarded advertisement.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/characters/NeighbourController.h"
#include "game/characters/OpenDoorByKey.h"
#include "game/characters/Perception.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/GameParts.h"
#include "game/core/PreferenceManager.h"
#include "game/core/References.h"
#include "game/services/AdmobAdsManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/HUD.h"

namespace {

// Null covers both an unset reference and an object without the component, so callers test a
// single pointer.
AlertComponent* AlertOf(const ph::Ref<ph::GameObject>& adult) {
    ph::GameObject* g = adult.get();
    return g ? g->GetComponent<AlertComponent>() : nullptr;
}

ph::Animator* AnimatorOf(const ph::Ref<ph::GameObject>& object) {
    ph::GameObject* g = object.get();
    return g ? g->GetComponent<ph::Animator>() : nullptr;
}

ph::NavMeshAgent* AgentOf(ph::GameObject* adult) {
    return adult ? adult->GetComponent<ph::NavMeshAgent>() : nullptr;
}

// Sends an enabled agent to where it stands: whatever it walked to is dropped.
void HoldAgent(ph::NavMeshAgent* agent) {
    // A disabled agent is skipped, so a caller that wants it held must enable it first.
    if (agent && agent->isActiveAndEnabled()) agent->SetDestination(agent->transform().position());
}

void PlayEffect(const ph::World& world, const char* name) {
    if (SoundEffects* sound = FindPart<SoundEffects>(world)) sound->PlaySound(name);
}

}  // namespace

void HUD::OnEnable() {
    // The callback captures this HUD, so the token is kept for OnDisable to remove it; a reward
    // raised later would otherwise reach a HUD that is switched off or gone.
    rewardToken_ =
        AdmobAdsManager::rewardUser.add([this](RewardType type) { OnRewardUserDoor(type); }, this);
}

void HUD::OnDisable() {
    AdmobAdsManager::rewardUser.remove(rewardToken_);
    rewardToken_ = {};
}

void HUD::tracePowerUp(const char* power, const char* state) {
    gameObject().world().trace().event("powerup").str("power", power).str("state", state);
}

void HUD::refusePowerUp(const char* power, const char* reason) {
    gameObject()
        .world()
        .trace()
        .event("powerup")
        .str("power", power)
        .str("state", "refused")
        .str("reason", reason);
}

void HUD::showStunCount(int count) {
    if (ph::Text* text = stunTextCounter.get()) text->text = std::to_string(count);
}

void HUD::restartMomPatrol(bool withoutWait) {
    ph::GameObject* mom = MomObj();
    auto* patrol = mom ? mom->GetComponent<WayPointMovement>() : nullptr;
    if (!patrol) {
        ph::Log::Warning("HUD: no Mom with a patrol to send back to her route");
        return;
    }
    // The patrol is enabled before it is restarted, so the route runs even if the component had
    // been switched off.
    patrol->setEnabled(true);
    if (withoutWait)
        patrol->redowayPointsMovementWithoutWait();
    else
        patrol->redowayPointsMovement();
}

// ---------------------------------------------------------------- power-ups

void HUD::Invisible() {
    // Charges are not tested: every press spends one, and the count may go below zero.
    PlayEffect(gameObject().world(), "Hide");
    AlertComponent* alert = AlertOf(neighbor);
    // Looking stops even when no chase is on, so stealth also keeps a patrolling adult from
    // noticing the player.
    if (alert) alert->StopLookingForTarget();
    isInvisible = true;
    PreferenceManager::invisibleCounter = PreferenceManager::GetInvisibleCounter() - 1;
    PreferenceManager::SetInvisibleCounter(PreferenceManager::invisibleCounter);
    tracePowerUp("stealth", "on");
    NeighbourController* ctrl = neighborCtrl.get();
    // Only a chase needs breaking off. The agent's destination is dropped before the patrol
    // restarts, so she does not finish the walk to the player, and looking is stopped once more in
    // case leaving the alert state turned it on.
    if (ctrl && ctrl->isAlertState()) {
        ctrl->OnPlayerInvisible();
        HoldAgent(AgentOf(MomObj()));
        if (alert) alert->StopLookingForTarget();
        restartMomPatrol(false);
    }
    Invoke("Appear", kStealthSeconds);
}

void HUD::Appear() {
    isInvisible = false;
    // Only the looking comes back here: a chase that stealth ended is not resumed, and the adult
    // has to notice the player again.
    if (AlertComponent* alert = AlertOf(neighbor)) alert->StartLookingForTarget();
    tracePowerUp("stealth", "off");
}

void HUD::Stunned() {
    // Each test comes before the first change, so a refused press costs no charge and starts no
    // timer.
    if (PreferenceManager::GetStunCounter() < 1) {
        refusePowerUp("stun", "no charge");
        return;
    }
    ph::GameObject* adult = neighbor.get();
    ph::GameObject* child = player.get();
    if (!child) {
        ph::Log::Warning("HUD: the stun needs the player");
        return;
    }
    if (!adult || !adult->activeInHierarchy()) {
        // A level without the hunting adult (she is switched off) keeps its charges.
        refusePowerUp("stun", "no adult");
        return;
    }
    // The limit itself is out of reach: at exactly 10 m the press is refused, at 9.9 m it works.
    if (ph::Distance(adult->transform().position(), child->transform().position()) >= kStunRange) {
        refusePowerUp("stun", "out of range");
        return;
    }
    // One effect at a time: the end of a stun turns the adult's looking back on, which would cut a
    // running stealth short.
    if (isStunned || isInvisible) {
        refusePowerUp("stun", isStunned ? "stunned" : "stealth");
        return;
    }
    gameObject().world().setTimeScale(1);
    // The freeze has four parts: agent, animator, looking and the controller's stunned flag.
    // StartMovement undoes each of them, so a part added here needs its counterpart there.
    if (ph::NavMeshAgent* agent = AgentOf(MomObj())) agent->setEnabled(false);
    if (ph::Animator* animator = AnimatorOf(neighborAnim)) animator->setEnabled(false);
    PlayEffect(gameObject().world(), "StunGun");
    // The new count goes to the shared static, the stored preference and the label together, so 3
    // charges become 2 in all three places.
    PreferenceManager::stunCounter = PreferenceManager::GetStunCounter() - 1;
    PreferenceManager::SetStunCounter(PreferenceManager::stunCounter);
    showStunCount(PreferenceManager::stunCounter);
    if (AlertComponent* alert = AlertOf(neighbor)) alert->StopLookingForTarget();
    if (NeighbourController* ctrl = neighborCtrl.get()) ctrl->stunned = true;
    isStunned = true;
    tracePowerUp("stun", "on");
    Invoke("StartMovement", kStunSeconds);
}

void HUD::StartMovement() {
    if (NeighbourController* ctrl = neighborCtrl.get()) ctrl->stunned = false;
    ph::NavMeshAgent* agent = AgentOf(MomObj());
    if (agent) agent->setEnabled(true);
    if (ph::Animator* animator = AnimatorOf(neighborAnim)) animator->setEnabled(true);
    // Must follow the enabling above, since HoldAgent ignores a disabled agent. It drops the
    // destination from before the stun, and the patrol then sets off again without its wait.
    HoldAgent(agent);
    if (ph::GameObject* mom = MomObj())
        if (auto* patrol = mom->GetComponent<WayPointMovement>())
            patrol->redowayPointsMovementWithoutWait();
    if (AlertComponent* alert = AlertOf(neighbor)) alert->StartLookingForTarget();
    isStunned = false;
    tracePowerUp("stun", "off");
}

// Spends no charge, sets no timer and leaves the adult's looking on, so she can notice the player
// again at once.
void HUD::Distract() {
    tracePowerUp("distraction", "on");
    restartMomPatrol(false);
}

// ---------------------------------------------------------------- rewarded panel

void HUD::InvisibleRewardedVideo() {
    // The choice is only noted here; ShowRewardedVideoEvent passes it to the advertisement when
    // the player accepts.
    rewardedKey = RewardType::one;
    ShowRewardedPanel();
}

void HUD::StunRewardedVideo() {
    rewardedKey = RewardType::two;
    ShowRewardedPanel();
}

void HUD::ShowRewardedPanel() {
    pause(true);
    SetActive(rewardedPanel, true);
    const AdmobAdsManager* ads = AdmobAdsManager::Instance.get();
    // A missing ads manager counts as no advertisement ready, so exactly one of the two views is
    // shown.
    const bool ready = ads && ads->IsRewardedAdReady();
    SetActive(defaultViewRewardedPanel, ready);
    SetActive(AdnotLoadedViewRewardedPanel, !ready);
    // RewardUser leaves the message switched on, so a new offer has to hide it.
    SetActive(congratulationText, false);
}

void HUD::HideRewardedPanel() {
    pause(false);
    SetActive(rewardedPanel, false);
    // Asks for the next advertisement on closing, so that a later offer can find one ready.
    if (AdmobAdsManager* ads = AdmobAdsManager::Instance.get()) ads->RequestAndLoadRewardedAd();
}

// Credits nothing itself: the charge is added when the rewardUser callback reaches
// OnRewardUserDoor. The panel closes and the game resumes even if no advertisement could be shown.
void HUD::ShowRewardedVideoEvent() {
    if (AdmobAdsManager* ads = AdmobAdsManager::Instance.get())
        ads->ShowRewardedAd(rewardedKey);
    else
        ph::Log::Warning("HUD: no ads manager to show the rewarded advertisement");
    SetActive(rewardedPanel, false);
    pause(false);
}

void HUD::GameOverReward() {
    AdmobAdsManager* ads = AdmobAdsManager::Instance.get();
    if (!ads || !ads->IsRewardedAdReady()) return;
    // The + 1 keeps the third prize in the draw, because the upper bound of an integer Range is
    // left out.
    rewardedKey = static_cast<RewardType>(gameObject().world().random().Range(
        static_cast<int>(RewardType::one), static_cast<int>(RewardType::three) + 1));
    ads->ShowRewardedAd(rewardedKey);
}

void HUD::RewardUser() {
    // Inactive children are searched too, as ShowRewardedPanel hides the message object before the
    // reward arrives.
    ph::Text* message =
        congratulationText ? congratulationText->GetComponentInChildren<ph::Text>(true) : nullptr;
    if (rewardedKey == RewardType::two) {
        PreferenceManager::stunCounter = PreferenceManager::GetStunCounter() + 1;
        PreferenceManager::SetStunCounter(PreferenceManager::stunCounter);
        showStunCount(PreferenceManager::stunCounter);
        if (message) message->text = kStunGunEarned;
    } else if (rewardedKey == RewardType::one) {
        PreferenceManager::invisibleCounter = PreferenceManager::GetInvisibleCounter() + 1;
        PreferenceManager::SetInvisibleCounter(PreferenceManager::invisibleCounter);
        if (message) message->text = kStealthEarned;
    } else {
        // The game-over offer's third prize has nothing behind it: no message to show either.
        ph::Log::Info(std::string("HUD: the reward ") + RewardTypeName(rewardedKey) +
                      " grants nothing");
        return;
    }
    // The offer panel was closed when the advertisement was requested, so it is opened again with
    // the message alone and the game paused; HideRewardedPanel resumes it.
    pause(true);
    SetActive(rewardedPanel, true);
    SetActive(congratulationText, true);
    SetActive(defaultViewRewardedPanel, false);
    SetActive(AdnotLoadedViewRewardedPanel, false);
}

// ---------------------------------------------------------------- key-door offer

void HUD::EnableUnlockKeyBtn(OpenDoorByKey* mKeyDoor, bool enableAdIcon) {
    if (Constant::IsTutorialLevel()) SetActive(keyTutorialpanel, true);
    // Remembered for the button press and for the reward, both of which arrive later without
    // naming a door.
    currDoorLock = mKeyDoor;
    SetActive(keyUnlockBtn, true);
    // The icon follows the inventory on every visit: a key picked since hides it.
    ph::GameObject* button = keyUnlockBtn.get();
    if (ph::Transform* icon = button ? button->transform().GetChild(1) : nullptr)
        icon->gameObject().SetActive(enableAdIcon);
}

void HUD::DisableUnlockKeyBtn(OpenDoorByKey* mKeyDoor) {
    // Another door may have registered since: if B took over before A signs off, B stays the
    // current door.
    if (currDoorLock.get() == mKeyDoor) currDoorLock = nullptr;
    SetActive(keyUnlockBtn, false);
}

void HUD::UnlockDoorThroughKey() {
    // The tagged object is only logged; the door to open is the one remembered in currDoorLock.
    if (ph::GameObject* tagged = gameObject().world().FindWithTag("keyDoor"))
        ph::Log::Info(tagged->name());
    OpenDoorByKey* door = currDoorLock.get();
    // OpenDoor's result decides the path: true hides the button, while false, or no remembered
    // door, leads to the advertisement.
    if (door && door->OpenDoor()) {
        SetActive(keyUnlockBtn, false);
        return;
    }
    UnlockDoorThroughRAd();
}

void HUD::UnlockDoorThroughRAd() {
    AdsManager* ads = AdsManager::Instance.get();
    // True means the door waits for the reward, and OnRewardUserDoor opens it. Otherwise the panel
    // tells the player that no advertisement is ready.
    if (ads && ads->ShowRewardedVideo(RewardType::UnlockLevel)) {
        Constant::LogDesignEvent("UnlockDoorWatchVideo");
        return;
    }
    Constant::LogDesignEvent("UnlockDoorWatchVideoNoFill");
    References* refs = References::Instance.get();
    if (refs && refs->noAdPanel)
        refs->noAdPanel->SetActive(true);
    else
        ph::Log::Warning("HUD: no advertisement panel in the scene to say none is ready");
}

void HUD::OnRewardUserDoor(RewardType type) {
    switch (type) {
        case RewardType::UnlockLevel:
            // If the player has left the door before the reward arrives, the reference is empty
            // and nothing opens or is logged.
            if (OpenDoorByKey* door = currDoorLock.get()) {
                // The key requirement is lifted before the call, so OpenDoor does not ask for a
                // key the player lacks. It is not put back afterwards.
                door->requiredKey = Vellum::InventorySystem::ItemType::None;
                door->OpenDoor();
                SetActive(keyUnlockBtn, false);
                Constant::LogDesignEvent("UnlockDoorVideoCompleted");
            }
            return;
        case RewardType::one:
        case RewardType::two:
        case RewardType::three:
            // The HUD's own offers: the charge it was bought for is credited.
            rewardedKey = type;
            RewardUser();
            return;
        default:
            return;
    }
}
