// The content checker's order of work: the engine's loaders first, then each check in turn.
#include "app/sim/check/ContentCheck.h"

#include <ostream>
#include <set>

#include "app/sim/check/CheckContext.h"
#include "engine/core/Log.h"

namespace phcheck {

namespace {

// The game logs what it resolves as it runs the levels; the checker says it in findings.
class QuietConsole {
  public:
    QuietConsole() { ph::Log::SetConsoleEcho(false); }
    ~QuietConsole() { ph::Log::SetConsoleEcho(true); }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;
};

}  // namespace

std::vector<ph::DataError> CheckContent(const std::string& dir) {
    QuietConsole quiet;
    CheckContext ctx(dir);
    LoadClipTable(ctx);
    LoadSpriteAtlas(ctx);
    LoadAnimators(ctx);
    CheckBindings(ctx);
    CheckAnimationEvents(ctx);
    CheckNamedAssets(ctx);
    CheckScenePaths(ctx);
    CheckTagsAndLayers(ctx);
    CheckKeyTable(ctx);
    CheckLevels(ctx);
    // A template built into several scenes may give the same finding for each.
    std::vector<ph::DataError> findings;
    std::set<std::string> seen;
    for (const ph::DataError& f : ctx.findings())
        if (seen.insert(f.text()).second) findings.push_back(f);
    return findings;
}

int RunContentCheck(const std::string& dir, std::ostream& out, std::ostream& err) {
    const std::string folder = dir.empty() ? ph::DefaultContentDir() : dir;
    const std::vector<ph::DataError> findings = CheckContent(folder);
    for (const ph::DataError& f : findings) err << f.text() << "\n";
    if (findings.empty()) {
        out << "content check: " << folder << " is clean\n";
        return 0;
    }
    out << "content check: " << findings.size() << (findings.size() == 1 ? " finding" : " findings")
        << " in " << folder << "\n";
    return 2;
}

}  // namespace phcheck
