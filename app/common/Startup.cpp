// Start-up shared by the simulator and the desktop game.
#include "app/common/Startup.h"

#include <filesystem>
#include <ostream>

#include "app/common/Prefs.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/nav/NavMesh.h"

namespace phapp {

namespace fs = std::filesystem;

// Brings the game up in two steps that the caller runs in order. LoadStartContent fills a
// StartContent with a loaded library and a scene name found in it; StartWorld then takes that
// inside a WorldStart and builds the world, store, prefs and first scene or level around it.
// Either one stops at the first stage that fails, writes the reason to the error stream and
// returns false.
bool LoadStartContent(const std::string& contentDir, const std::string& scene, const char* program,
                      std::ostream& err, StartContent& out) {
    out.dir = contentDir.empty() ? ph::DefaultContentDir() : contentDir;
    out.library = std::make_shared<ph::ContentLibrary>();
    auto errors = out.library->load(out.dir);
    if (!errors.empty()) {
        for (auto& e : errors) err << program << ": " << e.text() << "\n";
        return false;
    }
    const auto& list = out.library->buildList();
    // With no scene asked for and an empty build list the name stays empty, and the check below
    // decides on it.
    out.scene = scene.empty() && !list.empty() ? list[0] : scene;
    if (!out.library->hasScene(out.scene)) {
        err << program << ": --scene '" << out.scene << "': no such scene in "
            << (fs::path(out.dir) / "build.json").string() << "\n";
        return false;
    }
    return true;
}

ph::SqliteStore::OpenResult OpenStore(const std::string& dataDir) {
    return ph::SqliteStore::Open((fs::path(dataDir) / "prefs.sqlite").string());
}

void InstallStore(ph::World& world, ph::SqliteStore::OpenResult opened,
                  const std::string& dataDir) {
    world.setStore(std::move(opened.store));
    world.subsystem<ph::NavMesh>().setCacheDirectory((fs::path(dataDir) / "navmesh").string());
}

// Entries are written in order, so those before a malformed one are already in the store when this
// returns false.
bool ApplyPrefs(ph::SettingsStore& store, const std::vector<std::string>& prefs,
                const char* program, std::ostream& err) {
    for (const std::string& p : prefs) {
        std::string error;
        if (!ApplyPref(store, p, error)) {
            err << program << ": " << error << "\n";
            return false;
        }
    }
    return true;
}

bool StartWorld(const WorldStart& start, const StartHooks& hooks, std::ostream& err,
                std::unique_ptr<ph::World>& world) {
    ph::WorldSettings settings;
    settings.seed = start.seed;
    world = std::make_unique<ph::World>(settings);
    if (hooks.worldMade) hooks.worldMade(*world);
    ph::SqliteStore::OpenResult opened = OpenStore(start.dataDir);
    if (hooks.storeOpened) hooks.storeOpened(*world, opened);
    // The hook above must run first, because this moves the opened store into the world. The prefs
    // come after it, since they are written through the world's own store.
    InstallStore(*world, std::move(opened), start.dataDir);
    if (!ApplyPrefs(world->store(), start.prefs, start.program, err)) return false;
    if (hooks.servicesReady) hooks.servicesReady(*world);
    // The content goes in before either branch below, and after the prefs, so the first scene
    // starts with the command line's values in place.
    world->setContent(start.content.library);
    if (!start.level) {
        world->loadSceneNow(start.content.scene);
        return true;
    }
    std::string error;
    if (!start.startLevel(*world, start.levelScene, start.level->first, start.level->second,
                          error)) {
        err << start.program << ": " << start.levelLabel << " '" << start.levelText
            << "': " << error << "\n";
        return false;
    }
    return true;
}

}  // namespace phapp
