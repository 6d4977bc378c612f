// Reading glTF models: a small good file (node transform, material, texture, baked shade), damaged
// and missing ones refused with the file and what is wrong, and every shipped model fitting the
// unit box the house's furniture is sized from.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/Model.h"
#include "tests/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A quad of two triangles, one unit across in x-z, its buffer in quad.bin beside it; `edit`
// changes the document (or the buffer's bytes) before they are written.
struct QuadFile {
    json doc;
    std::vector<uint8_t> bin;
};

// The buffer is packed in a fixed order: positions at byte 0, normals at 48, texture coordinates
// at 96, colours at 128, indices at 176, 188 bytes in all. The damage cases below reach into it by
// these offsets, so a change of order or size here has to be carried over to them.
QuadFile Quad() {
    QuadFile q;
    // Appends the floats' raw bytes and returns the offset they start at, which the buffer views
    // need later.
    auto put = [&](const std::vector<float>& values) {
        const size_t at = q.bin.size();
        q.bin.resize(at + values.size() * 4);
        std::memcpy(q.bin.data() + at, values.data(), values.size() * 4);
        return at;
    };
    const size_t positions = put({0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1});
    const size_t normals = put({0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0});
    const size_t uvs = put({0, 0, 1, 0, 1, 1, 0, 1});
    const size_t colours = put({0.5f, 0.5f, 0.5f, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const size_t indices = q.bin.size();
    // Each index is written as two bytes, low byte first, as glTF wants. The order 0, 2, 1 turns
    // the triangle's face toward +y, in agreement with the normals.
    for (uint16_t i : {0, 2, 1, 0, 3, 2}) {
        q.bin.push_back(static_cast<uint8_t>(i & 0xff));
        q.bin.push_back(static_cast<uint8_t>(i >> 8));
    }
    auto view = [](size_t offset, size_t length) {
        return json{{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}};
    };
    // Built after the last byte is appended, because the buffer's byteLength is taken from the
    // finished size. An edit that lengthens the buffer has to change that number too.
    q.doc = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {{{"mesh", 0}, {"translation", {1, 0, 0}}, {"scale", {2, 2, 2}}}}},
        {"meshes",
         {{{"primitives",
            {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}, {"COLOR_0", 3}}},
              {"indices", 4},
              {"material", 0}}}}}}},
        {"materials",
         {{{"pbrMetallicRoughness",
            {{"baseColorFactor", {0.5, 0.25, 1, 1}}, {"baseColorTexture", {{"index", 0}}}}}}}},
        {"textures", {{{"source", 0}}}},
        {"images", {{{"uri", "wood.png"}}}},
        {"buffers", {{{"uri", "quad.bin"}, {"byteLength", q.bin.size()}}}},
        {"bufferViews",
         {view(positions, 48), view(normals, 48), view(uvs, 32), view(colours, 48),
          view(indices, 12)}},
        {"accessors",
         {{{"bufferView", 0},
           {"componentType", 5126},
           {"count", 4},
           {"type", "VEC3"},
           {"min", {0, 0, 0}},
           {"max", {1, 0, 1}}},
          {{"bufferView", 1}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}},
          {{"bufferView", 2}, {"componentType", 5126}, {"count", 4}, {"type", "VEC2"}},
          {{"bufferView", 3}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}},
          {{"bufferView", 4}, {"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}}}},
    };
    return q;
}

class ModelFile : public ::testing::Test {
  protected:
    // Writes the quad (edited) and the texture file it names; returns the .gltf's path.
    std::string write(const std::function<void(QuadFile&)>& edit = {}) {
        // Every call starts from an undamaged quad and writes over the same three files, so edits
        // from an earlier call in the same test do not pile up.
        QuadFile q = Quad();
        if (edit) edit(q);
        // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
        // before a test loads the model. The two writes below rely on the same thing.
        std::ofstream(dir_.path() / "quad.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(q.bin.data()),
                   static_cast<std::streamsize>(q.bin.size()));
        // Plain text under an image's name: these tests look only at the path the loader reports,
        // not at pixels.
        std::ofstream(dir_.path() / "wood.png") << "a texture";
        const fs::path file = dir_.path() / "quad.gltf";
        std::ofstream(file) << q.doc.dump();
        return file.string();
    }
    phtest::ScratchDir dir_{"ph-model"};
};

TEST_F(ModelFile, AGoodFileGivesItsTrianglesPlacedByItsNodeWithTheirSurface) {
    const std::string file = write();
    ph::Model model;
    std::string error;
    ASSERT_TRUE(ph::LoadModel(file, model, error)) << error;
    ASSERT_EQ(model.parts.size(), 1u);
    const ph::ModelPart& part = model.parts[0];
    ASSERT_EQ(part.vertices.size(), 4u);
    // The file's 16-bit indices arrive widened to 32 bits, in their original order.
    EXPECT_EQ(part.indices, (std::vector<uint32_t>{0, 2, 1, 0, 3, 2}));
    // Scaled by 2, then moved 1 m along x.
    const ph::ModelVertex& far = part.vertices[2];
    // Corner 2 lies at (1, 0, 1): x becomes 1 * 2 + 1 = 3 and z becomes 1 * 2 = 2. Moving before
    // scaling would give x = 4.
    EXPECT_FLOAT_EQ(far.position.x, 3);
    EXPECT_FLOAT_EQ(far.position.z, 2);
    // The node scales by 2, yet the normal must still have length 1.
    EXPECT_FLOAT_EQ(far.normal.y, 1);
    EXPECT_FLOAT_EQ(far.u, 1);
    EXPECT_FLOAT_EQ(far.v, 1);
    // The shade comes from COLOR_0, where only the first vertex is darkened to 0.5.
    EXPECT_FLOAT_EQ(part.vertices[0].shade, 0.5f);
    EXPECT_FLOAT_EQ(far.shade, 1);
    EXPECT_FLOAT_EQ(part.color.g, 0.25f);
    EXPECT_EQ(fs::path(part.texture), (dir_.path() / "wood.png").lexically_normal());
    // The bounds are those of the placed vertices: x from 0..1 becomes 1..3, z ends at 2.
    EXPECT_FLOAT_EQ(model.boundsMin.x, 1);
    EXPECT_FLOAT_EQ(model.boundsMax.x, 3);
    EXPECT_FLOAT_EQ(model.boundsMax.z, 2);
}

struct Damage {
    const char* what;
    std::function<void(QuadFile&)> edit;
    // An empty text is found in any error, so such a case checks only the refusal and the file
    // name in front.
    const char* message;  // part of the error, after the file's own name
};

TEST_F(ModelFile, ADamagedFileIsRefusedNamingTheFileAndWhatIsWrong) {
    // Index bytes start at 176, so byte 178 is the low byte of the second index; writing 9 there
    // names a vertex past the four. A count of 40 positions needs 480 bytes from a view of 48.
    const std::vector<Damage> cases = {
        {"not JSON", [](QuadFile& q) { q.doc = "{\"asset\": "; }, "not a glTF 2.0 model"},
        {"version 1", [](QuadFile& q) { q.doc["asset"]["version"] = "1.0"; }, "asset.version"},
        {"an index past the vertices", [](QuadFile& q) { q.bin[176 + 2] = 9; },
         "accessors[4]: index 9 is past the 4 vertices"},
        {"an accessor past its view", [](QuadFile& q) { q.doc["accessors"][0]["count"] = 40; },
         "accessors[0]"},
        {"a view past its buffer",
         [](QuadFile& q) {
             // The accessor grows along with the view, 200 indices of 2 bytes filling its 400, so
             // the accessor fits its view and only the view's end, past the 188-byte buffer, is
             // wrong.
             q.doc["bufferViews"][4]["byteLength"] = 400;
             q.doc["accessors"][4]["count"] = 200;
         },
         "accessors[4]"},
        {"a missing buffer file", [](QuadFile& q) { q.doc["buffers"][0]["uri"] = "gone.bin"; },
         "not a glTF 2.0 model"},
        {"a missing texture image", [](QuadFile& q) { q.doc["images"][0]["uri"] = "gone.png"; },
         "images[0].uri: no image file"},
        {"a wrong attribute shape", [](QuadFile& q) { q.doc["accessors"][2]["type"] = "VEC3"; },
         "accessors[2]"},
        {"an attribute of another length", [](QuadFile& q) { q.doc["accessors"][2]["count"] = 3; },
         "TEXCOORD_0"},
        {"a material that is not there",
         [](QuadFile& q) { q.doc["meshes"][0]["primitives"][0]["material"] = 5; }, ""},
        {"no triangles", [](QuadFile& q) { q.doc["meshes"][0]["primitives"][0]["mode"] = 0; },
         "holds no triangles"},
        {"a node that names itself", [](QuadFile& q) { q.doc["nodes"][0]["children"] = {0}; },
         "nodes[0]"},
    };
    for (const Damage& d : cases) {
        const std::string file = write(d.edit);
        ph::Model model;
        std::string error;
        EXPECT_FALSE(ph::LoadModel(file, model, error)) << d.what;
        // rfind with position 0 can match only at the very start, so this checks that the error
        // begins with the file's path.
        EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << d.what << ": " << error;
        EXPECT_NE(error.find(d.message), std::string::npos) << d.what << ": " << error;
        // A refused file must not leave a half-read model behind.
        EXPECT_TRUE(model.parts.empty()) << d.what;
    }
}

TEST_F(ModelFile, AMissingFileOrAFolderIsRefusedByName) {
    // The second path is the folder itself: it exists, so a check for existence alone would not
    // refuse it.
    for (const fs::path& path : {dir_.path() / "nothing.gltf", dir_.path()}) {
        ph::Model model;
        std::string error;
        EXPECT_FALSE(ph::LoadModel(path.string(), model, error));
        EXPECT_EQ(error.rfind(path.string() + ": cannot read the model", 0), 0u) << error;
    }
}

TEST(ShippedModels, EachReadsAndFillsTheUnitBoxItsObjectScales) {
    const fs::path dir = fs::path(PH_SOURCE_CONTENT_DIR) / "models";
    int models = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".gltf") continue;
        ++models;
        ph::Model model;
        std::string error;
        // A model that cannot be read ends the test here, while one of the wrong size is reported
        // and the loop goes on.
        ASSERT_TRUE(ph::LoadModel(entry.path().string(), model, error)) << error;
        if (model.skinned()) continue;  // people stand at their own size (skinned_model_test)
        const std::string name = entry.path().filename().string();
        // It fills the box on every axis, so it covers the collider the box covered; a handle
        // or a knob may stand out by a few percent.
        for (float v : {model.boundsMin.x, model.boundsMin.y, model.boundsMin.z})
            EXPECT_NEAR(v, -0.5f, 0.06f) << name;
        // The check works both ways: an upper bound of 0.57 stands out too far, and one of 0.43
        // leaves the box unfilled.
        for (float v : {model.boundsMax.x, model.boundsMax.y, model.boundsMax.z})
            EXPECT_NEAR(v, 0.5f, 0.06f) << name;
    }
    // Without this an empty folder would pass. Skinned models count too, as they are counted
    // before being skipped.
    EXPECT_GE(models, 10);
}

}  // namespace
