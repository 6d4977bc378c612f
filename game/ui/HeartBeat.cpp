// The danger heartbeat and the heartbeat bar.
#include "game/ui/HeartBeat.h"

#include "game/core/GameHelpers.h"
#include "game/ui/HUD.h"

PH_DEFINE_COMPONENT(HeartBeatEffect) {
    c.field("Neighbour1", &HeartBeatEffect::Neighbour1)
        .field("Neighbor2", &HeartBeatEffect::Neighbor2)
        .field("fastHeartBeat", &HeartBeatEffect::fastHeartBeat)
        .field("isDeactive", &HeartBeatEffect::isDeactive)
        .field("distanceForFastBeatStart", &HeartBeatEffect::distanceForFastBeatStart)
        .field("distanceForFastBeatMid", &HeartBeatEffect::distanceForFastBeatMid)
        .field("distanceForFastBeatLast", &HeartBeatEffect::distanceForFastBeatLast);
}

void HeartBeatEffect::Start() {
    StartCoroutine("HeartBeat", HeartBeat());
}

// Beats first and waits after, so the sound and the bar are set as soon as the routine starts. The
// flag is tested once per pass: setting it ends the routine at its next wake, and clearing it
// afterwards restarts nothing.
ph::Routine HeartBeatEffect::HeartBeat() {
    while (!isDeactive) {
        Beat();
        co_await ph::Wait(0.5f);
    }
}

void HeartBeatEffect::Beat() {
    ph::AudioSource* sound = fastHeartBeat.get();
    ph::GameObject* first = Neighbour1.get();
    ph::GameObject* second = Neighbor2.get();
    const bool firstActive = first && first->activeSelf();
    const bool secondActive = second && second->activeSelf();
    if (!firstActive && !secondActive) {
        // Nobody about: a faint, calm beat; the bar keeps whatever it showed.
        if (sound) {
            sound->pitch = 1;
            sound->volume = 0.05f;
        }
        return;
    }
    const ph::Vec3 here = transform().position();
    // The first adult counts even while switched off (it stays where it was left).
    distance = first ? ph::Distance(first->transform().position(), here) : 1e30f;
    if (secondActive) {
        const float d = ph::Distance(second->transform().position(), here);
        if (d < distance) distance = d;
    }
    HUD* hud = HUD::Instance.get();
    auto showBar = [hud](bool on) {
        if (hud) SetActive(hud->heartbeatFiller, on);
    };
    if (distance > distanceForFastBeatStart) {
        showBar(false);
    } else if (distance > distanceForFastBeatMid) {
        if (sound) sound->volume = 0.1f;
    } else {
        // With the defaults the volume runs from 0.2 at 8 m to 1 at 0 m; at 5 m it is (10 - 5) /
        // 10 = 0.5.
        if (sound) sound->volume = (distanceForFastBeatStart - distance) / distanceForFastBeatStart;
        if (distance < distanceForFastBeatLast) {
            // At 5 m the pitch is 5 / 20 + 1 = 1.25, and it nears 1.5 at 0 m. The 10 here is fixed
            // and does not follow distanceForFastBeatStart.
            if (sound) sound->pitch = (10 - distance) / 20 + 1;
            showBar(true);
        } else {
            showBar(false);
        }
    }
}

PH_DEFINE_COMPONENT(HeartbeatFiller) {
    c.field("fillImage", &HeartbeatFiller::fillImage);
}

void HeartbeatFiller::Update() {
    fillAmount += static_cast<float>(gameObject().world().deltaTime()) * direction;
    ph::Image* image = fillImage.get();
    // The amount is not clamped, so it may overshoot an end by a frame's step before turning back.
    // The fill origin changes only at full or empty, which is what makes the bar drain from the
    // other end.
    if (fillAmount >= 1) {
        direction = -1;
        if (image) image->fillOrigin = 1;
    } else if (fillAmount <= 0) {
        direction = 1;
        if (image) image->fillOrigin = 0;
    }
    if (image) image->setFillAmount(fillAmount);
}
