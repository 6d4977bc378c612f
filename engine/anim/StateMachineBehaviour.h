// State hooks: game classes attached to animator states by class name in the controller data.
// Each animator makes its own instance per state, so an instance may keep per-animator state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ph {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour {
  public:
    virtual ~StateMachineBehaviour() = default;
    // The state became the animator's destination (at the start of a blend into it).
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                              int /*layerIndex*/) {}
    // Every animator step while the state plays, after its time has advanced.
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                               int /*layerIndex*/) {}
    // The state stopped playing (at the end of a blend out of it).
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                             int /*layerIndex*/) {}
};

// Name -> factory, filled by PH_STATE_MACHINE_BEHAVIOUR in each class's source file.
class StateMachineBehaviourRegistry {
  public:
    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
    static void add(std::string name, Factory factory);
    static bool has(std::string_view name);
    static std::unique_ptr<StateMachineBehaviour> create(std::string_view name);
};

}  // namespace ph

// In the class's source file, in its namespace: PH_STATE_MACHINE_BEHAVIOUR(RootMotionOff);
#define PH_STATE_MACHINE_BEHAVIOUR(Class)                                                       \
    [[maybe_unused]] static const bool kPhStateBehaviour_##Class =                              \
        (::ph::StateMachineBehaviourRegistry::add(                                              \
             #Class, [] { return std::unique_ptr<::ph::StateMachineBehaviour>(new Class()); }), \
         true)
