// Layers 0..31 by name, and layer masks for ray casts and overlap queries.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ph {

// A set of layers, one bit per layer.
struct LayerMask {
    uint32_t value = 0xffffffffu;

    static LayerMask All() { return {0xffffffffu}; }
    static LayerMask None() { return {0}; }
    static LayerMask Only(int layer);
    // Every layer but "Ignore Raycast" (2), as unqualified casts use.
    static LayerMask DefaultRaycast() { return {~(1u << 2)}; }
    // The layers named; an unknown name is a logged warning and adds nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);

    bool contains(int layer) const {
        return layer >= 0 && layer < 32 && (value >> static_cast<uint32_t>(layer) & 1u) != 0;
    }
    LayerMask with(int layer) const;
    LayerMask without(int layer) const;
    bool operator==(const LayerMask&) const = default;
};

// The process-wide table of layer names. Built in: 0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI"; the game defines its own (Layers::define("Occluder", 8)).
class Layers {
  public:
    // Names a layer; false (logged) for an index outside 0..31 or an empty name.
    static bool define(std::string_view name, int index);
    // The layer with that name, or -1.
    static int index(std::string_view name);
    // The name of a layer, or "" when it has none.
    static std::string name(int index);

    // The layer collision matrix: colliders on two ignoring layers form no trigger or contact
    // pairs (ray casts and overlap queries still see both). Every pair of layers collides until
    // told otherwise; a change applies to pairs that form after it (set it up before building).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Every layer collides with every other again.
    static void ResetLayerCollisions();
};

}  // namespace ph
