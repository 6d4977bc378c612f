// The shipped inventories' icons: every kind an inventory lists has a picture of its own, and
// the sprite atlas has it, so two items never look alike in the slots.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// Parsing runs with exceptions off, so a missing or malformed file comes back as a discarded
// value; callers check is_discarded() before they index into it.
nlohmann::json Read(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(InventoryIcons, EachKindOfAShippedInventoryHasADistinctSpriteFromTheAtlas) {
    const nlohmann::json atlas = Read(PH_SOURCE_CONTENT_DIR "/sprites/atlas.json");
    ASSERT_FALSE(atlas.is_discarded());
    for (const char* scene : {"GamePlay", "PropsYard"}) {
        SCOPED_TRACE(scene);
        const nlohmann::json data =
            Read(std::string(PH_SOURCE_CONTENT_DIR "/scenes/") + scene + ".json");
        ASSERT_FALSE(data.is_discarded());
        int inventories = 0;
        // An object without components yields an empty array and is passed over.
        for (const nlohmann::json& object : data["objects"])
            for (const nlohmann::json& c : object.value("components", nlohmann::json::array())) {
                if (c.value("type", "") != "Inventory") continue;
                ++inventories;
                const auto& kinds = c["iconTypes"];
                const auto& sprites = c["iconSprites"];
                // The two lists run in parallel, and stopping here on a mismatch keeps kinds[i]
                // below in range.
                ASSERT_EQ(kinds.size(), sprites.size());
                // Starts empty for each inventory, so both scenes may use the same sprite.
                std::set<std::string> seen;
                for (size_t i = 0; i < sprites.size(); ++i) {
                    const std::string sprite = sprites[i];
                    EXPECT_TRUE(atlas["sprites"].contains(sprite)) << sprite;
                    // With sprites a, b, a the third insert returns false, and the message names
                    // the third kind.
                    EXPECT_TRUE(seen.insert(sprite).second)
                        << kinds[i].get<std::string>() << " shares '" << sprite << "'";
                }
            }
        // Without this count, a scene where no inventory was found would pass unchecked.
        EXPECT_EQ(inventories, 1);
    }
}

}  // namespace
