// How drawing keeps pace with the fixed simulation tick: the step clock that decides how many
// ticks a drawn frame runs and how far between two ticks it is drawn, and the two last ticks'
// poses of every drawn object, blended by that fraction.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace ph {
class GameObject;
class World;
struct DrawList;
struct ObjectId;
}  // namespace ph

namespace phdesk {

class FixedStepClock {
  public:
    static constexpr double kMaxElapsed = 0.25;  // s: a longer stall (a drag, a debugger) is cut
    static constexpr int kMaxStepsPerFrame = 5;  // catch-up cap: the rest of the backlog drops

    explicit FixedStepClock(double tick) : tick_(tick) {}

    // Adds a frame's wall time and returns how many ticks to simulate now.
    int advance(double elapsed);
    // Where between the last two ticks this frame lies: 0 the previous, 1 the latest.
    float blend() const { return static_cast<float>(accumulator_ / tick_); }
    // A pause drops what had built up, so the game resumes without a burst of ticks.
    void reset() { accumulator_ = 0; }

  private:
    double tick_;
    double accumulator_ = 0;
};

// What a run's drawn frames cost (s of wall time each): the mean, the median, and the 95th
// percentile (the time 95 frames in 100 stay within; the nearest rank). All 0 for no frames.
struct FrameTimes {
    double average = 0, median = 0, p95 = 0;
};
FrameTimes SummarizeFrameTimes(std::vector<double> seconds);

struct Pose {
    ph::Vec3 position;
    ph::Quat rotation;
    ph::Vec3 scale{1, 1, 1};
};

Pose Blend(const Pose& a, const Pose& b, float t);

class PoseHistory {
  public:
    // Records every drawn object's world pose after a tick (renderers, boxes, cameras); the
    // record before it is kept to blend from.
    void capture(ph::World& world);
    // The same from an extracted draw list: the objects of its items and its views.
    void capture(const ph::DrawList& list);
    // The object's pose `blend` of the way from the previous tick to the latest. An object seen
    // only at the latest tick stands there; one never recorded is drawn where it is now.
    Pose poseOf(const ph::GameObject& object, float blend) const;
    // The same by id, with the pose it has now for an object never recorded.
    Pose poseOf(ph::ObjectId object, const Pose& now, float blend) const;

  private:
    std::unordered_map<uint64_t, Pose> previous_, latest_;
};

}  // namespace phdesk
