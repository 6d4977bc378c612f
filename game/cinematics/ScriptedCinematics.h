// Cinematic objects driven by small scripts: each switches cameras, effects and sounds on in a
// timed sequence from its first frame, and some switch themselves off at the end.
#pragma once

#include <vector>

#include "engine/core/World.h"

namespace ph {
class Animator;
class AudioSource;
class NavMeshAgent;
}  // namespace ph

// Hides the HUD's elements and switches its camera on a second later.
class Cinematic : public ph::Behaviour {
    PH_COMPONENT(Cinematic, ph::Behaviour)
  public:
    static constexpr float kCamDelay = 1;  // s
    ph::Ref<ph::GameObject> cam;

    void Start() override;
    void EnableCam();
};

class PlaneCinematic : public ph::Behaviour {
    PH_COMPONENT(PlaneCinematic, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> cinematicCamera;
    ph::Ref<ph::GameObject> cinematicObject;
    ph::Ref<ph::GameObject> objectToDisable;  // may be unset
    float cinematicStartDelay = 0.9f;         // s from the first frame to the camera

    void Start() override;
    void CamEnable();
    void Show();  // the end, called by the cinematic's data
};

// The dog walks to its first point, plays, and runs off to the second while the player's view
// pad is handed back; the dog's camera and the player's stand-in go, and the scene removes itself.
class CinematicDog : public ph::Behaviour {
    PH_COMPONENT(CinematicDog, ph::Behaviour)
  public:
    ph::Ref<ph::NavMeshAgent> navMesh;
    std::vector<ph::Ref<ph::GameObject>> targetPoint;  // at least two
    ph::Ref<ph::Animator> animController;
    ph::Ref<ph::GameObject> Cam;
    ph::Ref<ph::GameObject> plr;

    void Start() override;

  private:
    ph::Routine Play();
    void goTo(size_t point);
};

class ArmyCinematic : public ph::Behaviour {
    PH_COMPONENT(ArmyCinematic, ph::Behaviour)
  public:
    float wait1 = 0, wait2 = 0, wait3 = 0, wait4 = 0;  // s, one after the other
    ph::Ref<ph::AudioSource> Laugh;
    ph::Ref<ph::AudioSource> reload;
    ph::Ref<ph::AudioSource> footsteps;  // its object is switched on

    void Start() override;

  private:
    ph::Routine Play();
};

class ScientistCinematic : public ph::Behaviour {
    PH_COMPONENT(ScientistCinematic, ph::Behaviour)
  public:
    float wait1 = 0, wait2 = 0;  // s, one after the other
    ph::Ref<ph::GameObject> particalEffect1;
    ph::Ref<ph::GameObject> particalEffect2;

    void Start() override;

  private:
    ph::Routine Play();
};

class CinematicSounds : public ph::Behaviour {
    PH_COMPONENT(CinematicSounds, ph::Behaviour)
  public:
    ph::Ref<ph::AudioSource> workingAudio;

    void WorkingSound();  // called by an animation event
};
