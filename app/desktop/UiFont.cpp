// Loading the overlay's TrueType font into ImGui's atlas.
#include "app/desktop/UiFont.h"

#include <imgui.h>

#include <filesystem>
#include <ostream>

namespace phdesk {

std::string DefaultUiFontPath() {
    return PH_UI_FONT_PATH;
}

bool LoadUiFont(const std::string& path, float pixels, std::ostream& err) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        err << "prankhouse: no UI font at " << path
            << " (install fonts-dejavu-core); texts use ImGui's pixel font\n";
        return false;
    }
    // Latin-1 and the punctuation block (dashes, curly quotes, the ellipsis) the texts use.
    static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x205E, 0};
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 2;
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.Clear();  // the font added first is the default one
    if (!atlas.AddFontFromFileTTF(path.c_str(), pixels, &config, kRanges)) {
        err << "prankhouse: the UI font " << path
            << " could not be read; texts use ImGui's pixel font\n";
        atlas.Clear();
        atlas.AddFontDefault();
        return false;
    }
    return true;
}

}  // namespace phdesk
