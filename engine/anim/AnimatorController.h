// Animator controllers and legacy clip sets as loaded from content/animators/NAME.json: states
// (or clips) with length, loop flag and events, parameters, and transitions between states.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Content.h"

namespace ph {

// Stable hash of a state or parameter name (32-bit FNV-1a, as an int).
int AnimatorStringToHash(std::string_view name);

enum class AnimatorParameterType { Int, Float, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Int;
    float defaultValue = 0;  // ints, floats and bools (0 or 1); triggers start unset
};

enum class AnimatorConditionMode {
    Equals,     // int parameter == threshold
    NotEquals,  // int parameter != threshold
    Greater,    // int or float parameter > threshold
    Less,       // int or float parameter < threshold
    If,         // bool parameter true, or trigger set
    IfNot,      // bool parameter false
};

struct AnimatorCondition {
    int parameter = 0;  // index into AnimatorController::parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

// "Any State" as the source of a transition.
constexpr int kAnyState = -1;

struct AnimatorTransition {
    int from = kAnyState;  // state index, or kAnyState
    int to = 0;            // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the source state the transition waits for
    float duration = 0;  // s, blend from the source to the destination state
    bool canTransitionToSelf = false;  // Any State only: may restart the current state
};

// A method called by name on the components of the animated object when playback crosses
// `time` (normalised: 0 is the start of the clip, 1 its end).
struct AnimationEventDesc {
    float time = 0;
    std::string function;
};

// One state of a controller, or one clip of a legacy clip set.
struct AnimationStateDesc {
    std::string name;
    int nameHash = 0;  // AnimatorStringToHash(name)
    float length = 1;  // s, at speed 1
    bool loop = false;
    float speed = 1;                         // multiplier on top of the animator's speed
    std::vector<AnimationEventDesc> events;  // sorted by time
    std::vector<std::string> behaviours;     // StateMachineBehaviour class names
};

struct AnimatorController {
    std::string name;
    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationStateDesc> states;
    std::vector<AnimatorTransition> transitions;  // Any State ones first, then in file order
    int defaultState = 0;

    int findState(std::string_view stateName) const;
    int findParameter(std::string_view paramName) const;
};

// Clips of a legacy Animation component.
struct AnimationClipSet {
    std::string name;
    std::string file;
    std::vector<AnimationStateDesc> clips;
};

// Parses one controller file; errors name the file and the field ("states[2].length").
std::shared_ptr<const AnimatorController> ParseAnimatorController(const std::string& name,
                                                                  const std::string& json,
                                                                  const std::string& file,
                                                                  std::vector<DataError>& errors);
std::shared_ptr<const AnimationClipSet> ParseAnimationClipSet(const std::string& name,
                                                              const std::string& json,
                                                              const std::string& file,
                                                              std::vector<DataError>& errors);

// The world's controllers and clip sets by name. Names not added in code are read from
// `content folder`/animators/NAME.json on first use; a broken or missing file is logged once
// (ContentLibrary::load has refused such files already, and scenes that name missing ones).
class AnimationLibrary final : public WorldSubsystem {
  public:
    explicit AnimationLibrary(World& world) : world_(world) {}
    static AnimationLibrary& of(World& world) { return world.subsystem<AnimationLibrary>(); }

    std::vector<DataError> addController(const std::string& name, const std::string& json,
                                         const std::string& file = "");
    std::vector<DataError> addClipSet(const std::string& name, const std::string& json,
                                      const std::string& file = "");
    // nullptr (logged) when unknown or broken.
    std::shared_ptr<const AnimatorController> controller(const std::string& name);
    std::shared_ptr<const AnimationClipSet> clipSet(const std::string& name);

  private:
    std::string pathOf(const std::string& name) const;  // `content folder`/animators/NAME.json

    World& world_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::map<std::string, std::shared_ptr<const AnimationClipSet>, std::less<>> clipSets_;
};

}  // namespace ph
