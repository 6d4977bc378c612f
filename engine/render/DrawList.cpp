// Extracting the frame's draw list from the world.
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"

namespace ph {

namespace {

// Turns the world into a flat list of draw records and answers rays against that list. Extraction
// runs in three passes, over mesh renderers, skinned renderers and bare solid boxes, then adds the
// camera views. Each pass copies the object's pose and keeps any shift or resizing of the mesh
// apart as a placement; the two are combined only when an item's world pose is asked for. Ray
// queries use that combined pose with the primitive's bounding box, so they see the extracted
// state and not later changes in the world.
DrawPose PoseOf(const GameObject& g) {
    const Transform& t = g.transform();
    return {t.position(), t.rotation(), t.lossyScale()};
}

// The surface a renderer draws with: its shared material (its own copy once it has one).
void Surface(Renderer& r, DrawItem& item) {
    MaterialPtr material = r.sharedMaterial();
    if (!material) {
        item.color = r.color;
        return;
    }
    item.color = material->color;
    item.texture = material->mainTexture;
    item.textureOffset = material->mainTextureOffset;
    item.floats = material->floats();
}

// Reads the item's colour, so Surface must have filled it in first.
uint32_t SurfaceFlags(const DrawItem& item) {
    return item.color.a < 1 ? kDrawTransparent : 0u;
}

// The index found is cast straight to the enum, so the name list must keep the enum's order. The
// match is exact, including case.
std::optional<PrimitiveMesh> PrimitiveNamed(std::string_view name) {
    const std::vector<std::string>& names = PrimitiveMeshNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<PrimitiveMesh>(i);
    return std::nullopt;
}

DrawView ViewOf(const Camera& cam) {
    return {cam.gameObject().id(), PoseOf(cam.gameObject()), cam.fieldOfView,
            cam.nearClipPlane,     cam.farClipPlane,         cam.backgroundColor};
}

}  // namespace

MeshPlacement PlacementOf(const MeshRenderer& renderer) {
    if (renderer.mesh != PrimitiveMesh::Plane) return {};
    for (const BoxCollider* box : renderer.gameObject().GetComponents<BoxCollider>()) {
        if (!box->enabled() || !box->isTrigger) continue;
        // The first enabled trigger box wins. A box centred at (0, 0.5, 0) with size (4, 1, 6)
        // gives offset (0, 0, 0) and scale (0.4, 1, 0.6), making the 10 m plane 4 x 6 m.
        return {{box->center.x, box->center.y - box->size.y / 2, box->center.z},
                {box->size.x / kPlaneSide, 1, box->size.z / kPlaneSide}};
    }
    return {};
}

DrawPose Place(const DrawPose& object, const MeshPlacement& placement) {
    DrawPose p = object;
    // The offset is scaled before it is turned, as it is measured along the object's own axes.
    // With no turn, an object at (5, 0, 0) with scale 2 and offset (0, 1, 0) puts the mesh at (5,
    // 2, 0).
    p.position = object.position + object.rotation * Scale(placement.offset, object.scale);
    p.scale = Scale(object.scale, placement.scale);
    return p;
}

Vec3 PrimitiveBounds(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Box:
        case PrimitiveMesh::Sphere:
            return {1, 1, 1};
        case PrimitiveMesh::Capsule:
        case PrimitiveMesh::Cylinder:
            return {1, 2, 1};
        case PrimitiveMesh::Plane:
            return {kPlaneSide, 0.01f, kPlaneSide};
    }
    return {1, 1, 1};
}

std::optional<float> RayHitsBox(Vec3 origin, Vec3 direction, Vec3 center, Quat rotation,
                                Vec3 size) {
    // Slab test in the box's own frame.
    const Quat inv = rotation.inverse();
    const Vec3 o = inv * (origin - center);
    const Vec3 d = inv * direction;
    float lo = -std::numeric_limits<float>::infinity();
    float hi = std::numeric_limits<float>::infinity();
    const float from[3] = {o.x, o.y, o.z}, along[3] = {d.x, d.y, d.z};
    const float half[3] = {std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f,
                           std::abs(size.z) * 0.5f};
    // Narrows [lo, hi], the stretch of the ray inside all slabs so far. From z = -5 along +z, a 2
    // m cube at the origin gives 4 to 6 on z, so the hit is at 4.
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this slab never crosses its faces, and dividing by a near-zero
        // component would give huge or NaN distances. It can only hit if it already runs between
        // the faces.
        if (std::abs(along[a]) < 1e-9f) {
            if (from[a] < -half[a] || from[a] > half[a]) return std::nullopt;
            continue;
        }
        float t1 = (-half[a] - from[a]) / along[a];
        float t2 = (half[a] - from[a]) / along[a];
        if (t1 > t2) std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        if (lo > hi) return std::nullopt;
    }
    // A negative exit means the whole box is behind the origin; a negative entry alone means the
    // ray starts inside, which counts as distance 0.
    if (hi < 0) return std::nullopt;
    return std::max(lo, 0.0f);
}

std::optional<DrawHit> DrawList::raycast(Vec3 origin, Vec3 direction, uint32_t skip) const {
    std::optional<DrawHit> best;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        // A skinned item whose mesh name matched a primitive has an empty model, so it is still
        // tested.
        if ((item.flags & skip) != 0 || (item.has(kDrawSkinned) && !item.model.empty())) continue;
        const DrawPose p = item.pose();
        auto hit = RayHitsBox(origin, direction, p.position, p.rotation,
                              Scale(PrimitiveBounds(item.mesh), p.scale));
        if (hit && (!best || *hit < best->distance)) best = DrawHit{i, *hit};
    }
    return best;
}

DrawList ExtractDrawList(World& world) {
    DrawList list;
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled()) continue;
        DrawItem item;
        item.object = r->gameObject().id();
        item.mesh = r->mesh;
        item.model = r->model;
        Surface(*r, item);
        item.objectPose = PoseOf(r->gameObject());
        item.placement = PlacementOf(*r);
        if (r->mesh == PrimitiveMesh::Plane) item.flags |= kDrawFlatMark;
        item.flags |= SurfaceFlags(item);
        list.items.push_back(std::move(item));
    }
    for (SkinnedMeshRenderer* r : world.FindObjectsOfType<SkinnedMeshRenderer>()) {
        if (!r->enabled() || r->mesh.empty()) continue;
        DrawItem item;
        item.object = r->gameObject().id();
        // A primitive's name leaves `model` empty, which also keeps the item from getting animator
        // clips below.
        if (auto primitive = PrimitiveNamed(r->mesh)) {
            item.mesh = *primitive;
        } else {
            item.model = r->mesh;
        }
        Surface(*r, item);
        item.objectPose = PoseOf(r->gameObject());
        // The weights may come from another renderer, while mesh and surface stay this one's own.
        SkinnedMeshRenderer* shapes = r->blendShapesFrom.get() ? r->blendShapesFrom.get() : r;
        item.blendShapeWeights = shapes->blendShapeWeightsNow();
        if (const Animator* animator = r->GetComponent<Animator>();
            animator && !item.model.empty()) {
            auto play = [](const AnimatorStateInfo& info) {
                return DrawItem::ClipPlay{info.name, info.normalizedTime, info.loop};
            };
            // Only layer 0 is read. Outside a transition, `nextClip` stays empty and `clipBlend`
            // stays 0.
            item.clip = play(animator->GetCurrentAnimatorStateInfo(0));
            if (animator->IsInTransition(0)) {
                item.nextClip = play(animator->GetNextAnimatorStateInfo(0));
                item.clipBlend = animator->GetTransitionProgress(0);
            }
        }
        item.flags = kDrawSkinned | SurfaceFlags(item);
        list.items.push_back(std::move(item));
    }
    // Solid boxes with nothing drawn for them (rooms laid out in colliders only) show as grey
    // stand-ins, so such a scene still reads.
    for (BoxCollider* b : world.FindObjectsOfType<BoxCollider>()) {
        if (b->isTrigger || !b->enabled() || b->GetComponent<Renderer>()) continue;
        DrawItem item;
        item.object = b->gameObject().id();
        item.color = Color{0.62f, 0.6f, 0.57f, 1};
        item.objectPose = PoseOf(b->gameObject());
        // The item keeps the default unit box mesh, so the collider's size serves directly as its
        // scale: size (4, 3, 0.2) on an object of scale 2 draws 8 x 6 x 0.4 m.
        item.placement = {b->center, b->size};
        item.flags = kDrawStandIn;
        list.items.push_back(std::move(item));
    }

    // The loop below overwrites the inset on each pass and relies on allCameras being sorted by
    // rising depth. Without a main camera, `mainView` stays empty and the highest camera still
    // becomes the inset.
    Camera* mainCamera = Camera::main();
    if (mainCamera) list.mainView = ViewOf(*mainCamera);
    // With several other cameras, the one drawn last (the highest depth) is the inset.
    for (Camera* cam : Camera::allCameras())
        if (cam != mainCamera) list.insetView = ViewOf(*cam);
    return list;
}

}  // namespace ph
