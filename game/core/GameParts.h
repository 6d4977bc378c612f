// What the level build and the HUD ask of parts of the game that plug in beside them: the
// adults' patrol and catch voice, the level cinematics, the ambient sound switch and the hint
// panel. Each part is a component that implements one of these interfaces; it is found on the
// objects the caller already holds, or anywhere in the loaded scenes. When none is there the
// step is skipped, as for any missing optional reference.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"

class WayPoint;
class VoiceOver;
namespace ph {
class AudioSource;
}

enum class CinematicType : int { Start = 0, End = 1 };

// An adult's walk along the level's waypoints.
class PatrolRoute {
  public:
    virtual ~PatrolRoute() = default;
    virtual void Init(const std::vector<ph::Ref<WayPoint>>& pWayPointsData, float startDelay,
                      bool pIsloop, bool randomWaypoints) = 0;
};

// What an adult says when it catches the player.
class CatchVoice {
  public:
    virtual ~CatchVoice() = default;
    virtual void SetOnCaughtVoiceOver(const VoiceOver& voiceOver) = 0;
    // The audio source that plays the caught line (may be none).
    virtual ph::AudioSource* catchDialogue() = 0;
};

// The level's start and end cinematics.
class LevelCinematics {
  public:
    virtual ~LevelCinematics() = default;
    virtual void ShowCinematic(CinematicType type, std::function<void()> onComplete) = 0;
};

// The gameplay scene's ambient sources, muted under pop-ups.
class AmbientSounds {
  public:
    virtual ~AmbientSounds() = default;
    virtual void MuteAllSound() = 0;
    virtual void UnMuteAllSound() = 0;
};

// The hint panel: loads the current level's hints.
class LevelHints {
  public:
    virtual ~LevelHints() = default;
    virtual void ShowLevelHint() = 0;
};

// The first component of `object` that implements I.
template <class I>
I* PartOn(const ph::GameObject* object) {
    if (!object) return nullptr;
    for (const auto& c : object->components())
        if (auto* part = dynamic_cast<I*>(c.get()); part && !c->isDestroyPending()) return part;
    return nullptr;
}

// The first component implementing I on an active object of the loaded scenes.
template <class I>
I* FindPart(const ph::World& world) {
    for (const auto& object : world.allObjects())
        if (object->activeInHierarchy() && !object->isDestroyPending())
            if (I* part = PartOn<I>(object.get())) return part;
    return nullptr;
}

// Sound effects by name (the sound manager's clip table), and its looping source.
class SoundEffects {
  public:
    virtual ~SoundEffects() = default;
    virtual void PlaySound(const std::string& soundName) = 0;
    virtual void StopLoopingSound() = 0;
};

// An item the player picks: the HUD's collect button flies it to the camera and hands it over,
// and level checkpoints count it once picked.
class PickableItem {
  public:
    virtual ~PickableItem() = default;
    virtual void onCollection() = 0;
    // The item has been picked up.
    virtual bool picked() const = 0;
};
