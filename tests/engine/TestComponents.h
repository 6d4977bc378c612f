// Small components for the engine tests: each records its hooks into a shared journal.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "tests/TraceCount.h"

namespace phtest {

// "Name.Hook" lines in call order, where Name is the object's name.
std::vector<std::string>& Journal();
void ClearJournal();

class Recorder : public ph::Behaviour {
    PH_COMPONENT(Recorder, ph::Behaviour)
  public:
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override {
        ++updates;
        if (logUpdates) note("Update");
        if (throwInUpdate) throw std::runtime_error("update failed");
    }
    void LateUpdate() override { ++lateUpdates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void Ping() {
        ++pings;
        note("Ping");
    }
    void note(const std::string& hook) { Journal().push_back(name() + "." + hook); }

    int updates = 0, lateUpdates = 0, fixedUpdates = 0, pings = 0;
    bool logUpdates = false;
    bool throwInUpdate = false;
};

// A subclass that declares its own Ping: timed calls must reach this one.
class LoudRecorder : public Recorder {
    PH_COMPONENT(LoudRecorder, Recorder)
  public:
    void Ping() {
        ++loudPings;
        note("LoudPing");
    }
    int loudPings = 0;
};

// Fields of every kind, for the data loader.
class FieldBag : public ph::Behaviour {
    PH_COMPONENT(FieldBag, ph::Behaviour)
  public:
    enum class Mood { Calm, Angry, Sleepy };
    bool flag = true;
    int count = 3;
    float speed = 1.5f;
    std::string label = "none";
    ph::Vec3 offset;
    ph::Color tint;
    Mood mood = Mood::Calm;
    ph::Ref<ph::GameObject> target;
    ph::Ref<Recorder> recorder;
    ph::TemplateRef spawn;
    std::vector<ph::Ref<ph::GameObject>> waypoints;
    std::vector<int> numbers;
    std::vector<int> moodIds;  // numbers that may be written as the mood's names, -1 for none
};

}  // namespace phtest
