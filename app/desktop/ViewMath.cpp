// Matrices for drawing and rays from the camera through a pixel.
#include "app/desktop/ViewMath.h"

#include <algorithm>
#include <cmath>

namespace phdesk {

using ph::Quat;
using ph::Vec3;

// In a product the right-hand matrix acts on a point first, so a projection is written to the left
// of its view.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    float v[4] = {p.x, p.y, p.z, 1};
    float out[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k) out[row] += at(row, k) * v[k];
    float w = std::abs(out[3]) > 1e-12f ? out[3] : 1e-12f;
    return {out[0] / w, out[1] / w, out[2] / w};
}

Mat4 ModelMatrix(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 r;
    Vec3 axes[3] = {rotation * Vec3{scale.x, 0, 0}, rotation * Vec3{0, scale.y, 0},
                    rotation * Vec3{0, 0, scale.z}};
    // Column c is where the object's scaled local axis c ends up in the world; the bottom row
    // keeps the identity's 0 0 0 1.
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    r.at(0, 3) = position.x;
    r.at(1, 3) = position.y;
    r.at(2, 3) = position.z;
    return r;
}

Mat4 ViewMatrix(Vec3 eye, Quat rotation) {
    // Rows of the inverse rotation are the camera's axes; z is negated for OpenGL.
    Vec3 right = rotation * Vec3::right();
    Vec3 up = rotation * Vec3::up();
    Vec3 forward = rotation * Vec3::forward();
    Mat4 r;
    Vec3 rows[3] = {right, up, -forward};
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) = rows[row].x;
        r.at(row, 1) = rows[row].y;
        r.at(row, 2) = rows[row].z;
        // Moves the eye to the origin. With no rotation and the eye at z = 5, a point at z = 8
        // gets -8 + 5 = -3, which is 3 m ahead along OpenGL's -z.
        r.at(row, 3) = -ph::Dot(rows[row], eye);
    }
    return r;
}

Mat4 PerspectiveMatrix(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    // Dividing by 360 rather than 180 converts to radians and halves the angle at once: 60 degrees
    // gives tan 30 = 0.577 and f = 1.732.
    const float f = 1.0f / std::tan(fovDegrees * 3.14159265f / 360.0f);
    Mat4 r;
    // Mat4 starts as the identity, whose last 1 would otherwise be added to w.
    r.m.fill(0);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
    r.at(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    // Makes w the distance ahead of the camera; after the divide, the near plane lands at depth -1
    // and the far plane at 1.
    r.at(3, 2) = -1;
    return r;
}

Mat4 OrthographicMatrix(float halfWidth, float halfHeight, float nearPlane, float farPlane) {
    Mat4 r;
    r.at(0, 0) = 1 / halfWidth;
    r.at(1, 1) = 1 / halfHeight;
    r.at(2, 2) = -2 / (farPlane - nearPlane);
    r.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

ShadowFrame SunShadowFrame(Vec3 toLight, Vec3 eye, Quat eyeRotation, float radius, int texels) {
    constexpr float kDistance = 60;  // m from the focus back toward the light
    Vec3 ahead = eyeRotation * Vec3::forward();
    ahead.y = 0;
    // Looking straight up or down leaves no level direction to normalize, so the focus then stays
    // at the eye.
    ahead = ahead.magnitude() > 1e-4f ? ahead.normalized() * (radius / 2) : Vec3{};
    Vec3 focus = eye + ahead;
    const Quat turn = Quat::LookRotation(-toLight.normalized());
    // Snap the focus to the map's texel grid, in the light's own axes.
    const float texel = 2 * radius / static_cast<float>(std::max(texels, 1));
    const Vec3 right = turn * Vec3::right(), up = turn * Vec3::up(), along = turn * Vec3::forward();
    // With a radius of 20 and 1024 texels, a texel is 0.0390625 m, and 1.0 snaps to 25 texels,
    // 0.9765625. Rounding down, not toward zero, keeps the steps even across the origin.
    auto snap = [&](float v) { return std::floor(v / texel) * texel; };
    // The part along the light stays unsnapped, as it changes only depth and not the texel a point
    // falls in.
    focus = right * snap(ph::Dot(focus, right)) + up * snap(ph::Dot(focus, up)) +
            along * ph::Dot(focus, along);
    ShadowFrame frame;
    // The view must use the same `turn` as the snapping, or the steps would no longer line up with
    // the map's texels. The depth range reaches about 60 m to either side of the focus.
    frame.lightViewProjection = OrthographicMatrix(radius, radius, 0.1f, 2 * kDistance) *
                                ViewMatrix(focus + toLight.normalized() * kDistance, turn);
    frame.casterTop = eye.y + kShadowCasterHeadroom;
    return frame;
}

Ray ScreenPointToRay(const ViewCamera& camera, float x, float y, int screenWidth,
                     int screenHeight) {
    const float w = static_cast<float>(std::max(screenWidth, 1));
    const float h = static_cast<float>(std::max(screenHeight, 1));
    const float ndcX = 2 * x / w - 1;
    // Screen y grows downward and clip y upward, hence the flip: on a screen 720 high, y = 0 gives
    // 1 and y = 720 gives -1.
    const float ndcY = 1 - 2 * y / h;
    const float tanHalf = std::tan(camera.fieldOfView * 3.14159265f / 360.0f);
    // Built in the game's camera space, where forward is +z, so ViewMatrix's negated z plays no
    // part here.
    Vec3 local{ndcX * tanHalf * (w / h), ndcY * tanHalf, 1};
    Vec3 dir = (camera.rotation * local).normalized();
    return {camera.position + dir * camera.nearPlane, dir};
}

}  // namespace phdesk
