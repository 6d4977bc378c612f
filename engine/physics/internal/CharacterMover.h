// Engine-internal: the character mover's tuning and what one of its sweeps hit.
#pragma once

#include "engine/core/Math.h"

namespace ph::physics_detail {

// The numbers the character mover works with, beyond each controller's own fields.
struct MoverSettings {
    float minSkinWidth = 1e-3f;        // m, the smallest gap kept whatever skinWidth says
    float minSweepSqr = 1e-12f;        // m^2, shorter sweeps hit nothing
    float minAdvance = 1e-7f;          // m, shorter straight moves are skipped
    float leavingDot = -1e-3f;         // cosine of motion and hit normal above which the
                                       // capsule is moving away from the surface (ignored)
    float minFacing = 0.05f;           // cosine, the least the motion is taken to face a hit
                                       // surface when stopping skinWidth short of it
    int slideIterations = 5;           // surfaces slid along in one move, at most
    float minSlideSqr = 1e-10f;        // m^2, less motion left than this ends the slide
    float stepTolerance = 0.01f;       // m, how far above stepOffset a walkable top may be
    float ceilingNormalY = -0.5f;      // cosine, hit normals pointing further down are above
    int depenetrationPasses = 4;       // pushes out of overlapping solids, at most
    float depenetrationSlack = 1e-3f;  // m, pushed this far past the touching depth
    float maxDepenetration = 1.0f;     // m, the longest push in one pass
    float minPenetration = 1e-5f;      // m, shallower overlaps are left alone
    float minNormalSqr = 1e-8f;        // (unitless)^2, a flatter blocking normal has no side
    float stepProbeRadius = 0.02f;     // m, probe radius and how far past the blocking point
    float stepProbeMinHeight = 1e-3f;  // m, a top lower than this above the feet is the floor
    float minStepMotionSqr = 1e-12f;   // m^2, shorter horizontal motion never steps up
    float minStepProgress = 1e-6f;     // m, how much further the stepped attempt must get
    float minClimb = 1e-3f;            // m, how much higher the stepped attempt must end
};

// What a sweep stopped at (fraction of the sweep, world normal and point).
struct SweepHit {
    bool hit = false;
    float fraction = 1;
    Vec3 normal, point;
};

}  // namespace ph::physics_detail
