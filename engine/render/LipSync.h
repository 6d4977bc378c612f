// LipSync: a stand-in for a lip-sync package. It follows the loudness of the clip playing on the
// AudioSource of its object and opens the mouth on three blend shapes (small, medium, large).
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace ph {

class AudioSource;
class SkinnedMeshRenderer;

// The six values a voice-over carries for the mouth.
struct LipSyncSettings {
    float saySmallTrigger = 0.02f;   // loudness (RMS, 0..1) that opens the mouth a little
    float sayMediumTrigger = 0.08f;  // loudness for the medium shape
    float sayLargeTrigger = 0.2f;    // loudness for the wide-open shape
    float audioUpdateDelay = 0.08f;  // s of real time between loudness samples
    float blendSpeed = 600;          // weight per second a shape moves toward its target
    float rangeOfMotion = 100;       // weight (0..100) of a fully opened shape
};

class LipSync : public Behaviour {
    PH_COMPONENT(LipSync, Behaviour)
  public:
    enum Shape { Small = 0, Medium = 1, Large = 2 };

    float saySmallTrigger = 0.02f;   // loudness (RMS, 0..1)
    float sayMediumTrigger = 0.08f;  // loudness (RMS, 0..1)
    float sayLargeTrigger = 0.2f;    // loudness (RMS, 0..1)
    float audioUpdateDelay = 0.08f;  // s, real time
    float blendSpeed = 600;          // weight/s
    float rangeOfMotion = 100;       // weight, 0..100
    Ref<AudioSource> audioSource;    // the voice; empty: the AudioSource on this object
    Ref<SkinnedMeshRenderer> skin;   // the face; empty: the SkinnedMeshRenderer on this object
    int smallShape = -1;             // blend-shape index of each mouth shape (-1: none)
    int mediumShape = -1;
    int largeShape = -1;

    LipSyncSettings settings() const;
    void setSettings(const LipSyncSettings& s);

    // Plays the voice's clip from the start; the mouth follows it.
    void Play();
    void Stop();

    // Which shape the last loudness sample chose: -1 closed, else a Shape.
    int activeShape() const { return active_; }
    // The current weight of a mouth shape (0..rangeOfMotion).
    float weight(Shape shape) const { return weights_[static_cast<size_t>(shape)]; }
    float loudness() const { return loudness_; }  // the last sample, RMS 0..1

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    void resolve();
    void apply();
    std::array<float, 3> weights_{};
    float loudness_ = 0;
    float sinceSample_ = 0;  // s
    int active_ = -1;
    bool sampledOnce_ = false;
};

}  // namespace ph
