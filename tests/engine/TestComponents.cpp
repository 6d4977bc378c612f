// Registration of the engine test components.
#include "tests/engine/TestComponents.h"

namespace phtest {

// Holds the one process-wide journal that the test components write their hooks to, and registers
// the methods and fields that can be reached by name. The journal outlives any World, so a test
// that compares it must call ClearJournal first.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}
void ClearJournal() {
    Journal().clear();
}

PH_DEFINE_COMPONENT(Recorder) {
    c.method("Ping", &Recorder::Ping);
}
// Ping is not virtual, so LoudRecorder registers its own under the same name.
PH_DEFINE_COMPONENT(LoudRecorder) {
    c.method("Ping", &LoudRecorder::Ping);
}
// Both name lists follow the order of Mood; change them together with it.
PH_DEFINE_COMPONENT(FieldBag) {
    c.field("flag", &FieldBag::flag)
        .field("count", &FieldBag::count)
        .field("speed", &FieldBag::speed)
        .field("label", &FieldBag::label)
        .field("offset", &FieldBag::offset)
        .field("tint", &FieldBag::tint)
        .enumField("mood", &FieldBag::mood, {"Calm", "Angry", "Sleepy"})
        .field("target", &FieldBag::target)
        .field("recorder", &FieldBag::recorder)
        .field("spawn", &FieldBag::spawn)
        .field("waypoints", &FieldBag::waypoints)
        .field("numbers", &FieldBag::numbers)
        .enumField("moodIds", &FieldBag::moodIds, {"Calm", "Angry", "Sleepy"});
}

}  // namespace phtest
