// The small overlay widgets.
#include "game/ui/Widgets.h"

#include <algorithm>

#include "engine/tween/Tween.h"
#include "engine/ui/Screen.h"
#include "game/core/GameHelpers.h"
#include "game/player/Interactable.h"

// ---------------------------------------------------------------- SpriteChanger

PH_DEFINE_COMPONENT(SpriteChanger) {
    c.field("enabledSprite", &SpriteChanger::enabledSprite)
        .method("ChangeSprite", &SpriteChanger::ChangeSprite);
}

void SpriteChanger::OnEnable() {
    // The callback captures this component, so the token is kept for OnDisable to take it off the
    // shared list; otherwise collections would go on changing the picture of a disabled object.
    token_ = Interactable::spriteChange.add([this] { ChangeSprite(); }, this);
}

void SpriteChanger::OnDisable() {
    Interactable::spriteChange.remove(token_);
}

void SpriteChanger::ChangeSprite() {
    // Nothing here puts the earlier picture back, so the change outlasts a disable.
    if (auto* image = GetComponent<ph::Image>()) image->sprite = enabledSprite;
}

// ---------------------------------------------------------------- HelpMe

PH_DEFINE_COMPONENT(HelpMe) {
    c.field("helpMe", &HelpMe::helpMe).field("isEnable", &HelpMe::isEnable);
}

void HelpMe::Start() {
    // Must come before the coroutine starts, since its loop tests the flag. It also overrides a
    // false set in the scene.
    isEnable = true;
    StartCoroutine("CallForHelp", CallForHelp());
}

ph::Routine HelpMe::CallForHelp() {
    while (isEnable) {
        // The wait comes first, so the first call sounds after 25 s. The flag is tested only at
        // the top of the loop, so clearing it during a wait still lets that round's call play.
        co_await ph::Wait(25.0f);
        if (ph::AudioSource* call = helpMe.get()) call->Play();
    }
}

// ---------------------------------------------------------------- FadeInOut

PH_DEFINE_COMPONENT(FadeInOut) {
    c.field("flash", &FadeInOut::flash).field("Border", &FadeInOut::Border);
}

void FadeInOut::Start() {
    StartCoroutine("Flash", Flash());
}

// At 5 per second each fade takes about 0.2 s. The opacity moves by frame time and can overshoot:
// at 0.96, a frame of 0.016 s adds 0.08 and gives 1.04. The border is shown here and not hidden
// again.
ph::Routine FadeInOut::Flash() {
    co_await ph::Wait(startDelay);
    SetActive(Border, true);
    auto show = [this] {
        if (ph::Image* image = flash.get()) image->color = ph::Color{1, 1, 1, inc};
    };
    while (inc < 1) {
        inc += static_cast<float>(gameObject().world().deltaTime()) * speed;
        show();
        // Gives the frame back after each step; without it the whole fade would run inside one
        // frame and never be seen.
        co_await ph::EndOfFrame();
    }
    co_await ph::Wait(0.4f);
    while (inc >= 0) {
        inc -= static_cast<float>(gameObject().world().deltaTime()) * speed;
        show();
        co_await ph::EndOfFrame();
    }
}

// ---------------------------------------------------------------- Blink

PH_DEFINE_COMPONENT(Blink) {
    c.field("One", &Blink::One).field("two", &Blink::two).field("speed", &Blink::speed);
}

void Blink::OnEnable() {
    StartCoroutine("Blinking", Blinking());
}

ph::Routine Blink::Blinking() {
    // Tested once per cycle of two waits, 0.4 s at the default speed. Waiting first leaves the
    // picture the image already has on view for one interval.
    while (gameObject().activeSelf()) {
        co_await ph::Wait(speed);
        if (auto* image = GetComponent<ph::Image>()) image->sprite = two;
        co_await ph::Wait(speed);
        if (auto* image = GetComponent<ph::Image>()) image->sprite = One;
    }
}

// ---------------------------------------------------------------- Scale

PH_DEFINE_COMPONENT(Scale) {
    c.field("btn", &Scale::btn);
}

void Scale::Start() {
    // To the larger size and back is two runs of the ping-pong.
    ph::Tween::ScaleTo(gameObject(), ph::TweenArgs()
                                         .scale({1.2f, 1.2f, 1})
                                         .time(0.4f)
                                         .loopType(ph::LoopType::PingPong)
                                         .loopCount(2 * 50)
                                         .ignoreTimeScale(true));
}

void Scale::OnEnable() {
    SetActive(btn, true);
}

void Scale::OnDisable() {
    SetActive(btn, false);
}

// ---------------------------------------------------------------- ScaleAnim

PH_DEFINE_COMPONENT(ScaleAnim) {}

void ScaleAnim::OnEnable() {
    const float s = gameObject().name() == "Play" ? 1.05f : 1.2f;
    // No loop count is given, so OnDisable has to stop the tween. Unlike Scale, this one does not
    // ask to ignore the time scale.
    ph::Tween::ScaleTo(gameObject(), ph::TweenArgs()
                                         .scale({s, s, 1})
                                         .time(0.4f)
                                         .loopType(ph::LoopType::PingPong)
                                         .easeType(ph::EaseType::EaseInOutSine));
}

void ScaleAnim::OnDisable() {
    ph::Tween::Stop(gameObject());
}

// ---------------------------------------------------------------- PopupScaleOnEnable

PH_DEFINE_COMPONENT(PopupScaleOnEnable) {}

float PopupScaleOnEnable::ScaleFor(int screenWidth, int screenHeight) {
    // Both sides are cast first, as integer division would turn 1920 / 1080 into 1.
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    // 1920 x 1080 gives 0.8, and a wider screen is held there. 16:10 gives 0.72, and 4:3 would
    // give 0.6 but is raised to 0.7.
    return std::clamp(aspect / (16.0f / 9.0f) * 0.8f, 0.7f, 0.8f);
}

void PopupScaleOnEnable::Start() {
    // A pop-up without children is left as it is.
    ph::Transform* card = transform().GetChild(0);
    if (!card) return;
    const float k = ScaleFor(ph::Screen::width(), ph::Screen::height());
    card->setLocalScale({k, k, k});
}
