// Facts about the running application: product name, version, the device culture used to format
// dates, the target frame rate and network reachability (settable in headless runs).
#pragma once

#include <string>

namespace ph {

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

struct AppInfo {
    static std::string productName;  // "Prank House"
    static std::string version;      // the build's version, "0.1.0"
    static std::string culture;      // the device culture for dates and times, "en-US"
    static int targetFrameRate;  // frames per second the front end aims at; -1: platform default
    static NetworkReachability internetReachability;
};

}  // namespace ph
