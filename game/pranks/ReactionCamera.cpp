// The reaction camera's choice of spot and its aim at the reacting adult.
#include "game/pranks/ReactionCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/core/Constant.h"

PH_DEFINE_COMPONENT(ReactionCamera) {
    c.field("target", &ReactionCamera::target)
        .field("targetHeight", &ReactionCamera::targetHeight)
        .field("spots", &ReactionCamera::spots)
        .field("radius", &ReactionCamera::radius)
        .field("layerMask", &ReactionCamera::layerMask);
}

namespace {

constexpr float kSlack = 1e-3f;    // m, this close to the spot is there
constexpr float kBackOff = 0.05f;  // m, a pulled-in camera stops this far short of the blocker
// The order is the order of preference, since pickSpot takes the first candidate that fits.
constexpr float kTurns[] = {45.0f, -45.0f, 90.0f, -90.0f};  // degrees about the adult

}  // namespace

void ReactionCamera::OnEnable() {
    spotIndex = -1;
    pulledIn = false;
    // Home is read only on the first enable. pickSpot moves the transform, so reading it again
    // would take a chosen spot for home.
    if (!placed_) {
        home_ = transform().position();
        placed_ = true;
    }
    framed_ = target;
    if (!framed_) {
        float nearest = std::numeric_limits<float>::infinity();
        for (ph::GameObject* adult :
             gameObject().world().FindGameObjectsWithTag(Constant::TAG::ENEMY)) {
            const float d = ph::Distance(adult->transform().position(), home_);
            // An assigned target skips this search. Among equally near adults the strict
            // comparison keeps the first.
            if (d < nearest) {
                nearest = d;
                framed_ = adult;
            }
        }
    }
    if (!framed_) {
        ph::Log::Warning("ReactionCamera on '" + gameObject().path() +
                         "': no target and no adult, the camera keeps its place");
        return;
    }
    pickSpot();
}

void ReactionCamera::LateUpdate() {
    if (!framed_) return;
    // A new spot is sought only when the view from the present place is blocked. Otherwise the
    // camera stays, pulled in or not, and just keeps aiming.
    if (!lineClear(transform().position())) pickSpot();
    transform().LookAt(aim());
}

ph::Vec3 ReactionCamera::aim() const {
    return framed_->transform().position() + ph::Vec3{0, targetHeight, 0};
}

// Measured from the adult outward, leaving the adult itself out. At a distance of 4 m, 3.9995 m of
// clearance counts as clear and 3.99 m does not.
bool ReactionCamera::lineClear(ph::Vec3 at) const {
    const ph::Vec3 from = aim();
    const float length = ph::Distance(from, at);
    const ph::LayerMask mask{static_cast<uint32_t>(layerMask)};
    return camera_clearance::ClearDistance(from, at - from, length, radius, mask,
                                           {framed_.get()}) >= length - kSlack;
}

void ReactionCamera::pickSpot() {
    const ph::Vec3 from = aim();
    // Home comes first, then the assigned spots, then home swung around the adult at the same
    // distance and height. Empty spots are skipped, so an index here need not match the index in
    // spots.
    std::vector<ph::Vec3> candidates{home_};
    for (const auto& spot : spots)
        if (const ph::GameObject* s = spot.get()) candidates.push_back(s->transform().position());
    for (float turn : kTurns)
        candidates.push_back(from + ph::Quat::AngleAxis(turn, ph::Vec3::up()) * (home_ - from));

    const ph::LayerMask mask{static_cast<uint32_t>(layerMask)};
    int chosen = -1, farthest = 0;
    float best = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const ph::Vec3 toSpot = candidates[i] - from;
        const float length = toSpot.magnitude();
        const float clear =
            camera_clearance::ClearDistance(from, toSpot, length, radius, mask, {framed_.get()});
        // A clear line alone is not enough; the camera must also fit at the spot. A candidate
        // failing either test still competes for the longest clear distance.
        if (clear >= length - kSlack &&
            camera_clearance::FreeSpot(candidates[i], radius, mask, {framed_.get()})) {
            chosen = static_cast<int>(i);
            break;
        }
        if (clear > best) {
            best = clear;
            farthest = static_cast<int>(i);
        }
    }
    const int wasSpot = spotIndex;
    const bool wasPulled = pulledIn;
    pulledIn = chosen < 0;
    ph::Vec3 at;
    if (pulledIn) {
        chosen = farthest;
        // With 2 m clear the camera stands 1.95 m from the aim point; with 0.03 m the clamp gives
        // 0 instead of a place behind it.
        at = from + (candidates[static_cast<size_t>(chosen)] - from).normalized() *
                        std::max(best - kBackOff, 0.0f);
    } else {
        at = candidates[static_cast<size_t>(chosen)];
    }
    spotIndex = chosen;
    transform().setPosition(at);
    transform().LookAt(from);
    // Compared after moving, so the position is updated even when no new frame is traced.
    if (spotIndex == wasSpot && pulledIn == wasPulled) return;  // the same shot, followed
    camera_clearance::TraceFrame(gameObject(), *framed_, spotIndex, ph::Distance(from, at),
                                 pulledIn);
}
