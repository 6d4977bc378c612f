// The day-and-night sky, the hit effect and the stand-ins they drive.
#include "game/events/SkyAndEffects.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/events/EventTrace.h"

// ---------------------------------------------------------------- stand-ins

PH_DEFINE_COMPONENT(uSkyManager) {
    c.field("Timeline", &uSkyManager::Timeline);
}

PH_DEFINE_COMPONENT(EffectSettings) {
    c.field("EffectRadius", &EffectSettings::EffectRadius)
        .field("LayerMask", &EffectSettings::LayerMask);
}

// A trigger reports no contact point, so the other object's position stands in for it. The info is
// a local passed by reference: a listener that needs it after the call must copy it.
void EffectSettings::OnTriggerEnter(ph::Collider& other) {
    CollisionInfo info;
    info.Hit.collider = &other;
    info.Hit.gameObject = &other.gameObject();
    info.Hit.point = other.gameObject().transform().position();
    CollisionEnter.raise(info);
}

PH_DEFINE_COMPONENT(MaterialOnHit) {}

// Writes a trace entry naming the target; no material is changed here.
void MaterialOnHit::UpdateMaterial(ph::Transform& hitTransform) {
    TraceScript(gameObject(), "hit").str("target", hitTransform.gameObject().name());
}

// ---------------------------------------------------------------- DayNightCycle

PH_DEFINE_COMPONENT(mColorValues) {
    c.field("colorStartValue", &mColorValues::colorStartValue)
        .field("colorPeakValue", &mColorValues::colorPeakValue)
        .field("colorEndValue", &mColorValues::colorEndValue);
}

PH_DEFINE_COMPONENT(mMaterialColor) {
    c.field("Mat", &mMaterialColor::Mat).field("colorValues", &mMaterialColor::colorValues);
}

PH_DEFINE_COMPONENT(DayNightCycle) {
    c.field("generalMaterialData", &DayNightCycle::generalMaterialData)
        .field("_uSkyManager", &DayNightCycle::_uSkyManager)
        .field("DayNightSlider", &DayNightCycle::DayNightSlider)
        .method("setTime", &DayNightCycle::setTime);
}

namespace {

// Clamping t keeps the result between the two colours even when the time runs outside the day.
// Alpha is blended like the other channels: 0.2 to 0.6 at t 0.25 gives 0.3.
ph::Color LerpColor(ph::Color a, ph::Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

// Stores the time first, then brings the sky and the materials in line with it. Writing
// DayNightSlider directly skips the recolouring. The materials take a fraction: a time equal to
// kDayHours gives v = 1.
void DayNightCycle::setTime(float time) {
    DayNightSlider = time;
    if (uSkyManager* sky = _uSkyManager.get()) sky->Timeline = time;
    const float v = DayNightSlider / kDayHours;
    Recolour(v);
    TraceScript(gameObject(), "sky").num("time", time);
}

// Not a plain getter: reading the fraction also pushes the slider's time to the sky. The materials
// are not recoloured.
float DayNightCycle::Timeline() {
    if (uSkyManager* sky = _uSkyManager.get()) sky->Timeline = DayNightSlider;
    return DayNightSlider / kDayHours;
}

// Tints shared materials, so a new colour shows on every renderer that shares one, not just on
// this object.
void DayNightCycle::Recolour(float v) {
    for (const auto& entry : generalMaterialData) {
        const mMaterialColor* data = entry.get();
        // An empty slot is passed over silently, while an entry that lacks its colours or material
        // name is reported below.
        if (!data) continue;
        const mColorValues* colours = data->colorValues.get();
        // The scene's shared material of that name (made now when no renderer has used it yet).
        ph::MaterialPtr material =
            data->Mat.empty() ? nullptr
                              : gameObject().world().subsystem<ph::MaterialLibrary>().share(
                                    ph::Material(data->Mat));
        if (!colours || !material) {
            ph::Log::Warning("DayNightCycle: " + data->gameObject().path() +
                             ": no material or colours to tint");
            // One incomplete entry does not keep the rest from being tinted.
            continue;
        }
        // Both halves take the same v, as the day's fraction, not rescaled to their half.
        material->color = v <= kPeak
                              ? LerpColor(colours->colorStartValue, colours->colorPeakValue, v)
                              : LerpColor(colours->colorPeakValue, colours->colorEndValue, v);
    }
}

// ---------------------------------------------------------------- OnEnemyFromCollisionDebuff

PH_DEFINE_COMPONENT(OnEnemyFromCollisionDebuff) {
    c.field("EffectSettings", &OnEnemyFromCollisionDebuff::EffectSettings)
        .field("Effect", &OnEnemyFromCollisionDebuff::Effect);
}

void OnEnemyFromCollisionDebuff::Start() {
    ::EffectSettings* settings = EffectSettings.get();
    if (!settings) {
        ph::Log::Warning("OnEnemyFromCollisionDebuff: " + gameObject().path() +
                         ": no effect settings to listen to");
        return;
    }
    // Remembers which settings were subscribed to, so OnDestroy removes the listener from that
    // same object even if the EffectSettings field is pointed elsewhere meanwhile.
    subscribed_ = settings;
    // The callback captures this, so it must not outlive the component; the token is what
    // OnDestroy needs to take it off again.
    token_ = settings->CollisionEnter.add([this](const CollisionInfo& info) { OnCollision(info); },
                                          this);
}

void OnEnemyFromCollisionDebuff::OnDestroy() {
    // Start may have found no settings, or they may be gone already; then there is nothing to
    // remove.
    if (::EffectSettings* settings = subscribed_.get()) settings->CollisionEnter.remove(token_);
    subscribed_.reset();
}

// The collision serves as a signal and its details are ignored: the targets are whatever colliders
// lie within EffectRadius of this object, which need not include the one that was hit.
void OnEnemyFromCollisionDebuff::OnCollision(const CollisionInfo& /*info*/) {
    if (Effect.empty()) return;
    const ::EffectSettings* settings = EffectSettings.get();
    if (!settings) return;
    // The cast keeps the bit pattern, so a mask of -1 becomes all 32 bits set, which selects every
    // layer.
    const auto mask = ph::LayerMask{static_cast<uint32_t>(settings->LayerMask)};
    for (ph::Collider* hit :
         ph::Physics::OverlapSphere(transform().position(), settings->EffectRadius, mask)) {
        // The loop goes by collider, so an object with two colliders in range is handled twice.
        ph::GameObject& target = hit->gameObject();
        auto* renderer = target.GetComponentInChildren<ph::Renderer>();
        if (!renderer) continue;  // nothing visible to put the mark on
        // Parented to the object that holds the renderer, which may be a child of the target, so
        // the mark moves with the visible part.
        ph::GameObject* mark = ph::Instantiate(Effect, &renderer->gameObject());
        if (!mark) continue;
        // Drops any offset the new mark came with and centres it on its parent's origin.
        mark->transform().setLocalPosition({0, 0, 0});
        // The mark is told about the collider's object, not the renderer's object it hangs under.
        // A mark without MaterialOnHit is still placed.
        if (auto* onHit = mark->GetComponent<MaterialOnHit>())
            onHit->UpdateMaterial(target.transform());
    }
}
