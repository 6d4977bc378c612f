// The HUD's power-ups on a small scene: the stun's charge, range and running checks, how long
// stealth and the stun last, stealth spending a charge on every press, and the rewards paid
// through the ads manager's callback list crediting what they were bought for.
#include <string>

#include "GameFixture.h"
#include "game/characters/NeighbourController.h"
#include "game/characters/Perception.h"
#include "game/core/PreferenceManager.h"
#include "game/services/AdmobAdsManager.h"
#include "game/ui/HUD.h"

namespace {

using gametest::PrintTo;

// Mom at the origin with her controller and alert relay; the child `distance` m along x.
std::string Scene(float distance) {
    // Panel and Message start inactive, so a reward test can tell that the payment opened them.
    // The distance is spliced in as the player's x, and with Mom at the origin it is also the
    // exact distance between the two.
    return R"({"objects": [
  {"name": "Registry", "components": [{"type": "References", "momAI": {"ref": "Mom"}}]},
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD",
     "player": {"ref": "Player"}, "neighbor": {"ref": "Mom/MomModel"},
     "neighborCtrl": {"ref": "Mom"}, "neighborAnim": {"ref": "Mom/MomModel"},
     "rewardedPanel": {"ref": "HUD/Panel"}, "congratulationText": {"ref": "HUD/Panel/Message"},
     "stunTextCounter": {"ref": "HUD/Counter"}}],
   "children": [{"name": "Panel", "active": false, "children": [
                   {"name": "Message", "active": false, "components": [{"type": "Text"}]}]},
                {"name": "Counter", "components": [{"type": "Text"}]}]},
  {"name": "Mom", "tag": "Enemy", "components": [{"type": "NeighbourController", "alert": {"ref": "Mom/MomModel"}}],
   "children": [{"name": "MomModel", "components": [{"type": "AlertComponent", "NController": {"ref": "Mom"}}]}]},
  {"name": "Player", "tag": "Player", "position": [)" +
           std::to_string(distance) + R"(, 0, 0]}
]})";
}

class PowerUps : public gametest::GameWorld {
  protected:
    // Loads the scene and runs one frame before the test touches the HUD. A case that needs a
    // certain stun count from the start has to write it to the store before this call.
    void build(float distance) {
        load(Scene(distance));
        run(gametest::kFrame);
    }
    HUD& hud() { return *HUD::Instance.get(); }
    // The fallback -99 marks a missing key. It must be a number the game cannot reach here, and -1
    // would not do, because the stealth test expects exactly that as a real count.
    int storedStun() { return w.store().GetInt("STUNCOUNTER", -99); }
    int storedStealth() { return w.store().GetInt("INVISIBLECOUNTER", -99); }
};

struct StunCase {
    const char* name;
    int stored;  // -1: nothing stored yet (the default, 2, applies)
    float distance;
    bool stealthFirst;
    bool momOff;  // the level has switched the hunting adult off
    bool stuns;
    int storedAfter;  // -99: still nothing stored
};

class Stun : public PowerUps, public ::testing::WithParamInterface<StunCase> {};

// Each refused press must leave the HUD's flag, the controller's flag, the stored count and the
// trace as they were, so a half-applied stun fails at least one check.
TEST_P(Stun, NeedsACloseAdultAChargeAndNoPowerUpRunning) {
    const StunCase& c = GetParam();
    // With -1 the key stays absent and the default of 2 applies, so the first row ends with 2 - 1
    // = 1 stored.
    if (c.stored >= 0) w.store().SetInt("STUNCOUNTER", c.stored);
    build(c.distance);
    if (c.stealthFirst) hud().Invisible();
    // Mom is switched off only after the build, when the HUD's references to her have already been
    // loaded, so the press itself has to notice it.
    if (c.momOff) find("Mom")->SetActive(false);
    hud().Stunned();
    EXPECT_EQ(hud().isStunned, c.stuns);
    EXPECT_EQ(find("Mom")->GetComponent<NeighbourController>()->stunned, c.stuns);
    EXPECT_EQ(storedStun(), c.storedAfter);
    EXPECT_EQ(count({R"("kind":"powerup","power":"stun","state":"on")"}), c.stuns ? 1 : 0);
}

// The range limit is exclusive: 9.9 m stuns and takes the count from 2 to 1, while exactly 10 m is
// refused and leaves 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Stun,
    ::testing::Values(StunCase{"AFreshStoreStunsAndKeepsOne", -1, 3, false, false, true, 1},
                      StunCase{"AtNinePointNineMetresItStuns", 2, 9.9f, false, false, true, 1},
                      StunCase{"AtTenMetresExactlyNothing", 2, 10, false, false, false, 2},
                      StunCase{"FartherNothing", 2, 14, false, false, false, 2},
                      StunCase{"TheLastChargeGoesToZero", 1, 3, false, false, true, 0},
                      StunCase{"NoChargeNothingAndNeverBelowZero", 0, 3, false, false, false, 0},
                      StunCase{"DuringStealthNothing", 2, 3, true, false, false, 2},
                      StunCase{"MomSwitchedOffNothing", 2, 3, false, true, false, 2}),
    gametest::CaseName());

// The default of 2 drops to 1 on the first press. A second charge spent would leave 0. No time
// runs between the presses, so the first stun is certainly still on.
TEST_F(PowerUps, ASecondStunWhileOneRunsSpendsNothing) {
    build(3);
    hud().Stunned();
    hud().Stunned();
    EXPECT_EQ(storedStun(), 1);
    EXPECT_EQ(count({R"("reason":"stunned")"}), 1);
}

struct SpanCase {
    const char* name;
    bool stealth;
    double seconds;  // how long the power-up lasts
};

class Span : public PowerUps, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(Span, EndsAtItsTimeAndNotBefore) {
    const SpanCase& c = GetParam();
    build(3);
    if (c.stealth)
        hud().Invisible();
    else
        hud().Stunned();
    // Reads the flag afresh on each call, so the same check serves before and after the end.
    auto running = [&] { return c.stealth ? hud().isInvisible : hud().isStunned; };
    // Brackets the end by 0.05 s on either side: the stun must still run at 4.95 s and be over at
    // 5.05 s.
    run(c.seconds - 0.05);
    EXPECT_TRUE(running());
    run(0.1);
    EXPECT_FALSE(running());
    EXPECT_EQ(count({R"("kind":"powerup")", R"("state":"off")"}), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Span,
                         ::testing::Values(SpanCase{"StealthTenSeconds", true, 10},
                                           SpanCase{"StunFiveSeconds", false, 5}),
                         gametest::CaseName());

// Unlike the stun, stealth has no floor and no running check: the second press comes while the
// first stealth is still on, and it takes the count from 0 to -1.
TEST_F(PowerUps, StealthSpendsAChargeOnEveryPressEvenWithNoneLeft) {
    build(3);
    hud().Invisible();
    EXPECT_EQ(storedStealth(), 99);  // the stored 100 of a fresh store, less one
    w.store().SetInt("INVISIBLECOUNTER", 0);
    hud().Invisible();
    EXPECT_EQ(storedStealth(), -1);
}

struct RewardCase {
    const char* name;
    RewardType paid;
    int stunAfter, stealthAfter;  // -99: not stored
    const char* message;          // nullptr: the message panel stays closed
};

class Reward : public PowerUps, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(Reward, CreditsWhatTheVideoWasBoughtFor) {
    const RewardCase& c = GetParam();
    // Starting from zero, a stored 1 can only come from the reward. The stealth key is left
    // unwritten, so -99 afterwards proves that it was not touched.
    w.store().SetInt("STUNCOUNTER", 0);
    build(3);
    // Raises the callback directly, with no ad involved. The scene has to be built first, since it
    // is the HUD in it that answers.
    AdmobAdsManager::rewardUser.raise(c.paid);
    EXPECT_EQ(storedStun(), c.stunAfter);
    EXPECT_EQ(storedStealth(), c.stealthAfter);
    EXPECT_EQ(find("Panel")->activeSelf(), c.message != nullptr);
    if (c.message) {
        EXPECT_EQ(find("Message")->GetComponent<ph::Text>()->text, c.message);
        EXPECT_TRUE(find("Message")->activeSelf());
    }
    if (c.paid == RewardType::two) {
        EXPECT_EQ(find("Counter")->GetComponent<ph::Text>()->text, "1");
    }
}

// Stealth is credited on top of its default, 100 + 1 = 101, and the stun on top of the zero
// written by the test. The last two types change neither count and open no panel.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reward,
    ::testing::Values(RewardCase{"StunFromNoneToOne", RewardType::two, 1, -99,
                                 "Congratulation!  You  have  successfully  earned  StunGun"},
                      RewardCase{"StealthOneMoreThanTheStoredHundred", RewardType::one, 0, 101,
                                 "Congratulation!  You  have  successfully  earned  Stealth"},
                      RewardCase{"TheThirdPrizeGrantsNothing", RewardType::three, 0, -99, nullptr},
                      RewardCase{"AHintIsNotTheHudsToPay", RewardType::GetHint, 0, -99, nullptr}),
    gametest::CaseName());

}  // namespace
