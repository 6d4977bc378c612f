// The on-screen joystick: two axes in -1..1 and finger touched/lifted events, driven by the
// desktop game's touch/mouse/keys and by the simulator's "hold" steps.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/script/CallbackList.h"
#include "engine/ui/Pointer.h"

namespace ph {

class World;

class Joystick : public Behaviour, public PointerHandler {
    PH_COMPONENT(Joystick, Behaviour)
  public:
    std::string role = "move";  // "move" (walking) or "look" (turning the view)

    // "Horizontal" (right +) or "Vertical" (up/forward +), -1..1; another name is a logged error
    // and reads 0.
    float GetAxis(std::string_view axis) const;
    float horizontal() const { return horizontal_; }
    float vertical() const { return vertical_; }
    bool isFingerDown() const { return fingerDown_; }

    BasicCallBack onFingerTouched;  // raised when a finger goes down on the joystick
    BasicCallBack onFingerLifted;   // raised when it comes off

    // Finger down with this deflection; raises onFingerTouched only when the finger was up, so
    // a hold may call it every frame. Ignored (logged) while the joystick is not active and
    // enabled. Values are clamped to -1..1.
    void press(float h, float v);
    // New deflection without touching or lifting.
    void setAxes(float h, float v);
    // Zero axes; raises onFingerLifted when the finger was down.
    void release();

    // The first active, enabled joystick with that role, in creation order; nullptr when none.
    static Joystick* Find(World& world, std::string_view role);

    void Awake() override;
    // A hidden or disabled joystick cannot be held: it lifts the finger.
    void OnDisable() override;
    // Pointer driving: deflection is the offset from the element's centre over half its size.
    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

  private:
    void deflectTo(float x, float y, bool touch);
    float horizontal_ = 0;
    float vertical_ = 0;
    bool fingerDown_ = false;
};

}  // namespace ph
