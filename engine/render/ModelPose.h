// Posing a skinned model: a clip sampled at a time over the rest pose, two poses blended, and the
// joint matrices a vertex is skinned with (each joint's world matrix times its inverse bind
// matrix), so skinning a bind-space vertex is the weighted sum of its joints' matrices applied
// to it. The desktop game does that sum on the GPU; SkinPoint does it here for one vertex.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Model.h"

namespace ph {

// One node's local transform.
struct NodePose {
    Vec3 translation;
    Quat rotation;
    Vec3 scale{1, 1, 1};
};

// Every node of the model at rest, by node index.
std::vector<NodePose> RestPose(const Model& model);

// Overwrites the nodes the clip animates with their value at `seconds` (held at the first key
// before it, at the last after it): LINEAR keys interpolate (rotations the short way round),
// STEP keys hold until the next.
void SampleClip(const ModelClip& clip, float seconds, std::vector<NodePose>& pose);

// The clip time of a state `normalizedTime` through it: a looping one wraps round its duration,
// another stops at its end.
float ClipSeconds(const ModelClip& clip, float normalizedTime, bool loop);

// `a` toward `b` by `weight` (0 all `a`, 1 all `b`); both must have the same nodes.
std::vector<NodePose> BlendPoses(const std::vector<NodePose>& a, const std::vector<NodePose>& b,
                                 float weight);

// The skinning matrix of each of the skin's joints for the pose (column-major).
std::vector<Matrix4> JointMatrices(const Model& model, const std::vector<NodePose>& pose);

// Where the vertex at bind-space `position` lands, following `joints` by `weights`.
Vec3 SkinPoint(const std::vector<Matrix4>& jointMatrices, const std::array<uint16_t, 4>& joints,
               const std::array<float, 4>& weights, Vec3 position);

}  // namespace ph
