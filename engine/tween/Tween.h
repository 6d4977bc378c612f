// Tweens: move, rotate and scale an object to or by a target over a time (or at a speed), with an
// easing curve, loops and a completion call by method name. Arguments are given by name, the way
// the game writes them: Tween::MoveTo(obj, TweenArgs().position(p).time(1).isLocal(true)).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace ph {

class GameObject;
class TweenSystem;

enum class EaseType {
    Linear,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
};

// The curve used when a tween names none.
constexpr EaseType kDefaultEase = EaseType::EaseOutExpo;

// Eased progress for linear progress t in [0, 1] (0 at 0, 1 at 1).
float Ease(EaseType type, float t);
// Reads an easing name as the game writes it: "linear", "easeInOutSine", "easeinoutsine",
// "ease-in-out-sine", "InOutSine". Unknown names give nullopt.
std::optional<EaseType> EaseTypeFromName(std::string_view name);
const char* EaseTypeName(EaseType type);

enum class LoopType {
    None,      // run once
    Loop,      // restart from the start value
    PingPong,  // run there, then back, and so on
};
// "none", "loop", "pingPong" (also "ping-pong", "pingpong", "yoyo"); nullopt otherwise.
std::optional<LoopType> LoopTypeFromName(std::string_view name);

// The named arguments of one tween. Every setter returns the builder.
class TweenArgs {
  public:
    // Whole-vector target (or amount for the "By" tweens): position, Euler angles in degrees, or
    // scale, depending on the tween.
    TweenArgs& position(Vec3 v) { return vector(v); }
    TweenArgs& rotation(Vec3 eulerDegrees) { return vector(eulerDegrees); }
    TweenArgs& scale(Vec3 v) { return vector(v); }
    TweenArgs& amount(Vec3 v) { return vector(v); }
    // One axis only; the other axes keep their value (or move by 0).
    TweenArgs& x(float v) { return axis(0, v); }
    TweenArgs& y(float v) { return axis(1, v); }
    TweenArgs& z(float v) { return axis(2, v); }
    TweenArgs& time(float seconds) {
        time_ = seconds;
        speed_.reset();
        return *this;
    }
    // Units per second (m/s, degrees/s or scale units/s) instead of a time.
    TweenArgs& speed(float unitsPerSecond) {
        speed_ = unitsPerSecond;
        return *this;
    }
    TweenArgs& delay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    TweenArgs& isLocal(bool local) {
        local_ = local;
        return *this;
    }
    TweenArgs& easeType(EaseType type) {
        ease_ = type;
        easeName_.clear();
        return *this;
    }
    // By name; an unknown name is a logged warning when the tween starts, and the default curve.
    TweenArgs& easeType(std::string_view name);
    TweenArgs& loopType(LoopType type) {
        loop_ = type;
        return *this;
    }
    TweenArgs& loopType(std::string_view name);
    // "loop": true is the same as loopType("loop").
    TweenArgs& loop(bool on) { return loopType(on ? LoopType::Loop : LoopType::None); }
    // Runs of a looping tween (a ping-pong leg counts as one run); -1 runs forever.
    TweenArgs& loopCount(int runs) {
        loopCount_ = runs;
        return *this;
    }
    // Method sent to the tweened object's components when the tween ends (not when stopped).
    TweenArgs& onComplete(std::string method) {
        onComplete_ = std::move(method);
        return *this;
    }
    // Sends the completion call to another object instead.
    TweenArgs& onCompleteTarget(GameObject* target);
    // Runs on real time: keeps going at time scale 0.
    TweenArgs& ignoreTimeScale(bool ignore) {
        ignoreTimeScale_ = ignore;
        return *this;
    }

  private:
    friend class TweenSystem;
    TweenArgs& vector(Vec3 v) {
        vector_ = v;
        return *this;
    }
    TweenArgs& axis(int i, float v) {
        axisMask_ |= 1u << i;
        (i == 0 ? axes_.x : i == 1 ? axes_.y : axes_.z) = v;
        return *this;
    }

    std::optional<Vec3> vector_;
    Vec3 axes_;
    unsigned axisMask_ = 0;
    float time_ = 1;  // s
    std::optional<float> speed_;
    float delay_ = 0;  // s
    bool local_ = false;
    EaseType ease_ = kDefaultEase;
    std::string easeName_;  // unresolved name, checked when the tween starts
    LoopType loop_ = LoopType::None;
    std::string loopName_;
    int loopCount_ = -1;
    std::string onComplete_;
    Ref<GameObject> completeTarget_;
    bool ignoreTimeScale_ = false;
};

enum class TweenKind { Move, Rotate, Scale };

// Identifies one running tween; 0 is none.
using TweenId = uint64_t;

// Starting a tween of a kind replaces the object's running tween of that kind.
struct Tween {
    static TweenId MoveTo(GameObject& target, const TweenArgs& args);
    static TweenId MoveBy(GameObject& target, const TweenArgs& args);
    static TweenId RotateTo(GameObject& target, const TweenArgs& args);
    static TweenId RotateBy(GameObject& target, const TweenArgs& args);
    static TweenId ScaleTo(GameObject& target, const TweenArgs& args);
    static TweenId ScaleBy(GameObject& target, const TweenArgs& args);
    // Ends every tween of the object (no completion calls).
    static void Stop(GameObject& target);
    static void Stop(GameObject& target, TweenKind kind);
    static bool IsRunning(const GameObject& target, TweenId id);
    // Running tweens on the object.
    static int Count(const GameObject& target);
};

}  // namespace ph
