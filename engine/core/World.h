// The world: every live object, the frame loop and its fixed-step clock, scenes, and the services
// the engine hands to components (scheduler, dispatcher, trace, random, clock, settings store).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/script/CallbackList.h"
#include "engine/script/Dispatcher.h"
#include "engine/script/Scheduler.h"

namespace ph {

class Random;
class Clock;
class SettingsStore;

// Builds scenes and templates from content (the data layer implements it).
class ContentProvider {
  public:
    virtual ~ContentProvider() = default;
    // Scene names in build order; a scene's build index is its position here.
    virtual const std::vector<std::string>& buildList() const = 0;
    // Creates the scene's objects inside a build scope; false (with a logged error) on failure.
    virtual bool buildScene(World& world, const std::string& name) = 0;
    // Builds a copy of a template; nullptr (logged) when it is unknown or broken.
    virtual GameObject* instantiate(World& world, const TemplateRef& tmpl, GameObject* parent) = 0;
};

// Per-world state of an engine subsystem (the physics world, the navigation mesh, the audio
// mixer...), created on first use by World::subsystem<T>() and destroyed after every object.
class WorldSubsystem {
  public:
    virtual ~WorldSubsystem() = default;
};

template <class T>
inline constexpr char kSubsystemKey = 0;  // its address identifies T's subsystem slot

struct WorldSettings {
    double fixedDeltaTime = 0.02;   // s, one physics step
    int maxFixedStepsPerFrame = 8;  // catch-up cap: a slow frame drops the rest of its backlog
    uint64_t seed = 1;
};

// Hooks that engine subsystems (physics, input, animation, drawing) add to the frame.
enum class FramePhase {
    FixedStep,  // after FixedUpdate in every fixed step: step the world, trigger hooks
    Input,      // before Start/Update
    Animate,    // after routines and timed calls: tweens, animators, timelines
    Draw,       // after LateUpdate
};

class World {
  public:
    explicit World(WorldSettings settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code runs in (the most recently created live one).
    static World* current();

    // ---- objects ----
    // `active` sets the new object's own flag (no hooks run for an object created inactive).
    GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr,
                                 bool active = true);
    // Deferred to the end of the frame; OnDisable and OnDestroy run then.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DontDestroyOnLoad(GameObject* object);
    GameObject* Instantiate(const TemplateRef& tmpl, GameObject* parent = nullptr);

    // Objects built inside a build scope get their Awake/OnEnable when the outermost scope ends,
    // in creation order, so references between them are all set first.
    void beginBuild();
    void endBuild();

    // ---- look-ups: active in the hierarchy, not pending destruction, creation order ----
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view name) const;
    Component* FindObjectOfType(const ClassInfo& cls) const;
    std::vector<Component*> FindObjectsOfType(const ClassInfo& cls) const;
    template <class T>
    T* FindObjectOfType() const {
        return static_cast<T*>(FindObjectOfType(T::StaticClass()));
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : FindObjectsOfType(T::StaticClass())) out.push_back(static_cast<T*>(c));
        return out;
    }
    // Every object, inactive ones included, in creation order (for dumps and tools).
    const std::vector<std::unique_ptr<GameObject>>& allObjects() const { return objects_; }
    std::vector<GameObject*> rootObjects() const;

    // ---- frame ----
    // Runs one frame of `frameSeconds` real time.
    void step(double frameSeconds);
    void addSystem(FramePhase phase, std::function<void()> fn);

    // ---- time ----
    double time() const { return time_; }
    double deltaTime() const { return deltaTime_; }
    double unscaledTime() const { return unscaledTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double fixedDeltaTime() const { return settings_.fixedDeltaTime; }
    double fixedTime() const { return fixedTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);
    uint64_t frameCount() const { return frame_; }
    uint64_t seed() const { return settings_.seed; }  // the seed the world's random started from
    bool inFixedStep() const { return inFixedStep_; }

    // ---- scenes ----
    void setContent(std::shared_ptr<ContentProvider> content) { content_ = std::move(content); }
    ContentProvider* content() const { return content_.get(); }
    // Requests a load at the end of this frame; a second request in the same frame is ignored.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    // Unloads and builds at once (start-up, tools); returns false when the scene is unknown.
    bool loadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneBuildIndex() const;

    // ---- services ----
    Scheduler& scheduler() { return scheduler_; }
    MainThreadDispatcher& dispatcher() { return dispatcher_; }
    Trace& trace() { return trace_; }
    Random& random() { return *random_; }
    Clock& clock() { return *clock_; }
    void setClock(std::unique_ptr<Clock> clock);
    SettingsStore& store() { return *store_; }
    // Installs the settings store; its writes go to the trace.
    void setStore(std::unique_ptr<SettingsStore> store);

    // Tells every component the application was paused or resumed.
    void applicationPause(bool paused);

    // The world's instance of a subsystem; T derives from WorldSubsystem and is constructible
    // from World&. Created on first use.
    template <class T>
    T& subsystem() {
        if (T* existing = findSubsystem<T>()) return *existing;
        subsystems_.emplace_back(&kSubsystemKey<T>, std::make_unique<T>(*this));
        return static_cast<T&>(*subsystems_.back().second);
    }
    // The world's instance of a subsystem if it has been created, else nullptr.
    template <class T>
    T* findSubsystem() const {
        for (auto& [k, s] : subsystems_)
            if (k == &kSubsystemKey<T>) return static_cast<T*>(s.get());
        return nullptr;
    }

    // Raised after a scene's objects are built and awake (name of the scene).
    CallbackList<const std::string&> onSceneLoaded;

  private:
    friend class GameObject;
    friend class Transform;
    friend class Component;

    void registerObject(GameObject* object);
    void registerComponent(Component* component);
    void refreshActive(GameObject& object);
    void activateTree(GameObject& object);
    void deactivateTree(GameObject& object);
    void wake(Component& c);
    void markDestroyPending(GameObject& object);
    void destroyNow(GameObject& object);
    void destroyNow(Component& component);
    void runPendingDestroys();
    void collectDead();
    void performSceneLoad(const std::string& name);
    void runSystems(FramePhase phase);
    void syncClocks();
    // Runs one hook; an exception is logged and never crosses into the frame loop.
    template <class F>
    void callHook(Component& c, const char* hook, F&& f) {
        try {
            f();
        } catch (...) {
            reportHookException(c, hook);
        }
    }
    void reportHookException(Component& c, const char* hook);

    WorldSettings settings_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order, for the per-frame hooks
    // The objects of each tag in creation order, kept as objects come, go and change tag.
    std::unordered_map<std::string, std::vector<GameObject*>, StringHash, std::equal_to<>> byTag_;
    friend class GameObject;
    void retag(GameObject& object, const std::string& from);
    void untag(GameObject& object);
    std::vector<ObjectId> pendingStart_;
    std::vector<ObjectId> pendingDestroy_;
    std::vector<ObjectId> buildList_;
    int buildDepth_ = 0;
    bool haveDead_ = false;
    uint64_t nextSerial_ = 1;

    double time_ = 0, deltaTime_ = 0, unscaledTime_ = 0, unscaledDeltaTime_ = 0;
    double fixedTime_ = 0, accumulator_ = 0;
    float timeScale_ = 1.0f;
    uint64_t frame_ = 0;
    bool inFixedStep_ = false;

    std::shared_ptr<ContentProvider> content_;
    std::string activeScene_;
    std::string pendingScene_;
    bool scenePending_ = false;

    // A deque: a system may add another while it runs without moving the running one.
    std::deque<std::pair<FramePhase, std::function<void()>>> systems_;
    Scheduler scheduler_;
    MainThreadDispatcher dispatcher_;
    Trace trace_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<SettingsStore> store_;
    std::vector<std::pair<const void*, std::unique_ptr<WorldSubsystem>>> subsystems_;
    World* previous_ = nullptr;
};

// Static facades over World::current(), for game code that reads time and destroys objects.
struct Time {
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static uint64_t frameCount();
};

void Destroy(GameObject* object);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);
GameObject* Instantiate(const TemplateRef& tmpl, GameObject* parent = nullptr);

}  // namespace ph
