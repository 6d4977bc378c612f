// The day-and-night sky with the scene materials it tints, the hit effect that marks everything
// near where it struck, and our small stand-ins for the sky renderer and the effects package they
// drive.
#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/script/CallbackList.h"

// ---- stand-ins for the sky renderer and the effects package

// The sky renderer's manager: its timeline is the hour of the day, 0 to 24.
class uSkyManager : public ph::Behaviour {
    PH_COMPONENT(uSkyManager, ph::Behaviour)
  public:
    float Timeline = 0;  // hours, 0..24
};

// What an effect's collision event carries: the ray hit where it struck.
struct CollisionInfo {
    ph::RaycastHit Hit;
};

// An effect's settings: how far its hit reaches and on which layers; raises `CollisionEnter`
// when the effect's volume meets a collider.
class EffectSettings : public ph::Behaviour {
    PH_COMPONENT(EffectSettings, ph::Behaviour)
  public:
    float EffectRadius = 1;  // m
    int LayerMask = -1;      // layers the hit reaches (bit n = layer n)
    ph::CallbackList<CollisionInfo> CollisionEnter;
    void OnTriggerEnter(ph::Collider& other) override;
};

// On an effect copy: marks the object it was put on.
class MaterialOnHit : public ph::Behaviour {
    PH_COMPONENT(MaterialOnHit, ph::Behaviour)
  public:
    void UpdateMaterial(ph::Transform& hitTransform);
};

// ---- the game's side

// The three colours a material goes through over the day.
class mColorValues : public ph::Component {
    PH_COMPONENT(mColorValues, ph::Component)
  public:
    ph::Color colorStartValue, colorPeakValue, colorEndValue;
};

// A scene material (by name) and its day colours.
class mMaterialColor : public ph::Component {
    PH_COMPONENT(mMaterialColor, ph::Component)
  public:
    std::string Mat;  // the shared material's name
    ph::Ref<mColorValues> colorValues;
};

// Sets the hour of the sky and tints the scene materials to match: from the start colour to the
// peak until 0.6 of the day, then from the peak to the end colour.
class DayNightCycle : public ph::Behaviour {
    PH_COMPONENT(DayNightCycle, ph::Behaviour)
  public:
    static constexpr float kDayHours = 24;
    static constexpr float kPeak = 0.6f;  // fraction of the day where the colours peak
    std::vector<ph::Ref<mMaterialColor>> generalMaterialData;
    ph::Ref<uSkyManager> _uSkyManager;
    float DayNightSlider = 0;  // hours, 0..24

    void setTime(float time);
    // Writes the slider's hour to the sky and gives it as a fraction of the day.
    float Timeline();

  private:
    void Recolour(float v);
};

// Wherever its effect strikes, every collider within the effect's radius gets a copy of `Effect`
// on its first renderer, told which object it marks.
class OnEnemyFromCollisionDebuff : public ph::Behaviour {
    PH_COMPONENT(OnEnemyFromCollisionDebuff, ph::Behaviour)
  public:
    ph::Ref<::EffectSettings> EffectSettings;
    ph::TemplateRef Effect;

    void Start() override;
    void OnDestroy() override;
    void OnCollision(const CollisionInfo& info);

  private:
    ph::Ref<::EffectSettings> subscribed_;  // the settings whose event we joined
    ph::CallbackToken token_{};
};
