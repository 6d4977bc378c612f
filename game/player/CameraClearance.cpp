// Camera line-of-sight helpers: repeated sweeps that pass through the shot's own bodies.
#include "game/player/CameraClearance.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/core/GameLayers.h"

namespace camera_clearance {

namespace {

constexpr int kIgnoreRaycastLayer = 2;
// Bounds the loop in ClearDistance, so a line through many skipped colliders still ends.
constexpr int kMaxPasses = 8;          // skipped bodies passed through along one line, at most
constexpr float kPassThrough = 1e-3f;  // m, how far past a skipped body's surface a pass resumes

// A hit on a child collider counts as its skipped ancestor. Null entries are passed over, so
// callers may hand in a reference that is not set.
bool Skipped(const ph::GameObject* object, std::initializer_list<const ph::GameObject*> skip) {
    if (!object) return false;
    for (const ph::GameObject* s : skip)
        if (s && object->transform().IsChildOf(s->transform())) return true;
    return false;
}

}  // namespace

ph::LayerMask ViewBlockers() {
    uint32_t bits = ~0u;
    // Starts from all 32 layers and clears one bit for each listed layer; layer 2, for example,
    // clears the bit of value 4.
    for (int layer : {kIgnoreRaycastLayer, game::kSightLayer, game::kPlayerLayer})
        bits &= ~(1u << layer);
    return ph::LayerMask{bits};
}

float ClearDistance(ph::Vec3 from, ph::Vec3 direction, float length, float radius,
                    ph::LayerMask mask, std::initializer_list<const ph::GameObject*> skip,
                    ph::GameObject** blocker) {
    if (blocker) *blocker = nullptr;
    const ph::Vec3 d = direction.normalized();
    // A zero direction, or a length that is zero, negative or not a number, gives 0 with no
    // blocker.
    if (d.sqrMagnitude() == 0 || !(length > 0)) return 0;
    float travelled = 0;
    // Each pass casts only over what is left. With length 3 and a skipped body at 0.4, travelled
    // becomes 0.401 and the next cast covers 2.599; a wall 1.1 further on makes the result 1.501.
    for (int pass = 0; pass < kMaxPasses && travelled < length; ++pass) {
        ph::RaycastHit hit;
        const ph::Vec3 origin = from + d * travelled;
        const float rest = length - travelled;
        const bool found = radius > 0 ? ph::Physics::SphereCast(origin, radius, d, hit, rest, mask)
                                      : ph::Physics::Raycast(origin, d, hit, rest, mask);
        if (!found) return length;
        if (!Skipped(hit.gameObject.get(), skip)) {
            if (blocker) *blocker = hit.gameObject.get();
            return travelled + hit.distance;
        }
        // Part of the shot: go on from just inside it, where the next cast no longer sees it.
        travelled += hit.distance + kPassThrough;
    }
    // Reached when the last skipped body lay at the very end of the line or the passes ran out.
    // The blocker stays null, and the min takes off any overrun from kPassThrough.
    return std::min(travelled, length);
}

bool FreeSpot(ph::Vec3 at, float radius, ph::LayerMask mask,
              std::initializer_list<const ph::GameObject*> skip) {
    // Trigger volumes are ignored here, so zones do not make a spot count as taken.
    for (ph::Collider* c : ph::Physics::OverlapSphere(at, radius, mask, ph::QueryTriggers::Ignore))
        if (!Skipped(&c->gameObject(), skip)) return false;
    return true;
}

// For example, 1.237 becomes 1.24.
float Cm(float metres) {
    return std::round(metres * 100.0f) / 100.0f;
}

void TraceFrame(const ph::GameObject& camera, const ph::GameObject& target, int spot,
                float distance, bool pulled) {
    camera.world()
        .trace()
        .event("camera")
        .str("object", camera.name())
        .str("op", "frame")
        .str("target", target.name())
        .integer("spot", spot)
        .num("distance", Cm(distance))
        .boolean("pulled", pulled);
}

}  // namespace camera_clearance
