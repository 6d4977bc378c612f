// Sampling clips and building joint matrices on the node tree of a loaded model.
#include "engine/render/ModelPose.h"

#include <algorithm>
#include <cmath>

namespace ph {

namespace {

// Turns a model's clip keys into the matrices that move its vertices. A pose is a list of local
// transforms indexed by node: it starts as the rest pose, SampleClip overwrites the animated
// nodes, and two such poses can be blended. JointMatrices then makes each needed transform a
// matrix (scale first, then rotation, then translation), chains it through its parents and applies
// the inverse bind. Sampling leaves other nodes as they were, so a pose should start from
// RestPose. No state is kept between calls.
Matrix4 Compose(const NodePose& p) {
    const Quat q = p.rotation;
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const Vec3 s = p.scale;
    return {(1 - 2 * (y * y + z * z)) * s.x,
            (2 * (x * y + z * w)) * s.x,
            (2 * (x * z - y * w)) * s.x,
            0,
            (2 * (x * y - z * w)) * s.y,
            (1 - 2 * (x * x + z * z)) * s.y,
            (2 * (y * z + x * w)) * s.y,
            0,
            (2 * (x * z + y * w)) * s.z,
            (2 * (y * z - x * w)) * s.z,
            (1 - 2 * (x * x + y * y)) * s.z,
            0,
            p.translation.x,
            p.translation.y,
            p.translation.z,
            1};
}

// Row r of column c sits at c * 4 + r, and the product applies b first, then a. Order matters: a
// parent's matrix goes on the left of its child's.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 m{};
    for (size_t c = 0; c < 4; ++c)
        for (size_t r = 0; r < 4; ++r) {
            float s = 0;
            for (size_t k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
            m[c * 4 + r] = s;
        }
    return m;
}

}  // namespace

std::vector<NodePose> RestPose(const Model& model) {
    std::vector<NodePose> pose(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i)
        pose[i] = {model.nodes[i].translation, model.nodes[i].rotation, model.nodes[i].scale};
    return pose;
}

void SampleClip(const ModelClip& clip, float seconds, std::vector<NodePose>& pose) {
    for (const ModelChannel& c : clip.channels) {
        // The empty test matters because the key arithmetic below needs at least one key to point
        // at.
        if (c.node < 0 || static_cast<size_t>(c.node) >= pose.size() || c.times.empty()) continue;
        const size_t width = c.path == ModelChannelPath::Rotation ? 4 : 3;
        // The key at or before `seconds`, and how far toward the next.
        const auto after = std::upper_bound(c.times.begin(), c.times.end(), seconds);
        // With keys at 0, 1 and 2 s and seconds = 1.25, upper_bound lands on key 2, so k0 = 1, k1
        // = 2 and t = 0.25. Before the first key k0 is 0 and t stays 0; past the last, k0 and k1
        // are both the last key.
        size_t k0 = after == c.times.begin() ? 0 : static_cast<size_t>(after - c.times.begin()) - 1;
        size_t k1 = std::min(k0 + 1, c.times.size() - 1);
        float t = 0;
        if (after != c.times.begin() && k1 != k0 && !c.step) {
            const float span = c.times[k1] - c.times[k0];
            t = span > 0 ? std::clamp((seconds - c.times[k0]) / span, 0.0f, 1.0f) : 0.0f;
        }
        // Values are packed width floats a key, so key 2 of a translation starts at index 6. The
        // list must hold width values for every key time; that is not checked here.
        const float* a = &c.values[k0 * width];
        const float* b = &c.values[k1 * width];
        NodePose& p = pose[static_cast<size_t>(c.node)];
        if (c.path == ModelChannelPath::Rotation) {
            p.rotation = Slerp(Quat{a[0], a[1], a[2], a[3]}, Quat{b[0], b[1], b[2], b[3]}, t);
        } else {
            const Vec3 v = Lerp(Vec3{a[0], a[1], a[2]}, Vec3{b[0], b[1], b[2]}, t);
            (c.path == ModelChannelPath::Translation ? p.translation : p.scale) = v;
        }
    }
}

float ClipSeconds(const ModelClip& clip, float normalizedTime, bool loop) {
    // NaN would pass through both floor and clamp, and infinity minus its floor is NaN, so neither
    // may reach the sampling.
    if (!std::isfinite(normalizedTime)) return 0;
    // Looping, 2.25 becomes 0.25 and -0.25 becomes 0.75. Exactly 1 wraps to the start when looping
    // but gives the full duration otherwise.
    const float u =
        loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0f, 1.0f);
    return u * clip.duration;
}

std::vector<NodePose> BlendPoses(const std::vector<NodePose>& a, const std::vector<NodePose>& b,
                                 float weight) {
    // Starting from a copy of a means nodes past the end of b keep a's transform.
    std::vector<NodePose> out(a);
    const float w = std::clamp(weight, 0.0f, 1.0f);
    for (size_t i = 0; i < out.size() && i < b.size(); ++i) {
        out[i].translation = Lerp(a[i].translation, b[i].translation, w);
        out[i].rotation = Slerp(a[i].rotation, b[i].rotation, w);
        out[i].scale = Lerp(a[i].scale, b[i].scale, w);
    }
    return out;
}

std::vector<Matrix4> JointMatrices(const Model& model, const std::vector<NodePose>& pose) {
    // World matrices, each parent's before its children's (the loader refused loops).
    std::vector<Matrix4> world(model.nodes.size());
    std::vector<char> done(model.nodes.size(), 0);
    // The lambda takes itself as a parameter so it can recurse to the root. The done flags let
    // joints with a common ancestor compute it once. The references it returns stay valid because
    // world has its full size before the first call.
    auto worldOf = [&](size_t node, auto& self) -> const Matrix4& {
        if (!done[node]) {
            const Matrix4 local = Compose(pose[node]);
            const int parent = model.nodes[node].parent;
            world[node] =
                parent >= 0 ? Multiply(self(static_cast<size_t>(parent), self), local) : local;
            done[node] = 1;
        }
        return world[node];
    };
    std::vector<Matrix4> out(model.skin.joints.size());
    // World matrices are indexed by node and inverse binds by joint, hence the lookup through
    // skin.joints. The inverse bind is on the right, so it acts on the vertex first.
    for (size_t j = 0; j < out.size(); ++j)
        out[j] = Multiply(worldOf(static_cast<size_t>(model.skin.joints[j]), worldOf),
                          model.skin.inverseBind[j]);
    return out;
}

Vec3 SkinPoint(const std::vector<Matrix4>& jointMatrices, const std::array<uint16_t, 4>& joints,
               const std::array<float, 4>& weights, Vec3 p) {
    Vec3 out;
    for (size_t k = 0; k < 4; ++k) {
        // A skipped joint's weight is not shared among the others.
        if (weights[k] == 0 || joints[k] >= jointMatrices.size()) continue;
        const Matrix4& m = jointMatrices[joints[k]];
        // The point counts as having w = 1, so the translation column applies. If two joints
        // weighted 0.75 and 0.25 carry it to x = 4 and x = 8, the result is 3 + 2 = 5.
        out = out + Vec3{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                         m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                         m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]} *
                        weights[k];
    }
    return out;
}

}  // namespace ph
