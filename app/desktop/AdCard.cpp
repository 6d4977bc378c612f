// The advertisement card's layout, text and clicks.
#include "app/desktop/AdCard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/services/AdNetwork.h"

namespace phdesk {

namespace {
// Turns the ad network's screen state into the card's text and passes a click on the close button
// back to the network. ViewAdCard and ClickAdCard both ask Showing first, so the text and the
// clicks agree on when the card is up. Nothing is stored here between calls.
constexpr float kCloseSize = 0.08f;  // of the window's smaller side
constexpr float kCloseMargin = 0.03f;

const ph::AdNetwork::Screen* Showing(ph::World& world) {
    const ph::AdNetwork* net = world.findSubsystem<ph::AdNetwork>();
    if (!net || !net->screen().showing) return nullptr;
    return &net->screen();
}
}  // namespace

AdCardLayout LayoutAdCard(int windowWidth, int windowHeight) {
    const auto w = static_cast<float>(windowWidth), h = static_cast<float>(windowHeight);
    // In a 1280x720 window the button is 57.6 px wide; the 24 px floor applies once the smaller
    // side drops below 300 px.
    const float side = std::max(24.0f, kCloseSize * std::min(w, h));
    const float margin = kCloseMargin * std::min(w, h);
    AdCardLayout l;
    l.card = {0, 0, w, h};
    l.close = {w - margin - side, margin, side, side};
    return l;
}

AdCardView ViewAdCard(ph::World& world, double frameSeconds) {
    AdCardView v;
    const ph::AdNetwork::Screen* s = Showing(world);
    if (!s) return v;
    v.showing = true;
    v.title = "Advertisement";
    const bool rewarded = s->format == ph::AdFormat::Rewarded;
    const int left = std::max(0, s->watchFrames - s->framesShown);
    // Rounds up to whole seconds; the small subtraction keeps floating-point error from turning an
    // exact 3 s into 4.
    const std::string seconds =
        std::to_string(static_cast<long>(std::ceil(left * frameSeconds - 1e-9)));
    // A rewarded advertisement goes by the network's watched flag, not by the frames left.
    if (rewarded)
        v.countdown = s->watched ? "Reward earned" : "Reward in " + seconds + " s";
    else
        v.countdown = left > 0 ? "Ends in " + seconds + " s" : "You can close it";
    return v;
}

bool ClickAdCard(ph::World& world, int windowWidth, int windowHeight, float x, float y) {
    if (!Showing(world)) return false;
    if (LayoutAdCard(windowWidth, windowHeight).close.contains(x, y))
        world.subsystem<ph::AdNetwork>().closeAdOnScreen();
    return true;
}

}  // namespace phdesk
