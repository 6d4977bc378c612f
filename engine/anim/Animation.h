// Animation (legacy): named clips played one at a time or cross-faded, with per-clip events,
// advanced every frame on scaled time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"

namespace ph {

class Animation : public Behaviour {
    PH_COMPONENT(Animation, Behaviour)
  public:
    // ---- data fields ----
    std::string clipSet;            // clip-set file under content/animators (no extension)
    std::string clip;               // default clip, played by Play() and on enable
    bool playAutomatically = true;  // play `clip` when the component is enabled

    // Adds (or replaces by name) a clip in code.
    void AddClip(const AnimationStateDesc& desc);
    bool HasClip(std::string_view name) const { return find(name) >= 0; }

    // Plays the default clip; false (logged) when there is none.
    bool Play();
    // Stops every other clip and plays `name` from its start; false (logged) for an unknown clip.
    bool Play(std::string_view name);
    // Fades `name` in from its start and every other playing clip out, over `fadeLength` s.
    void CrossFade(std::string_view name, float fadeLength = 0.3f);
    void Stop();
    void Stop(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Blend weight (0..1) and playback position (s) of a clip; 0 when it is not playing.
    float weight(std::string_view name) const;
    float clipTime(std::string_view name) const;

    // Advances every playing clip by `dt` s (the frame loop calls it).
    void advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct ClipState {
        AnimationStateDesc desc;
        bool playing = false;
        bool fresh = true;
        double time = 0;     // s
        float weight = 0;    // 0..1
        float target = 0;    // weight the fade heads for
        float fadeRate = 0;  // weight per s; 0 means jump
    };
    int find(std::string_view name) const;
    void start(ClipState& c);
    void traceClip(const std::string& name);

    std::vector<ClipState> clips_;
    uint64_t generation_ = 0;  // bumped whenever playback is changed from outside a step
    bool loaded_ = false;
};

}  // namespace ph
