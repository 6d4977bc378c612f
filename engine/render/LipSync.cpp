// The lip-sync stand-in: loudness samples of the playing voice drive three mouth shapes.
#include "engine/render/LipSync.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace ph {

// Drives the mouth from the voice in two layers. LateUpdate measures the clip's loudness at
// intervals and picks at most one shape as active; on every frame it then moves the three weights
// toward that choice, and apply writes them to the face. Play starts the voice and asks for a
// fresh sample, while Stop and OnDisable close the mouth at once instead of fading it.
PH_DEFINE_COMPONENT(LipSync) {
    c.field("saySmallTrigger", &LipSync::saySmallTrigger)
        .field("sayMediumTrigger", &LipSync::sayMediumTrigger)
        .field("sayLargeTrigger", &LipSync::sayLargeTrigger)
        .field("audioUpdateDelay", &LipSync::audioUpdateDelay)
        .field("blendSpeed", &LipSync::blendSpeed)
        .field("rangeOfMotion", &LipSync::rangeOfMotion)
        .field("audioSource", &LipSync::audioSource)
        .field("skin", &LipSync::skin)
        .field("smallShape", &LipSync::smallShape)
        .field("mediumShape", &LipSync::mediumShape)
        .field("largeShape", &LipSync::largeShape)
        .method("Play", &LipSync::Play)
        .method("Stop", &LipSync::Stop);
}

LipSyncSettings LipSync::settings() const {
    return {saySmallTrigger,  sayMediumTrigger, sayLargeTrigger,
            audioUpdateDelay, blendSpeed,       rangeOfMotion};
}

void LipSync::setSettings(const LipSyncSettings& s) {
    saySmallTrigger = s.saySmallTrigger;
    sayMediumTrigger = s.sayMediumTrigger;
    sayLargeTrigger = s.sayLargeTrigger;
    audioUpdateDelay = s.audioUpdateDelay;
    blendSpeed = s.blendSpeed;
    rangeOfMotion = s.rangeOfMotion;
}

// A reference already set is kept. One still empty is looked up again on each call, so a component
// added after Start is found too.
void LipSync::resolve() {
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    if (!skin) skin = GetComponent<SkinnedMeshRenderer>();
}

void LipSync::Start() {
    resolve();
}

void LipSync::Play() {
    resolve();
    if (audioSource) audioSource->Play();
    // Makes the next LateUpdate sample at once rather than wait out the delay.
    sampledOnce_ = false;
}

void LipSync::Stop() {
    resolve();
    if (audioSource) audioSource->Stop();
    weights_.fill(0);
    active_ = -1;
    loudness_ = 0;
    apply();
}

void LipSync::OnDisable() {
    weights_.fill(0);
    active_ = -1;
    apply();
}

void LipSync::apply() {
    SkinnedMeshRenderer* face = skin.get();
    if (!face) return;
    const int shapes[3] = {smallShape, mediumShape, largeShape};
    for (size_t i = 0; i < 3; ++i)
        if (shapes[i] >= 0 && shapes[i] < face->blendShapeCount())
            face->SetBlendShapeWeight(shapes[i], weights_[i]);
}

void LipSync::LateUpdate() {
    resolve();
    // The voice runs on real time, so the mouth does too.
    const float dt = static_cast<float>(gameObject().world().unscaledDeltaTime());
    sinceSample_ += dt;
    // The small margin lets a sum that rounding left just under the delay still count as due.
    if (!sampledOnce_ || sinceSample_ + 1e-6f >= audioUpdateDelay) {
        sampledOnce_ = true;
        sinceSample_ = 0;
        AudioSource* src = audioSource.get();
        loudness_ = 0;
        if (src && src->clip && src->clipPlaying())
            loudness_ = src->clip->envelope(src->time(), std::max(audioUpdateDelay, 0.02f));
        // Tested from loud to soft, since a loud sample passes the lower triggers as well: with
        // the defaults, 0.1 misses 0.2, passes 0.08 and gives Medium.
        if (loudness_ >= sayLargeTrigger) {
            active_ = Large;
        } else if (loudness_ >= sayMediumTrigger) {
            active_ = Medium;
        } else if (loudness_ >= saySmallTrigger && loudness_ > 0) {
            active_ = Small;
        } else {
            active_ = -1;
        }
    }
    const float range = std::clamp(rangeOfMotion, 0.0f, 100.0f);
    // With the defaults and a frame of 1/60 s this is 10, so a shape opens fully in 10 frames. A
    // negative speed counts as 0.
    const float stepBy = std::max(blendSpeed, 0.0f) * dt;
    for (size_t i = 0; i < 3; ++i) {
        float target = static_cast<int>(i) == active_ ? range : 0.0f;
        float& w = weights_[i];
        w = w < target ? std::min(w + stepBy, target) : std::max(w - stepBy, target);
    }
    apply();
}

}  // namespace ph
