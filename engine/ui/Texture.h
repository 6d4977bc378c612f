// Textures written pixel by pixel, and the immediate-mode draw list components fill from OnGUI.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Screen.h"

namespace ph {

class World;

// An RGBA texture in memory. Pixel (0, 0) is the top-left one. Copies share the same pixels (a
// handle), so a draw list entry keeps the texture alive and sees its latest Apply.
class Texture2D {
  public:
    Texture2D() = default;  // empty: 0 x 0
    // Negative sizes are logged and give an empty texture. All pixels start transparent black.
    Texture2D(int width, int height, std::string name = {});

    int width() const;
    int height() const;
    const std::string& name() const;
    bool empty() const { return width() == 0 || height() == 0; }

    // Pixels outside the texture are ignored (set) or read as transparent black (get).
    void SetPixel(int x, int y, Color color);
    Color GetPixel(int x, int y) const;
    // Row by row from the top-left; a list of the wrong length is a logged error.
    void SetPixels(const std::vector<Color>& colors);
    // Publishes the pixels written since the last Apply; the desktop game re-uploads a texture
    // when its version changes.
    void Apply();
    uint64_t version() const;
    // The pixels as of the last Apply, row by row from the top-left.
    const std::vector<Color>& appliedPixels() const;

    bool operator==(const Texture2D& o) const { return data_ == o.data_; }

  private:
    struct Data;
    std::shared_ptr<Data> data_;
};

// Implemented by a component (next to its Behaviour base) that draws in immediate mode: OnGUI
// runs every frame, after LateUpdate, while the component is enabled and its object active (also
// at time scale 0).
class GuiDrawer {
  public:
    GuiDrawer();  // makes sure the current world runs the UI's draw pass, and joins its drawers
    GuiDrawer(const GuiDrawer&) = delete;
    GuiDrawer& operator=(const GuiDrawer&) = delete;
    virtual ~GuiDrawer();
    virtual void OnGUI() {}

    // The drawers made while `world` was current and not yet destroyed, in no set order: the
    // draw pass finds them here instead of searching every component of every object.
    static std::vector<GuiDrawer*> Of(const World& world);

  private:
    const World* world_ = nullptr;
};

// One immediate-mode draw: a texture stretched over a screen rectangle.
struct GuiTextureDraw {
    Rect rect;  // px, origin top-left
    Texture2D texture;
};

struct GUI {
    // Adds a draw to this frame's list of the current world (call it from OnGUI).
    static void DrawTexture(const Rect& screenRect, const Texture2D& texture);
    // This frame's draws in call order; rebuilt every frame, read by the desktop game after it.
    static const std::vector<GuiTextureDraw>& drawList();
};

}  // namespace ph
