// Small helpers the prank spots and the reactions share: a held sound, a callback list, a
// component on a held object, the player's speed and the prank button's holder.
#pragma once

#include "engine/core/World.h"
#include "engine/script/CallbackList.h"

namespace ph {
class AudioSource;
}
class Interactable;

// Plays or stops a held sound; a missing one is skipped.
void Play(const ph::Ref<ph::AudioSource>& source);
void Stop(const ph::Ref<ph::AudioSource>& source);

// Raises the list when anyone listens.
void Raise(ph::BasicCallBack& list);

// The component of type T on `object`, or none (also without an object).
template <class T>
T* On(ph::GameObject* object) {
    return object ? object->GetComponent<T>() : nullptr;
}

// Switches the Animator of a held object on or off; skipped without the object or its Animator.
void SetAnimatorEnabled(const ph::Ref<ph::GameObject>& object, bool enabled);

// Switches off the BoxCollider on the component's own object, when it has one.
void DisableOwnBoxCollider(const ph::Component& c);

// The inventory holds an item of this kind (through the game manager when there is one).
bool Holds(int itemId);

// Turns `object` over `seconds` to look from its position toward `target` (identity for none).
void TurnToward(ph::GameObject& object, ph::Vec3 target, float seconds);

// Sets the walking speed (m/s) of the player's mover (the object tagged "Player"), if any.
void SetPlayerSpeed(ph::World& world, float speed);

// Shows or hides the holder (the parent) of a spot's button; the prank panel is hidden by a
// placement for the rest of the level.
void SetButtonHolderActive(const ph::Ref<ph::GameObject>& button, bool active);

// A spot's first frame: its player is the camera tagged "PlayerCam", and a spot a level template
// placed (which cannot point into the HUD) serves the HUD's interaction button.
void FindPlayerAndButton(Interactable& spot);

// Turns the spot's last player camera over `seconds` back toward its player.
void TurnCameraBack(Interactable& spot, float seconds);
