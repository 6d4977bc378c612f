// The bob and turn of items waiting to be picked.
#include "game/items/ItemBob.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/player/Interactable.h"

PH_DEFINE_COMPONENT(ItemBob) {}

void ItemBob::Start() {
    const auto* pick = GetComponent<Interactable>();
    ph::GameObject* model = pick ? pick->mObject.get() : nullptr;
    // An item drawn on its own object would carry its trigger along: only a child bobs.
    if (!model || model == &gameObject()) return;
    model_ = model;
    rest_ = model->transform().localPosition();
    restTurn_ = model->transform().localRotation();
}

void ItemBob::Update() {
    ph::GameObject* model = model_.get();
    if (!model) return;
    const auto* pick = GetComponent<Interactable>();
    const ph::Collider* volume = pick ? pick->objCol.get() : nullptr;
    if (!pick || pick->isPicked || (volume && !volume->enabled())) {
        model_ = nullptr;  // the lift takes it from here
        return;
    }
    time_ += ph::Time::deltaTime();
    constexpr float kTau = 6.28318531f;
    const float rise = kHeight * 0.5f * (1 - std::cos(kTau * time_ / kPeriod));
    model->transform().setLocalPosition(rest_ + ph::Vec3{0, rise, 0});
    model->transform().setLocalRotation(ph::Quat::Euler(0, kTurnSpeed * time_, 0) * restTurn_);
}
