// The analytics helpers: what each service receives for design and progression events.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/services/Analytics.h"
#include "game/core/Constant.h"
#include "game/services/FBAnalyticsManager.h"
#include "tests/TraceCount.h"

namespace {

using nlohmann::json;

// Checks what reaches the game analytics service, the social platform and the trace when an event
// is logged through Constant. Both services keep their events in static lists, so the tests reset
// them and read back what one call added. The fixture's world holds an FBAnalyticsManager and is
// stepped once before a test body runs. The two tests at the end build their own worlds, to cover
// an unavailable platform and a scene with no manager.
class Analytics : public ::testing::Test {
  protected:
    void SetUp() override {
        ph::GameAnalytics::Reset();
        ph::SocialPlatform::Reset();
        world_.trace().setKeepLines(true);
        world_.CreateGameObject("FB")->AddComponent<FBAnalyticsManager>();
        world_.step(1.0 / 60);  // the platform answers on a later frame
    }
    std::vector<json> events(const std::vector<std::string>& lines) {
        std::vector<json> out;
        for (auto& l : lines) out.push_back(json::parse(l));
        return out;
    }
    // Each kept trace line is parsed as JSON. A line without a text field yields an empty string,
    // so it cannot match the non-empty texts asked for here.
    bool logged(const std::string& text) {
        for (auto& l : world_.trace().lines())
            if (json::parse(l).value("text", "") == text) return true;
        return false;
    }
    ph::World world_;
};

TEST_F(Analytics, DesignEventReachesBothServices) {
    Constant::LogDesignEvent("Tutorial:Step3");
    auto game = events(ph::GameAnalytics::events());
    ASSERT_EQ(game.size(), 1u);
    EXPECT_EQ(game[0]["name"], "Tutorial:Step3");
    auto social = events(ph::SocialPlatform::events());
    // Stops the test here on an empty list, because back() on an empty vector is undefined.
    ASSERT_FALSE(social.empty());
    // The social name has an underscore where the game service keeps the colon.
    EXPECT_EQ(social.back()["name"], "Tutorial_Step3");
    EXPECT_EQ(social.back()["service"], "social");
    EXPECT_TRUE(logged("FB:Tutorial_Step3"));
}

struct ProgressionCase {
    const char* status;
    int episode, level;
    const char *code, *social, *log;
};

class Progression : public Analytics, public ::testing::WithParamInterface<ProgressionCase> {};

TEST_P(Progression, EachServiceGetsItsForm) {
    const auto& c = GetParam();
    // Set before the call: the expected p2 follows CurrEP, so the Fail row with episode 2 must
    // give Episode2.
    Constant::CurrEP = c.episode;
    Constant::LogProgressionEvent(c.status, Constant::World, Constant::Point,
                                  std::string(Constant::Phase) + std::to_string(c.level), 0);
    auto game = events(ph::GameAnalytics::events());
    ASSERT_EQ(game.size(), 1u);
    EXPECT_EQ(game[0]["status"], c.code);
    EXPECT_EQ(game[0]["p1"], "Neighbour");
    EXPECT_EQ(game[0]["p2"], "Episode" + std::to_string(c.episode));
    EXPECT_EQ(game[0]["p3"], "Level" + std::to_string(c.level));
    EXPECT_EQ(game[0]["score"], 0);
    EXPECT_EQ(events(ph::SocialPlatform::events()).back()["name"], c.social);
    EXPECT_TRUE(logged(c.log));
}

// The Paused row covers a status with no code of its own: the game service gets "undefined", while
// the social name and the log keep the word as given.
const ProgressionCase kProgression[] = {
    {"Start", 1, 1, "start", "Start_Level1", "Prog:: Start:Episode1:Level1"},
    {"Fail", 2, 4, "fail", "Fail_Level4", "Prog:: Fail:Episode2:Level4"},
    {"Complete", 1, 7, "complete", "Complete_Level7", "Prog:: Complete:Episode1:Level7"},
    {"Paused", 3, 2, "undefined", "Paused_Level2", "Prog:: Paused:Episode3:Level2"},
};

// The status becomes the test's name suffix, so each row needs a different one, made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Analytics, Progression, ::testing::ValuesIn(kProgression),
                         [](const auto& p) { return std::string(p.param.status); });

TEST(AnalyticsBeforeTheSocialPlatformIsUp, TheEventIsLoggedAndStillReachesTheGameService) {
    ph::GameAnalytics::Reset();
    ph::SocialPlatform::Reset();
    // Turned off before the manager is created and stepped, so the platform is unavailable from
    // the start.
    ph::SocialPlatform::SetAvailable(false);
    ph::World world;
    world.CreateGameObject("FB")->AddComponent<FBAnalyticsManager>();
    world.step(1.0 / 60);
    Constant::LogDesignEvent("Splash");
    EXPECT_TRUE(ph::SocialPlatform::events().empty());
    EXPECT_EQ(ph::GameAnalytics::events().size(), 1u);
    // The flag is static and outlives this world, so it is put back for later tests.
    ph::SocialPlatform::SetAvailable(true);
}

TEST(AnalyticsWithoutTheSocialLogger, ADesignEventStillReachesTheGameService) {
    ph::GameAnalytics::Reset();
    ph::SocialPlatform::Reset();
    ph::World world;
    world.trace().setKeepLines(true);
    // The precondition of this test: no manager from an earlier test's world may still be
    // registered.
    ASSERT_EQ(FBAnalyticsManager::Instance.get(), nullptr);
    Constant::LogDesignEvent("AdMob:iAd:Show");
    ASSERT_EQ(ph::GameAnalytics::events().size(), 1u);
    EXPECT_NE(ph::GameAnalytics::events()[0].find("\"name\":\"AdMob:iAd:Show\""),
              std::string::npos);
    EXPECT_EQ(phtest::CountTraceLines(world, {"No social logger in the scene"}), 1);
}

}  // namespace
