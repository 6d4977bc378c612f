// Pointer events for UI elements that want presses and drags (inventory icons, paged views,
// sliders, on-screen joysticks).
#pragma once

namespace ph {

// One pointer event; positions in screen pixels, origin top-left, y down.
struct PointerEventData {
    float x = 0, y = 0;            // px, where the pointer is now
    float pressX = 0, pressY = 0;  // px, where it went down
    float deltaX = 0, deltaY = 0;  // px, moved since the previous event
};

// Implemented by a component (next to its Behaviour base) that wants pointer events. The events
// go to the first object, from the element under the pointer up through its parents, that holds
// an enabled handler (or a Button or Slider); every enabled handler on that object receives them.
// A drag begins once the pointer has moved kDragThreshold pixels from where it went down; a click
// is a release over the pressed object with no drag.
class PointerHandler {
  public:
    static constexpr float kDragThreshold = 10;  // px

    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& /*event*/) {}
    virtual void OnPointerUp(const PointerEventData& /*event*/) {}
    virtual void OnPointerClick(const PointerEventData& /*event*/) {}
    virtual void OnBeginDrag(const PointerEventData& /*event*/) {}
    virtual void OnDrag(const PointerEventData& /*event*/) {}
    virtual void OnEndDrag(const PointerEventData& /*event*/) {}
};

// Implemented by a component that wants the mouse wheel (a scrolled strip). A wheel turn goes to
// the first object, from the element under the pointer up through its parents, that holds an
// enabled scroll handler, also past buttons. The event's deltaX/deltaY are the wheel's steps
// (positive: right / away from the user), x and y where the pointer is.
class ScrollHandler {
  public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& event) = 0;
};

}  // namespace ph
