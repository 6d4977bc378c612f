// Tweens: easing curves (Tweeny's), the per-world list of running tweens and their frame step.
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include <tweeny/easing.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ph {

// ---------------------------------------------------------------- easing

float Ease(EaseType type, float t) {
    // Written as a negation so that NaN also gives 0. Together with the next line it pins both
    // ends to exactly 0 and 1, whatever the curve's own rounding does there.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    using E = tweeny::easing;
    // Each curve runs from 0 to 1, so the result is the fraction of the way from start to target.
    // Back and elastic curves leave that range in between, which makes the tween overshoot; do not
    // clamp the result.
    switch (type) {
        case EaseType::Linear:
            return E::linear.run(t, 0.0f, 1.0f);
        case EaseType::EaseInQuad:
            return E::quadraticIn.run(t, 0.0f, 1.0f);
        case EaseType::EaseOutQuad:
            return E::quadraticOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInOutQuad:
            return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInCubic:
            return E::cubicIn.run(t, 0.0f, 1.0f);
        case EaseType::EaseOutCubic:
            return E::cubicOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInOutCubic:
            return E::cubicInOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInQuart:
            return E::quarticIn.run(t, 0.0f, 1.0f);
        case EaseType::EaseOutQuart:
            return E::quarticOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInOutQuart:
            return E::quarticInOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInQuint:
            return E::quinticIn.run(t, 0.0f, 1.0f);
        case EaseType::EaseOutQuint:
            return E::quinticOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInOutQuint:
            return E::quinticInOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInSine:
            return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case EaseType::EaseOutSine:
            return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInOutSine:
            return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInExpo:
            return E::exponentialIn.run(t, 0.0f, 1.0f);
        case EaseType::EaseOutExpo:
            return E::exponentialOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInOutExpo:
            return E::exponentialInOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInCirc:
            return E::circularIn.run(t, 0.0f, 1.0f);
        case EaseType::EaseOutCirc:
            return E::circularOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInOutCirc:
            return E::circularInOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInBounce:
            return E::bounceIn.run(t, 0.0f, 1.0f);
        case EaseType::EaseOutBounce:
            return E::bounceOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInOutBounce:
            return E::bounceInOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInBack:
            return E::backIn.run(t, 0.0f, 1.0f);
        case EaseType::EaseOutBack:
            return E::backOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInOutBack:
            return E::backInOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInElastic:
            return E::elasticIn.run(t, 0.0f, 1.0f);
        case EaseType::EaseOutElastic:
            return E::elasticOut.run(t, 0.0f, 1.0f);
        case EaseType::EaseInOutElastic:
            return E::elasticInOut.run(t, 0.0f, 1.0f);
    }
    // Reached only for a value outside the enum, which then behaves as linear.
    return t;
}

namespace {

// One row ties a curve to its two spellings: the squashed key that lookups compare and the name
// shown in messages.
struct EaseName {
    const char* key;  // lower case, no separators, no leading "ease"
    const char* name;
    EaseType type;
};

// Searched in both directions, by key and by type. A curve without a row here could not be chosen
// by name, and EaseTypeName would call it "linear".
constexpr EaseName kEaseNames[] = {
    {"linear", "linear", EaseType::Linear},
    {"inquad", "easeInQuad", EaseType::EaseInQuad},
    {"outquad", "easeOutQuad", EaseType::EaseOutQuad},
    {"inoutquad", "easeInOutQuad", EaseType::EaseInOutQuad},
    {"incubic", "easeInCubic", EaseType::EaseInCubic},
    {"outcubic", "easeOutCubic", EaseType::EaseOutCubic},
    {"inoutcubic", "easeInOutCubic", EaseType::EaseInOutCubic},
    {"inquart", "easeInQuart", EaseType::EaseInQuart},
    {"outquart", "easeOutQuart", EaseType::EaseOutQuart},
    {"inoutquart", "easeInOutQuart", EaseType::EaseInOutQuart},
    {"inquint", "easeInQuint", EaseType::EaseInQuint},
    {"outquint", "easeOutQuint", EaseType::EaseOutQuint},
    {"inoutquint", "easeInOutQuint", EaseType::EaseInOutQuint},
    {"insine", "easeInSine", EaseType::EaseInSine},
    {"outsine", "easeOutSine", EaseType::EaseOutSine},
    {"inoutsine", "easeInOutSine", EaseType::EaseInOutSine},
    {"inexpo", "easeInExpo", EaseType::EaseInExpo},
    {"outexpo", "easeOutExpo", EaseType::EaseOutExpo},
    {"inoutexpo", "easeInOutExpo", EaseType::EaseInOutExpo},
    {"incirc", "easeInCirc", EaseType::EaseInCirc},
    {"outcirc", "easeOutCirc", EaseType::EaseOutCirc},
    {"inoutcirc", "easeInOutCirc", EaseType::EaseInOutCirc},
    {"inbounce", "easeInBounce", EaseType::EaseInBounce},
    {"outbounce", "easeOutBounce", EaseType::EaseOutBounce},
    {"inoutbounce", "easeInOutBounce", EaseType::EaseInOutBounce},
    {"inback", "easeInBack", EaseType::EaseInBack},
    {"outback", "easeOutBack", EaseType::EaseOutBack},
    {"inoutback", "easeInOutBack", EaseType::EaseInOutBack},
    {"inelastic", "easeInElastic", EaseType::EaseInElastic},
    {"outelastic", "easeOutElastic", EaseType::EaseOutElastic},
    {"inoutelastic", "easeInOutElastic", EaseType::EaseInOutElastic},
};

// Lower case without '-', '_' and spaces.
std::string Squash(std::string_view name) {
    // "Ease-In_Quad" becomes "easeinquad". The cast to unsigned char is needed because tolower is
    // undefined for negative values, which plain char can hold for non-ASCII bytes.
    std::string out;
    for (char c : name)
        if (c != '-' && c != '_' && c != ' ')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<EaseType> EaseTypeFromName(std::string_view name) {
    std::string key = Squash(name);
    // The prefix is optional: "easeInQuad" and "in-quad" both end as "inquad". The word "ease"
    // alone is too short to be stripped and matches no row.
    if (key.size() > 4 && key.compare(0, 4, "ease") == 0) key.erase(0, 4);
    for (const auto& e : kEaseNames)
        if (key == e.key) return e.type;
    return std::nullopt;
}

const char* EaseTypeName(EaseType type) {
    for (const auto& e : kEaseNames)
        if (e.type == type) return e.name;
    return "linear";
}

// An empty name counts as no loop and not as an unknown one. "Ping-Pong" is squashed to "pingpong"
// and matches.
std::optional<LoopType> LoopTypeFromName(std::string_view name) {
    std::string key = Squash(name);
    if (key == "none" || key.empty()) return LoopType::None;
    if (key == "loop" || key == "restart") return LoopType::Loop;
    if (key == "pingpong" || key == "yoyo") return LoopType::PingPong;
    return std::nullopt;
}

// An unknown name cannot be reported usefully here, as the object is not known yet. It is kept in
// easeName_ for TweenSystem::start to log with the object's name, while the default curve is used.
// A later valid call clears it and so drops the warning.
TweenArgs& TweenArgs::easeType(std::string_view name) {
    if (auto t = EaseTypeFromName(name)) {
        ease_ = *t;
        easeName_.clear();
    } else {
        ease_ = kDefaultEase;
        easeName_ = std::string(name);
    }
    return *this;
}

// Works like easeType: an unknown name means no looping, and start logs it.
TweenArgs& TweenArgs::loopType(std::string_view name) {
    if (auto t = LoopTypeFromName(name)) {
        loop_ = *t;
        loopName_.clear();
    } else {
        loop_ = LoopType::None;
        loopName_ = std::string(name);
    }
    return *this;
}

// Without this call the completion message goes to the tweened object itself. start reads the id
// of the stored reference to tell the two cases apart.
TweenArgs& TweenArgs::onCompleteTarget(GameObject* target) {
    completeTarget_ = target;
    return *this;
}

// ---------------------------------------------------------------- running tweens

namespace {

// Returns a reference, so callers can also assign through it. Any index other than 0 or 1 means z.
float& Axis(Vec3& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// Times are given as floats and frame times add up in doubles: ends within this are reached.
constexpr double kTimeSlack = 1e-6;  // s

// Signed shortest turn from a to b, degrees in (-180, 180].
float DeltaAngle(float a, float b) {
    // fmod keeps the sign of its first argument, so d lies between -360 and 360 and one correction
    // is enough. From 350 to 10 the difference is -340, which becomes +20. A half turn comes out
    // as +180 in both directions.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

}  // namespace

// Owns the tweens of one world. start appends to the list, stop only marks entries dead, and tick,
// run in the Animate phase, moves the live ones and is the one place that erases.
class TweenSystem final : public WorldSubsystem {
  public:
    // The registered callback holds `this`, so the system must stay at one address for as long as
    // the world may run it.
    explicit TweenSystem(World& world) : world_(world) {
        world.addSystem(FramePhase::Animate, [this] { tick(); });
    }
    static TweenSystem& of(World& world) { return world.subsystem<TweenSystem>(); }

    TweenId start(GameObject& target, TweenKind kind, bool by, const TweenArgs& args);
    void stop(const GameObject& target, const TweenKind* kind);
    bool running(const GameObject& target, TweenId id) const;
    int count(const GameObject& target) const;

  private:
    // State of one tween. It waits out its delay, then capture fixes from, to and the duration
    // once, and tick advances it run by run until it is marked dead. `from` and `to` mean nothing
    // before `captured` is set.
    struct Running {
        TweenId id = 0;
        Ref<GameObject> target;
        TweenKind kind = TweenKind::Move;
        bool by = false;
        bool local = false;
        bool captured = false;  // from/to are known (the delay is over)
        bool forward = true;    // ping-pong direction
        // Marked instead of erased on the spot, so that entries keep their places until tick
        // clears the list.
        bool dead = false;
        bool ignoreTimeScale = false;
        // Bit 0 is x, bit 1 y and bit 2 z, so 7 covers all three.
        unsigned writeMask = 7;  // axes the tween owns
        // The target or amount given as a whole; axes named in axisMask override its parts.
        std::optional<Vec3> vector;
        Vec3 axes;
        unsigned axisMask = 0;
        // When set, it replaces the given time: capture works out the duration from the distance.
        std::optional<float> speed;
        Vec3 from, to;
        double duration = 1;  // s per run
        double delay = 0;     // s left before the start
        double elapsed = 0;   // s into the current run
        EaseType ease = kDefaultEase;
        LoopType loop = LoopType::None;
        // A ping-pong's way out and its way back count as one run each, so a count of 2 ends at
        // the starting value.
        int runsLeft = -1;  // -1: forever
        std::string onComplete;
        Ref<GameObject> completeTarget;
        bool hasCompleteTarget = false;  // a destroyed one silences the call
    };

    static Vec3 read(GameObject& g, TweenKind kind, bool local);
    static void write(GameObject& g, TweenKind kind, bool local, unsigned mask, Vec3 v);
    void capture(Running& r, GameObject& g);
    void tick();

    World& world_;
    std::vector<Running> tweens_;
    TweenId nextId_ = 1;
};

// Scale has only a local form here, so `local` makes no difference to it.
Vec3 TweenSystem::read(GameObject& g, TweenKind kind, bool local) {
    Transform& t = g.transform();
    switch (kind) {
        case TweenKind::Move:
            return local ? t.localPosition() : t.position();
        case TweenKind::Rotate:
            return local ? t.localEulerAngles() : t.eulerAngles();
        case TweenKind::Scale:
            return t.localScale();
    }
    return {};
}

void TweenSystem::write(GameObject& g, TweenKind kind, bool local, unsigned mask, Vec3 v) {
    // A partial mask reads the present value first and replaces just the owned axes. With mask 5,
    // x and z are set while y keeps whatever other code gave it this frame.
    if (mask != 7) {
        Vec3 cur = read(g, kind, local);
        for (int i = 0; i < 3; ++i)
            if (mask & (1u << i)) Axis(cur, i) = Axis(v, i);
        v = cur;
    }
    Transform& t = g.transform();
    switch (kind) {
        case TweenKind::Move:
            local ? t.setLocalPosition(v) : t.setPosition(v);
            break;
        case TweenKind::Rotate:
            local ? t.setLocalRotation(Quat::Euler(v)) : t.setRotation(Quat::Euler(v));
            break;
        case TweenKind::Scale:
            t.setLocalScale(v);
            break;
    }
}

// Runs once per tween: in start when there is no delay, else in the tick where the delay runs out.
// A delayed tween thus begins from where the object is then, not from where it was at the call.
void TweenSystem::capture(Running& r, GameObject& g) {
    r.captured = true;
    r.from = read(g, r.kind, r.local);
    if (r.by) {
        // Move and rotate add the amount; scale multiplies by it.
        Vec3 amount = r.vector.value_or(r.kind == TweenKind::Scale ? Vec3::one() : Vec3::zero());
        // Axes that were not given keep the neutral amount, 1 for scale and 0 otherwise. Scaling
        // (2, 2, 2) by y = 3 alone uses (1, 3, 1) and ends at (2, 6, 2).
        for (int i = 0; i < 3; ++i)
            if (r.axisMask & (1u << i)) Axis(amount, i) = Axis(r.axes, i);
        r.to = r.kind == TweenKind::Scale ? Scale(r.from, amount) : r.from + amount;
    } else {
        // Starting from the present value leaves axes without a target where they are.
        r.to = r.vector.value_or(r.from);
        for (int i = 0; i < 3; ++i)
            if (r.axisMask & (1u << i)) Axis(r.to, i) = Axis(r.axes, i);
        // From 350 to 10 the target becomes 370, so the blend turns 20 degrees forward and not 340
        // back. The relative form skips this, so turning by 720 makes two full turns.
        if (r.kind == TweenKind::Rotate)  // the short way round on each axis
            for (int i = 0; i < 3; ++i)
                Axis(r.to, i) = Axis(r.from, i) + DeltaAngle(Axis(r.from, i), Axis(r.to, i));
    }
    // Must come after `to` is final, as it measures the distance: 10 units at speed 4 take 2.5 s.
    // For rotation the distance is the length of the difference in Euler angles. No distance gives
    // a duration of 0, which ends the run at its first step.
    if (r.speed) {
        if (*r.speed > 0) {
            r.duration = (r.to - r.from).magnitude() / *r.speed;
        } else {
            Log::Warning("Tween on '" + g.name() + "': speed must be more than 0; using 1 s");
            r.duration = 1;
        }
    }
}

// Bad settings are logged but do not prevent the tween; it runs with the fallback values and still
// returns an id.
TweenId TweenSystem::start(GameObject& target, TweenKind kind, bool by, const TweenArgs& a) {
    if (!a.easeName_.empty())
        Log::Warning("Tween on '" + target.name() + "': unknown easetype '" + a.easeName_ +
                     "', using " + EaseTypeName(kDefaultEase));
    if (!a.loopName_.empty())
        Log::Warning("Tween on '" + target.name() + "': unknown looptype '" + a.loopName_ + "'");
    // Such a tween still lasts its time and sends its completion message. A move or scale then has
    // an empty write mask and changes nothing.
    if (!a.vector_ && a.axisMask_ == 0)
        Log::Warning("Tween on '" + target.name() + "': no target value given");
    // Must come before the new entry is added, which would otherwise be stopped too. The replaced
    // tween ends where it is and sends no completion message.
    stop(target, &kind);  // one tween per kind and object
    Running r;
    r.id = nextId_++;
    r.target = &target;
    r.kind = kind;
    r.by = by;
    r.local = a.local_;
    r.ignoreTimeScale = a.ignoreTimeScale_;
    r.vector = a.vector_;
    r.axes = a.axes_;
    r.axisMask = a.axisMask_;
    // Given y alone, a move owns only y, leaving x and z free for other code to change meanwhile.
    // A full vector claims all three axes.
    r.writeMask = a.vector_ ? 7u : a.axisMask_;
    if (kind == TweenKind::Rotate) r.writeMask = 7;  // Euler axes are not independent
    r.speed = a.speed_;
    // Negative times count as 0, and a duration of 0 jumps to the target in the first tick that
    // runs the tween.
    r.duration = std::max(0.0f, a.time_);
    r.delay = std::max(0.0f, a.delay_);
    r.ease = a.ease_;
    r.loop = a.loop_;
    // Without looping there is one run. With looping, a count above 0 is taken as it is, and 0 or
    // less means forever.
    r.runsLeft = a.loop_ == LoopType::None ? 1 : (a.loopCount_ > 0 ? a.loopCount_ : -1);
    r.onComplete = a.onComplete_;
    r.completeTarget = a.completeTarget_;
    // Recorded now because the object may be gone by the end. The message is then dropped and not
    // sent to the tweened object instead.
    r.hasCompleteTarget = a.completeTarget_.id() != ObjectId{};
    if (r.delay <= 0) capture(r, target);
    tweens_.push_back(std::move(r));
    return tweens_.back().id;
}

// A null kind stops every tween of the object. Stopped tweens leave the object at its current
// value and send no completion message.
void TweenSystem::stop(const GameObject& target, const TweenKind* kind) {
    ObjectId id = target.id();
    for (auto& r : tweens_)
        if (!r.dead && r.target.id() == id && (!kind || r.kind == *kind)) r.dead = true;
}

// Ids are not shared, so the first match decides. A tween still in its delay counts as running;
// one that has finished, was stopped, lost its object or belongs to another object does not.
bool TweenSystem::running(const GameObject& target, TweenId id) const {
    for (const auto& r : tweens_)
        if (r.id == id) return !r.dead && r.target.id() == target.id() && r.target;
    return false;
}

// Includes tweens that wait out their delay or are paused by an inactive object.
int TweenSystem::count(const GameObject& target) const {
    int n = 0;
    for (const auto& r : tweens_)
        if (!r.dead && r.target.id() == target.id()) ++n;
    return n;
}

void TweenSystem::tick() {
    // A time scale of 0 forces the step to 0, so scaled tweens stand still whatever deltaTime
    // reports. Those that ignore the time scale use the real step.
    const double scaled = world_.timeScale() == 0.0f ? 0.0 : world_.deltaTime();
    const double real = world_.unscaledDeltaTime();
    struct Completion {
        Ref<GameObject> to;
        std::string method;
    };
    // Messages are collected and sent after the loop, because a handler may start tweens: growing
    // the list could move its entries and leave `r` dangling.
    std::vector<Completion> done;
    // Tweens started by completion calls wait for the next frame.
    for (size_t i = 0, n = tweens_.size(); i < n; ++i) {
        Running& r = tweens_[i];
        if (r.dead) continue;
        GameObject* g = r.target.get();
        if (!g || g->isDestroyPending()) {
            r.dead = true;  // the target is gone: end quietly
            continue;
        }
        double dt = r.ignoreTimeScale ? real : scaled;
        // An inactive object pauses its tweens, delays included; they go on from the same point
        // once it is active again.
        if (dt <= 0 || !g->activeInHierarchy()) continue;
        if (!r.captured) {
            r.delay -= dt;
            if (r.delay > kTimeSlack) continue;
            // The part of the frame after the delay already belongs to the motion: with 0.02 s of
            // delay left and a frame of 0.05 s, the tween starts 0.03 s in. A rest within the
            // slack gives a tiny negative step, which Ease turns into 0.
            dt = -r.delay;
            capture(r, *g);
        }
        r.elapsed += dt;
        // One frame can finish several runs. With a run of 0.1 s and a step of 0.25 s, two runs
        // end here and the third is left at 0.05 s, halfway. Each run that ends still counts
        // against runsLeft.
        while (true) {
            double p = r.duration > 0 ? r.elapsed / r.duration : 1.0;
            if (r.elapsed + kTimeSlack < r.duration) {
                // On the way back the curve is read from its end to its start, so a ping-pong
                // retraces the same path in reverse.
                float e = Ease(r.ease, static_cast<float>(r.forward ? p : 1.0 - p));
                write(*g, r.kind, r.local, r.writeMask, r.from + (r.to - r.from) * e);
                break;
            }
            // Writes the exact end value, free of rounding from the blend. `from` and `to` stay as
            // captured, so a plain loop starts over from the same place and relative amounts do
            // not add up over runs.
            write(*g, r.kind, r.local, r.writeMask, r.forward ? r.to : r.from);
            // An endless loop holds -1, fails the first test and is never counted down.
            if (r.runsLeft > 0 && --r.runsLeft == 0) {
                r.dead = true;
                if (!r.onComplete.empty())
                    done.push_back(
                        {r.hasCompleteTarget ? r.completeTarget : r.target, r.onComplete});
                break;
            }
            if (r.duration <= 0) {  // a zero-length loop: one run per frame
                r.elapsed = 0;
                if (r.loop == LoopType::PingPong) r.forward = !r.forward;
                break;
            }
            // Carrying the surplus into the next run, instead of resetting to 0, keeps loops in
            // time whatever the frame rate.
            r.elapsed -= r.duration;
            if (r.loop == LoopType::PingPong) r.forward = !r.forward;
        }
    }
    // Erased before the messages go out, so a handler that starts a tween or asks for the count
    // finds the finished ones gone.
    std::erase_if(tweens_, [](const Running& r) { return r.dead; });
    for (auto& c : done) {
        // Looked up again for each message, since an earlier handler may have destroyed the
        // receiver.
        if (GameObject* g = c.to.get()) {
            if (!g->isDestroyPending()) g->SendMessage(c.method);
        }
    }
}

// ---------------------------------------------------------------- facade

TweenId Tween::MoveTo(GameObject& target, const TweenArgs& args) {
    return TweenSystem::of(target.world()).start(target, TweenKind::Move, false, args);
}
// The By forms pass true: the arguments are an amount applied to the value at the start of the
// motion. The To forms pass false and give the end value itself.
TweenId Tween::MoveBy(GameObject& target, const TweenArgs& args) {
    return TweenSystem::of(target.world()).start(target, TweenKind::Move, true, args);
}
TweenId Tween::RotateTo(GameObject& target, const TweenArgs& args) {
    return TweenSystem::of(target.world()).start(target, TweenKind::Rotate, false, args);
}
// Angles are added per axis in degrees and not shortened, so amounts beyond a full turn are
// carried out.
TweenId Tween::RotateBy(GameObject& target, const TweenArgs& args) {
    return TweenSystem::of(target.world()).start(target, TweenKind::Rotate, true, args);
}
TweenId Tween::ScaleTo(GameObject& target, const TweenArgs& args) {
    return TweenSystem::of(target.world()).start(target, TweenKind::Scale, false, args);
}
// Multiplies the scale at the start of the motion, so 1 on an axis leaves it unchanged.
TweenId Tween::ScaleBy(GameObject& target, const TweenArgs& args) {
    return TweenSystem::of(target.world()).start(target, TweenKind::Scale, true, args);
}
// Uses findSubsystem and not of, as the calls below do: without a tween system there is nothing to
// stop or count.
void Tween::Stop(GameObject& target) {
    if (auto* s = target.world().findSubsystem<TweenSystem>()) s->stop(target, nullptr);
}
// Stops only the given kind; a move goes on when the object's rotation is stopped.
void Tween::Stop(GameObject& target, TweenKind kind) {
    if (auto* s = target.world().findSubsystem<TweenSystem>()) s->stop(target, &kind);
}
bool Tween::IsRunning(const GameObject& target, TweenId id) {
    auto* s = target.world().findSubsystem<TweenSystem>();
    return s && s->running(target, id);
}
int Tween::Count(const GameObject& target) {
    auto* s = target.world().findSubsystem<TweenSystem>();
    return s ? s->count(target) : 0;
}

}  // namespace ph
