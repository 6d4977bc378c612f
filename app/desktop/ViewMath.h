// Matrices for drawing (column-major, OpenGL clip space) and rays from the camera through a pixel.
#pragma once

#include <array>

#include "engine/core/Math.h"

namespace phdesk {

// 4x4 matrix, column-major (m[column * 4 + row]), as OpenGL takes it.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
    Mat4 operator*(const Mat4& o) const;
    // Applies the matrix to a point (w = 1), with the perspective divide.
    ph::Vec3 transformPoint(ph::Vec3 p) const;
};

// Translation, then rotation, then scale (an object's world matrix).
Mat4 ModelMatrix(ph::Vec3 position, ph::Quat rotation, ph::Vec3 scale);
// The camera's view: the game's +z forward becomes OpenGL's -z.
Mat4 ViewMatrix(ph::Vec3 eye, ph::Quat rotation);
// Vertical field of view in degrees; aspect = width / height; clip planes in m.
Mat4 PerspectiveMatrix(float fovDegrees, float aspect, float nearPlane, float farPlane);

// An orthographic projection of the box ±halfWidth × ±halfHeight across, nearPlane..farPlane
// deep (m), looking down -z as ViewMatrix's views do.
Mat4 OrthographicMatrix(float halfWidth, float halfHeight, float nearPlane, float farPlane);

// Where the sun's shadow map looks: a square `radius` m in half-width around the point half of
// `radius` m ahead of the eye (on its level), seen along -`toLight`, moved in whole texels of a
// map `texels` wide so that the shadows' edges hold still while the view moves. The map may then
// lag behind the view by half its radius and still hold the ground from the eye to `radius` m
// ahead of it, whichever way the view has turned since. `casterTop` is how
// high (m, world) a caster may reach: what stands above the viewer's storey (ceilings, the floor
// above, a roof) casts no shadow, so a room under a roof still gets its furniture's shadows.
struct ShadowFrame {
    Mat4 lightViewProjection;  // world to the map's clip space
    float casterTop = 0;       // m, world height
};
ShadowFrame SunShadowFrame(ph::Vec3 toLight, ph::Vec3 eye, ph::Quat eyeRotation, float radius,
                           int texels);
// The height above the eye up to which things cast shadows (m).
inline constexpr float kShadowCasterHeadroom = 0.6f;

struct Ray {
    ph::Vec3 origin;     // m, world space
    ph::Vec3 direction;  // unit
};

// The pose and lens of the camera a ray is cast from.
struct ViewCamera {
    ph::Vec3 position;
    ph::Quat rotation;
    float fieldOfView = 60;  // degrees, vertical
    float nearPlane = 0.3f;  // m
};

// The ray from the camera through a screen point (px, origin top-left) of a screen that size.
Ray ScreenPointToRay(const ViewCamera& camera, float x, float y, int screenWidth, int screenHeight);

}  // namespace phdesk
