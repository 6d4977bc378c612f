// docs/trace.md against the code: every kind the sources emit is in its table, and the table's
// check of a line catches each way a line can stray from it. (Every shipped scenario's trace is
// checked line by line in scenario_test.cpp, on the runs that already play them.)
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "tests/app/SimRun.h"
#include "tests/app/TraceDoc.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(PH_SOURCE_CONTENT_DIR).parent_path();

phtest::TraceDoc Doc() {
    return phtest::ParseTraceDoc(phtest::Slurp(kSource / "docs" / "trace.md"));
}

TEST(TraceDoc, TheTableReadsWhole) {
    const phtest::TraceDoc doc = Doc();
    for (const std::string& p : doc.problems) ADD_FAILURE() << p;
    // The table has rows at all: a renamed header would otherwise pass everything below.
    EXPECT_GE(doc.kinds.size(), 30u);
}

// The kinds named where the sources make an event: `.event("kind")`, `Event("kind")` and the
// literals of a chosen kind (`.event(contact ? "collision" : "trigger")`).
TEST(TraceDoc, EveryKindTheSourcesEmitIsDocumented) {
    const phtest::TraceDoc doc = Doc();
    static const std::regex kCall(R"((?:\.event|\bEvent)\(([^;{}]*?)\)\s*(?:\.|;|\)|$))");
    static const std::regex kLiteral("\"([a-z_]+)\"");
    std::set<std::string> kinds;
    for (const char* folder : {"engine", "game", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
            const std::string text = phtest::Slurp(entry.path());
            for (auto call = std::sregex_iterator(text.begin(), text.end(), kCall);
                 call != std::sregex_iterator(); ++call) {
                const std::string args = (*call)[1];
                for (auto lit = std::sregex_iterator(args.begin(), args.end(), kLiteral);
                     lit != std::sregex_iterator(); ++lit) {
                    kinds.insert((*lit)[1]);
                    EXPECT_TRUE(doc.kinds.contains((*lit)[1]))
                        << entry.path() << " emits '" << (*lit)[1] << "', not in docs/trace.md";
                }
            }
        }
    }
    // The scan finds what it is there to find: the engine's own kinds and the game's.
    for (const char* known : {"scene", "log", "trigger", "collision", "prank", "design"})
        EXPECT_TRUE(kinds.contains(known)) << known;
}

struct LineCase {
    const char* name;
    const char* line;
    const char* problem;  // empty: the line fits
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class TraceDocLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(TraceDocLine, IsCheckedAgainstItsRow) {
    static const phtest::TraceDoc doc = Doc();
    const std::string got = phtest::CheckTraceLine(doc, GetParam().line);
    if (std::string(GetParam().problem).empty())
        EXPECT_EQ(got, "");
    else
        EXPECT_NE(got.find(GetParam().problem), std::string::npos) << got;
}

const LineCase kLines[] = {
    {"Fits", R"({"frame":3,"t":0.05,"kind":"active","object":"Bulb","active":false})", ""},
    {"FitsItsVariant",
     R"({"frame":3,"t":0.05,"kind":"agent","object":"Mom","op":"destination","at":[1,0,2.5],"reachable":true})",
     ""},
    {"WholeNumberFitsANumberField", R"({"frame":1,"t":0,"kind":"timescale","value":1})", ""},
    {"UndocumentedKind", R"({"frame":1,"t":0,"kind":"teleport","object":"Mom"})",
     "'teleport' is not documented"},
    {"MissingField", R"({"frame":1,"t":0,"kind":"active","object":"Bulb"})", "no field 'active'"},
    {"ExtraField", R"({"frame":1,"t":0,"kind":"tap","object":"Rat","x":1})",
     "field 'x' is not documented"},
    {"TextWhereBool", R"({"frame":1,"t":0,"kind":"active","object":"Bulb","active":"no"})",
     "'active' is not bool"},
    {"FractionWhereInteger", R"({"frame":1,"t":0,"kind":"page","object":"Pages","page":1.5})",
     "'page' is not integer"},
    {"TwoNumbersWherePosition",
     R"({"frame":1,"t":0,"kind":"agent","object":"Mom","op":"destination","at":[1,2],"reachable":true})",
     "'at' is not xyz"},
    {"FieldsOfAnotherVariant",
     R"({"frame":1,"t":0,"kind":"agent","object":"Mom","op":"arrived","at":[1,2,3],"reachable":true})",
     "field 'at' is not documented"},
    {"UnlistedVariant", R"({"frame":1,"t":0,"kind":"agent","object":"Mom","op":"teleported"})",
     "a variant the table does not list"},
    {"NoStamp", R"({"kind":"tap","object":"Rat"})", "no 'frame'"},
};

INSTANTIATE_TEST_SUITE_P(Lines, TraceDocLine, ::testing::ValuesIn(kLines),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
