// A short text message shown on screen for a while, on real time.
#pragma once

#include <string>
#include <string_view>

namespace ph {

// One toast at a time: a new one replaces the one showing. Expiry counts real (unscaled) time, so
// a toast shown while the game is frozen still goes away. Both are on the trace ("toast",
// state "shown" / "expired" / "replaced").
struct Toast {
    static void Show(std::string_view text, float seconds);
    static bool isShowing();
    // The text showing, empty when none.
    static const std::string& current();
};

}  // namespace ph
