// Extracting the frame's draw list from the world.
#include "engine/render/DrawList.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"

namespace ph {

namespace {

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
}

uint32_t SurfaceFlags(const DrawItem& item) {
    return item.color.a < 1 ? kDrawTransparent : 0u;
}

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
        return {{box->center.x, box->center.y - box->size.y / 2, box->center.z},
                {box->size.x / kPlaneSide, 1, box->size.z / kPlaneSide}};
    }
    return {};
}

DrawPose Place(const DrawPose& object, const MeshPlacement& placement) {
    DrawPose p = object;
    p.position = object.position + object.rotation * Scale(placement.offset, object.scale);
    p.scale = Scale(object.scale, placement.scale);
    return p;
}

DrawList ExtractDrawList(World& world) {
    DrawList list;
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled()) continue;
        DrawItem item;
        item.object = r->gameObject().id();
        item.mesh = r->mesh;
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
        if (auto primitive = PrimitiveNamed(r->mesh)) {
            item.mesh = *primitive;
        } else {
            item.model = r->mesh;
        }
        Surface(*r, item);
        item.objectPose = PoseOf(r->gameObject());
        item.blendShapeWeights = r->blendShapeWeightsNow();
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
        item.placement = {b->center, b->size};
        item.flags = kDrawStandIn;
        list.items.push_back(std::move(item));
    }

    Camera* mainCamera = Camera::main();
    if (mainCamera) list.mainView = ViewOf(*mainCamera);
    // With several other cameras, the one drawn last (the highest depth) is the inset.
    for (Camera* cam : Camera::allCameras())
        if (cam != mainCamera) list.insetView = ViewOf(*cam);
    return list;
}

}  // namespace ph
