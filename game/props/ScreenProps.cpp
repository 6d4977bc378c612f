// The television's flip-book and the highlight outline.
#include "game/props/ScreenProps.h"

#include <cmath>

#include "engine/render/Renderer.h"

// ---------------------------------------------------------------- PlayTVTexture

PH_DEFINE_COMPONENT(PlayTVTexture) {
    c.field("targetRender", &PlayTVTexture::targetRender)
        .field("size", &PlayTVTexture::size)
        .field("delay", &PlayTVTexture::delay)
        .field("index", &PlayTVTexture::index)
        .method("UpdateTexture", &PlayTVTexture::UpdateTexture);
}

void PlayTVTexture::OnEnable() {
    // Cleared first so that, if the screen is gone on a later enable, UpdateTexture finds no
    // material and returns instead of stepping the old one.
    _material.reset();
    if (ph::Renderer* screen = targetRender.get()) {
        screen->material();  // the screen gets a material of its own before we step it
        _material = screen->sharedMaterial();
    }
    index = 0;
}

void PlayTVTexture::Update() {
    // The comparison is strict and the counter restarts from 0, dropping any excess. With a delay
    // of 0.1 and updates 0.04 s apart it climbs 0.04, 0.08, 0.12, and the update after that steps
    // the frame.
    if (currentDelay > delay) {
        UpdateTexture();
        currentDelay = 0;
    } else {
        currentDelay += ph::Time::deltaTime();
    }
}

void PlayTVTexture::UpdateTexture() {
    // Sizes below 1 would lead to a division by zero or a sheet without frames.
    if (!_material || size.x < 1 || size.y < 1) return;
    index += 1;
    // Frames run along a row, then on to the next row. On a sheet of 4 by 2, index 5 gives column
    // 1 and row 1, so the offset is (0.25, 0.5).
    const float column = std::floor(std::fmod(static_cast<float>(index), size.x));
    const float row = std::floor(static_cast<float>(index) / size.x);
    // `row` keeps its value from before the reset, so on that sheet index 8 gives v = 2 / 2 = 1,
    // the case the offset below handles by going back to v 0.
    if (row >= size.y) index = 0;
    const float v = row / size.y;
    _material->mainTextureOffset =
        v == 1 ? ph::UvOffset{1 / size.x, 0} : ph::UvOffset{column / size.x, v};
}

// ---------------------------------------------------------------- ChangeOutlineScript

PH_DEFINE_COMPONENT(ChangeOutlineScript) {
    c.field("shouldAnimate", &ChangeOutlineScript::shouldAnimate)
        .field("magnitude", &ChangeOutlineScript::magnitude)
        .field("speed", &ChangeOutlineScript::speed)
        .field("limit", &ChangeOutlineScript::limit);
}

void ChangeOutlineScript::Update() {
    // While switched off, `magnitude` stands still, so the pulse resumes from where it stopped.
    if (!shouldAnimate) return;
    magnitude += ph::Time::deltaTime() * speed;
    ph::Renderer* renderer = GetComponent<ph::Renderer>();
    if (!renderer || limit <= 0) return;
    // Ping-pong: up from 0 to the limit, back down, and again.
    const float span = 2 * limit;
    // The floor keeps the phase from 0 up to the span, even for a negative magnitude. With a limit
    // of 0.1 the span is 0.2: magnitude 0.25 gives phase 0.05 and outline 0.05, while 0.35 gives
    // phase 0.15 and outline 0.2 - 0.15 = 0.05 on the way down.
    const float phase = magnitude - span * std::floor(magnitude / span);
    renderer->material().SetFloat("_Outline", phase <= limit ? phase : span - phase);
}
