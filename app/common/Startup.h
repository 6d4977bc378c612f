// Start-up both front ends take: load and check the content, pick the start scene, then bring
// the game up (StartWorld): the world, the settings store of the data folder, the command line's
// prefs, the content and the first scene or level.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

// Starts a scene that builds levels (empty: the gameplay scene) on an episode and level, as the
// menu would; false with `error` set.
using LevelStarter = std::function<bool(ph::World&, const std::string& scene, int episode,
                                        int level, std::string& error)>;

// What the game starts from, decided by the front end from its options (and a scenario's).
struct WorldStart {
    const char* program = "";  // names the messages: "prankhouse-sim: ..."
    uint64_t seed = 1;
    std::string dataDir;             // the settings store and the navmesh cache live here
    std::vector<std::string> prefs;  // written to the store before the first scene
    StartContent content;            // the library, and the scene to start in without a level
    std::optional<std::pair<int, int>> level;  // episode, level: start there instead
    std::string levelLabel = "--level";        // where the level came from, for messages
    std::string levelText;                     // as it was given ("1:2")
    LevelStarter startLevel;                   // needed with a level
    std::string levelScene;  // the scene the level is built in; empty: the gameplay scene
};

// Where the front ends differ along the way; each hook is optional.
struct StartHooks {
    // Right after the world is made, before the store opens (the clock, a trace that should
    // also get the store's own report).
    std::function<void(ph::World&)> worldMade;
    // The store is open but not yet the world's (a trace that gets the outcome alone).
    std::function<void(ph::World&, const ph::SqliteStore::OpenResult&)> storeOpened;
    // The prefs are written; the content and the first scene come next (sound, screen, sprites).
    std::function<void(ph::World&)> servicesReady;
};

// Makes the world (into `world`, also on failure, so the caller can still flush its store) with
// the seed, opens and installs the store, writes the prefs, gives it the content and loads the
// first scene or starts the level. False when a pref or the level is refused, reported on `err`.
bool StartWorld(const WorldStart& start, const StartHooks& hooks, std::ostream& err,
                std::unique_ptr<ph::World>& world);

}  // namespace phapp
