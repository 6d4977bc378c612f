// Interactive UI elements: buttons, sliders and the paging view.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/script/CallbackList.h"
#include "engine/ui/Pointer.h"

namespace ph {

class GameObject;

// A pressable button. Handlers come from two places, run in this order on every click:
// - bound in scene data: onClickTargets[i] gets onClickMethods[i] called on each of its
//   components that registers a method of that name (as SendMessage does); an unknown name or a
//   missing target is a logged error and the other handlers still run;
// - added in code to onClick (adding one handler twice calls it twice).
class Button : public Behaviour {
    PH_COMPONENT(Button, Behaviour)
  public:
    bool interactable = true;  // false: presses are refused
    std::vector<Ref<GameObject>> onClickTargets;
    std::vector<std::string> onClickMethods;  // one per target, same order
    BasicCallBack onClick;

    void Awake() override;
    // Runs every handler as a click does (with a "button" trace event first). The checks for
    // an active, enabled, interactable button belong to the caller (UI::Press, the pointer).
    void click();
    // Active, enabled and interactable.
    bool canBePressed() const { return isActiveAndEnabled() && interactable; }
};

// A value between minValue and maxValue, set by code or by pressing/dragging along its width.
class Slider : public Behaviour, public PointerHandler {
    PH_COMPONENT(Slider, Behaviour)
  public:
    float minValue = 0;  // lower end of the range
    float maxValue = 1;  // upper end of the range
    bool wholeNumbers = false;
    bool interactable = true;
    CallbackList<float> onValueChanged;

    // The value, always inside the range (rounded when wholeNumbers).
    float value() const;
    // Clamps, rounds; raises onValueChanged (and traces "slider") when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // Fraction of the range, 0..1.
    float normalizedValue() const;

    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;

    static void declareFields(ClassBuilder<Slider>& c);

  private:
    float clampValue(float v) const;
    void setFromPointer(float x);
    float value_ = 0;  // as loaded or set; value() clamps it
};

// Pages are the children of its object, in order; only the current page is active. Moving past
// either end stays on the last/first page. With a slideWidth the pages lie side by side, all
// active, and the view moves its own object to local x = -currentPage * slideWidth (a strip
// scrolled a page at a time); its current page follows that position (the start page too), so code
// that puts the strip back at a saved x also puts the view back on that page.
class PagingView : public Behaviour {
    PH_COMPONENT(PagingView, Behaviour)
  public:
    int currentPage = 0;   // index of the page shown (the start page in data)
    float slideWidth = 0;  // px between pages laid side by side; 0: one page shown at a time
    CallbackList<int> onPageChanged;

    int pageCount() const;
    void next();
    void previous();
    // Out-of-range indices and unknown names are logged warnings; the page stays.
    void goToPage(int index);
    void goToPage(std::string_view pageName);

    void Awake() override;
    // Registered for data-bound buttons.
    void NextPage() { next(); }
    void PreviousPage() { previous(); }

  private:
    void show(int index);
    void followPosition();  // a sliding view: currentPage from where its object stands
};

}  // namespace ph
