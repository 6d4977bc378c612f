// Buttons (code and data-bound handlers), sliders and the paging view.
#include "engine/ui/Controls.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Layout.h"

namespace ph {

namespace {
// Runs one handler; an exception is logged, never passed on to the presser.
template <class F>
void Guarded(const GameObject& owner, std::string_view what, F&& f) {
    // Each handler gets its own try block, so a throwing one is logged and click() moves on to the
    // next.
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error("Button '" + owner.path() + "': " + std::string(what) + " threw: " + e.what());
    } catch (...) {
        Log::Error("Button '" + owner.path() + "': " + std::string(what) + " threw");
    }
}
}  // namespace

// ---------------------------------------------------------------- Button

PH_DEFINE_COMPONENT(Button) {
    c.field("interactable", &Button::interactable)
        .field("onClickTargets", &Button::onClickTargets)
        .field("onClickMethods", &Button::onClickMethods);
}

void Button::Awake() {
    // A length mismatch is only reported here; the lists are left as loaded and click() pairs them
    // up to the shorter length. With 3 targets and 2 methods, index 2 never runs.
    if (onClickTargets.size() != onClickMethods.size()) {
        Log::Error("Button '" + gameObject().path() + "': onClickTargets has " +
                   std::to_string(onClickTargets.size()) + " entries but onClickMethods has " +
                   std::to_string(onClickMethods.size()) + "; the unpaired ones are ignored");
    }
}

void Button::click() {
    GameObject& self = gameObject();
    self.world().trace().event("button").str("object", self.name());
    // Copies: a handler may edit the lists.
    const std::vector<Ref<GameObject>> targets = onClickTargets;
    const std::vector<std::string> methods = onClickMethods;
    // Bounds the loop for lists of unequal length, including ones changed by code after Awake.
    const size_t bound = std::min(targets.size(), methods.size());
    for (size_t i = 0; i < bound; ++i) {
        const std::string& method = methods[i];
        GameObject* target = targets[i].get();
        if (!target) {
            Log::Error("Button '" + self.path() + "': onClickTargets[" + std::to_string(i) +
                       "] (for '" + method + "') is missing");
            continue;
        }
        // Handlers can add, remove or destroy components, which would upset a walk over the live
        // list. Ids are gathered first and looked up again just before each call, so a component
        // that has gone or is waiting for destruction is skipped.
        std::vector<ObjectId> ids;
        for (auto& comp : target->components()) ids.push_back(comp->id());
        bool handled = false;
        for (ObjectId id : ids) {
            auto* comp = static_cast<Component*>(ObjectRegistry::get(id));
            if (!comp || comp->isDestroyPending()) continue;
            if (const MethodFn* fn = comp->classInfo().findMethod(method)) {
                // Set before the call, so a handler that throws still counts as a receiver and is
                // not also reported as missing.
                handled = true;
                Guarded(self, method, [&] { (*fn)(*comp); });
            }
        }
        if (!handled) {
            Log::Error("Button '" + self.path() + "': onClickMethods[" + std::to_string(i) + "] '" +
                       method + "' has no receiver on '" + target->path() + "'");
        }
    }
    // Code handlers run after the bound ones, under a single guard: an exception that leaves
    // raise() is logged once for the whole list.
    Guarded(self, "onClick", [&] { onClick.raise(); });
}

// ---------------------------------------------------------------- Slider

PH_DEFINE_COMPONENT(Slider) {
    Slider::declareFields(c);
}

void Slider::declareFields(ClassBuilder<Slider>& c) {
    // Being a member, this can bind the private value_. The binding bypasses setValue, so a loaded
    // value is stored unclamped and raises nothing.
    c.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("interactable", &Slider::interactable)
        .field("value", &Slider::value_);
}

float Slider::clampValue(float v) const {
    // Ordering the ends first lets a reversed range (minValue above maxValue) work, since
    // std::clamp requires lo <= hi.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    // NaN and both infinities become the lower end, so +infinity does not give the upper one.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const {
    return clampValue(value_);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
}

void Slider::setValue(float v) {
    // Compares with the clamped value, not the raw storage. In a 0..1 range with 5 loaded,
    // setValue(1) stores 1 but raises nothing, because readers already saw 1.
    const float before = value();
    value_ = clampValue(v);
    if (value_ == before) return;
    gameObject().world().trace().event("slider").str("object", name()).num("value", value_);
    // Raised after value_ is stored, so a handler calling value() reads the new one.
    onValueChanged.raise(value_);
}

float Slider::normalizedValue() const {
    const float span = maxValue - minValue;
    // An empty range gives 0 instead of dividing by zero. A reversed range still works: from 10 to
    // 0, value 4 gives (4 - 10) / -10 = 0.6.
    return span == 0.0f ? 0.0f : (value() - minValue) / span;
}

void Slider::setFromPointer(float x) {
    if (!interactable) return;
    const Rect r = ScreenRectOf(gameObject());
    // Dragging past either edge holds the end value, and a rectangle without width counts as its
    // left edge. For x 150 on a rectangle at 100 that is 200 wide, t is 0.25; a 0..10 range then
    // gets 2.5, or 3 with wholeNumbers.
    const float t = r.width > 0 ? std::clamp((x - r.x) / r.width, 0.0f, 1.0f) : 0.0f;
    setValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEventData& event) {
    setFromPointer(event.x);
}

void Slider::OnDrag(const PointerEventData& event) {
    setFromPointer(event.x);
}

// ---------------------------------------------------------------- PagingView

PH_DEFINE_COMPONENT(PagingView) {
    // The method names are what click() looks up, so scene data listing "NextPage" in
    // onClickMethods depends on this spelling.
    c.field("currentPage", &PagingView::currentPage)
        .field("slideWidth", &PagingView::slideWidth)
        .method("NextPage", &PagingView::NextPage)
        .method("PreviousPage", &PagingView::PreviousPage);
}

int PagingView::pageCount() const {
    return static_cast<int>(transform().childCount());
}

void PagingView::show(int index) {
    if (slideWidth > 0) {
        // Only x is replaced; y and z keep their values. Page 2 with a slideWidth of 300 puts the
        // strip at x = -600.
        Vec3 at = transform().localPosition();
        at.x = -static_cast<float>(index) * slideWidth;
        transform().setLocalPosition(at);
        return;
    }
    const std::vector<Transform*> pages = transform().children();  // SetActive may re-parent
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i]->gameObject().SetActive(static_cast<int>(i) == index);
}

void PagingView::Awake() {
    const int count = pageCount();
    if (count == 0) return;
    if (slideWidth > 0) {  // a strip starts on the page where it stands
        followPosition();
        return;
    }
    if (currentPage < 0 || currentPage >= count) {
        Log::Warning("PagingView '" + gameObject().path() + "': start page " +
                     std::to_string(currentPage) + " is not one of its " + std::to_string(count) +
                     " pages; showing page 0");
        currentPage = 0;
    }
    // Applies the start page at once, hiding the others, without raising onPageChanged.
    show(currentPage);
}

void PagingView::followPosition() {
    const int count = pageCount();
    if (slideWidth <= 0 || count == 0) return;
    // Rounds to the nearest page: x = -640 with a slideWidth of 300 gives 2.13, so page 2. The
    // clamp below covers a strip standing beyond its first or last page.
    const float page = std::round(-transform().localPosition().x / slideWidth);
    currentPage = std::clamp(static_cast<int>(page), 0, count - 1);
}

void PagingView::goToPage(int index) {
    // Code may have moved the strip since the last call, so currentPage is refreshed before it is
    // compared with index.
    followPosition();
    const int count = pageCount();
    if (index < 0 || index >= count) {
        Log::Warning("PagingView '" + gameObject().path() + "': no page " + std::to_string(index) +
                     " (it has " + std::to_string(count) + ")");
        return;
    }
    if (index == currentPage) return;
    // Updated before show() and the callback, so handlers already read the new page.
    currentPage = index;
    show(index);
    gameObject().world().trace().event("page").str("object", name()).integer("page", index);
    onPageChanged.raise(index);
}

void PagingView::goToPage(std::string_view pageName) {
    const auto& pages = transform().children();
    for (size_t i = 0; i < pages.size(); ++i) {
        // Needs an exact name match; among pages sharing a name, the first child wins.
        if (pages[i]->gameObject().name() == pageName) {
            goToPage(static_cast<int>(i));
            return;
        }
    }
    Log::Warning("PagingView '" + gameObject().path() + "': no page named '" +
                 std::string(pageName) + "'");
}

void PagingView::next() {
    // Syncs first so the step starts from where the strip stands. At the last page nothing
    // happens, and goToPage's out-of-range warning is not reached.
    followPosition();
    if (currentPage + 1 < pageCount()) goToPage(currentPage + 1);
}

void PagingView::previous() {
    followPosition();
    if (currentPage > 0) goToPage(currentPage - 1);
}

}  // namespace ph
