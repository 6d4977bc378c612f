// The frame loop, lifecycle dispatch, destruction and scene loading.
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/store/SettingsStore.h"

namespace ph {
namespace {
// One slot for the whole process, null while no world exists. It is returned by reference because
// the constructor and destructor assign through it, while current() just reads it.
World*& CurrentSlot() {
    static World* world = nullptr;
    return world;
}

// Settings-store writes on the trace: {"kind":"pref","op":"int","key":"Level1","value":5}.
void TraceStoreWrite(Trace& trace, const StoreWrite& w) {
    // The event goes out when `e` leaves scope, after the switch has added its value. Delete
    // therefore carries op and key, and DeleteAll carries op alone.
    TraceEvent e = trace.event("pref");
    e.str("op", StoreOpName(w.op));
    if (w.op != StoreOp::DeleteAll) e.str("key", w.key);
    switch (w.op) {
        case StoreOp::SetInt:
            e.integer("value", w.i);
            break;
        case StoreOp::SetFloat:
            // The cast selects the float overload of num, so the number is written with the digits
            // a float needs rather than those of a double.
            e.num("value", static_cast<float>(w.f));
            break;
        case StoreOp::SetString:
            e.str("value", w.s);
            break;
        case StoreOp::Delete:
        case StoreOp::DeleteAll:
            break;
    }
}
}  // namespace

World* World::current() {
    return CurrentSlot();
}

// Worlds nest: previous_ keeps the world that was current, and the destructor puts it back. From
// here on each log line becomes a "log" event in this world's trace, until another world takes
// over the sink.
World::World(WorldSettings settings)
    : settings_(settings),
      random_(std::make_unique<Random>(settings.seed)),
      clock_(std::make_unique<SystemClock>()),
      store_(std::make_unique<MemoryStore>()) {
    RecordMainThread();  // the registry, the log and the trace are this thread's from now on
    previous_ = CurrentSlot();
    CurrentSlot() = this;
    Log::SetSink([this](LogLevel level, std::string_view text) {
        trace_.event("log").str("level", LogLevelName(level)).str("text", text);
    });
}

// Expects worlds to be destroyed in the reverse order of their creation, because the slot and the
// log sink go back to previous_ with no check that it is still alive.
World::~World() {
    // Tear down without running game hooks: the process (or test) is done with this world.
    scenePending_ = false;
    // The sink captured `this`, so it is detached before any member it writes through is torn
    // down.
    Log::SetSink({});
    for (Component* c : components_) {
        if (!c) continue;
        scheduler_.stopAll(*c);
        scheduler_.cancelInvoke(*c);
    }
    // These lists hold plain pointers into objects_, so they are emptied before the objects are
    // freed.
    components_.clear();
    byTag_.clear();
    // Resetting in place from the back frees the newest objects first; clearing the vector would
    // leave the order to the library.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) it->reset();
    objects_.clear();
    // Subsystems go after the objects, whose components may still talk to them while dying.
    for (auto it = subsystems_.rbegin(); it != subsystems_.rend(); ++it) it->second.reset();
    subsystems_.clear();
    CurrentSlot() = previous_;
    if (previous_) {
        World* prev = previous_;
        Log::SetSink([prev](LogLevel level, std::string_view text) {
            prev->trace_.event("log").str("level", LogLevelName(level)).str("text", text);
        });
    }
}

// Must be called from within a catch block, as callHook does: the bare rethrow picks up the
// exception in flight to read its text, and with none in flight it would terminate the process.
// Anything not derived from std::exception keeps the default text.
void World::reportHookException(Component& c, const char* hook) {
    std::string what = "an unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error(c.classInfo().name() + "." + hook + " on '" + c.gameObject().name() +
               "' threw: " + what);
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateGameObject(std::string name, GameObject* parent, bool active) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    raw->activeSelf_ = active;
    raw->serial_ = nextSerial_++;
    objects_.push_back(std::move(object));
    // The serial just given is the highest so far, so appending keeps the tag's list in creation
    // order. retag can't rely on that and has to search for the position.
    byTag_[raw->tag()].push_back(raw);
    if (parent) {
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&raw->transform_);
    }
    // This sets the flag and runs no hook. An active child of an inactive parent gets activeSelf_
    // true but activeInHierarchy_ false, and wakes when activateTree later reaches it through the
    // parent.
    raw->activeInHierarchy_ = raw->activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (buildDepth_ > 0) buildList_.push_back(raw->id());
    return raw;
}

// The hook mask is cached here so that step can skip components without a given per-frame hook by
// one bit test. The Start queue holds ids, not pointers, so a component destroyed before its first
// frame is simply not found.
void World::registerComponent(Component* c) {
    c->serial_ = nextSerial_++;
    c->hooks_ = c->classInfo().hooks();
    components_.push_back(c);
    pendingStart_.push_back(c->id());
}

// Brings a component to life as far as its state allows: Awake once, then OnEnable if it is
// enabled and not live yet. Both flags are set before their hook runs, so a hook that leads back
// here doesn't run it a second time.
void World::wake(Component& c) {
    GameObject& go = c.gameObject();
    if (!go.activeInHierarchy_ || c.destroyPending_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        callHook(c, "Awake", [&] { c.Awake(); });
    }
    // The conditions are tested again because Awake may have disabled the component, deactivated
    // its object or asked for its destruction.
    if (c.enabled_ && !c.live_ && go.activeInHierarchy_ && !c.destroyPending_) {
        c.live_ = true;
        callHook(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

void World::beginBuild() {
    ++buildDepth_;
}

// Scopes nest: after two beginBuild calls the first endBuild only lowers the depth from 2 to 1,
// and the second wakes the objects. A call without an open scope does nothing.
void World::endBuild() {
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    std::vector<ObjectId> built;
    // The list is taken out first because an Awake may open a build scope of its own, which fills
    // and drains buildList_ again. Looking objects up by id skips those deleted in the meantime.
    built.swap(buildList_);
    for (ObjectId id : built) {
        auto* go = static_cast<GameObject*>(ObjectRegistry::get(id));
        if (!go || !go->activeInHierarchy_) continue;
        // Components may be added by earlier Awakes: iterate by index.
        for (size_t i = 0; i < go->components_.size(); ++i) wake(*go->components_[i]);
    }
}

// Recomputes the object's effective state from its own flag and its parent's state. Hooks run only
// on a real change, so switching on a child of an inactive parent does nothing yet.
void World::refreshActive(GameObject& object) {
    Transform* parent = object.transform_.parent_;
    bool now = object.activeSelf_ && (!parent || parent->owner_->activeInHierarchy_);
    if (now == object.activeInHierarchy_) return;
    if (now) {
        activateTree(object);
    } else {
        deactivateTree(object);
    }
}

void World::activateTree(GameObject& object) {
    // Set before any component wakes, since wake returns at once on an inactive object. Inside a
    // build scope only the flags change here, and endBuild wakes the objects created in it.
    object.activeInHierarchy_ = true;
    if (buildDepth_ == 0) {
        for (size_t i = 0; i < object.components_.size() && object.activeInHierarchy_; ++i)
            wake(*object.components_[i]);
    }
    // Hooks may add, remove or move children, so the walk uses a copy and checks each child's
    // parent again. It also stops going down if a hook has switched this object off.
    std::vector<Transform*> children = object.transform_.children_;
    for (Transform* child : children) {
        GameObject& c = *child->owner_;
        if (c.activeSelf_ && !c.activeInHierarchy_ && object.activeInHierarchy_ &&
            c.transform_.parent_ == &object.transform_)
            activateTree(c);
    }
}

// Works from the parent down, clearing live_ before each OnDisable so that the hook can't be run
// twice for one deactivation. As in activateTree, the children are copied because hooks may move
// them.
void World::deactivateTree(GameObject& object) {
    object.activeInHierarchy_ = false;
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.live_) {
            c.live_ = false;
            callHook(c, "OnDisable", [&] { c.OnDisable(); });
        }
        scheduler_.stopAll(c);  // deactivation ends routines; timed calls survive
    }
    std::vector<Transform*> children = object.transform_.children_;
    for (Transform* child : children) {
        GameObject& c = *child->owner_;
        if (c.activeInHierarchy_ && c.transform_.parent_ == &object.transform_) deactivateTree(c);
    }
}

// Marks the whole subtree at once, so look-ups skip it from now on and a later Destroy on anything
// inside it returns early.
void World::markDestroyPending(GameObject& object) {
    object.destroyPending_ = true;
    for (auto& c : object.components_) c->destroyPending_ = true;
    for (Transform* child : object.transform_.children_) markDestroyPending(*child->owner_);
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    markDestroyPending(*object);
    // Queuing the root's id is enough, because destroyNow collects the descendants itself.
    pendingDestroy_.push_back(object->id());
}

void World::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    pendingDestroy_.push_back(component->id());
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The flag goes on the root because performSceneLoad looks at roots only; keeping one child
    // thus keeps its whole tree.
    object->transform_.root().owner_->dontDestroyOnLoad_ = true;
}

GameObject* World::Instantiate(const TemplateRef& tmpl, GameObject* parent) {
    if (!content_) {
        Log::Error("Instantiate: no content is loaded (template '" + tmpl.name + "')");
        return nullptr;
    }
    return content_->instantiate(*this, tmpl, parent);
}

void World::destroyNow(Component& c) {
    if (c.live_) {
        c.live_ = false;
        callHook(c, "OnDisable", [&] { c.OnDisable(); });
    }
    // A component that never woke gets no OnDestroy. The scheduler is cleared after both hooks, so
    // routines or timed calls they start are dropped as well.
    if (c.awoken_) callHook(c, "OnDestroy", [&] { c.OnDestroy(); });
    scheduler_.stopAll(c);
    scheduler_.cancelInvoke(c);
    c.awoken_ = false;
    // Erasing the owning pointer frees the component, so `c` must not be used after this
    // statement.
    c.gameObject_->components_.erase(
        std::remove_if(c.gameObject_->components_.begin(), c.gameObject_->components_.end(),
                       [&](const std::unique_ptr<Component>& p) {
                           if (p.get() != &c) return false;
                           // The slot in the world's flat list becomes null instead of being
                           // erased, which keeps the indexes of other entries valid until
                           // collectDead compacts the list.
                           std::replace(components_.begin(), components_.end(), p.get(),
                                        static_cast<Component*>(nullptr));
                           return true;
                       }),
        c.gameObject_->components_.end());
    haveDead_ = true;
}

// Destroys a subtree in passes over a parent-first list: every OnDisable, then every OnDestroy,
// then the scheduler and list clean-up. During the hooks all objects of the tree still exist, so
// components can reach one another. Memory is released later by collectDead.
void World::destroyNow(GameObject& object) {
    std::vector<GameObject*> tree;
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
        g.destroyPending_ = true;
        tree.push_back(&g);
        for (Transform* child : g.transform_.children_) collect(*child->owner_);
    };
    collect(object);
    for (GameObject* g : tree) {
        g->activeInHierarchy_ = false;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            if (c.live_) {
                c.live_ = false;
                callHook(c, "OnDisable", [&] { c.OnDisable(); });
            }
        }
    }
    for (GameObject* g : tree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            if (c.awoken_) {
                c.awoken_ = false;
                callHook(c, "OnDestroy", [&] { c.OnDestroy(); });
            }
        }
    }
    for (GameObject* g : tree) {
        for (auto& c : g->components_) {
            c->destroyPending_ = true;
            scheduler_.stopAll(*c);
            scheduler_.cancelInvoke(*c);
            std::replace(components_.begin(), components_.end(), c.get(),
                         static_cast<Component*>(nullptr));
        }
    }
    // Detach the subtree's root; its descendants go with it.
    if (Transform* parent = object.transform_.parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object.transform_),
                       siblings.end());
        object.transform_.parent_ = nullptr;
    }
    // Dead objects stay allocated until collectDead, so a component still queued in the same batch
    // can read its owner's flag and be skipped.
    for (GameObject* g : tree) g->dead_ = true;
    haveDead_ = true;
}

void World::runPendingDestroys() {
    // OnDisable and OnDestroy may request further destroys. Those land in the emptied queue and
    // are handled by another round, so nothing requested here waits for the next frame.
    while (!pendingDestroy_.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(pendingDestroy_);
        for (ObjectId id : batch) {
            Object* o = ObjectRegistry::get(id);
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                if (!go->dead_) destroyNow(*go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                if (!c->gameObject_->dead_) destroyNow(*c);
            }
        }
    }
}

void World::collectDead() {
    if (!haveDead_) return;
    haveDead_ = false;
    std::erase(components_, nullptr);
    // Delete dead objects children first, so no object outlives its parent's pointer.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        if (*it && (*it)->dead_) {
            // Has to come before the reset, because the tag list holds a plain pointer and untag
            // reads the object's tag.
            untag(**it);
            it->reset();
        }
    }
    std::erase(objects_, nullptr);
}

void World::untag(GameObject& object) {
    auto list = byTag_.find(object.tag());
    if (list == byTag_.end()) return;
    std::erase(list->second, &object);
    if (list->second.empty()) byTag_.erase(list);
}

// Call this after the object has taken its new tag: `from` names the list to leave and
// object.tag() the one to join.
void World::retag(GameObject& object, const std::string& from) {
    if (auto old = byTag_.find(from); old != byTag_.end()) {
        std::erase(old->second, &object);
        if (old->second.empty()) byTag_.erase(old);
    }
    auto& list = byTag_[object.tag()];
    auto at =
        std::lower_bound(list.begin(), list.end(), object.serial(),
                         [](const GameObject* g, uint64_t serial) { return g->serial() < serial; });
    // Inserting by serial keeps creation order, which decides what FindWithTag returns first. An
    // object with serial 5 joining a list of 3 and 9 goes between them.
    list.insert(at, &object);
}

// ---------------------------------------------------------------- look-ups

static bool Findable(const GameObject& g) {
    return g.activeInHierarchy() && !g.isDestroyPending();
}

GameObject* World::FindWithTag(std::string_view tag) const {
    auto list = byTag_.find(tag);
    if (list == byTag_.end()) return nullptr;
    for (GameObject* g : list->second)
        if (Findable(*g)) return g;
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto list = byTag_.find(tag);
    if (list == byTag_.end()) return out;
    for (GameObject* g : list->second)
        if (Findable(*g)) out.push_back(g);
    return out;
}

GameObject* World::Find(std::string_view name) const {
    for (auto& g : objects_)
        if (Findable(*g) && g->name() == name) return g.get();
    return nullptr;
}

// Tests whether the object is active, not whether the component is enabled, so a disabled
// component on an active object is still found.
Component* World::FindObjectOfType(const ClassInfo& cls) const {
    for (Component* c : components_)
        if (c && !c->destroyPending_ && c->gameObject().activeInHierarchy() &&
            c->classInfo().isA(cls))
            return c;
    return nullptr;
}

std::vector<Component*> World::FindObjectsOfType(const ClassInfo& cls) const {
    std::vector<Component*> out;
    for (Component* c : components_)
        if (c && !c->destroyPending_ && c->gameObject().activeInHierarchy() &&
            c->classInfo().isA(cls))
            out.push_back(c);
    return out;
}

// Includes inactive roots and those pending destruction. Dead ones need the extra test because
// destroyNow detaches a destroyed child from its parent, which would make it look like a root.
std::vector<GameObject*> World::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& g : objects_)
        if (!g->transform().parent() && !g->dead_) out.push_back(g.get());
    return out;
}

// ---------------------------------------------------------------- frame

void World::addSystem(FramePhase phase, std::function<void()> fn) {
    systems_.emplace_back(phase, std::move(fn));
}

void World::runSystems(FramePhase phase) {
    // Systems of one phase run in the order they were added. The size is read on each pass, so one
    // added to the running phase still runs in this frame.
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i].first == phase) systems_[i].second();
}

void World::syncClocks() {
    trace_.setClock(frame_, time_);
    scheduler_.setNow(time_, unscaledTime_, frame_, timeScale_ == 0.0f);
}

void World::setTimeScale(float scale) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        Log::Error("Time scale must be a finite value of 0 or more");
        return;
    }
    if (scale == timeScale_) return;
    timeScale_ = scale;
    trace_.event("timescale").num("value", scale);
    // The scheduler hears of a pause at once, not at the next frame. The game time already
    // computed for the current frame stays as it is.
    scheduler_.setNow(time_, unscaledTime_, frame_, timeScale_ == 0.0f);
}

void World::step(double frameSeconds) {
    // A negative, infinite or NaN duration counts as zero: the frame still runs its hooks, but
    // time stands still.
    if (!(frameSeconds >= 0) || !std::isfinite(frameSeconds)) frameSeconds = 0;
    ++frame_;
    unscaledDeltaTime_ = frameSeconds;
    unscaledTime_ += frameSeconds;
    double scaledDelta = frameSeconds * timeScale_;
    time_ += scaledDelta;
    syncClocks();

    // 1. Fixed steps on the accumulated scaled time.
    accumulator_ += scaledDelta;
    const double fixed = settings_.fixedDeltaTime;
    int steps = 0;
    if (timeScale_ > 0.0f) {
        // With 0.02 s steps and an empty accumulator, a 0.05 s frame runs two steps and carries
        // 0.01 s over. A 0.5 s frame stops at the default cap of eight, leaving 0.34 s, which is
        // then dropped. The small tolerance keeps rounding from delaying a step that is due.
        while (accumulator_ + 1e-9 >= fixed && steps < settings_.maxFixedStepsPerFrame) {
            accumulator_ -= fixed;
            fixedTime_ += fixed;
            ++steps;
            inFixedStep_ = true;
            // Code run in a fixed step reads the fixed length as its delta time; the frame's own
            // value is put back after the loop.
            deltaTime_ = fixed;
            // The count is taken before the loop, so components added by a hook wait for a later
            // pass. Null entries are components already destroyed but not yet compacted away.
            for (size_t i = 0, n = components_.size(); i < n; ++i) {
                Component* c = components_[i];
                if (c && c->live_ && c->started_ && (c->hooks_ & kHookFixedUpdate))
                    callHook(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
            }
            runSystems(FramePhase::FixedStep);
            inFixedStep_ = false;
        }
        if (steps == settings_.maxFixedStepsPerFrame && accumulator_ + 1e-9 >= fixed)
            accumulator_ = 0;  // drop the backlog instead of spiralling
    }
    deltaTime_ = scaledDelta;

    // 2. Input.
    runSystems(FramePhase::Input);

    // 3. Start, then Update.
    if (!pendingStart_.empty()) {
        // The queue is swapped out because Start may create components. Those go into the fresh
        // queue and get their own Start next frame at the earliest.
        std::vector<ObjectId> pending;
        pending.swap(pendingStart_);
        std::vector<ObjectId> keep;
        for (ObjectId id : pending) {
            auto* c = static_cast<Component*>(ObjectRegistry::get(id));
            if (!c || c->started_) continue;
            if (!c->live_) {
                keep.push_back(id);
                continue;
            }
            c->started_ = true;
            callHook(*c, "Start", [c] { c->Start(); });
        }
        // Components that aren't live yet keep waiting, ahead of the newer ones, so Start order
        // still follows creation order.
        keep.insert(keep.end(), pendingStart_.begin(), pendingStart_.end());
        pendingStart_.swap(keep);
    }
    for (size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c && c->live_ && c->started_ && (c->hooks_ & kHookUpdate))
            callHook(*c, "Update", [c] { c->Update(); });
    }

    // 4. Routines and timed calls, then animation systems, then cross-thread work.
    scheduler_.runDue();
    runSystems(FramePhase::Animate);
    dispatcher_.drain();

    // 5. LateUpdate, drawing, end-of-frame routines.
    for (size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c && c->live_ && c->started_ && (c->hooks_ & kHookLateUpdate))
            callHook(*c, "LateUpdate", [c] { c->LateUpdate(); });
    }
    runSystems(FramePhase::Draw);
    scheduler_.runEndOfFrame();

    // 6. Deferred destroys, then a requested scene load.
    runPendingDestroys();
    collectDead();
    if (scenePending_) {
        // The request is cleared before loading, so a LoadScene called by a hook of the new scene
        // is accepted and takes effect at the end of the next frame.
        scenePending_ = false;
        std::string name;
        name.swap(pendingScene_);
        performSceneLoad(name);
    }
}

// Reaches live components even before their Start, and doesn't consult the hook mask as the
// per-frame hooks do.
void World::applicationPause(bool paused) {
    for (size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c && c->live_)
            callHook(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    }
}

// ---------------------------------------------------------------- scenes

void World::LoadScene(std::string_view name) {
    if (!content_) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: no content is loaded");
        return;
    }
    const auto& list = content_->buildList();
    if (std::find(list.begin(), list.end(), name) == list.end()) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it is not in the build list");
        return;
    }
    // The first valid request in a frame wins. Names are checked before this point, so a bad one
    // can't block a later good one.
    if (scenePending_) {
        Log::Warning("Scene load of '" + std::string(name) + "' ignored: '" + pendingScene_ +
                     "' is already loading this frame");
        return;
    }
    scenePending_ = true;
    pendingScene_ = std::string(name);
}

void World::LoadScene(int buildIndex) {
    // With three scenes, indexes 0 to 2 pass while -1 and 3 are refused. A valid index goes
    // through the name version, so the rule for repeated requests holds here too.
    if (!content_ || buildIndex < 0 ||
        buildIndex >= static_cast<int>(content_->buildList().size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list");
        return;
    }
    LoadScene(content_->buildList()[static_cast<size_t>(buildIndex)]);
}

// Call it between frames, not from a hook: it frees objects and compacts components_, which step
// walks with a count taken beforehand. True means the name is in the build list; a scene that then
// fails to build is just logged.
bool World::loadSceneNow(const std::string& name) {
    if (!content_) return false;
    const auto& list = content_->buildList();
    if (std::find(list.begin(), list.end(), name) == list.end()) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return false;
    }
    performSceneLoad(name);
    return true;
}

int World::activeSceneBuildIndex() const {
    if (!content_) return -1;
    const auto& list = content_->buildList();
    auto it = std::find(list.begin(), list.end(), activeScene_);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void World::performSceneLoad(const std::string& name) {
    // Unload: every root not kept across loads, with its subtree.
    for (GameObject* root : rootObjects()) {
        // Roots already pending are in the queue from their own Destroy call, so they are not
        // queued twice.
        if (!root->dontDestroyOnLoad_ && !root->destroyPending_) {
            markDestroyPending(*root);
            pendingDestroy_.push_back(root->id());
        }
    }
    runPendingDestroys();
    collectDead();
    setTimeScale(1.0f);
    // A new scene starts its fixed steps afresh, as a world's first scene does: whatever the
    // last frame left over belongs to the scene that is gone, and a level then plays the same
    // however it was reached (from the menu, a retry, the next button or a direct start).
    accumulator_ = 0;
    // Set before the build so that Awake hooks see the new scene as active, and the "scene" event
    // precedes whatever the build traces.
    activeScene_ = name;
    trace_.event("scene").str("name", name).integer("index", activeSceneBuildIndex());
    if (content_ && !content_->buildScene(*this, name)) {
        Log::Error("Scene '" + name + "' failed to build");
    }
    // Raised even when the build failed, so listeners can't take it as proof of a complete scene.
    onSceneLoaded.raise(name);
}

// ---------------------------------------------------------------- services

void World::setClock(std::unique_ptr<Clock> clock) {
    // A null clock is ignored, which keeps clock() valid to dereference; setStore follows the same
    // rule.
    if (clock) clock_ = std::move(clock);
}

void World::setStore(std::unique_ptr<SettingsStore> store) {
    if (!store) return;
    store_ = std::move(store);
    // The observer captures this world, so the store must not be written to after the world is
    // gone.
    store_->setWriteObserver([this](const StoreWrite& w) { TraceStoreWrite(trace_, w); });
}

// ---------------------------------------------------------------- facades

float Time::time() {
    // The facades work without a world: times and the frame count read 0, the time scale 1, and
    // the fixed step the default 0.02.
    return World::current() ? static_cast<float>(World::current()->time()) : 0;
}
float Time::deltaTime() {
    return World::current() ? static_cast<float>(World::current()->deltaTime()) : 0;
}
float Time::unscaledTime() {
    return World::current() ? static_cast<float>(World::current()->unscaledTime()) : 0;
}
float Time::unscaledDeltaTime() {
    return World::current() ? static_cast<float>(World::current()->unscaledDeltaTime()) : 0;
}
float Time::fixedDeltaTime() {
    return World::current() ? static_cast<float>(World::current()->fixedDeltaTime()) : 0.02f;
}
float Time::timeScale() {
    return World::current() ? World::current()->timeScale() : 1.0f;
}
void Time::setTimeScale(float scale) {
    if (World::current()) World::current()->setTimeScale(scale);
}
uint64_t Time::frameCount() {
    return World::current() ? World::current()->frameCount() : 0;
}

void Destroy(GameObject* object) {
    // Goes to the object's own world, not the current one, so the request lands in the right queue
    // when worlds are nested.
    if (object) object->world().Destroy(object);
}
void Destroy(Component* component) {
    if (component) component->gameObject().world().Destroy(component);
}
void DontDestroyOnLoad(GameObject* object) {
    if (object) object->world().DontDestroyOnLoad(object);
}
GameObject* Instantiate(const TemplateRef& tmpl, GameObject* parent) {
    // Uses the current world even when a parent is given, and returns null when there is none.
    return World::current() ? World::current()->Instantiate(tmpl, parent) : nullptr;
}

}  // namespace ph
