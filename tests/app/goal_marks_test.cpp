// The shipped levels' goals that the player walks into are marked on the ground: the trigger
// that ends the level carries a flat mark over the same box, on itself or on a child that stays
// on when the goal switches its own trigger off as it is reached.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

const nlohmann::json* ComponentOf(const nlohmann::json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (const nlohmann::json& c : object.at("components"))
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// A plane drawn over the given trigger box: the object holds both.
bool MarksBox(const nlohmann::json& object, const nlohmann::json& box) {
    const nlohmann::json* mesh = ComponentOf(object, "MeshRenderer");
    const nlohmann::json* own = ComponentOf(object, "BoxCollider");
    const auto field = [](const nlohmann::json& c, const char* key) {
        return c.contains(key) ? c[key] : nlohmann::json();
    };
    return mesh && mesh->value("mesh", "") == "Plane" && own && own->value("isTrigger", false) &&
           field(*own, "size") == field(box, "size") &&
           field(*own, "center") == field(box, "center");
}

TEST(GoalMarks, EveryWalkInGoalOfAShippedLevelIsMarkedOverItsTrigger) {
    int goals = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(PH_SOURCE_CONTENT_DIR "/templates/levels")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const nlohmann::json level = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(level.is_discarded()) << entry.path();
        const auto visit = [&](const auto& self, const nlohmann::json& object) -> void {
            const nlohmann::json* box = ComponentOf(object, "BoxCollider");
            if (box &&
                (ComponentOf(object, "CheckPoint") || ComponentOf(object, "LevelEndOnTrigger") ||
                 ComponentOf(object, "LevelEndWithCinematic"))) {
                ++goals;
                bool marked = MarksBox(object, *box);
                for (const nlohmann::json& child :
                     object.value("children", nlohmann::json::array()))
                    marked = marked || MarksBox(child, *box);
                EXPECT_TRUE(marked) << entry.path().filename() << ": " << object.value("name", "");
            }
            for (const nlohmann::json& child : object.value("children", nlohmann::json::array()))
                self(self, child);
        };
        visit(visit, level);
    }
    EXPECT_GE(goals, 2);
}

}  // namespace
