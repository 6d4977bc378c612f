/*
 * Turns uneven frame times into whole simulation ticks and smooths what is drawn between them. The
 * clock banks wall time and hands it out in ticks; the unspent part becomes the blend fraction.
 * The pose history keeps the last two captures, so it needs one capture after each tick for that
 * fraction to fit. A separate helper sums up frame costs.
 */
#include "app/desktop/FrameTiming.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"

namespace phdesk {

int FixedStepClock::advance(double elapsed) {
    accumulator_ += std::clamp(elapsed, 0.0, kMaxElapsed);
    int steps = 0;
    while (accumulator_ >= tick_ && steps < kMaxStepsPerFrame) {
        accumulator_ -= tick_;
        ++steps;
    }
    // With a tick of 1/60 s, a 0.25 s stall holds 15 ticks: five run, and the ten left are cut to
    // one. That also keeps blend() from passing 1.
    if (steps == kMaxStepsPerFrame) accumulator_ = std::min(accumulator_, tick_);
    return steps;
}

FrameTimes SummarizeFrameTimes(std::vector<double> seconds) {
    FrameTimes t;
    if (seconds.empty()) return t;
    std::sort(seconds.begin(), seconds.end());
    const size_t n = seconds.size();
    double sum = 0;
    for (double s : seconds) sum += s;
    t.average = sum / static_cast<double>(n);
    t.median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
    // For 20 frames this gives 1999 / 100 = 19, the 19th smallest time, at index 18.
    const size_t rank = (n * 95 + 99) / 100;  // ceil(0.95 n), at least 1
    t.p95 = seconds[std::max<size_t>(rank, 1) - 1];
    return t;
}

Pose Blend(const Pose& a, const Pose& b, float t) {
    return {ph::Lerp(a.position, b.position, t), ph::Slerp(a.rotation, b.rotation, t),
            ph::Lerp(a.scale, b.scale, t)};
}

namespace {

// The generation fills the high half, so two ids sharing an index but not a generation never blend
// into each other.
uint64_t Key(ph::ObjectId id) {
    return (uint64_t{id.generation} << 32) | id.index;
}

Pose Now(const ph::GameObject& g) {
    const ph::Transform& t = g.transform();
    return {t.position(), t.rotation(), t.lossyScale()};
}

}  // namespace

void PoseHistory::capture(ph::World& world) {
    capture(ph::ExtractDrawList(world));
}

void PoseHistory::capture(const ph::DrawList& list) {
    // The older record is recycled as the new one; an object absent from this list drops out of
    // latest_, so poseOf falls back to its current pose.
    std::swap(previous_, latest_);
    latest_.clear();
    auto record = [&](ph::ObjectId id, const ph::DrawPose& p) {
        latest_[Key(id)] = {p.position, p.rotation, p.scale};
    };
    for (const ph::DrawItem& item : list.items) record(item.object, item.objectPose);
    if (list.mainView) record(list.mainView->object, list.mainView->pose);
    if (list.insetView) record(list.insetView->object, list.insetView->pose);
}

Pose PoseHistory::poseOf(const ph::GameObject& object, float blend) const {
    return poseOf(object.id(), Now(object), blend);
}

Pose PoseHistory::poseOf(ph::ObjectId object, const Pose& now, float blend) const {
    auto cur = latest_.find(Key(object));
    if (cur == latest_.end()) return now;
    auto prev = previous_.find(Key(object));
    return prev == previous_.end() ? cur->second : Blend(prev->second, cur->second, blend);
}

}  // namespace phdesk
