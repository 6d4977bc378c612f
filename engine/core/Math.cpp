// Quaternion construction and Euler conversions.
#include "engine/core/Math.h"

#include <algorithm>

namespace ph {

// The axis may have any length. A zero axis leaves only w, which normalizes to no rotation. The
// half angle goes in: 90 degrees about y gives roughly (0, 0.707, 0, 0.707).
Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return Quat{n.x * s, n.y * s, n.z * s, std::cos(h)}.normalized();
}

Quat Quat::Euler(float pitchX, float yawY, float rollZ) {
    return (AngleAxis(yawY, Vec3::up()) * AngleAxis(pitchX, Vec3::right()) *
            AngleAxis(rollZ, Vec3::forward()))
        .normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vec3 r = Cross(up, f);
    // With the default up and a forward of (0, 1, 0) the first cross product is zero; this one
    // gives r = (-1, 0, 0), and u becomes +z.
    if (r.sqrMagnitude() < 1e-12f) r = Cross(Vec3::forward(), f);  // forward parallel to up
    r = r.normalized();
    Vec3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times a component that is not close to zero. Here trace = 4w² -
    // 1, so a positive trace means |w| > 0.5 and s > 2. A half turn about y has trace -1 and m11 =
    // 1, so it takes the third branch with s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float WrapAngle360(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here, while 725 is already
    // 5.
    if (a < 0) a += 360.0f;
    // Adding 360 to a tiny negative remainder can round to exactly 360.
    if (a >= 360.0f) a -= 360.0f;
    // Values a hair below 360 read as 0 so angles round-trip cleanly.
    if (a > 359.9999f) a = 0.0f;
    return a;
}

Vec3 Quat::eulerAngles() const {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    Quat q = normalized();
    float sinPitch = 2.0f * (q.w * q.x - q.y * q.z);
    sinPitch = std::clamp(sinPitch, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // 0.9999 is a pitch of about 89.2 degrees. Past it the arguments of both atan2 calls shrink
    // towards zero and the split between yaw and roll is lost.
    if (std::fabs(sinPitch) < 0.9999f) {
        yaw = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        roll = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        // Gimbal lock: fold roll into yaw.
        yaw = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        // The rotation survives but not the angles: Euler(90, 30, 10) reads back as about (90, 20,
        // 0).
        roll = 0.0f;
    }
    return {WrapAngle360(pitch * kRad2Deg), WrapAngle360(yaw * kRad2Deg),
            WrapAngle360(roll * kRad2Deg)};
}

float Angle(Quat a, Quat b) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle; rounding can lift it above 1, where acos gives NaN.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat Slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Negating b keeps its rotation but makes the blend take the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Below about 3.6 degrees of rotation sin(th) nears zero, so a normalized straight blend
    // replaces the division by it.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace ph
