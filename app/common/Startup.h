// Start-up steps both front ends take: load and check the content, pick the start scene, open
// the settings store of the data folder, write the command line's prefs.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/SqliteStore.h"

namespace ph {
class ContentLibrary;
class World;
}  // namespace ph

namespace phapp {

struct StartContent {
    std::shared_ptr<ph::ContentLibrary> library;
    std::string dir;    // the content folder used
    std::string scene;  // the scene to start in
};

// Loads `contentDir` (the default folder when empty) and checks `scene` (the build list's first
// when empty). False with every problem written to `err` as "program: ..." lines.
bool LoadStartContent(const std::string& contentDir, const std::string& scene, const char* program,
                      std::ostream& err, StartContent& out);

// The settings store of a data folder ("prefs.sqlite" in it).
ph::SqliteStore::OpenResult OpenStore(const std::string& dataDir);
// Gives the world its store and keeps the navmesh cache beside it in the data folder.
void InstallStore(ph::World& world, ph::SqliteStore::OpenResult opened, const std::string& dataDir);

// Writes each "KEY=int:V" (see ApplyPref); false at the first malformed one, reported on `err`.
bool ApplyPrefs(ph::SettingsStore& store, const std::vector<std::string>& prefs,
                const char* program, std::ostream& err);

}  // namespace phapp
