// Default application facts.
#include "engine/core/AppInfo.h"

namespace ph {

// Gives the process-wide application facts their starting values; they are mutable statics, so
// later code can overwrite them.
std::string AppInfo::productName = "Prank House";
std::string AppInfo::version = "0.1.0";
std::string AppInfo::culture = "en-US";
int AppInfo::targetFrameRate = -1;
NetworkReachability AppInfo::internetReachability = NetworkReachability::ReachableViaLocalArea;

}  // namespace ph
