// Frame cost of the animation layer: 1,000 running tweens, and 200 animators whose state machines
// change state, fire events and run state hooks. Items per second are per tween or animator.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace {

using namespace ph;

// Builds two worlds and times world.step on them at a fixed step of 1/60 s. The tween benchmark
// only steps, while the animator benchmark also writes a few parameters before each step, inside
// the timed loop. Both step once before timing, so work done only on the first step stays out of
// the result. The controller text refers to the hook class and the footstep method by name, which
// ties those strings to the registrations above it.
constexpr double kFrame = 1.0 / 60.0;

// Receives the footstep events.
class Footsteps : public Behaviour {
    PH_COMPONENT(Footsteps, Behaviour)
  public:
    void playFootSound() { ++steps; }
    int steps = 0;
};
PH_DEFINE_COMPONENT(Footsteps) {
    // Must match the "function" strings of the events in kAdult.
    c.method("playFootSound", &Footsteps::playFootSound);
}

// Only Walk lists this hook. Leaving Walk sets the flag to true whatever it was before entry.
class CountingHook : public StateMachineBehaviour {
  public:
    void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override {
        a.applyRootMotion = false;
    }
    void OnStateExit(Animator& a, const AnimatorStateInfo&, int) override {
        a.applyRootMotion = true;
    }
};
PH_STATE_MACHINE_BEHAVIOUR(CountingHook);

// State 1 and 2 are reachable from any state, but 0 leads to Idle only from Walk and Run; Attack
// returns through its exit time. Event times are fractions of the length: Run's 0.8 means 0.48 s
// into its 0.6 s.
constexpr const char* kAdult = R"({
  "parameters": [{"name": "State", "type": "int"}, {"name": "Attack", "type": "trigger"}],
  "states": [
    {"name": "Idle", "length": 2, "loop": true},
    {"name": "Walk", "length": 1, "loop": true, "behaviours": ["CountingHook"],
     "events": [{"time": 0.25, "function": "playFootSound"}, {"time": 0.75, "function": "playFootSound"}]},
    {"name": "Run", "length": 0.6, "loop": true,
     "events": [{"time": 0.3, "function": "playFootSound"}, {"time": 0.8, "function": "playFootSound"}]},
    {"name": "Attack", "length": 1.2}
  ],
  "transitions": [
    {"from": "Any State", "to": "Walk", "conditions": [{"parameter": "State", "mode": "equals", "value": 1}], "duration": 0.2},
    {"from": "Any State", "to": "Run", "conditions": [{"parameter": "State", "mode": "equals", "value": 2}], "duration": 0.1},
    {"from": "Any State", "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "trigger"}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "State", "mode": "equals", "value": 0}], "duration": 0.2},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "State", "mode": "equals", "value": 0}], "duration": 0.2},
    {"from": "Attack", "to": "Idle", "exitTime": 1}
  ]
})";

// 1,000 objects, each with a looping move, rotate or scale tween (a mix of easing curves).
void BM_Tweens1000(benchmark::State& state) {
    World world;
    const char* eases[] = {"linear", "easeInOutSine", "easeOutExpo", "easeInOutBack"};
    for (int i = 0; i < 1000; ++i) {
        GameObject* g = world.CreateGameObject("T" + std::to_string(i));
        // Durations run from 0.5 s to 1.499 s, so the tweens do not all turn round in the same
        // frame.
        TweenArgs args = TweenArgs()
                             .time(0.5f + 0.001f * static_cast<float>(i))
                             .easeType(std::string_view(eases[i % 4]))
                             .loopType("pingPong")
                             .isLocal(true);
        // Cycles of 3 kinds and 4 curves share no factor, so all 12 pairings occur.
        switch (i % 3) {
            case 0:
                Tween::MoveTo(*g, args.position({1, 2, 3}));
                break;
            case 1:
                Tween::RotateBy(*g, args.y(90));
                break;
            default:
                Tween::ScaleTo(*g, args.scale({1.2f, 1.2f, 1}));
                break;
        }
    }
    world.step(kFrame);
    for (auto _ : state) world.step(kFrame);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Tweens1000)->Unit(benchmark::kMicrosecond);

// 200 animated adults; every frame a few of them get a new "State" (or an attack trigger).
void BM_Animators200(benchmark::State& state) {
    World world;
    AnimationLibrary::of(world).addController("Adult", kAdult);
    std::vector<Animator*> animators;
    for (int i = 0; i < 200; ++i) {
        GameObject* g = world.CreateGameObject("A" + std::to_string(i));
        g->AddComponent<Footsteps>();
        auto* a = g->AddComponent<Animator>();
        a->setRuntimeAnimatorController("Adult");
        // Starts the animators spread over the three State values.
        a->SetInteger("State", i % 3);
        animators.push_back(a);
    }
    world.step(kFrame);
    size_t frame = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < 5; ++k) {
            // The window moves on by five animators a frame and covers all 200 in 40 frames. As
            // 200 is a multiple of 5, an animator always meets the same k, so numbers 4, 9, 14 and
            // so on get only the trigger.
            Animator* a = animators[(frame * 5 + k) % animators.size()];
            if (k == 4) {
                a->SetTrigger("Attack");
            } else {
                // An animator's next visit comes 40 frames later, and 40 % 3 is 1, so its value
                // then differs from the last one written.
                a->SetInteger("State", static_cast<int>((frame + k) % 3));
            }
        }
        ++frame;
        world.step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Animators200)->Unit(benchmark::kMicrosecond);

}  // namespace
