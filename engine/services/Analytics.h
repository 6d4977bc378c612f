// Stand-ins for the two outside analytics services: the game analytics service (design,
// progression and ad events) and the social platform's app-event logging. They send nothing off
// the machine: every event they receive goes on the trace and into an in-memory record.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ph {

enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
// The statuses' names by value, as the trace writes them: "undefined", "start"...
const std::vector<std::string>& GAProgressionStatusNames();
const char* GAProgressionStatusName(GAProgressionStatus status);  // "undefined" when out of range
// The status a name gives, in any case ("Start", "start"); Undefined for a name of none.
GAProgressionStatus GAProgressionStatusNamed(std::string_view name);

// The game analytics service. Events before Initialize are still recorded (the real service
// queues them until it starts).
class GameAnalytics {
  public:
    static void SetBuildAllPlatforms(std::string_view build);
    static void Initialize();
    static bool IsInitialized();
    static void NewDesignEvent(std::string_view eventName);
    static void NewProgressionEvent(GAProgressionStatus status, std::string_view p1,
                                    std::string_view p2, std::string_view p3, int score);
    // `reason`: why a request or show failed ("NoFill", "UnknownError"), empty when none.
    static void NewAdEvent(std::string_view action, std::string_view adType,
                           std::string_view network, std::string_view placement,
                           std::string_view reason);

    // The events received so far, as the JSON lines the trace shows; Reset() forgets them and
    // the initialisation (tests, a new simulated run).
    static const std::vector<std::string>& events();
    static void Reset();
};

// The social platform's app-event logging. Init completes on a later frame (posted through the
// running world's dispatcher), as the real service answers asynchronously.
class SocialPlatform {
  public:
    static bool IsInitialized();
    static void Init(std::function<void()> onInitComplete);
    static void ActivateApp();
    static void LogAppEvent(std::string_view eventName);
    static const std::vector<std::string>& events();
    static void Reset();
    // A run where the platform never answers (no network): Init never completes.
    static void SetAvailable(bool available);
};

}  // namespace ph
