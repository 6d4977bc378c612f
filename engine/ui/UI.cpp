// The UI model's per-world state: layout of every canvas into the element list, hit tests,
// pointer routing, presses by name, OnGUI, toasts, links and the screen size.
#include "engine/ui/UI.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Application.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Toast.h"

namespace ph {

namespace {

// Keeps one world's UI state and turns its canvases into a flat element list, ordered from the
// bottom layer to the top. layOut rebuilds that list on each call; hit tests read it from the end
// and stop at the topmost modal layer. A pointer goes through down, moves and up under its id,
// with a PointerState carrying the press and drag targets between those calls. The constructor
// hooks toast expiry to the Input phase and OnGUI to the Draw phase. The static facades at the end
// act on the current world and fall back to defaults when there is none.
constexpr double kTimeEpsilon = 1e-6;  // s: a toast due this frame is not kept by rounding

// Walks one layer's subtree in draw order (parent, then children in order); a nested canvas
// that overrides sorting is left for its own layer.
struct ElementCollector {
    ElementCollector(std::vector<UiElement>& o, int width, int height)
        : out(o), screenWidth(width), screenHeight(height) {}
    std::vector<UiElement>& out;
    int screenWidth, screenHeight;      // px
    std::vector<Canvas*> nestedLayers;  // met on the way, in order
    // Looked up once per walk, so visit can test each component against them directly.
    const ClassInfo& graphicClass = Graphic::StaticClass();
    const ClassInfo& imageClass = Image::StaticClass();
    const ClassInfo& textClass = Text::StaticClass();
    const ClassInfo& rectClass = UIRect::StaticClass();
    const ClassInfo& canvasClass = Canvas::StaticClass();
    const ClassInfo& scalerClass = CanvasScaler::StaticClass();

    // Expects the object's own rectangle and scale, already worked out, and an object the caller
    // has found active. Its graphics go out before its children's, so a later element lies above
    // an earlier one.
    void visit(const GameObject& object, const Rect& rect, float scale) {
        for (const auto& comp : object.components()) {
            if (!comp->isActiveAndEnabled()) continue;
            const ClassInfo& cls = comp->classInfo();
            if (!cls.isA(graphicClass)) continue;
            UiElement e;
            // Whatever graphic is not a Text is listed as an Image.
            e.kind = cls.isA(textClass) ? UiElementKind::Text : UiElementKind::Image;
            e.graphic = static_cast<Graphic*>(comp.get());
            e.rect = rect;
            e.scale = scale;
            out.push_back(e);
        }
        for (const Transform* child : object.transform().children()) {
            const GameObject& go = child->gameObject();
            // Skipping the child drops its whole subtree from drawing and from hit tests.
            if (!go.activeInHierarchy() || go.isDestroyPending()) continue;
            // A child without a UIRect or scaler of its own passes its parent's values on
            // unchanged.
            Rect childRect = rect;
            float childScale = scale;
            const UIRect* rectOf = nullptr;
            bool hidden = false;
            Canvas* ownLayer = nullptr;
            // One pass gathers what the child needs; the rectangle is computed after it, so a
            // scaler counts even when it is listed behind the UIRect.
            for (const auto& comp : go.components()) {
                const ClassInfo& cls = comp->classInfo();
                // Compares the address of the class record, so a derived class does not match
                // here, unlike isA above.
                if (&cls == &rectClass) {
                    rectOf = static_cast<const UIRect*>(comp.get());
                } else if (&cls == &scalerClass) {
                    if (comp->isActiveAndEnabled())
                        childScale = LayoutScaleOf(go, screenWidth, screenHeight);
                } else if (&cls == &canvasClass) {
                    auto* canvas = static_cast<Canvas*>(comp.get());
                    if (!canvas->enabled())
                        hidden = true;  // a disabled nested canvas hides its part of the UI
                    else if (canvas->overrideSorting)
                        ownLayer = canvas;
                }
            }
            // A disabled canvas wins over an overriding one on the same object.
            if (hidden) continue;
            if (rectOf) childRect = rectOf->rectIn(rect, childScale);
            // The canvas is only noted here. layOut walks it later from the screen or safe area,
            // so childRect is not used for it.
            if (ownLayer)
                nestedLayers.push_back(ownLayer);
            else
                visit(go, childRect, childScale);
        }
    }
};

// Disabled canvases count too, so a canvas nested under one is not taken for a root and drawn on
// its own.
bool HasCanvasAbove(const GameObject& object) {
    for (const Transform* p = object.transform().parent(); p; p = p->parent())
        if (p->gameObject().GetComponent<Canvas>()) return true;
    return false;
}

// The first disabled canvas on the object or above it, else nullptr.
const Canvas* DisabledCanvasOver(const GameObject& object) {
    for (const GameObject* g = &object; g;) {
        for (Canvas* c : g->GetComponents<Canvas>())
            if (!c->enabled()) return c;
        const Transform* p = g->transform().parent();
        g = p ? &p->gameObject() : nullptr;
    }
    return nullptr;
}

// The object that takes a press on `hit`: the first one up the parents with an enabled pointer
// handler or a button.
GameObject* PointerTarget(GameObject& hit) {
    // A button that is not interactable still takes the press, so the press does not fall through
    // to a parent handler.
    for (GameObject* g = &hit; g;) {
        for (const auto& comp : g->components()) {
            if (!comp->isActiveAndEnabled()) continue;
            if (dynamic_cast<PointerHandler*>(comp.get()) ||
                comp->classInfo().isA(Button::StaticClass()))
                return g;
        }
        Transform* p = g->transform().parent();
        g = p ? &p->gameObject() : nullptr;
    }
    return nullptr;
}

// Where a drag that began on `from` goes: `from` itself when it holds an enabled pointer
// handler, else the nearest parent that does (a drag that starts on a button of a scrolled
// strip moves the strip).
GameObject* DragTarget(GameObject* from) {
    for (GameObject* g = from; g;) {
        for (const auto& comp : g->components())
            if (comp->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(comp.get())) return g;
        Transform* p = g->transform().parent();
        g = p ? &p->gameObject() : nullptr;
    }
    // With no handler on the way up, the starting object (possibly null) is returned, and Dispatch
    // then finds nobody to call.
    return from;
}

template <class F>
void Dispatch(GameObject* target, F&& f) {
    if (!target) return;
    // Ids are collected first because a handler may add or destroy components, which would upset a
    // loop over the live list.
    std::vector<ObjectId> ids;
    for (const auto& comp : target->components()) ids.push_back(comp->id());
    for (ObjectId id : ids) {
        auto* comp = static_cast<Component*>(ObjectRegistry::get(id));
        // An earlier handler may have removed or disabled this component, so it is looked up and
        // tested again just before its call.
        if (!comp || !comp->isActiveAndEnabled()) continue;
        auto* handler = dynamic_cast<PointerHandler*>(comp);
        if (!handler) continue;
        // Caught per handler, so one that throws does not keep the event from the others.
        try {
            f(*handler);
        } catch (const std::exception& e) {
            Log::Error("Pointer handler " + comp->classInfo().name() + " on '" + target->path() +
                       "' threw: " + e.what());
        } catch (...) {
            Log::Error("Pointer handler " + comp->classInfo().name() + " on '" + target->path() +
                       "' threw");
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- UiSystem

UiSystem::UiSystem(World& world) : world_(world) {
    // Both callbacks hold this object's address, so it must stay in place for as long as the world
    // runs them.
    world.addSystem(FramePhase::Input, [this] { expireToast(); });
    world.addSystem(FramePhase::Draw, [this] { drawPass(); });
}

void UiSystem::setScreenSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("Screen size " + std::to_string(width) + " x " + std::to_string(height) +
                   " refused: both must be at least 1 pixel");
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

void UiSystem::setSafeInsets(float left, float top, float right, float bottom) {
    // Measured against the current screen size, so set that first. At 1280 wide, left + right may
    // reach 1279.
    if (left < 0 || top < 0 || right < 0 || bottom < 0 ||
        left + right > static_cast<float>(screenWidth_) - 1 ||
        top + bottom > static_cast<float>(screenHeight_) - 1) {
        Log::Error("Safe area insets " + std::to_string(left) + ", " + std::to_string(top) + ", " +
                   std::to_string(right) + ", " + std::to_string(bottom) +
                   " refused: none may be negative and they must leave the screen a pixel");
        return;
    }
    safeLeft_ = left;
    safeTop_ = top;
    safeRight_ = right;
    safeBottom_ = bottom;
}

Rect UiSystem::safeArea(int width, int height) const {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Insets are not checked again when the screen shrinks, hence the floor of 1: insets of 50 and
    // 50 leave 1180 of 1280 px, but on 80 px the width would be -20.
    return {safeLeft_, safeTop_, std::max(1.0f, w - safeLeft_ - safeRight_),
            std::max(1.0f, h - safeTop_ - safeBottom_)};
}

void UiSystem::addCanvas(Canvas& canvas) {
    Ref<Canvas> ref(&canvas);
    // Adding a canvas that is already listed changes nothing, so it cannot become two layers.
    if (std::find(canvases_.begin(), canvases_.end(), ref) == canvases_.end())
        canvases_.push_back(ref);
}

void UiSystem::removeCanvas(Canvas& canvas) {
    Ref<Canvas> ref(&canvas);
    // References whose canvas is gone are dropped in the same sweep.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return c == ref || !c; });
}

void UiSystem::layOut(UiLayout& out) const {
    out.elements.clear();
    out.layers.clear();
    // Layers in the order they are found: root canvases by creation, then the nested ones as
    // the walk meets them; each run of elements is collected as its layer is walked.
    std::vector<Canvas*> found;
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.get();
        if (c && c->isActiveAndEnabled() && !c->isDestroyPending() &&
            !HasCanvasAbove(c->gameObject()))
            found.push_back(c);
    }
    // canvases_ is in the order of enabling, which shifts when a canvas is switched off and on;
    // the object's serial does not.
    std::sort(found.begin(), found.end(), [](const Canvas* a, const Canvas* b) {
        return a->gameObject().serial() < b->gameObject().serial();
    });
    const Rect screen{0, 0, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)};
    std::vector<UiElement> walked;
    std::vector<UiLayer> runs;
    ElementCollector collector(walked, screenWidth_, screenHeight_);
    // Counts by index because found grows inside the loop. Nested layers are appended and walked
    // in turn, including those met inside other nested layers.
    for (size_t i = 0; i < found.size(); ++i) {
        const size_t begin = walked.size();
        collector.nestedLayers.clear();
        // A canvas covers the screen, or its safe area when it fits that.
        const GameObject& root = found[i]->gameObject();
        // A nested layer starts from the whole screen or safe area as well, not from its parent's
        // rectangle.
        collector.visit(root, FitsSafeArea(root) ? safeArea() : screen,
                        LayoutScaleOf(root, screenWidth_, screenHeight_));
        found.insert(found.end(), collector.nestedLayers.begin(), collector.nestedLayers.end());
        // The run is half-open, so a layer without graphics has begin equal to end. Indices stay
        // right when walked reallocates.
        runs.push_back({found[i], begin, walked.size(), found[i]->modal});
    }
    // Has to be stable to keep the found order among equals: A, B, C with orders 5, 0, 5 come out
    // as B, A, C.
    std::stable_sort(runs.begin(), runs.end(), [](const UiLayer& a, const UiLayer& b) {
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });
    out.elements.reserve(walked.size());
    for (const UiLayer& run : runs) {
        UiLayer layer = run;
        // The range is rewritten for the sorted list: if A held 0 to 3 and B 3 to 5, and B sorts
        // first, B becomes 0 to 2 and A 2 to 5.
        layer.begin = out.elements.size();
        out.elements.insert(out.elements.end(), walked.begin() + static_cast<ptrdiff_t>(run.begin),
                            walked.begin() + static_cast<ptrdiff_t>(run.end));
        layer.end = out.elements.size();
        out.layers.push_back(layer);
    }
}

size_t UiLayout::firstPressableLayer() const {
    // The test comes before the decrement, so the unsigned index stops at 0 without wrapping.
    // Returns 0 both for a modal bottom layer and for no modal at all; modalOpen tells them apart.
    for (size_t i = layers.size(); i-- > 0;)
        if (layers[i].modal) return i;
    return 0;
}

size_t UiLayout::firstPressableElement() const {
    // Layers lie end to end in the list, so everything from this index on belongs to a pressable
    // layer.
    return layers.empty() ? 0 : layers[firstPressableLayer()].begin;
}

bool UiLayout::modalOpen() const {
    return std::any_of(layers.begin(), layers.end(), [](const UiLayer& l) { return l.modal; });
}

namespace {

// The topmost raycast target under a point, above the topmost modal layer.
Graphic* HitIn(const UiLayout& layout, float x, float y) {
    const size_t floor = layout.firstPressableElement();
    // Backwards, because the last element is drawn on top. One that is not a raycast target lets
    // the press through to what lies beneath it.
    for (size_t i = layout.elements.size(); i-- > floor;) {
        const UiElement& e = layout.elements[i];
        Graphic* g = e.graphic.get();
        if (g && g->raycastTarget && e.rect.contains(x, y)) return g;
    }
    return nullptr;
}

// The largest size_t, which cannot be a real layer index.
constexpr size_t kNoLayer = static_cast<size_t>(-1);

// The layer the object draws in (its nearest canvas that is a layer); kNoLayer when none.
size_t LayerOf(const GameObject& object, const UiLayout& layout) {
    // A nested canvas that draws in place is not in layers, so the climb goes on to the canvas
    // whose layer it shares.
    for (const GameObject* g = &object; g;) {
        for (Canvas* c : g->GetComponents<Canvas>())
            for (size_t i = 0; i < layout.layers.size(); ++i)
                if (layout.layers[i].canvas.get() == c) return i;
        const Transform* p = g->transform().parent();
        g = p ? &p->gameObject() : nullptr;
    }
    return kNoLayer;
}

bool IsAtOrBelow(const GameObject& object, const GameObject& root) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

}  // namespace

Graphic* UiSystem::hitTest(float x, float y) const {
    // Laid out afresh, so changes made earlier in the same frame already count.
    UiLayout now;
    layOut(now);
    return HitIn(now, x, y);
}

bool UiSystem::modalOpen() const {
    UiLayout now;
    layOut(now);
    return now.modalOpen();
}

void UiSystem::addGuiDraw(const Rect& rect, const Texture2D& texture) {
    if (texture.empty()) return;
    guiDraws_.push_back({rect, texture});
}

void UiSystem::drawPass() {
    elementsStale_ = true;
    // Emptied before OnGUI runs, so a draw added outside the pass lasts until the next pass at
    // most.
    guiDraws_.clear();
    // OnGUI of every enabled drawer on an active object, in the order of the objects' creation
    // and of the components on each. Ids first: a drawer may create or destroy objects.
    struct Drawer {
        uint64_t object;
        size_t index;
        ObjectId id;
    };
    std::vector<Drawer> drawers;
    for (GuiDrawer* d : GuiDrawer::Of(world_)) {
        // GuiDrawer and Component are separate bases, so this casts across the object; a drawer
        // that is no component gives null and is skipped.
        auto* comp = dynamic_cast<Component*>(d);
        if (!comp || !comp->isActiveAndEnabled()) continue;
        const GameObject& object = comp->gameObject();
        if (!object.activeInHierarchy() || object.isDestroyPending()) continue;
        const auto& list = object.components();
        size_t index = 0;
        while (index < list.size() && list[index].get() != comp) ++index;
        drawers.push_back({object.serial(), index, comp->id()});
    }
    // GuiDrawer::Of promises no order, so it is set here: object serial first, then position among
    // the object's components.
    std::sort(drawers.begin(), drawers.end(), [](const Drawer& a, const Drawer& b) {
        return a.object != b.object ? a.object < b.object : a.index < b.index;
    });
    drawerIds_.clear();
    for (const Drawer& d : drawers) drawerIds_.push_back(d.id);
    for (ObjectId id : drawerIds_) {
        auto* comp = static_cast<Component*>(ObjectRegistry::get(id));
        // Tested a second time, since an OnGUI that ran before this one may have destroyed or
        // disabled it.
        if (!comp || !comp->isActiveAndEnabled()) continue;
        try {
            dynamic_cast<GuiDrawer&>(*comp).OnGUI();
        } catch (const std::exception& e) {
            Log::Error(comp->classInfo().name() + ".OnGUI on '" + comp->gameObject().name() +
                       "' threw: " + e.what());
        } catch (...) {
            Log::Error(comp->classInfo().name() + ".OnGUI on '" + comp->gameObject().name() +
                       "' threw");
        }
    }
}

void UiSystem::showToast(std::string_view text, float seconds) {
    // Written as a negation so that NaN is refused too; an infinite duration would keep the toast
    // up forever.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        Log::Warning("Toast '" + std::string(text) + "': duration must be a positive number of " +
                     "seconds; it goes at the next frame");
        seconds = 0.0f;
    }
    // Traced before the text is overwritten, so the record names the old toast.
    if (toastShowing_)
        world_.trace().event("toast").str("text", toastText_).str("state", "replaced");
    toastText_ = std::string(text);
    // A duration of 0 makes the end time now, so the next expireToast clears it.
    toastEnds_ = world_.unscaledTime() + seconds;
    toastShowing_ = true;
    world_.trace()
        .event("toast")
        .str("text", toastText_)
        .num("seconds", seconds)
        .str("state", "shown");
}

void UiSystem::expireToast() {
    // A toast due at 10.3 s goes at 10.2999995 s, because adding the epsilon gives 10.3000005.
    if (!toastShowing_ || world_.unscaledTime() + kTimeEpsilon < toastEnds_) return;
    world_.trace().event("toast").str("text", toastText_).str("state", "expired");
    toastShowing_ = false;
    toastText_.clear();
}

void UiSystem::openLink(std::string_view url) {
    if (url.empty()) {
        Log::Warning("OpenURL: the address is empty; nothing opened");
        return;
    }
    links_.emplace_back(url);
    world_.trace().event("link").str("url", url);
}

std::vector<std::string> UiSystem::takeLinks() {
    std::vector<std::string> out;
    // The swap leaves links_ empty, so each link is handed over once.
    out.swap(links_);
    return out;
}

// An id seen for the first time gets a fresh, released state, so no registration is needed. Adding
// one may move the others; do not keep the returned reference across handler calls.
UiSystem::PointerState& UiSystem::pointer(int id) {
    for (PointerState& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back(PointerState{});
    pointers_.back().id = id;
    return pointers_.back();
}

bool UiSystem::pointerDown(float x, float y, int id) {
    // Ends the old press at its last known point, so its handlers get their up event before the
    // new down.
    if (pointer(id).down) pointerUp(pointer(id).lastX, pointer(id).lastY, id);  // a lost release
    UiLayout now;
    layOut(now);
    Graphic* hit = HitIn(now, x, y);
    // No press is recorded in this case, so a later move or up for this id returns false.
    if (!hit) return now.modalOpen();  // a modal layer takes a press beside its elements too
    PointerState& p = pointer(id);
    p = PointerState{};
    p.id = id;
    p.down = true;
    // Null when nothing up the parents takes presses. The pointer still counts as down, and the
    // press is reported as the UI's.
    p.target = PointerTarget(hit->gameObject());
    p.pressX = p.lastX = x;
    p.pressY = p.lastY = y;
    if (GameObject* target = p.target.get())
        world_.trace()
            .event("pointer")
            .str("object", target->name())
            .num("pointer", static_cast<double>(id))
            .str("state", "down");
    PointerEventData e{x, y, x, y, 0, 0};
    Dispatch(p.target.get(), [&](PointerHandler& h) { h.OnPointerDown(e); });
    return true;
}

bool UiSystem::wheel(float x, float y, float stepsX, float stepsY) {
    UiLayout now;
    layOut(now);
    Graphic* hit = HitIn(now, x, y);
    for (GameObject* g = hit ? &hit->gameObject() : nullptr; g;) {
        for (const auto& comp : g->components()) {
            if (!comp->isActiveAndEnabled()) continue;
            // The first enabled scroll handler ends the search; the others on the same object and
            // above it get nothing. No pressed pointer is needed.
            if (auto* handler = dynamic_cast<ScrollHandler*>(comp.get())) {
                handler->OnScroll(PointerEventData{x, y, x, y, stepsX, stepsY});
                return true;
            }
        }
        Transform* p = g->transform().parent();
        g = p ? &p->gameObject() : nullptr;
    }
    return false;
}

bool UiSystem::pointerMove(float x, float y, int id) {
    PointerState& p = pointer(id);
    if (!p.down) return false;
    // The deltas need the previous position, so the event is built before lastX and lastY move on.
    PointerEventData e{x, y, p.pressX, p.pressY, x - p.lastX, y - p.lastY};
    p.lastX = x;
    p.lastY = y;
    const Ref<GameObject> target = p.target;
    // Straight-line distance from the press point: a press at (100, 100) moved to (106, 108) is
    // exactly 10 px away and starts a drag. Coming back closer does not end it.
    if (!p.dragging && std::hypot(x - p.pressX, y - p.pressY) >= PointerHandler::kDragThreshold) {
        p.dragging = true;
        p.dragTarget = DragTarget(target.get());
        const Ref<GameObject> drag = p.dragTarget;
        Dispatch(drag.get(), [&](PointerHandler& h) { h.OnBeginDrag(e); });
    }
    // A begin-drag handler may have released this pointer or added another, so the state is
    // fetched again. If still dragging, the same move is also sent as OnDrag.
    if (pointer(id).dragging) {
        const Ref<GameObject> drag = pointer(id).dragTarget;
        Dispatch(drag.get(), [&](PointerHandler& h) { h.OnDrag(e); });
    }
    return true;
}

bool UiSystem::pointerUp(float x, float y, int id) {
    PointerState& p = pointer(id);
    if (!p.down) return false;
    // Copied and reset before any handler runs, so a handler that releases this pointer again
    // finds it up, and one that presses it starts clean.
    const PointerState was = p;
    p = PointerState{};
    p.id = id;
    PointerEventData e{x, y, was.pressX, was.pressY, x - was.lastX, y - was.lastY};
    GameObject* target = was.target.get();
    if (target)
        world_.trace()
            .event("pointer")
            .str("object", target->name())
            .num("pointer", static_cast<double>(id))
            .str("state", "up");
    Dispatch(target, [&](PointerHandler& h) { h.OnPointerUp(e); });
    // After OnPointerUp comes either the end of the drag or a click. A press that turned into a
    // drag does not click its button.
    if (was.dragging) {
        Dispatch(was.dragTarget.get(), [&](PointerHandler& h) { h.OnEndDrag(e); });
    } else if (target) {
        // Hit-tested after OnPointerUp has run, so a handler that hides the element there also
        // prevents the click.
        Graphic* hit = hitTest(x, y);
        // Targets are compared, not graphics: pressing a button's label and letting go on its
        // background still clicks.
        if (hit && PointerTarget(hit->gameObject()) == target) {
            Dispatch(target, [&](PointerHandler& h) { h.OnPointerClick(e); });
            Button* button = target->GetComponent<Button>();
            if (button && button->canBePressed()) button->click();
        }
    }
    return true;
}

bool UiSystem::pointerRelease(int id) {
    // Lets go at the last known point, so the up event carries zero deltas.
    const PointerState& p = pointer(id);
    return p.down && pointerUp(p.lastX, p.lastY, id);
}

// ---------------------------------------------------------------- UI facade

UiSystem& UI::System(World& world) {
    return world.subsystem<UiSystem>();
}

// Clicks the button directly, without a position or pointer events. The checks stand in for what a
// real press would meet, and each failure leaves its own reason in error.
bool UI::Press(World& world, std::string_view objectName, std::string& error) {
    GameObject* object = world.Find(objectName);
    if (!object) {
        // This second search only words the message; the press fails either way.
        bool exists = false;
        for (const auto& g : world.allObjects())
            exists |= g && !g->isDestroyPending() && g->name() == objectName;
        error = "no active object named '" + std::string(objectName) + "'" +
                (exists ? " (it exists but is inactive)" : "");
        return false;
    }
    Button* button = object->GetComponent<Button>();
    if (!button) {
        error = "'" + object->path() + "' has no Button";
        return false;
    }
    if (!button->enabled()) {
        error = "the Button on '" + object->path() + "' is disabled";
        return false;
    }
    if (!button->interactable) {
        error = "the Button on '" + object->path() + "' is not interactable";
        return false;
    }
    if (const Canvas* canvas = DisabledCanvasOver(*object)) {
        error = "the Button on '" + object->path() + "' is hidden: its canvas '" +
                canvas->gameObject().path() + "' is disabled";
        return false;
    }
    UiLayout now;
    System(world).layOut(now);
    const size_t layer = LayerOf(*object, now);
    // kNoLayer is larger than any index, so the comparison alone would let an object without a
    // layer pass; it is tested by itself.
    if (now.modalOpen() && (layer == kNoLayer || layer < now.firstPressableLayer())) {
        error = "the Button on '" + object->path() + "' is below the modal '" +
                now.layers[now.firstPressableLayer()].canvas->gameObject().path() + "'";
        return false;
    }
    error.clear();
    button->click();
    return true;
}

// Unlike Press, goes through the hit test and pointerDown at the element's middle, so handlers see
// a real press. The pointer stays down until Release or PointerUp is called with the same id.
bool UI::PressAndHold(World& world, std::string_view objectName, int pointer, std::string& error) {
    GameObject* object = world.Find(objectName);
    if (!object) {
        error = "no active UI element named '" + std::string(objectName) + "'";
        return false;
    }
    const Rect r = ScreenRectOf(*object);
    const float x = r.x + r.width / 2, y = r.y + r.height / 2;
    UiSystem& ui = System(world);
    Graphic* hit = ui.hitTest(x, y);
    // A hit on a child counts as well, such as the text on a button.
    if (!hit || !IsAtOrBelow(hit->gameObject(), *object)) {
        UiLayout now;
        ui.layOut(now);
        // Reasons run from the most exact to the most general: what covers the point, then an open
        // modal, then nothing there to hit.
        error = "'" + object->path() + "' does not take a press at its middle: " +
                (hit ? "the press lands on '" + hit->gameObject().path() + "'"
                 : now.modalOpen()
                     ? "it is below the modal '" +
                           now.layers[now.firstPressableLayer()].canvas->gameObject().path() + "'"
                     : std::string("nothing there is a raycast target"));
        return false;
    }
    error.clear();
    return ui.pointerDown(x, y, pointer);
}

bool UI::Release(World& world, int pointer) {
    return System(world).pointerRelease(pointer);
}

bool UI::PointerDown(World& world, float x, float y, int pointer) {
    return System(world).pointerDown(x, y, pointer);
}
bool UI::PointerMove(World& world, float x, float y, int pointer) {
    return System(world).pointerMove(x, y, pointer);
}
bool UI::PointerUp(World& world, float x, float y, int pointer) {
    return System(world).pointerUp(x, y, pointer);
}
bool UI::Wheel(World& world, float x, float y, float stepsX, float stepsY) {
    return System(world).wheel(x, y, stepsX, stepsY);
}

bool UI::ScreenRect(World& world, std::string_view objectName, Rect& out) {
    GameObject* object = world.Find(objectName);
    // When the object is not found, out keeps its old value.
    if (!object) return false;
    out = ScreenRectOf(*object);
    return true;
}

// ---------------------------------------------------------------- static facades

int Screen::width() {
    World* w = World::current();
    return w ? UI::System(*w).screenWidth() : kDefaultWidth;
}
int Screen::height() {
    World* w = World::current();
    return w ? UI::System(*w).screenHeight() : kDefaultHeight;
}
void Screen::setSize(int width, int height) {
    // Without a current world the size is dropped, and width and height go on giving the defaults.
    if (World* w = World::current()) UI::System(*w).setScreenSize(width, height);
}

void Toast::Show(std::string_view text, float seconds) {
    if (World* w = World::current()) UI::System(*w).showToast(text, seconds);
}
bool Toast::isShowing() {
    World* w = World::current();
    return w && UI::System(*w).toastShowing();
}
const std::string& Toast::current() {
    // Static because a reference is returned, which must stay valid when there is no world to hold
    // the text.
    static const std::string none;
    World* w = World::current();
    return w ? UI::System(*w).toastText() : none;
}

void Application::OpenURL(std::string_view url) {
    if (World* w = World::current()) UI::System(*w).openLink(url);
}
const std::vector<std::string>& Application::openedLinks() {
    static const std::vector<std::string> none;
    World* w = World::current();
    return w ? UI::System(*w).links() : none;
}
// Empties the current world's list, while openedLinks leaves it as it is.
std::vector<std::string> Application::takeOpenedLinks() {
    World* w = World::current();
    return w ? UI::System(*w).takeLinks() : std::vector<std::string>{};
}

void GUI::DrawTexture(const Rect& screenRect, const Texture2D& texture) {
    if (World* w = World::current()) UI::System(*w).addGuiDraw(screenRect, texture);
}
const std::vector<GuiTextureDraw>& GUI::drawList() {
    static const std::vector<GuiTextureDraw> none;
    World* w = World::current();
    return w ? UI::System(*w).guiDraws() : none;
}

}  // namespace ph
