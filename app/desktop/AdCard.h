// The advertisement card: while the ad network has an advertisement on screen, the desktop game
// covers the window with a card of our own UI ("Advertisement", a countdown and a close button),
// so a person sees it and closes it. Clicks go to the card alone while it shows; the close button
// tells the network the viewer closed it (a rewarded one closed before its countdown ends pays
// nothing). Layout and clicks live here, the drawing in the UI renderer.
#pragma once

#include <string>

namespace ph {
class World;
}

namespace phdesk {

struct AdCardRect {
    float x = 0, y = 0, w = 0, h = 0;  // px, window, origin top-left
    bool contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};

struct AdCardLayout {
    AdCardRect card;   // the whole window
    AdCardRect close;  // the close button, top right
};

AdCardLayout LayoutAdCard(int windowWidth, int windowHeight);

// What the card shows now; `showing` false when there is no advertisement on screen.
struct AdCardView {
    bool showing = false;
    std::string title;      // "Advertisement"
    std::string countdown;  // "Reward in 3 s", "Reward earned", "Ends in 2 s"
};
AdCardView ViewAdCard(ph::World& world, double frameSeconds);

// A left click at px x, y: true when the card took it (it takes every click while it shows);
// on the close button, the viewer closes the advertisement.
bool ClickAdCard(ph::World& world, int windowWidth, int windowHeight, float x, float y);

}  // namespace phdesk
