// A small gameplay world for the game's tests: content from JSON text, the trace kept, frames
// stepped at 60 per second, and the game-wide values reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/store/SettingsStore.h"
#include "game/core/Constant.h"
#include "game/core/LevelStart.h"
#include "game/core/UserPrefs.h"
#include "tests/TraceCount.h"

namespace gametest {

constexpr double kFrame = 1.0 / 60.0;

using phtest::CountTraceLines;

// The adults' animator with the one parameter the game's parts write ("State"), one state.
constexpr const char* kAdultController = R"({
  "parameters": [{"name": "State", "type": "int"}],
  "defaultState": "Idle",
  "states": [{"name": "Idle", "length": 1, "loop": true}]
})";

// A point as a scene file writes it: [x, y, z].
inline std::string JsonVec(ph::Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           "]";
}

class GameWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        Constant::CurrLevel = 1;
        Constant::CurrEP = 1;
        Constant::ReplayLevel = 0;
        Constant::LevelWinFailDone = false;
        UserPrefs::isLevelEndCutSceneStarted = false;
        lib_ = std::make_shared<ph::ContentLibrary>();
        w.trace().setKeepLines(true);
    }
    void TearDown() override {
        Constant::CurrLevel = 0;
        Constant::CurrEP = 0;
        Constant::ReplayLevel = 0;
        w.setTimeScale(1);
    }

    void addTemplate(const std::string& name, const std::string& json) {
        auto errors = lib_->addTemplate(name, json, name + ".json");
        ASSERT_TRUE(errors.empty()) << errors[0].text();
    }
    // Builds `json` as the scene "GamePlay" (build index 1) and loads it.
    void load(const std::string& json) {
        addGamePlay(json);
        ASSERT_TRUE(w.loadSceneNow("GamePlay"));
    }
    // Builds `json` as the scene "GamePlay" (build index 1), for the game to load.
    void addGamePlay(const std::string& json) {
        auto errors = lib_->addScene("GamePlay", json);
        ASSERT_TRUE(errors.empty()) << errors[0].text();
        lib_->setBuildList({"Menu", "GamePlay"});
        if (!lib_->hasScene("Menu")) lib_->addScene("Menu", R"({"objects": []})");
        w.setContent(lib_);
    }
    // Starts a level as the menu does: the game-wide values set and the gameplay scene loaded.
    // The services it brings along are the game manager's template "GameServices".
    void startLevel(int episode, int level) {
        if (!lib_->hasTemplate("GameServices"))
            addTemplate("GameServices",
                        R"({"name": "GameServices", "components": [{"type": "GameManager"},
                                                          {"type": "FBAnalyticsManager"}]})");
        std::string error;
        ASSERT_TRUE(game::StartLevel(w, episode, level, error)) << error;
    }
    void run(double seconds) {
        const auto frames = static_cast<long>(seconds / kFrame + 0.5);
        for (long i = 0; i < frames; ++i) w.step(kFrame);
    }
    ph::GameObject* find(std::string_view name) {
        for (const auto& g : w.allObjects())
            if (g->name() == name && !g->isDestroyPending()) return g.get();
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }
    int count(std::initializer_list<std::string_view> pieces) { return CountTraceLines(w, pieces); }
    // Game time of the first trace line holding every piece, -1 when none.
    double timeOf(std::initializer_list<std::string_view> pieces) {
        return phtest::TraceTime(w, pieces);
    }

    ph::World w;
    std::shared_ptr<ph::ContentLibrary> lib_;
};

// Test names from the cases' own names.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& param) const {
        return param.param.name;
    }
};

// Failure messages name the case instead of dumping its bytes.
template <class C>
requires requires(const C& c) {
    c.name;
}
void PrintTo(const C& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace gametest
