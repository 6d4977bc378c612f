// The adult's picture-in-picture camera: keeps a clear view of the adult from one of a few
// positions around him, and the switch that removes a second camera in one episode.
#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

class SecondaryCam : public ph::Behaviour {
    PH_COMPONENT(SecondaryCam, ph::Behaviour)
  public:
    static constexpr int kMaxTries = 30;           // view checks per pass before giving up
    static constexpr float kRayLength = 5.0f;      // m, how far a blocker can be
    static constexpr float kCheckInterval = 1.5f;  // s between passes

    ph::Ref<ph::Camera> cam;                               // the camera that is moved
    std::vector<ph::Ref<ph::GameObject>> CameraPositions;  // candidate spots around the adult
    ph::Ref<ph::GameObject> RaycastPos;  // the point on the adult the camera looks at
    int layerContainingObjects = -1;     // layer mask (bit n = layer n) of what blocks the view
    int randomIndex = 0;                 // entry of CameraPositions chosen in the current pass
    ph::RaycastHit hit;                  // the last blocking hit

    // Starts the view check (each activation of the camera starts it afresh).
    void OnEnable() override;
    // Stops the view check, so the next activation begins a new pass at once.
    void OnDisable() override;

  private:
    ph::Routine ViewCheck();
    // One pass: up to kMaxTries casts, jumping to the chosen spot while the view is blocked.
    void checkView();
};

class DiableSecondaryCam : public ph::Behaviour {
    PH_COMPONENT(DiableSecondaryCam, ph::Behaviour)
  public:
    int episodeNumber = 0;  // the episode (1..3) in which this object is switched off

    void Start() override;
};
