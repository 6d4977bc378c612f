// Fuzz target: a glTF model (MeshRenderer.model) of arbitrary bytes, beside real buffers and
// textures, so offsets and indices into them are reached. Whatever it holds, reading it never
// crashes, and an accepted model has only indices inside its vertices, joints inside its skin and
// clips on its own nodes.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/Model.h"

namespace fs = std::filesystem;

namespace {

// A folder of this process laid out as a content folder: models/ with the shipped table's buffer
// (where the input is written), textures/ with the shipped textures the models name.
const fs::path& Folder() {
    static const fs::path models = [] {
        const fs::path root =
            fs::temp_directory_path() / ("ph-model-fuzz-" + std::to_string(getpid()));
        const fs::path content(PH_SOURCE_CONTENT_DIR);
        fs::create_directories(root / "models");
        // The table's buffer, and the child's: the shipped Child.gltf seed reaches the skin,
        // clip and morph target readers.
        for (const char* bin : {"Table.bin", "Child.bin"})
            fs::copy_file(content / "models" / bin, root / "models" / bin,
                          fs::copy_options::overwrite_existing);
        fs::copy(content / "textures", root / "textures",
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        return root / "models";
    }();
    return models;
}

}  // namespace

// With PH_FUZZ_SEED_DIR set, copies the shipped models there as seeds and exits.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const char* seedDir = std::getenv("PH_FUZZ_SEED_DIR");
    if (!seedDir) return 0;
    const fs::path dir(seedDir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(fs::path(PH_SOURCE_CONTENT_DIR) / "models"))
        if (entry.path().extension() == ".gltf")
            fs::copy_file(entry.path(), dir / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = Folder() / "model.gltf";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ph::Model model;
    std::string error;
    if (ph::LoadModel(file.string(), model, error)) {
        for (const ph::ModelPart& part : model.parts) {
            for (uint32_t i : part.indices)
                if (i >= part.vertices.size()) abort();
            for (const auto& joints : part.joints)
                for (uint16_t j : joints)
                    if (j >= model.skin.joints.size()) abort();
        }
        for (const ph::ModelClip& clip : model.clips)
            for (const ph::ModelChannel& channel : clip.channels)
                if (channel.node < 0 || static_cast<size_t>(channel.node) >= model.nodes.size())
                    abort();
    }
    return 0;
}
