// The layer name table and mask helpers.
#include "engine/physics/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace ph {
namespace {
// Holds the layer names and the pairs of layers that ignore each other, and does the bit
// arithmetic of LayerMask. Both tables are function-local statics built on first use, so they can
// be reached during static initialization. GetMask turns names into bits through Layers::index, so
// a name must be defined before a mask is built from it. Layer numbers run from 0 to 31, one per
// bit, and are checked before they index or shift.
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
// Bit b of row a: layers a and b ignore each other (kept symmetric).
std::array<uint32_t, 32>& Ignored() {
    // Zeroed rows mean that at first no pair is ignored.
    static std::array<uint32_t, 32> rows{};
    return rows;
}
bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}
}  // namespace

LayerMask LayerMask::Only(int layer) {
    // An out-of-range layer gives an empty mask, since with() then returns its input unchanged.
    return LayerMask::None().with(layer);
}

LayerMask LayerMask::with(int layer) const {
    // Checked before the shift, because shifting a 32-bit value by 32 or more is undefined.
    if (layer < 0 || layer >= 32) return *this;
    return {value | (1u << static_cast<uint32_t>(layer))};
}

LayerMask LayerMask::without(int layer) const {
    if (layer < 0 || layer >= 32) return *this;
    return {value & ~(1u << static_cast<uint32_t>(layer))};
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = None();
    for (std::string_view n : names) {
        int i = Layers::index(n);
        if (i < 0) {
            Log::Warning("LayerMask: unknown layer '" + std::string(n) + "'");
            // Unknown names are dropped and the rest still count.
            continue;
        }
        mask = mask.with(i);
    }
    return mask;
}

bool Layers::define(std::string_view name, int index) {
    if (index < 0 || index >= 32 || name.empty()) {
        Log::Error("Layers: cannot name layer " + std::to_string(index) + " '" + std::string(name) +
                   "' (layers are 0..31 with a non-empty name)");
        return false;
    }
    // Overwrites any earlier name, the built-in ones included.
    Names()[static_cast<size_t>(index)] = std::string(name);
    return true;
}

int Layers::index(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty query would otherwise match the first of them.
    if (name.empty()) return -1;
    auto& n = Names();
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Layers::name(int index) {
    if (index < 0 || index >= 32) return {};
    return Names()[static_cast<size_t>(index)];
}

void Layers::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
        Log::Error("Layers: IgnoreLayerCollision(" + std::to_string(layer1) + ", " +
                   std::to_string(layer2) + "): layers are 0..31");
        return;
    }
    auto& rows = Ignored();
    const auto a = static_cast<size_t>(layer1), b = static_cast<size_t>(layer2);
    if (ignore) {
        // Both rows are written so a lookup works in either order: layers 2 and 5 set bit 5 of row
        // 2 and bit 2 of row 5.
        rows[a] |= 1u << b;
        rows[b] |= 1u << a;
    } else {
        rows[a] &= ~(1u << b);
        rows[b] &= ~(1u << a);
    }
}

bool Layers::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return (Ignored()[static_cast<size_t>(layer1)] >> static_cast<uint32_t>(layer2) & 1u) != 0;
}

void Layers::ResetLayerCollisions() {
    Ignored().fill(0);
}

}  // namespace ph
