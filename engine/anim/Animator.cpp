// Animator: parameters, the state machine step, events, state hooks and the animation driver.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"

namespace ph {

// Runs a controller's state machine for one object and holds the per-world system that steps
// enabled animators. Each frame tick() calls advance(), which moves the playing state, fires its
// events, carries a running blend forward, calls update hooks and then looks for a transition to
// start. Setters only write into values_, which conditionsHold() reads later. Hooks and events are
// user code that may call Play() or swap the controller in mid-step; both raise generation_, and
// the stepping code compares it with a saved copy before it goes on.
PH_DEFINE_COMPONENT(Animator) {
    c.field("controller", &Animator::controllerName)
        .field("speed", &Animator::speed)
        .field("applyRootMotion", &Animator::applyRootMotion);
}

namespace {
enum HookKind { kEnter, kUpdate, kExit };

// Int parameters are kept as floats; back to an int without overflowing one.
int AsInt(float v) {
    if (std::isnan(v)) return 0;
    // NaN would pass through clamp, hence the test above. 2147483520 is the largest float below
    // 2^31. The cast drops the fraction, so 2.9 becomes 2.
    return static_cast<int>(std::clamp(v, -2147483648.0f, 2147483520.0f));
}
}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// ---------------------------------------------------------------- lifecycle

void Animator::Awake() {
    // A controller already bound through setRuntimeAnimatorController() is kept.
    if (!controllerName.empty() && !controller_)
        bind(AnimationLibrary::of(gameObject().world()).controller(controllerName));
}

void Animator::OnEnable() {
    AnimationSystem::of(gameObject().world()).add(*this);
}

void Animator::OnDisable() {
    AnimationSystem::of(gameObject().world()).remove(*this);
}

void Animator::OnDestroy() {
    if (auto* sys = gameObject().world().findSubsystem<AnimationSystem>()) sys->remove(*this);
}

// ---------------------------------------------------------------- controller

bool Animator::bind(std::shared_ptr<const AnimatorController> c) {
    if (!c) return false;
    // Built aside, because the old controller and values_ are still needed to carry matching
    // parameters over. One that changes from Int to Float starts from its default; a trigger still
    // set under the same name stays set.
    std::vector<float> values(c->parameters.size());
    for (size_t i = 0; i < c->parameters.size(); ++i) {
        const auto& p = c->parameters[i];
        values[i] = p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue;
        if (!controller_) continue;
        int old = controller_->findParameter(p.name);
        if (old >= 0 && controller_->parameters[static_cast<size_t>(old)].type == p.type)
            values[i] = values_[static_cast<size_t>(old)];
    }
    values_ = std::move(values);
    hooks_.clear();
    hooks_.resize(c->states.size());
    for (size_t s = 0; s < c->states.size(); ++s)
        for (const auto& cls : c->states[s].behaviours)
            if (auto b = StateMachineBehaviourRegistry::create(cls))
                hooks_[s].push_back(std::move(b));
    controller_ = std::move(c);
    controllerName = controller_->name;
    current_ = {};
    next_ = {};
    // No exit hooks run for the old machine. The next advance() enters the new default state, and
    // the raised generation makes a step already under way stop.
    started_ = false;
    blending_ = false;
    ++generation_;
    return true;
}

void Animator::setRuntimeAnimatorController(const std::string& name) {
    auto c = AnimationLibrary::of(gameObject().world()).controller(name);
    if (!c) {
        Log::Error("Animator on '" + gameObject().name() + "': no controller '" + name + "'");
        return;
    }
    bind(std::move(c));
}

// ---------------------------------------------------------------- parameters

int Animator::param(std::string_view name, AnimatorParameterType type, const char* op) const {
    int i = controller_ ? controller_->findParameter(name) : -1;
    if (i < 0) {
        Log::Warning("Animator." + std::string(op) + " on '" + gameObject().name() +
                     "': parameter '" + std::string(name) + "' does not exist");
        return -1;
    }
    if (controller_->parameters[static_cast<size_t>(i)].type != type) {
        Log::Warning("Animator." + std::string(op) + " on '" + gameObject().name() +
                     "': parameter '" + std::string(name) + "' has another type");
        return -1;
    }
    return i;
}

void Animator::SetInteger(std::string_view name, int value) {
    // Float storage is exact up to 2^24: 16777216 reads back as itself, 16777217 as 16777216.
    if (int i = param(name, AnimatorParameterType::Int, "SetInteger"); i >= 0)
        values_[static_cast<size_t>(i)] = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
    int i = param(name, AnimatorParameterType::Int, "GetInteger");
    return i < 0 ? 0 : AsInt(values_[static_cast<size_t>(i)]);
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = param(name, AnimatorParameterType::Float, "SetFloat"); i >= 0)
        values_[static_cast<size_t>(i)] = value;
}
float Animator::GetFloat(std::string_view name) const {
    int i = param(name, AnimatorParameterType::Float, "GetFloat");
    return i < 0 ? 0.0f : values_[static_cast<size_t>(i)];
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = param(name, AnimatorParameterType::Bool, "SetBool"); i >= 0)
        values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    int i = param(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && values_[static_cast<size_t>(i)] != 0.0f;
}
// Under one controller it stays set until a transition that tests it is taken or ResetTrigger()
// clears it, so it can wait out a blend.
void Animator::SetTrigger(std::string_view name) {
    if (int i = param(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0)
        values_[static_cast<size_t>(i)] = 1.0f;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = param(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
        values_[static_cast<size_t>(i)] = 0.0f;
}

// ---------------------------------------------------------------- playback

AnimatorStateInfo Animator::info(const PlayingState& s) const {
    AnimatorStateInfo out;
    if (!controller_ || s.index < 0) return out;
    const auto& d = controller_->states[static_cast<size_t>(s.index)];
    out.name = d.name;
    out.shortNameHash = d.nameHash;
    out.length = d.length;
    // Not wrapped for looping states: 5 s into a 2 s state gives 2.5.
    out.normalizedTime = static_cast<float>(s.time / d.length);
    out.speed = speed * d.speed;
    out.loop = d.loop;
    return out;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layerIndex*/) const {
    // Nothing is entered before the first advance(), so the default state is reported at time 0.
    if (controller_ && !started_) {
        PlayingState def;
        def.index = controller_->defaultState;
        return info(def);
    }
    return info(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int /*layerIndex*/) const {
    return blending_ ? info(next_) : AnimatorStateInfo{};
}

float Animator::GetTransitionProgress(int /*layerIndex*/) const {
    if (!blending_ || blendDuration_ <= 0) return 0;
    return static_cast<float>(std::clamp(blendTime_ / blendDuration_, 0.0, 1.0));
}

bool Animator::IsInTransition(int /*layerIndex*/) const {
    return blending_;
}

void Animator::traceState(int state) {
    const auto& name = controller_->states[static_cast<size_t>(state)].name;
    TraceAnimState(gameObject(), name);
}

void Animator::callHooks(const PlayingState& s, int which) {
    if (s.index < 0 || static_cast<size_t>(s.index) >= hooks_.size()) return;
    auto& list = hooks_[static_cast<size_t>(s.index)];
    if (list.empty()) return;
    uint64_t gen = generation_;
    AnimatorStateInfo si = info(s);
    for (size_t i = 0; i < list.size() && gen == generation_; ++i) {
        StateMachineBehaviour& b = *list[i];
        switch (which) {
            case kEnter:
                b.OnStateEnter(*this, si, 0);
                break;
            case kUpdate:
                b.OnStateUpdate(*this, si, 0);
                break;
            default:
                b.OnStateExit(*this, si, 0);
                break;
        }
    }
}

// Replacing the whole PlayingState sets time to 0 and makes events at time 0 due again, also when
// a state re-enters itself. started_ is set before the hooks, so a Play() from OnStateEnter gives
// this state its exit hook.
void Animator::enter(int state) {
    current_ = {};
    current_.index = state;
    started_ = true;
    traceState(state);
    callHooks(current_, kEnter);
}

void Animator::Play(std::string_view stateName) {
    int idx = controller_ ? controller_->findState(stateName) : -1;
    if (idx < 0) {
        Log::Warning("Animator.Play on '" + gameObject().name() + "': no state '" +
                     std::string(stateName) + "'");
        return;
    }
    // Raised before any hook runs: an advance() that led here stops when control returns to it,
    // and a nested Play() from an exit hook raises it again, so this call gives way to the newer
    // one.
    uint64_t gen = ++generation_;
    if (blending_) {
        // The blend target was entered when the blend began, so it is owed an exit as well.
        blending_ = false;
        callHooks(next_, kExit);
    }
    // If Play() comes before the first advance(), there is nothing to exit and the default state
    // is skipped.
    if (started_ && gen == generation_) callHooks(current_, kExit);
    if (gen == generation_) enter(idx);
}

void Animator::startTransition(const AnimatorTransition& t) {
    uint64_t gen = generation_;
    // Without a blend the old state exits before the new one enters. With one, the new state
    // enters now and the old one exits in finishBlend(), so both play in between.
    if (t.duration <= 0) {
        PlayingState old = current_;
        callHooks(old, kExit);
        // `t` lives in the controller, so it is read after the hooks only if no swap took place.
        if (gen == generation_) enter(t.to);
        return;
    }
    blending_ = true;
    blendTime_ = 0;
    blendDuration_ = t.duration;
    next_ = {};
    next_.index = t.to;
    traceState(t.to);
    callHooks(next_, kEnter);
}

void Animator::finishBlend() {
    PlayingState old = current_;
    // The target keeps the time it gathered during the blend, and the exit hook already sees it as
    // current.
    current_ = next_;
    next_ = {};
    blending_ = false;
    callHooks(old, kExit);
}

bool Animator::advanceState(PlayingState& s, float dt) {
    const auto& d = controller_->states[static_cast<size_t>(s.index)];
    // In state lengths, as the event test expects: with length 2 s, speed 1.5 and dt 0.1, time
    // grows by 0.15 s, or 0.075 lengths.
    double before = s.time / d.length;
    s.time += static_cast<double>(dt) * d.speed;
    double after = s.time / d.length;
    bool fresh = s.fresh;
    // Used up before the events fire, so events at time 0 are included in one step only.
    s.fresh = false;
    uint64_t gen = generation_;
    int index = s.index;
    // `s` may be reset by an event (Play, a controller swap): compare by value afterwards.
    return FireAnimationEvents(gameObject(), d, before, after, fresh, [&] {
        return gen == generation_ && (current_.index == index || next_.index == index);
    });
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    // All conditions must hold; an empty list passes, which is how a transition with just an exit
    // time works.
    for (const auto& c : t.conditions) {
        float v = values_[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::Equals:
                ok = AsInt(v) == AsInt(c.threshold);
                break;
            case AnimatorConditionMode::NotEquals:
                ok = AsInt(v) != AsInt(c.threshold);
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorConditionMode::If:
                ok = v != 0.0f;
                break;
            case AnimatorConditionMode::IfNot:
                ok = v == 0.0f;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::evaluateTransitions() {
    // The first match in list order wins, and the reader puts Any State transitions ahead of the
    // rest.
    for (const auto& t : controller_->transitions) {
        if (t.from != kAnyState && t.from != current_.index) continue;
        if (t.from == kAnyState && t.to == current_.index && !t.canTransitionToSelf) continue;
        if (t.hasExitTime) {
            const auto& d = controller_->states[static_cast<size_t>(current_.index)];
            // Time keeps counting across loops, so an exit time of 0.75 on a 2 s state holds from
            // 1.5 s on. The small term absorbs rounding in summed frame times.
            if (current_.time / d.length + 1e-6 < t.exitTime) continue;
        }
        if (!conditionsHold(t)) continue;
        // A transition consumes the triggers it tested.
        for (const auto& c : t.conditions)
            if (controller_->parameters[static_cast<size_t>(c.parameter)].type ==
                AnimatorParameterType::Trigger)
                values_[static_cast<size_t>(c.parameter)] = 0.0f;
        // Triggers are cleared before this call, so one set again by a hook it runs is kept for
        // later.
        startTransition(t);
        return true;
    }
    return false;
}

void Animator::advance(float dt) {
    if (!controller_) return;
    uint64_t gen = generation_;
    if (!started_) {
        enter(controller_->defaultState);
        if (gen != generation_) return;
    }
    if (!advanceState(current_, dt) || gen != generation_) return;
    if (blending_) {
        if (!advanceState(next_, dt) || gen != generation_) return;
        blendTime_ += dt;
        if (blendTime_ + 1e-6 >= blendDuration_) {
            finishBlend();
            if (gen != generation_) return;
        }
    }
    callHooks(current_, kUpdate);
    if (gen != generation_) return;
    if (blending_) {
        callHooks(next_, kUpdate);
        if (gen != generation_) return;
    } else {
        // Not reached during a blend, so no other transition can interrupt it; Play() or a
        // controller swap can.
        evaluateTransitions();
    }
}

// ---------------------------------------------------------------- driver

AnimationSystem::AnimationSystem(World& world) : world_(world) {
    world.addSystem(FramePhase::Animate, [this] { tick(); });
}

void AnimationSystem::add(std::vector<ObjectId>& list, ObjectId id) {
    // Adding an id twice keeps one entry, so an animator is not advanced twice in a frame.
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

void AnimationSystem::remove(std::vector<ObjectId>& list, ObjectId id) {
    // Blank the slot: a tick may be walking the list.
    std::replace(list.begin(), list.end(), id, ObjectId{});
}

void AnimationSystem::add(Animator& a) {
    add(animators_, a.id());
}
void AnimationSystem::remove(Animator& a) {
    remove(animators_, a.id());
}
void AnimationSystem::add(Animation& a) {
    add(legacy_, a.id());
}
void AnimationSystem::remove(Animation& a) {
    remove(legacy_, a.id());
}

void AnimationSystem::tick() {
    std::erase(animators_, ObjectId{});
    std::erase(legacy_, ObjectId{});
    if (world_.timeScale() == 0.0f) return;  // paused: animators hold their pose
    const float dt = static_cast<float>(world_.deltaTime());
    // The count is fixed at the start: animators enabled by a hook during the walk wait for the
    // next frame. Indexing survives the list growing, where an iterator might not.
    for (size_t i = 0, n = animators_.size(); i < n; ++i) {
        // Ids are resolved and checked each frame instead of keeping pointers. The cast relies on
        // this list taking only Animator ids, as add() ensures.
        auto* a = static_cast<Animator*>(ObjectRegistry::get(animators_[i]));
        if (a && a->isActiveAndEnabled()) a->advance(dt * a->speed);
    }
    for (size_t i = 0, n = legacy_.size(); i < n; ++i) {
        auto* a = static_cast<Animation*>(ObjectRegistry::get(legacy_[i]));
        if (a && a->isActiveAndEnabled()) a->advance(dt);
    }
}

}  // namespace ph
