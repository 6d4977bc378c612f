// Animator: parameters and a state machine from a controller file, advanced every frame on scaled
// time; fires animation events by method name and the states' enter/update/exit hooks.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/World.h"

namespace ph {

struct AnimatorStateInfo {
    std::string name;
    int shortNameHash = 0;
    float normalizedTime =
        0;             // playback position in state lengths (a looping state keeps counting)
    float length = 0;  // s
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Behaviour {
    PH_COMPONENT(Animator, Behaviour)
  public:
    Animator();
    ~Animator() override;

    // ---- data fields ----
    std::string controllerName;    // controller file under content/animators (no extension)
    float speed = 1;               // playback multiplier (0 holds the pose)
    bool applyRootMotion = false;  // whether the clips' root motion moves the object

    // ---- parameters; an unknown name or a wrong type is a logged warning ----
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // ---- controller ----
    // The controller's name, empty when none is set.
    const std::string& runtimeAnimatorController() const { return controllerName; }
    // Swaps the state machine (by controller name) and starts it at its default state. Parameters
    // the new controller shares by name and type keep their values. Unknown names are logged and
    // leave the animator as it was.
    void setRuntimeAnimatorController(const std::string& name);
    const AnimatorController* controller() const { return controller_.get(); }

    // ---- playback (layer 0 only) ----
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const;  // empty unless blending
    bool IsInTransition(int layerIndex) const;
    // How far the running transition has gone, 0..1 (0 when none runs).
    float GetTransitionProgress(int layerIndex) const;
    // Jumps to a state by name, without a blend.
    void Play(std::string_view stateName);
    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    // Advances the state machine by `dt` seconds of animator time (speed already applied by the
    // caller). The frame loop calls it; tests and tools may too.
    void advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct PlayingState {
        int index = -1;
        double time = 0;    // s into the state, at the state's speed
        bool fresh = true;  // events at normalised time 0 are still due
    };

    bool bind(std::shared_ptr<const AnimatorController> controller);
    int param(std::string_view name, AnimatorParameterType type, const char* op) const;
    AnimatorStateInfo info(const PlayingState& s) const;
    void enter(int state);
    void startTransition(const AnimatorTransition& t);
    void finishBlend();
    bool advanceState(PlayingState& s, float dt);
    bool evaluateTransitions();
    bool conditionsHold(const AnimatorTransition& t) const;
    void callHooks(const PlayingState& s, int which);
    void traceState(int state);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_;  // parameter values by index (bools and triggers 0/1)
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> hooks_;  // per state
    PlayingState current_, next_;
    bool started_ = false;  // the default state has been entered
    bool blending_ = false;
    double blendTime_ = 0;     // s into the blend
    float blendDuration_ = 0;  // s
    uint64_t generation_ = 0;  // bumped on every rebind; a callback may swap the controller
};

}  // namespace ph
