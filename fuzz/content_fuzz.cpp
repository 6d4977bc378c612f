// Fuzz target: one scene or template file (first byte 'T': a template) added to the shipped
// content, checked, and when it is accepted, built into a world that runs a few frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"

namespace {

std::shared_ptr<ph::ContentLibrary> Shipped() {
    static std::shared_ptr<ph::ContentLibrary> library = [] {
        // Bad input is logged by design: only errors reach the console.
        ph::Log::SetConsoleLevel(ph::LogLevel::Error);
        auto lib = std::make_shared<ph::ContentLibrary>();
        lib->load(PH_SOURCE_CONTENT_DIR);
        return lib;
    }();
    return library;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto library = Shipped();
    const bool isTemplate = size > 0 && data[0] == 'T';
    const std::string text(reinterpret_cast<const char*>(data) + (isTemplate ? 1 : 0),
                           size - (isTemplate ? 1 : 0));
    auto errors = isTemplate ? library->addTemplate("FuzzTemplate", text)
                             : library->addScene("FuzzScene", text);
    if (!errors.empty() || !library->check().empty()) return 0;
    if (isTemplate) return 0;
    ph::World world;
    world.setContent(library);
    world.loadSceneNow("FuzzScene");
    for (int i = 0; i < 3; ++i) world.step(1.0 / 60);
    return 0;
}
