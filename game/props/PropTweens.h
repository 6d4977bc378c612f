// The one-second swings and slides the house's props play, and the win they share.
#pragma once

#include "engine/core/World.h"

namespace props {

constexpr float kSwingTime = 1.0f;  // s, every door, mat, lid and switch of a prop

// Turns a held object to a local rotation (Euler degrees) over `seconds`; skipped without it.
void SwingTo(const ph::Ref<ph::GameObject>& object, ph::Vec3 euler, float seconds = kSwingTime);
// Moves a held object to a local position over `seconds`; skipped without it.
void SlideTo(const ph::Ref<ph::GameObject>& object, ph::Vec3 position, float seconds = kSwingTime);
// Wins the level on the scene's HUD; a prop without one logs the lost win.
void Win(const ph::Component& by);

}  // namespace props
