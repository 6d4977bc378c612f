// The names of every enumeration that data, the trace or a dump names: each value has exactly
// one name and each name one value, and every enum field of a component reads its enumeration's
// own table rather than a list written again beside it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/render/Renderer.h"
#include "engine/services/Analytics.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Graphics.h"
#include "game/characters/EnemyStates.h"
#include "game/characters/NPCStates.h"
#include "game/characters/NeighbourController.h"
#include "game/cinematics/CutScenes.h"
#include "game/core/GameManager.h"
#include "game/doors/DoorLocks.h"
#include "game/doors/DrawerSet.h"
#include "game/player/Inventory.h"
#include "game/sound/SoundManager.h"
#include "game/ui/Radar.h"

namespace {

namespace inv = Vellum::InventorySystem;

// The names are held by reference, so a row looks at the enumeration's own table and not a copy;
// that table has to outlive the static list in Tables().
struct EnumTable {
    const char* enumeration;
    const std::vector<std::string>& names;
    // Taken from the last enumerator plus one, which is right only while the values run from 0
    // without gaps. An enumerator added after the last one needs its row in Tables() changed to
    // match, or the size check uses the old count.
    int values;  // how many values the enumeration has, 0 to the last
};

// Built once, on the first call, and shared by the parameterised test and the field test. An
// enumeration whose names a component field lists needs a row here, otherwise the field test finds
// no table equal to that list and fails.
const std::vector<EnumTable>& Tables() {
    static const std::vector<EnumTable> tables{
        {"ItemType", inv::ItemTypeNames(), static_cast<int>(inv::ItemType::PatrolCane) + 1},
        {"Enemy_States", EnemyStatesNames(), static_cast<int>(Enemy_States::LevelEndYelling) + 1},
        {"Enemy_States_Detection", EnemyStatesDetectionNames(),
         static_cast<int>(Enemy_States_Detection::notDetect) + 1},
        {"AIState", AIStateNames(), static_cast<int>(AIState::Distracted) + 1},
        {"ANIMATION_STATES", AnimationStatesNames(),
         static_cast<int>(ANIMATION_STATES::Take_Flower) + 1},
        {"ANIMATION_STATES_DETECTION", AnimationStatesDetectionNames(),
         static_cast<int>(ANIMATION_STATES_DETECTION::NONDETECT) + 1},
        {"GameState", GameStateNames(), static_cast<int>(GameState::FREECASH) + 1},
        {"SoundNames", Vellum::SoundNameList(),
         static_cast<int>(Vellum::SoundNames::SwimingSplash) + 1},
        {"SoundType", Vellum::SoundTypeList(), static_cast<int>(Vellum::SoundType::BG) + 1},
        {"PrimitiveMesh", ph::PrimitiveMeshNames(), static_cast<int>(ph::PrimitiveMesh::Plane) + 1},
        {"ImageType", ph::ImageTypeNames(), static_cast<int>(ph::ImageType::Filled) + 1},
        {"FillMethod", ph::FillMethodNames(), static_cast<int>(ph::FillMethod::Radial360) + 1},
        {"FontStyle", ph::FontStyleNames(), static_cast<int>(ph::FontStyle::BoldAndItalic) + 1},
        {"TextAnchor", ph::TextAnchorNames(), static_cast<int>(ph::TextAnchor::LowerRight) + 1},
        {"GAProgressionStatus", ph::GAProgressionStatusNames(),
         static_cast<int>(ph::GAProgressionStatus::Fail) + 1},
        {"DirectorWrapMode", ph::DirectorWrapModeNames(),
         static_cast<int>(ph::DirectorWrapMode::None) + 1},
        {"RadarTypes", RadarTypesNames(), static_cast<int>(RadarTypes::Transparent) + 1},
        {"RadarLocations", RadarLocationsNames(),
         static_cast<int>(RadarLocations::CustomRatios) + 1},
        {"LockSystemType", LockSystemTypeNames(),
         static_cast<int>(LockSystemType::CaughtBased) + 1},
        {"enumType", h002_openAnim_S::enumTypeNames(),
         static_cast<int>(h002_openAnim_S::enumType::Door) + 1},
        {"enumDir", h002_openAnim_S::enumDirNames(),
         static_cast<int>(h002_openAnim_S::enumDir::Middle) + 1},
        {"LogicalOperation", LogicalOperationNames(), static_cast<int>(LogicalOperation::or_) + 1},
    };
    return tables;
}

class EnumNames : public ::testing::TestWithParam<EnumTable> {};

TEST_P(EnumNames, EachValueHasOneNameAndEachNameOneValue) {
    const EnumTable& t = GetParam();
    // A wrong size ends the test here, before the loop: with a name missing or added in the
    // middle, the checks below could still pass while names sit at the wrong values.
    ASSERT_EQ(static_cast<int>(t.names.size()), t.values) << t.enumeration;
    std::set<std::string> seen;
    for (size_t v = 0; v < t.names.size(); ++v) {
        EXPECT_FALSE(t.names[v].empty()) << t.enumeration << " value " << v << " has no name";
        EXPECT_TRUE(seen.insert(t.names[v]).second)
            << t.enumeration << " names two values " << t.names[v];
    }
}

// The enumeration's name becomes the end of the test's name, so it has to be unique in the list
// and hold only letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Every, EnumNames, ::testing::ValuesIn(Tables()),
                         [](const auto& row) { return std::string(row.param.enumeration); });

// Walks the registered classes and their enum fields. Lists are compared by content, so one
// missing, extra, renamed or reordered name is enough to fail.
TEST(EnumNamesOfFields, EveryEnumFieldReadsItsEnumerationsTable) {
    int named = 0;
    for (const ph::ClassInfo* cls : ph::ClassRegistry::all())
        for (const ph::FieldInfo& f : cls->fields_) {
            // An enum field that carries no names is passed over and not counted, since there is
            // no list to compare.
            if (f.kind != ph::FieldKind::Enum || f.enumNames.empty()) continue;
            ++named;
            bool fromTable = false;
            for (const EnumTable& t : Tables()) fromTable = fromTable || f.enumNames == t.names;
            EXPECT_TRUE(fromTable)
                << cls->name() << "." << f.name << " lists names that are no enumeration's table";
        }
    // Keeps the test from passing on nothing: with an empty registry, or fields that lost their
    // names, the loops would compare no list at all. At least nine named fields must have been
    // seen.
    EXPECT_GT(named, 8);
}

TEST(EnumNamesOfTrace, TheNamingFunctionsReadTheTablesAndMarkAnUnknownValue) {
    EXPECT_STREQ(GameStateName(GameState::GAMEPLAY), "GAMEPLAY");
    // The cast makes a value with no name in the table; the function must answer with the mark
    // instead of reading past the end.
    EXPECT_STREQ(GameStateName(static_cast<GameState>(16)), "?");
    EXPECT_STREQ(EnemyStateName(Enemy_States::PinReaction), "PinReaction");
    EXPECT_STREQ(EnemyStateName(static_cast<Enemy_States>(34)), "?");
    for (size_t v = 0; v < inv::ItemTypeNames().size(); ++v)
        EXPECT_EQ(inv::ItemTypeName(static_cast<inv::ItemType>(v)), inv::ItemTypeNames()[v]);
    EXPECT_STREQ(inv::ItemTypeName(inv::ItemType::None), "None");
    EXPECT_STREQ(ph::GAProgressionStatusName(ph::GAProgressionStatus::Complete), "complete");
    // Statuses have their own answer for an unknown value, "undefined" instead of "?", in the
    // lower case the trace uses.
    EXPECT_STREQ(ph::GAProgressionStatusName(static_cast<ph::GAProgressionStatus>(4)), "undefined");
}

struct StatusCase {
    const char* name;
    ph::GAProgressionStatus status;
};

class ProgressionStatusNamed : public ::testing::TestWithParam<StatusCase> {};

// The game passes its statuses capitalised; the trace writes them in lower case.
TEST_P(ProgressionStatusNamed, ReadsTheTableInAnyCase) {
    EXPECT_EQ(ph::GAProgressionStatusNamed(GetParam().name), GetParam().status) << GetParam().name;
}

// Failed must not be taken for Fail: the whole name has to match, apart from its case, and a text
// that matches none gives Undefined.
INSTANTIATE_TEST_SUITE_P(Names, ProgressionStatusNamed,
                         ::testing::Values(StatusCase{"Start", ph::GAProgressionStatus::Start},
                                           StatusCase{"Complete",
                                                      ph::GAProgressionStatus::Complete},
                                           StatusCase{"Fail", ph::GAProgressionStatus::Fail},
                                           StatusCase{"fail", ph::GAProgressionStatus::Fail},
                                           StatusCase{"Failed", ph::GAProgressionStatus::Undefined},
                                           StatusCase{"", ph::GAProgressionStatus::Undefined}));

}  // namespace
