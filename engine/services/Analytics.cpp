// Recording analytics stand-ins.
#include "engine/services/Analytics.h"

#include <algorithm>
#include <cctype>

#include "engine/core/EnumNames.h"
#include "engine/core/World.h"

namespace ph {
namespace {

// Held once per process rather than per world, so the recorded events outlive a world until Reset
// replaces the whole value.
struct ServiceState {
    bool initialized = false;
    std::string build;
    std::vector<std::string> events;
};

ServiceState& Game() {
    static ServiceState s;
    return s;
}

struct SocialState {
    bool initialized = false;
    bool initPending = false;
    // While false, Init returns without ever calling its callback, which is how an unresponsive
    // platform is played.
    bool available = true;
    std::vector<std::string> events;
};

SocialState& Social() {
    static SocialState s;
    return s;
}

// Emits on the running world's trace and returns the line (also kept by the service).
std::string Record(TraceEvent& event) {
    // The text is taken before the event is sent, so the returned copy does not depend on what
    // sending does to the event.
    std::string line = event.line();
    event.send();
    return line;
}

// With no current world the event is built on a null trace, and its line is still returned by
// Record and kept in the service's list.
TraceEvent Event(std::string_view kind) {
    World* w = World::current();
    return TraceEvent(w ? &w->trace() : nullptr, kind);
}

}  // namespace

// The position of a name is its enum value in both directions of the lookup, so the order here
// must follow the enum.
const std::vector<std::string>& GAProgressionStatusNames() {
    static const std::vector<std::string> names{"undefined", "start", "complete", "fail"};
    return names;
}

const char* GAProgressionStatusName(GAProgressionStatus status) {
    const char* name = EnumName(GAProgressionStatusNames(), status);
    // A result starting with '?' is taken as a value without a name and becomes "undefined". The
    // pointer stays valid because the names are static.
    return name[0] == '?' ? GAProgressionStatusNames()[0].c_str() : name;
}

GAProgressionStatus GAProgressionStatusNamed(std::string_view name) {
    const std::vector<std::string>& names = GAProgressionStatusNames();
    for (size_t v = 0; v < names.size(); ++v) {
        const std::string& n = names[v];
        // Sizes are compared first, so std::equal cannot read past the end of name. "START"
        // matches index 1 and gives the value 1; "star" matches nothing and falls through to
        // Undefined.
        const bool same = n.size() == name.size() &&
                          std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                              // std::tolower is undefined for negative values, which a plain char
                              // can hold, hence the cast.
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          });
        if (same) return static_cast<GAProgressionStatus>(v);
    }
    return GAProgressionStatus::Undefined;
}

void GameAnalytics::SetBuildAllPlatforms(std::string_view build) {
    Game().build = build;
}
void GameAnalytics::Initialize() {
    Game().initialized = true;
}
bool GameAnalytics::IsInitialized() {
    return Game().initialized;
}

// Recorded whether or not Initialize was called, unlike the social events, which are dropped until
// their service is ready.
void GameAnalytics::NewDesignEvent(std::string_view eventName) {
    Game().events.push_back(
        Record((Event("design").str("service", "game").str("name", eventName))));
}

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, std::string_view p1,
                                        std::string_view p2, std::string_view p3, int score) {
    Game().events.push_back(Record((Event("progression")
                                        .str("service", "game")
                                        .str("status", GAProgressionStatusName(status))
                                        .str("p1", p1)
                                        .str("p2", p2)
                                        .str("p3", p3)
                                        .integer("score", score))));
}

void GameAnalytics::NewAdEvent(std::string_view action, std::string_view adType,
                               std::string_view network, std::string_view placement,
                               std::string_view reason) {
    Game().events.push_back(Record((Event("ad_event")
                                        .str("service", "game")
                                        .str("action", action)
                                        .str("type", adType)
                                        .str("network", network)
                                        .str("placement", placement)
                                        .str("reason", reason))));
}

// Refers to the live list, so later events show up in it and Reset empties it.
const std::vector<std::string>& GameAnalytics::events() {
    return Game().events;
}
void GameAnalytics::Reset() {
    Game() = ServiceState{};
}

bool SocialPlatform::IsInitialized() {
    return Social().initialized;
}

void SocialPlatform::Init(std::function<void()> onInitComplete) {
    SocialState& s = Social();
    // Once initialised, the callback runs at once, inside this call, even if the platform has
    // since been made unavailable.
    if (s.initialized) {
        if (onInitComplete) onInitComplete();
        return;
    }
    if (!s.available) return;  // the platform never answers
    World* w = World::current();
    if (!w) return;
    s.initPending = true;
    // Completion waits for the dispatcher to run the work, so IsInitialized stays false when a
    // first Init returns. A second Init before then posts its own callback as well, and both run.
    w->dispatcher().post([cb = std::move(onInitComplete)] {
        // Set before the callback runs, so the callback can already log events.
        Social().initialized = true;
        Social().initPending = false;
        if (cb) cb();
    });
}

void SocialPlatform::ActivateApp() {
    // Events before initialisation are dropped, not queued for later.
    if (!Social().initialized) return;
    Social().events.push_back(
        Record((Event("social").str("service", "social").str("action", "activate_app"))));
}

void SocialPlatform::LogAppEvent(std::string_view eventName) {
    if (!Social().initialized) return;
    // Shares the "design" kind with the game service; the service field tells them apart.
    Social().events.push_back(
        Record((Event("design").str("service", "social").str("name", eventName))));
}

const std::vector<std::string>& SocialPlatform::events() {
    return Social().events;
}
void SocialPlatform::Reset() {
    // Also makes the platform available again, so SetAvailable(false) has to come after a Reset.
    Social() = SocialState{};
}
void SocialPlatform::SetAvailable(bool available) {
    Social().available = available;
}

}  // namespace ph
