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

constexpr double kTimeEpsilon = 1e-6;  // s: a toast due this frame is not kept by rounding

// Walks one canvas subtree in draw order (parent, then children in order).
struct ElementCollector {
    explicit ElementCollector(std::vector<UiElement>& o) : out(o) {}
    std::vector<UiElement>& out;
    const ClassInfo& graphicClass = Graphic::StaticClass();
    const ClassInfo& imageClass = Image::StaticClass();
    const ClassInfo& textClass = Text::StaticClass();
    const ClassInfo& rectClass = UIRect::StaticClass();
    const ClassInfo& canvasClass = Canvas::StaticClass();

    void visit(const GameObject& object, const Rect& rect) {
        for (const auto& comp : object.components()) {
            if (!comp->isActiveAndEnabled()) continue;
            const ClassInfo& cls = comp->classInfo();
            if (!cls.isA(graphicClass)) continue;
            UiElement e;
            e.kind = cls.isA(textClass) ? UiElementKind::Text : UiElementKind::Image;
            e.graphic = static_cast<Graphic*>(comp.get());
            e.rect = rect;
            out.push_back(e);
        }
        for (const Transform* child : object.transform().children()) {
            const GameObject& go = child->gameObject();
            if (!go.activeInHierarchy() || go.isDestroyPending()) continue;
            Rect childRect = rect;
            bool hidden = false;
            for (const auto& comp : go.components()) {
                const ClassInfo& cls = comp->classInfo();
                if (&cls == &rectClass) {
                    childRect = static_cast<const UIRect&>(*comp).rectIn(rect);
                } else if (&cls == &canvasClass && !comp->enabled()) {
                    hidden = true;  // a disabled nested canvas hides its part of the UI
                }
            }
            if (!hidden) visit(go, childRect);
        }
    }
};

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

template <class F>
void Dispatch(GameObject* target, F&& f) {
    if (!target) return;
    std::vector<ObjectId> ids;
    for (const auto& comp : target->components()) ids.push_back(comp->id());
    for (ObjectId id : ids) {
        auto* comp = static_cast<Component*>(ObjectRegistry::get(id));
        if (!comp || !comp->isActiveAndEnabled()) continue;
        auto* handler = dynamic_cast<PointerHandler*>(comp);
        if (!handler) continue;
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

void UiSystem::addCanvas(Canvas& canvas) {
    Ref<Canvas> ref(&canvas);
    if (std::find(canvases_.begin(), canvases_.end(), ref) == canvases_.end())
        canvases_.push_back(ref);
}

void UiSystem::removeCanvas(Canvas& canvas) {
    Ref<Canvas> ref(&canvas);
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return c == ref || !c; });
}

void UiSystem::collectElements(std::vector<UiElement>& out) const {
    out.clear();
    std::vector<Canvas*> roots;
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.get();
        if (c && c->isActiveAndEnabled() && !c->isDestroyPending() &&
            !HasCanvasAbove(c->gameObject()))
            roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->gameObject().serial() < b->gameObject().serial();
    });
    const Rect screen{0, 0, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)};
    ElementCollector collector(out);
    for (const Canvas* c : roots) collector.visit(c->gameObject(), screen);
}

Graphic* UiSystem::hitTest(float x, float y) const {
    std::vector<UiElement> now;
    collectElements(now);
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        Graphic* g = it->graphic.get();
        if (g && g->raycastTarget && it->rect.contains(x, y)) return g;
    }
    return nullptr;
}

void UiSystem::addGuiDraw(const Rect& rect, const Texture2D& texture) {
    if (texture.empty()) return;
    guiDraws_.push_back({rect, texture});
}

void UiSystem::drawPass() {
    elementsStale_ = true;
    guiDraws_.clear();
    // OnGUI of every enabled drawer on an active object, in creation order. Ids first: a drawer
    // may create or destroy objects.
    drawerIds_.clear();
    for (const auto& object : world_.allObjects()) {
        if (!object || !object->activeInHierarchy() || object->isDestroyPending()) continue;
        for (const auto& comp : object->components()) {
            if (!comp->isActiveAndEnabled()) continue;
            auto [it, added] = drawerTypes_.try_emplace(&comp->classInfo(), false);
            if (added) it->second = dynamic_cast<GuiDrawer*>(comp.get()) != nullptr;
            if (it->second) drawerIds_.push_back(comp->id());
        }
    }
    for (ObjectId id : drawerIds_) {
        auto* comp = static_cast<Component*>(ObjectRegistry::get(id));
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
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        Log::Warning("Toast '" + std::string(text) + "': duration must be a positive number of " +
                     "seconds; it goes at the next frame");
        seconds = 0.0f;
    }
    if (toastShowing_)
        world_.trace().event("toast").str("text", toastText_).str("state", "replaced");
    toastText_ = std::string(text);
    toastEnds_ = world_.unscaledTime() + seconds;
    toastShowing_ = true;
    world_.trace()
        .event("toast")
        .str("text", toastText_)
        .num("seconds", seconds)
        .str("state", "shown");
}

void UiSystem::expireToast() {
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
    out.swap(links_);
    return out;
}

bool UiSystem::pointerDown(float x, float y) {
    if (pointer_.down) pointerUp(pointer_.lastX, pointer_.lastY);  // a lost release
    Graphic* hit = hitTest(x, y);
    if (!hit) return false;
    pointer_ = PointerState{};
    pointer_.down = true;
    pointer_.target = PointerTarget(hit->gameObject());
    pointer_.pressX = pointer_.lastX = x;
    pointer_.pressY = pointer_.lastY = y;
    PointerEventData e{x, y, x, y, 0, 0};
    Dispatch(pointer_.target.get(), [&](PointerHandler& h) { h.OnPointerDown(e); });
    return true;
}

bool UiSystem::pointerMove(float x, float y) {
    if (!pointer_.down) return false;
    PointerEventData e{
        x, y, pointer_.pressX, pointer_.pressY, x - pointer_.lastX, y - pointer_.lastY};
    pointer_.lastX = x;
    pointer_.lastY = y;
    if (!pointer_.dragging &&
        std::hypot(x - pointer_.pressX, y - pointer_.pressY) >= PointerHandler::kDragThreshold) {
        pointer_.dragging = true;
        Dispatch(pointer_.target.get(), [&](PointerHandler& h) { h.OnBeginDrag(e); });
    }
    if (pointer_.dragging) Dispatch(pointer_.target.get(), [&](PointerHandler& h) { h.OnDrag(e); });
    return true;
}

bool UiSystem::pointerUp(float x, float y) {
    if (!pointer_.down) return false;
    PointerState was = pointer_;
    pointer_ = PointerState{};
    PointerEventData e{x, y, was.pressX, was.pressY, x - was.lastX, y - was.lastY};
    GameObject* target = was.target.get();
    Dispatch(target, [&](PointerHandler& h) { h.OnPointerUp(e); });
    if (was.dragging) {
        Dispatch(target, [&](PointerHandler& h) { h.OnEndDrag(e); });
    } else if (target) {
        Graphic* hit = hitTest(x, y);
        if (hit && PointerTarget(hit->gameObject()) == target) {
            Dispatch(target, [&](PointerHandler& h) { h.OnPointerClick(e); });
            Button* button = target->GetComponent<Button>();
            if (button && button->canBePressed()) button->click();
        }
    }
    return true;
}

// ---------------------------------------------------------------- UI facade

UiSystem& UI::System(World& world) {
    return world.subsystem<UiSystem>();
}

bool UI::Press(World& world, std::string_view objectName, std::string& error) {
    GameObject* object = world.Find(objectName);
    if (!object) {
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
    error.clear();
    button->click();
    return true;
}

bool UI::PointerDown(World& world, float x, float y) {
    return System(world).pointerDown(x, y);
}
bool UI::PointerMove(World& world, float x, float y) {
    return System(world).pointerMove(x, y);
}
bool UI::PointerUp(World& world, float x, float y) {
    return System(world).pointerUp(x, y);
}

bool UI::ScreenRect(World& world, std::string_view objectName, Rect& out) {
    GameObject* object = world.Find(objectName);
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
