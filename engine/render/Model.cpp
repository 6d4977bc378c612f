// Reading glTF 2.0 models through TinyGLTF: every accessor, buffer view and index is checked
// against what it points into before a byte is read, so a damaged file is an error, never a crash.
#include "engine/render/Model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "engine/core/Files.h"

namespace ph {

namespace {

namespace fs = std::filesystem;

// Turns a glTF file, text or binary, into a Model: drawable parts, nodes, one skin and animation
// clips. LoadModel parses the bytes, calls ReadNodes, walks the scene tree so that ReadPrimitive
// gets each mesh with its accumulated transform, then calls ReadClips and measures the bounds.
// Vertex, index, skin and key data pass through one Reader, which checks an accessor before
// copying from it. A helper that fails leaves its reason in the shared error string and returns
// false; LoadModel then puts the path before the message and clears the Model.
constexpr int kMaxNodeDepth = 64;  // deeper node trees (or a cycle) are refused

// Images are not decoded here (the desktop game reads the texture files itself); the loader
// only keeps their uri.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
    // True tells the loader that the image is dealt with, so parsing goes on. ReadSurface later
    // checks that the file is there.
    return true;
}

// A 4 x 4 column-major matrix.
using Matrix = std::array<double, 16>;

Matrix Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// A named object, so that ReadPrimitive can bind a reference either to it or to the node's
// transform without a copy.
const Matrix kIdentity = Identity();

// The product applies b first and a second. Row r of column c lies at c * 4 + r, so the inner sum
// runs along row r of a and down column c of b. Swapping the arguments would place children
// wrongly.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[static_cast<size_t>(k * 4 + r)] * b[static_cast<size_t>(c * 4 + k)];
            m[static_cast<size_t>(c * 4 + r)] = s;
        }
    return m;
}

// The node's own transform relative to its parent. A full matrix wins; otherwise translation,
// rotation and scale are combined, and one that the file leaves out stays the identity.
Matrix NodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Matrix m{};
        std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
        return m;
    }
    Matrix t = Identity(), r = Identity(), s = Identity();
    if (node.translation.size() == 3)
        for (size_t i = 0; i < 3; ++i) t[12 + i] = node.translation[i];
    if (node.rotation.size() == 4) {
        const double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2],
                     w = node.rotation[3];
        // The matrix of the quaternion, listed column by column; the formula expects unit length.
        // For a quarter turn about z, z and w are both 0.7071, so the first column comes to (0, 1,
        // 0): the x axis turns onto y.
        r = {1 - 2 * (y * y + z * z),
             2 * (x * y + z * w),
             2 * (x * z - y * w),
             0,
             2 * (x * y - z * w),
             1 - 2 * (x * x + z * z),
             2 * (y * z + x * w),
             0,
             2 * (x * z + y * w),
             2 * (y * z - x * w),
             1 - 2 * (x * x + y * y),
             0,
             0,
             0,
             0,
             1};
    }
    // Steps of 5 walk the diagonal: elements 0, 5 and 10.
    if (node.scale.size() == 3)
        for (size_t i = 0; i < 3; ++i) s[i * 5] = node.scale[i];
    // Read from the right: a point is scaled, then turned, then moved. In another order the
    // translation would itself be turned or scaled.
    return Multiply(t, Multiply(r, s));
}

// The point counts as having w = 1, so the translation in elements 12 to 14 is added. The bottom
// row is not read, which suits transforms without perspective.
Vec3 TransformPoint(const Matrix& m, Vec3 p) {
    return {static_cast<float>(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]),
            static_cast<float>(m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]),
            static_cast<float>(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14])};
}

// Normals go through the inverse transpose; for the rotations and scales a node carries, the
// cofactor matrix gives the same direction.
Vec3 TransformNormal(const Matrix& m, Vec3 n) {
    auto at = [&](int r, int c) { return m[static_cast<size_t>(c * 4 + r)]; };
    double cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Taking the next two rows and columns in a cycle gives each cofactor its sign without
            // a separate plus and minus pattern. For r = 0, c = 1 the rows are 1, 2 and the
            // columns 2, 0, which is the plain minor with its sign turned.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
        }
    // A scale of (2, 1, 1) gives the cofactor diagonal (1, 2, 2). The normal (0.707, 0.707, 0)
    // becomes (0.707, 1.414, 0), and (0.447, 0.894, 0) at unit length: it leans away from the
    // stretched axis, as the surface requires.
    Vec3 out{static_cast<float>(cof[0][0] * n.x + cof[0][1] * n.y + cof[0][2] * n.z),
             static_cast<float>(cof[1][0] * n.x + cof[1][1] * n.y + cof[1][2] * n.z),
             static_cast<float>(cof[2][0] * n.x + cof[2][1] * n.y + cof[2][2] * n.z)};
    const float length = out.magnitude();
    // A zero normal, or one flattened by a zero scale, has no direction left. It becomes straight
    // up instead of being divided by a length near 0.
    return length > 1e-12f ? out * (1 / length) : Vec3{0, 1, 0};
}

// Holds references only, so the model and the error string must outlive it. The three public
// reading methods take one route: accessor finds the entry, its type is checked, locate proves the
// byte range, and the elements are then copied out. A value can still be refused during or after
// the copy, so `out` is meaningful only when the call returned true.
class Reader {
  public:
    Reader(const tinygltf::Model& gltf, std::string& error) : gltf_(gltf), error_(error) {}

    // The accessor's elements as floats, `components` a row (normalised integers to 0..1).
    bool floats(int index, int components, std::vector<float>& out) {
        const tinygltf::Accessor* a = accessor(index);
        if (!a) return false;
        if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a->type)) != components)
            return fail(index, "expected " + std::to_string(components) + " components a row");
        const bool isFloat = a->componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
        // A normalised integer has a defined meaning as a fraction. A plain one has not, so it is
        // refused rather than converted by guess.
        if (!isFloat && !a->normalized)
            return fail(index, "expected floats or normalised integers");
        const uint8_t* data = nullptr;
        size_t stride = 0;
        if (!locate(index, *a, components, data, stride)) return false;
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a->componentType));
        // Comes after locate, which has shown that this many elements fit in the buffer. A damaged
        // count is thus refused before it can ask for a huge block of memory.
        out.resize(a->count * static_cast<size_t>(components));
        for (size_t i = 0; i < a->count; ++i)
            for (int c = 0; c < components; ++c) {
                // The step between rows is the stride, as other attributes may lie in between.
                // With three floats a row and a stride of 32, the y of row 2 is at 2 * 32 + 4 =
                // 68.
                const uint8_t* p = data + i * stride + static_cast<size_t>(c * size);
                out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] =
                    component(p, a->componentType);
            }
        // One NaN or infinity would spread into transforms, bounds and key times, so it condemns
        // the whole accessor.
        for (float f : out)
            if (!std::isfinite(f)) return fail(index, "holds a value that is not finite");
        return true;
    }

    // Unsigned integers (bytes or shorts, not normalised), `components` a row, each below `limit`.
    bool unsignedShorts(int index, int components, size_t limit, std::vector<uint16_t>& out) {
        const tinygltf::Accessor* a = accessor(index);
        if (!a) return false;
        if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a->type)) != components)
            return fail(index, "expected " + std::to_string(components) + " components a row");
        const int t = a->componentType;
        if (t != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
            t != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
            return fail(index, "expected unsigned bytes or shorts");
        const uint8_t* data = nullptr;
        size_t stride = 0;
        if (!locate(index, *a, components, data, stride)) return false;
        const size_t size = t == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ? 1 : 2;
        out.resize(a->count * static_cast<size_t>(components));
        for (size_t i = 0; i < a->count; ++i)
            for (size_t c = 0; c < static_cast<size_t>(components); ++c) {
                const uint8_t* p = data + i * stride + c * size;
                // A byte is complete after this line; a short is then read again in full. memcpy
                // is used because the address need not be aligned for a uint16_t.
                uint16_t v = *p;
                if (size == 2) std::memcpy(&v, p, 2);
                // The limit itself is already too high: with 20 joints, 19 passes and 20 is
                // refused.
                if (v >= limit)
                    return fail(index, "value " + std::to_string(v) + " is past the " +
                                           std::to_string(limit) + " joints");
                out[i * static_cast<size_t>(components) + c] = v;
            }
        return true;
    }

    // Triangle indices, each below `vertexCount`.
    bool indices(int index, size_t vertexCount, std::vector<uint32_t>& out) {
        const tinygltf::Accessor* a = accessor(index);
        if (!a) return false;
        if (a->type != TINYGLTF_TYPE_SCALAR) return fail(index, "indices must be scalars");
        const int t = a->componentType;
        if (t != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
            t != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
            t != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            return fail(index, "indices must be unsigned bytes, shorts or ints");
        const uint8_t* data = nullptr;
        size_t stride = 0;
        if (!locate(index, *a, 1, data, stride)) return false;
        out.resize(a->count);
        for (size_t i = 0; i < a->count; ++i) {
            const uint8_t* p = data + i * stride;
            // All three index widths end up as 32 bits, so the code after this handles one type.
            uint32_t v = 0;
            if (t == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                v = *p;
            } else if (t == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                uint16_t s = 0;
                std::memcpy(&s, p, 2);
                v = s;
            } else {
                std::memcpy(&v, p, 4);
            }
            // ReadPrimitive passes the number of vertices it stores in the part, so an index that
            // passes names a vertex of that same part.
            if (v >= vertexCount)
                return fail(index, "index " + std::to_string(v) + " is past the " +
                                       std::to_string(vertexCount) + " vertices");
            out[i] = v;
        }
        if (out.size() % 3 != 0) return fail(index, "a triangle list needs a multiple of 3");
        return true;
    }

    // Always returns false, so a caller can report and leave in one statement. It is public
    // because the free functions below report through the same string; a later message replaces an
    // earlier one.
    bool fail(const std::string& where, const std::string& why) {
        error_ = where + ": " + why;
        return false;
    }

  private:
    bool fail(int accessorIndex, const std::string& why) {
        return fail("accessors[" + std::to_string(accessorIndex) + "]", why);
    }

    const tinygltf::Accessor* accessor(int index) {
        if (index < 0 || static_cast<size_t>(index) >= gltf_.accessors.size()) {
            fail("accessors[" + std::to_string(index) + "]", "no such accessor");
            return nullptr;
        }
        const tinygltf::Accessor& a = gltf_.accessors[static_cast<size_t>(index)];
        // A sparse accessor replaces some of its base elements with others stored elsewhere.
        // Reading the base alone would give wrong values without any sign of it.
        if (a.sparse.isSparse) {
            fail(index, "sparse accessors are not read");
            return nullptr;
        }
        return &a;
    }

    // Where the accessor's first element starts and how far apart they are, checked to lie
    // inside its buffer.
    bool locate(int index, const tinygltf::Accessor& a, int components, const uint8_t*& data,
                size_t& stride) {
        // glTF lets an accessor without a buffer view stand for zeros; here it is refused.
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= gltf_.bufferViews.size())
            return fail(index, "names no buffer view");
        const tinygltf::BufferView& view = gltf_.bufferViews[static_cast<size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= gltf_.buffers.size())
            return fail(index, "its buffer view names no buffer");
        const std::vector<unsigned char>& bytes =
            gltf_.buffers[static_cast<size_t>(view.buffer)].data;
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        if (size <= 0) return fail(index, "unknown component type");
        const size_t element = static_cast<size_t>(size) * static_cast<size_t>(components);
        // A stride of 0 means tightly packed, so rows then follow each other at their own size: 12
        // bytes for three floats.
        stride = view.byteStride > 0 ? view.byteStride : element;
        // Besides ruling out overlapping rows, this keeps the sum for `end` below within count *
        // stride, the product that the overflow guard covers.
        if (stride < element) return fail(index, "its byte stride is smaller than an element");
        const size_t start = view.byteOffset + a.byteOffset;
        const size_t viewEnd = view.byteOffset + view.byteLength;
        // Must come before count - 1 is formed, which would wrap at 0. It also means that a
        // successful read yields at least one element, on which ReadClips relies when it takes the
        // last key time.
        if (a.count == 0) return fail(index, "holds no elements");
        // Guard the products before they can overflow.
        if (a.count > std::numeric_limits<size_t>::max() / stride)
            return fail(index, "is larger than its buffer");
        // The last row needs only its own bytes, not a whole stride. Three rows of 12 bytes at
        // stride 32 end at 2 * 32 + 12 = 76, not 96; counting to 96 would refuse a valid
        // interleaved view that stops right after its last element.
        const size_t end = start + stride * (a.count - 1) + element;
        // The view must lie in the buffer and the elements in the view. An end below the start
        // means that the addition wrapped around, which the first two tests alone could miss.
        if (viewEnd > bytes.size() || end > viewEnd || end < start)
            return fail(index, "reaches past the end of its buffer (" +
                                   std::to_string(bytes.size()) + " bytes)");
        data = bytes.data() + start;
        return true;
    }

    // One number at p as a float. Unsigned types map onto 0..1 and signed ones onto -1..1; the
    // values wider than a byte are copied with memcpy since p may be unaligned.
    static float component(const uint8_t* p, int type) {
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f = 0;
                std::memcpy(&f, p, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return static_cast<float>(*p) / 255.0f;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s = 0;
                std::memcpy(&s, p, 2);
                return static_cast<float>(s) / 65535.0f;
            }
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                // The signed range has one more negative value than positive: -128 / 127 is about
                // -1.008, so it is held at -1, the same result as -127.
                return std::max(static_cast<float>(static_cast<int8_t>(*p)) / 127.0f, -1.0f);
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t s = 0;
                std::memcpy(&s, p, 2);
                return std::max(static_cast<float>(s) / 32767.0f, -1.0f);
            }
            default:
                return 0;
        }
    }

    const tinygltf::Model& gltf_;
    std::string& error_;
};

// The material's base colour and the image file its colour texture names.
bool ReadSurface(const tinygltf::Model& gltf, int materialIndex, const fs::path& folder,
                 ModelPart& part, Reader& reader) {
    if (materialIndex < 0) return true;  // glTF's default material: white
    const std::string where = "materials[" + std::to_string(materialIndex) + "]";
    if (static_cast<size_t>(materialIndex) >= gltf.materials.size())
        return reader.fail(where, "no such material");
    const tinygltf::PbrMetallicRoughness& pbr =
        gltf.materials[static_cast<size_t>(materialIndex)].pbrMetallicRoughness;
    // A factor without exactly four numbers leaves the part's default colour in place.
    if (pbr.baseColorFactor.size() == 4)
        part.color = {
            static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
            static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])};
    const int texture = pbr.baseColorTexture.index;
    // A plain coloured material is complete here; part.texture stays as it was.
    if (texture < 0) return true;
    if (static_cast<size_t>(texture) >= gltf.textures.size())
        return reader.fail(where + ".baseColorTexture", "no texture " + std::to_string(texture));
    // Two steps lead to the file: the material names a texture, and the texture names an image.
    // Each index comes from the file and is checked before use.
    const int source = gltf.textures[static_cast<size_t>(texture)].source;
    if (source < 0 || static_cast<size_t>(source) >= gltf.images.size())
        return reader.fail("textures[" + std::to_string(texture) + "]", "names no image");
    const tinygltf::Image& image = gltf.images[static_cast<size_t>(source)];
    const std::string imageWhere = "images[" + std::to_string(source) + "].uri";
    // An image packed into a buffer has no uri, and one embedded in the text starts with "data:".
    // Neither names a file that could be opened later, so both are refused.
    if (image.uri.empty() || image.uri.rfind("data:", 0) == 0)
        return reader.fail(imageWhere, "expected the name of an image file beside the model");
    const fs::path file = folder / image.uri;
    // With an error code the check answers false when the path cannot be examined, instead of
    // throwing out of the loader.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return reader.fail(imageWhere, "no image file '" + file.string() + "'");
    // Resolves "." and ".." in the text of the path without touching the disk:
    // "models/../art/face.png" becomes "art/face.png".
    part.texture = file.lexically_normal().string();
    return true;
}

// Which skin the primitive follows: -1 for none (its node transform applies), else the joint
// count of the model's skin (the vertices stay in bind space).
bool ReadPrimitive(const tinygltf::Model& gltf, const tinygltf::Primitive& primitive,
                   const Matrix& transform, const fs::path& folder, const std::string& where,
                   Model& out, Reader& reader, int skinJoints = -1) {
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES) return true;  // points and lines: not drawn
    // Gives -1 for a missing attribute, which tells it apart from accessor 0.
    auto attribute = [&](const char* name) {
        auto it = primitive.attributes.find(name);
        return it == primitive.attributes.end() ? -1 : it->second;
    };
    const int positionAccessor = attribute("POSITION");
    if (positionAccessor < 0) return reader.fail(where + ".attributes", "no POSITION");
    std::vector<float> positions, normals, uvs, colours;
    if (!reader.floats(positionAccessor, 3, positions)) return false;
    // The positions fix the number of vertices. The other attributes and the morph offsets are
    // held to this count, since they are read below with the same index i.
    const size_t count = positions.size() / 3;
    auto optional = [&](const char* name, int components, std::vector<float>& values) {
        const int index = attribute(name);
        // Absence is no error: the vector stays empty, and the vertex loop below takes that as the
        // sign to use a default.
        if (index < 0) return true;
        if (!reader.floats(index, components, values)) return false;
        if (values.size() / static_cast<size_t>(components) != count)
            return reader.fail(where + ".attributes." + name,
                               "has " +
                                   std::to_string(values.size() / static_cast<size_t>(components)) +
                                   " elements for " + std::to_string(count) + " positions");
        return true;
    };
    if (!optional("NORMAL", 3, normals) || !optional("TEXCOORD_0", 2, uvs)) return false;
    const int colourAccessor = attribute("COLOR_0");
    if (colourAccessor >= 0) {
        // COLOR_0 may have three or four components, so the type is looked up before reading. The
        // size test keeps a bad index from being followed here; it falls through to 3, and the
        // Reader then reports it.
        const int components =
            gltf.accessors.size() > static_cast<size_t>(colourAccessor) &&
                    gltf.accessors[static_cast<size_t>(colourAccessor)].type == TINYGLTF_TYPE_VEC4
                ? 4
                : 3;
        if (!optional("COLOR_0", components, colours)) return false;
        // Keep the red channel, one value a vertex.
        for (size_t i = 0; i < count; ++i)
            colours[i] = colours[i * static_cast<size_t>(components)];
        // The packing above works in place because i * components is never below i: no slot is
        // overwritten before it has been read. What remains past the first count values is cut
        // off.
        colours.resize(count);
    }

    // Filled on the side and moved into the model at the end, so a failed primitive adds no
    // half-built part.
    ModelPart part;
    if (!ReadSurface(gltf, primitive.material, folder, part, reader)) return false;
    const bool skinned = skinJoints >= 0;
    if (skinned) {
        const int jointsAccessor = attribute("JOINTS_0");
        const int weightsAccessor = attribute("WEIGHTS_0");
        if (jointsAccessor < 0 || weightsAccessor < 0)
            return reader.fail(where + ".attributes",
                               "a skinned mesh needs JOINTS_0 and WEIGHTS_0");
        std::vector<uint16_t> joints;
        std::vector<float> weights;
        if (!reader.unsignedShorts(jointsAccessor, 4, static_cast<size_t>(skinJoints), joints) ||
            !optional("WEIGHTS_0", 4, weights))
            return false;
        // Joints come through unsignedShorts and not through `optional`, so their count is
        // compared here by hand.
        if (joints.size() != count * 4)
            return reader.fail(where + ".attributes.JOINTS_0",
                               "has " + std::to_string(joints.size() / 4) + " elements for " +
                                   std::to_string(count) + " positions");
        part.joints.resize(count);
        part.weights.resize(count);
        // Makes the four weights of each vertex add up to 1, so that blending neither shrinks nor
        // swells the mesh. Weights of 0.6, 0.6, 0.3 and -0.1 become 0.4, 0.4, 0.2 and 0: the
        // negative one is dropped first and the rest are divided by 1.5.
        for (size_t i = 0; i < count; ++i) {
            float total = 0;
            for (size_t k = 0; k < 4; ++k) {
                part.joints[i][k] = joints[i * 4 + k];
                part.weights[i][k] = std::max(weights[i * 4 + k], 0.0f);
                total += part.weights[i][k];
            }
            // A vertex that follows no joint has no defined place, and the division below would be
            // by zero or nearly so.
            if (total <= 1e-6f)
                return reader.fail(where + ".attributes.WEIGHTS_0",
                                   "vertex " + std::to_string(i) + " has no weight");
            for (float& w : part.weights[i]) w /= total;
        }
    }
    for (size_t t = 0; t < primitive.targets.size(); ++t) {
        const std::string targetWhere = where + ".targets[" + std::to_string(t) + "]";
        auto it = primitive.targets[t].find("POSITION");
        // Starts with zero offsets for every vertex, and is added even when the target has no
        // POSITION. The place in part.morphs therefore stays equal to the target's number, by
        // which the names from ReadTargetNames are listed.
        std::vector<Vec3>& deltas = part.morphs.emplace_back(count);
        if (it == primitive.targets[t].end()) continue;  // moves nothing
        std::vector<float> values;
        if (!reader.floats(it->second, 3, values)) return false;
        if (values.size() != count * 3)
            return reader.fail(targetWhere + ".POSITION",
                               "has " + std::to_string(values.size() / 3) + " elements for " +
                                   std::to_string(count) + " positions");
        // For a node scaled by 2 and moved 5 along x, the offset (1, 0, 0) goes to 7 and the
        // origin to 5. The difference, 2, is the scaled offset with the move gone.
        for (size_t i = 0; i < count; ++i) {
            const Vec3 d{values[i * 3], values[i * 3 + 1], values[i * 3 + 2]};
            // An offset turns and scales with the node, without its translation.
            deltas[i] = skinned ? d : TransformPoint(transform, d) - TransformPoint(transform, {});
        }
    }
    // glTF places a skinned mesh by its joints alone and ignores the transform of the node that
    // holds it. Applying that transform here as well would move the mesh twice.
    const Matrix& place = skinned ? kIdentity : transform;
    part.vertices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        ModelVertex& v = part.vertices[i];
        v.position =
            TransformPoint(place, {positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]});
        // Without normals in the file every vertex faces up; none are worked out from the
        // triangles.
        v.normal =
            normals.empty()
                ? Vec3{0, 1, 0}
                : TransformNormal(place, {normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]});
        if (!uvs.empty()) {
            v.u = uvs[i * 2];
            v.v = uvs[i * 2 + 1];
        }
        if (!colours.empty()) v.shade = std::clamp(colours[i], 0.0f, 1.0f);
    }
    if (primitive.indices >= 0) {
        if (!reader.indices(primitive.indices, count, part.indices)) return false;
    } else {
        // Without indices the positions are taken three at a time. They are numbered 0, 1, 2 and
        // so on, so both kinds of primitive end up as an indexed list.
        if (count % 3 != 0)
            return reader.fail(where,
                               "a triangle list without indices needs a multiple of 3 "
                               "positions");
        part.indices.resize(count);
        for (size_t i = 0; i < count; ++i) part.indices[i] = static_cast<uint32_t>(i);
    }
    if (part.indices.empty()) return true;
    out.parts.push_back(std::move(part));
    return true;
}

// The nodes' names, rest transforms and parents; a node listed as the child of two, or a loop
// of parents, is refused.
bool ReadNodes(const tinygltf::Model& gltf, Model& out, Reader& reader) {
    // Nodes keep their places from the file. Joints, clip channels and parents can therefore use
    // the file's node numbers directly as indices into out.nodes.
    out.nodes.resize(gltf.nodes.size());
    for (size_t i = 0; i < gltf.nodes.size(); ++i) {
        const tinygltf::Node& n = gltf.nodes[i];
        ModelNode& node = out.nodes[i];
        node.name = n.name;
        if (n.translation.size() == 3)
            node.translation = {static_cast<float>(n.translation[0]),
                                static_cast<float>(n.translation[1]),
                                static_cast<float>(n.translation[2])};
        // Brought to unit length, as the file's numbers may be rounded. glTF stores the order x,
        // y, z, w.
        if (n.rotation.size() == 4)
            node.rotation =
                Quat{static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                     static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])}
                    .normalized();
        if (n.scale.size() == 3)
            node.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                          static_cast<float>(n.scale[2])};
    }
    // A second pass, because a child may stand before or after its parent in the list. Only child
    // links are stored in the file; the parent links are derived from them here.
    for (size_t i = 0; i < gltf.nodes.size(); ++i)
        for (size_t c = 0; c < gltf.nodes[i].children.size(); ++c) {
            const int child = gltf.nodes[i].children[c];
            const std::string where =
                "nodes[" + std::to_string(i) + "].children[" + std::to_string(c) + "]";
            if (child < 0 || static_cast<size_t>(child) >= out.nodes.size())
                return reader.fail(where, "no node " + std::to_string(child));
            // A parent of 0 or more means that the node is already claimed. This also catches a
            // child listed twice under the same parent.
            if (out.nodes[static_cast<size_t>(child)].parent >= 0)
                return reader.fail(where, "node " + std::to_string(child) + " has two parents");
            out.nodes[static_cast<size_t>(child)].parent = static_cast<int>(i);
        }
    for (size_t i = 0; i < out.nodes.size(); ++i) {
        int at = out.nodes[i].parent;
        // With one parent each, a climb either ends at a root or runs in a circle. A circle
        // through node i comes back to i; one that lies higher up never does, so the step count,
        // which no honest chain can exceed, ends that climb.
        for (size_t steps = 0; at >= 0; ++steps, at = out.nodes[static_cast<size_t>(at)].parent)
            if (steps > out.nodes.size() || static_cast<size_t>(at) == i)
                return reader.fail("nodes[" + std::to_string(i) + "]", "is its own ancestor");
    }
    return true;
}

// A node the skin or a clip moves takes its pose from translation, rotation and scale.
bool MovableNode(const tinygltf::Model& gltf, int node, const std::string& where, Reader& reader) {
    if (node < 0 || static_cast<size_t>(node) >= gltf.nodes.size())
        return reader.fail(where, "no node " + std::to_string(node));
    // ReadNodes copies translation, rotation and scale but does not take a matrix apart, so a
    // joint or animated node given that way would have no rest pose to start from.
    if (gltf.nodes[static_cast<size_t>(node)].matrix.size() == 16)
        return reader.fail(where, "node " + std::to_string(node) +
                                      " is given by a matrix; a moving node needs translation, "
                                      "rotation and scale");
    return true;
}

// The caller has already checked `index`. The joints must be read before any skinned primitive,
// because their number is the limit for the values in JOINTS_0.
bool ReadSkin(const tinygltf::Model& gltf, int index, Model& out, Reader& reader) {
    const std::string where = "skins[" + std::to_string(index) + "]";
    const tinygltf::Skin& skin = gltf.skins[static_cast<size_t>(index)];
    if (skin.joints.empty()) return reader.fail(where + ".joints", "lists no joints");
    // Vertices store joint numbers in 16 bits. With 65535 joints the highest number is 65534,
    // which still fits.
    if (skin.joints.size() > 65535) return reader.fail(where + ".joints", "too many joints");
    for (size_t j = 0; j < skin.joints.size(); ++j)
        if (!MovableNode(gltf, skin.joints[j], where + ".joints[" + std::to_string(j) + "]",
                         reader))
            return false;
    // The list holds node indices, while a vertex names a place in this list. From vertex to node
    // there are thus two steps: joints[i][k], then skin.joints.
    out.skin.joints = skin.joints;
    // Starts with the identity for each joint, which is also glTF's meaning when the file gives no
    // matrices.
    out.skin.inverseBind.assign(skin.joints.size(),
                                Matrix4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    if (skin.inverseBindMatrices < 0) return true;  // every joint bound where it stands at rest
    std::vector<float> values;
    if (!reader.floats(skin.inverseBindMatrices, 16, values)) return false;
    if (values.size() != skin.joints.size() * 16)
        return reader.fail(where + ".inverseBindMatrices",
                           "holds " + std::to_string(values.size() / 16) + " matrices for " +
                               std::to_string(skin.joints.size()) + " joints");
    // Both sides are column-major with 16 numbers a matrix, so each is copied straight across:
    // joint 2 takes values 32 to 47.
    for (size_t j = 0; j < skin.joints.size(); ++j)
        std::copy(values.begin() + static_cast<std::ptrdiff_t>(j * 16),
                  values.begin() + static_cast<std::ptrdiff_t>(j * 16 + 16),
                  out.skin.inverseBind[j].begin());
    return true;
}

// The names of a mesh's morph targets, from its extras ("targetNames": [..]); a name a target
// lacks is its index.
bool ReadTargetNames(const tinygltf::Mesh& mesh, size_t targets, const std::string& where,
                     Model& out, Reader& reader) {
    std::vector<std::string> names;
    if (mesh.extras.IsObject() && mesh.extras.Has("targetNames")) {
        const tinygltf::Value& list = mesh.extras.Get("targetNames");
        if (!list.IsArray())
            return reader.fail(where + ".extras.targetNames", "expected a list of names");
        for (size_t i = 0; i < list.ArrayLen(); ++i) {
            const tinygltf::Value& name = list.Get(static_cast<int>(i));
            if (!name.IsString())
                return reader.fail(where + ".extras.targetNames[" + std::to_string(i) + "]",
                                   "expected a name");
            names.push_back(name.Get<std::string>());
        }
        // A list must name all the targets or be absent. The loop below therefore fills in numbers
        // only when there is no list: three targets become "0", "1" and "2".
        if (names.size() != targets)
            return reader.fail(where + ".extras.targetNames",
                               "names " + std::to_string(names.size()) + " targets for " +
                                   std::to_string(targets));
    }
    for (size_t i = names.size(); i < targets; ++i) names.push_back(std::to_string(i));
    // The first mesh with targets gives the model its names. Those of later meshes are still
    // checked, but then dropped.
    if (out.morphNames.empty()) out.morphNames = std::move(names);
    return true;
}

// Each channel gets its own copy of its sampler's keys, even if several share one sampler. A
// channel that moves something other than translation, rotation or scale is passed over; a faulty
// one among the rest fails the whole model.
bool ReadClips(const tinygltf::Model& gltf, Model& out, Reader& reader) {
    for (size_t a = 0; a < gltf.animations.size(); ++a) {
        const tinygltf::Animation& animation = gltf.animations[a];
        const std::string where = "animations[" + std::to_string(a) + "]";
        ModelClip& clip = out.clips.emplace_back();
        // An unnamed clip is called by its number, so Model::clip can still find it.
        clip.name = animation.name.empty() ? std::to_string(a) : animation.name;
        for (size_t c = 0; c < animation.channels.size(); ++c) {
            const tinygltf::AnimationChannel& channel = animation.channels[c];
            const std::string at = where + ".channels[" + std::to_string(c) + "]";
            ModelChannel out_channel;
            int components = 3;
            if (channel.target_path == "translation") {
                out_channel.path = ModelChannelPath::Translation;
            } else if (channel.target_path == "rotation") {
                out_channel.path = ModelChannelPath::Rotation;
                components = 4;
            } else if (channel.target_path == "scale") {
                out_channel.path = ModelChannelPath::Scale;
            } else {
                continue;  // morph weights and extension paths are not played
            }
            if (!MovableNode(gltf, channel.target_node, at + ".target.node", reader)) return false;
            out_channel.node = channel.target_node;
            if (channel.sampler < 0 ||
                static_cast<size_t>(channel.sampler) >= animation.samplers.size())
                return reader.fail(at + ".sampler",
                                   "no sampler " + std::to_string(channel.sampler));
            const tinygltf::AnimationSampler& sampler =
                animation.samplers[static_cast<size_t>(channel.sampler)];
            const std::string samplerAt =
                where + ".samplers[" + std::to_string(channel.sampler) + "]";
            if (sampler.interpolation == "STEP") {
                out_channel.step = true;
            } else if (sampler.interpolation != "LINEAR") {
                // Cubic splines end here too. They store tangents beside each value, three entries
                // a key, which the one-value-a-key layout of a channel cannot hold.
                return reader.fail(
                    samplerAt + ".interpolation",
                    "'" + sampler.interpolation + "' is not played (LINEAR or STEP)");
            }
            if (!reader.floats(sampler.input, 1, out_channel.times) ||
                !reader.floats(sampler.output, components, out_channel.values))
                return false;
            // Two keys may share a time, which allows a jump, but none may go back. Since the
            // times never fall, the last one is also the greatest.
            for (size_t k = 0; k < out_channel.times.size(); ++k)
                if (out_channel.times[k] < 0 ||
                    (k > 0 && out_channel.times[k] < out_channel.times[k - 1]))
                    return reader.fail(samplerAt + ".input",
                                       "key " + std::to_string(k) +
                                           ": times must start at 0 or later and never fall");
            // One row of values belongs to each time: 10 rotation keys need 40 floats.
            if (out_channel.values.size() !=
                out_channel.times.size() * static_cast<size_t>(components))
                return reader.fail(samplerAt + ".output",
                                   "holds " +
                                       std::to_string(out_channel.values.size() /
                                                      static_cast<size_t>(components)) +
                                       " keys for " + std::to_string(out_channel.times.size()) +
                                       " times");
            // The clip lasts as long as its longest channel. back() is valid because the Reader
            // refuses an accessor without elements.
            clip.duration = std::max(clip.duration, out_channel.times.back());
            clip.channels.push_back(std::move(out_channel));
        }
    }
    return true;
}

}  // namespace

// The match is exact, and the first of several clips with one name is returned. The pointer leads
// into `clips`, so it is good only while that list is unchanged.
const ModelClip* Model::clip(std::string_view name) const {
    for (const ModelClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

bool LoadModel(const std::string& path, Model& out, std::string& error) {
    // Whatever the caller had in `out` is gone from here on, even when the file cannot be read.
    out = Model{};
    std::string bytes, why;
    if (!ReadRegularFile(path, bytes, why)) {
        error = path + ": cannot read the model: " + why;
        return false;
    }
    tinygltf::TinyGLTF loader;
    // Must be set before loading; the loader calls it for images while it parses.
    loader.SetImageLoader(SkipImage, nullptr);
    tinygltf::Model gltf;
    std::string err, warn;
    // Buffers in separate files and texture names are both looked up relative to the model's own
    // folder.
    const fs::path folder = fs::path(path).parent_path();
    // A binary glTF file begins with these four letters, while the text form is JSON. The content
    // decides, so the file's extension does not matter.
    const bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool loaded =
        binary
            ? loader.LoadBinaryFromMemory(&gltf, &err, &warn, data,
                                          static_cast<unsigned int>(bytes.size()), folder.string())
            : loader.LoadASCIIFromString(&gltf, &err, &warn, bytes.data(),
                                         static_cast<unsigned int>(bytes.size()), folder.string());
    if (!loaded) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        error = path + ": not a glTF 2.0 model: " + (err.empty() ? "the loader refused it" : err);
        return false;
    }
    // Accepts any minor version: "2.0" and "2.1" pass, while "1.0" and "20" do not, as the dot is
    // part of the test.
    if (gltf.asset.version.rfind("2.", 0) != 0) {
        error = path + ": asset.version: expected 2.x, got '" + gltf.asset.version + "'";
        return false;
    }

    // Writes into the caller's `error` directly. That is why the failure branch further down only
    // has to put the path before what is already there.
    Reader reader(gltf, error);
    int skinIndex = -1;  // the one skin the model's skinned meshes share
    // Adds one node's mesh and then its children's. It is a std::function because a lambda needs a
    // name to call itself, and it captures by reference, so skinIndex and `out` carry over from
    // node to node.
    std::function<bool(int, const Matrix&, int)> visit = [&](int node, const Matrix& parent,
                                                             int depth) {
        const std::string where = "nodes[" + std::to_string(node) + "]";
        if (node < 0 || static_cast<size_t>(node) >= gltf.nodes.size())
            return reader.fail(where, "no such node");
        // Roots are at depth 0, so a node at depth 64 is still read and one at 65 is refused. This
        // bounds the recursion and with it the use of the stack.
        if (depth > kMaxNodeDepth)
            return reader.fail(where, "nodes nested deeper than " + std::to_string(kMaxNodeDepth));
        const tinygltf::Node& n = gltf.nodes[static_cast<size_t>(node)];
        // The parent's transform goes on the left, so a point passes through the node's own
        // transform first. The result is handed to the children as their parent matrix.
        const Matrix m = Multiply(parent, NodeMatrix(n));
        if (n.mesh >= 0) {
            if (static_cast<size_t>(n.mesh) >= gltf.meshes.size())
                return reader.fail(where + ".mesh", "no mesh " + std::to_string(n.mesh));
            const tinygltf::Mesh& mesh = gltf.meshes[static_cast<size_t>(n.mesh)];
            const std::string meshWhere = "meshes[" + std::to_string(n.mesh) + "]";
            int skinJoints = -1;
            if (n.skin >= 0) {
                if (static_cast<size_t>(n.skin) >= gltf.skins.size())
                    return reader.fail(where + ".skin", "no skin " + std::to_string(n.skin));
                // The first skinned mesh met on the walk brings in the skin, once. Later meshes
                // must name the same one, because `out` has room for a single joint list.
                if (skinIndex < 0) {
                    if (!ReadSkin(gltf, n.skin, out, reader)) return false;
                    skinIndex = n.skin;
                } else if (skinIndex != n.skin) {
                    return reader.fail(where + ".skin", "a model has one skin; skins[" +
                                                            std::to_string(skinIndex) +
                                                            "] came first");
                }
                // Stays -1 for a mesh without a skin, which is how ReadPrimitive knows to apply
                // the node's transform.
                skinJoints = static_cast<int>(out.skin.joints.size());
            }
            size_t targets = 0;
            for (size_t p = 0; p < mesh.primitives.size(); ++p) {
                const std::string primitiveWhere =
                    meshWhere + ".primitives[" + std::to_string(p) + "]";
                // The names are kept per mesh, so target 2 has to mean the same in each primitive.
                // The first primitive sets the number and the others are compared with it.
                if (p > 0 && mesh.primitives[p].targets.size() != targets)
                    return reader.fail(primitiveWhere + ".targets",
                                       "every primitive of a mesh needs the same targets");
                targets = mesh.primitives[p].targets.size();
                if (!ReadPrimitive(gltf, mesh.primitives[p], m, folder, primitiveWhere, out, reader,
                                   skinJoints))
                    return false;
            }
            if (targets > 0 && !ReadTargetNames(mesh, targets, meshWhere, out, reader))
                return false;
        }
        for (int child : n.children)
            if (!visit(child, m, depth + 1)) return false;
        return true;
    };

    // Goes first, so that a loop of parents is refused before the walk below starts to recurse.
    bool ok = ReadNodes(gltf, out, reader);
    if (ok && !gltf.scenes.empty()) {
        // The file's default scene is used if its index is valid, otherwise the first one.
        const size_t scene =
            gltf.defaultScene >= 0 && static_cast<size_t>(gltf.defaultScene) < gltf.scenes.size()
                ? static_cast<size_t>(gltf.defaultScene)
                : 0;
        // Only meshes reachable from this scene become parts, although out.nodes lists every node
        // of the file.
        for (int node : gltf.scenes[scene].nodes)
            if (!(ok = visit(node, Identity(), 0))) break;
    } else if (ok) {
        // No scene: every mesh as it stands.
        for (size_t m = 0; ok && m < gltf.meshes.size(); ++m)
            for (size_t p = 0; ok && p < gltf.meshes[m].primitives.size(); ++p)
                ok = ReadPrimitive(
                    gltf, gltf.meshes[m].primitives[p], Identity(), folder,
                    "meshes[" + std::to_string(m) + "].primitives[" + std::to_string(p) + "]", out,
                    reader);
    }
    if (ok) ok = ReadClips(gltf, out, reader);
    if (!ok) {
        // Nothing half-read leaves the function: the message gains the file's path and the Model
        // goes back to empty.
        error = path + ": " + error;
        out = Model{};
        return false;
    }
    // A file may be sound and still have nothing to draw, for example when it holds only points
    // and lines.
    if (out.parts.empty()) {
        error = path + ": the model holds no triangles";
        return false;
    }
    // Starts inside out, so the first vertex replaces both corners whatever its sign; starting at
    // zero would wrongly include the origin. There is at least one part here, and each has
    // vertices, so no infinity remains.
    const float inf = std::numeric_limits<float>::infinity();
    out.boundsMin = {inf, inf, inf};
    out.boundsMax = {-inf, -inf, -inf};
    // Measures the positions as stored: skinned parts count in their bind pose, and morph offsets
    // and clips are left out.
    for (const ModelPart& part : out.parts)
        for (const ModelVertex& v : part.vertices) {
            out.boundsMin = {std::min(out.boundsMin.x, v.position.x),
                             std::min(out.boundsMin.y, v.position.y),
                             std::min(out.boundsMin.z, v.position.z)};
            out.boundsMax = {std::max(out.boundsMax.x, v.position.x),
                             std::max(out.boundsMax.y, v.position.y),
                             std::max(out.boundsMax.z, v.position.z)};
        }
    return true;
}

}  // namespace ph
