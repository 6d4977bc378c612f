// External links the game opens (store pages, privacy policy, social pages).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ph {

struct Application {
    // Records the link (trace kind "link") for the desktop game to open; headless runs only keep
    // it. An empty address is a logged warning.
    static void OpenURL(std::string_view url);
    // Links opened in the current world, oldest first; takeOpenedLinks empties the list.
    static const std::vector<std::string>& openedLinks();
    static std::vector<std::string> takeOpenedLinks();
};

}  // namespace ph
