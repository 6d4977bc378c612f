// A test helper shared by the suites: a one-scene content library built from JSON text, set on
// the world and loaded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/data/Content.h"

namespace phtest {

// Loads scene "S" made of `objects` (the objects' JSON, comma-separated) into `w`.
inline void LoadObjects(ph::World& w, const std::string& objects) {
    auto lib = std::make_shared<ph::ContentLibrary>();
    auto errors = lib->addScene("S", "{\"objects\": [" + objects + "]}");
    ASSERT_TRUE(errors.empty()) << errors[0].text();
    lib->setBuildList({"S"});
    w.setContent(lib);
    ASSERT_TRUE(w.loadSceneNow("S"));
}

}  // namespace phtest
