// Texture2D pixel storage and the GuiDrawer hook-up.
#include "engine/ui/Texture.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UI.h"

namespace ph {

// Keeps two copies of a texture's pixels: SetPixel and SetPixels write the working one, and Apply
// copies it whole to the published one and raises the version that readers compare. Texture
// handles share one Data block; a default-made handle has none, so the accessors test for it and
// answer with empty values. The rest is a process-wide list of GuiDrawers under a mutex:
// constructors join it, destructors leave it, and Of picks out one world's drawers for the draw
// pass.
struct Texture2D::Data {
    int width = 0, height = 0;
    std::string name;
    std::vector<Color> pixels;   // written by SetPixel
    std::vector<Color> applied;  // published by Apply
    uint64_t version = 0;
};

namespace {
const std::vector<Color>& NoPixels() {
    // Callers get a reference, so the empty value has to outlive the call.
    static const std::vector<Color> none;
    return none;
}
const std::string& NoName() {
    static const std::string none;
    return none;
}
constexpr Color kClear{0, 0, 0, 0};
}  // namespace

Texture2D::Texture2D(int width, int height, std::string name) : data_(std::make_shared<Data>()) {
    if (width < 0 || height < 0) {
        Log::Error("Texture2D '" + name + "': size " + std::to_string(width) + " x " +
                   std::to_string(height) + " is negative; the texture is empty");
        width = height = 0;
    }
    data_->width = width;
    data_->height = height;
    data_->name = std::move(name);
    // Widened before multiplying: 50000 x 50000 would overflow a 32-bit int.
    data_->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kClear);
    // Readers find a full-sized transparent image before the first Apply, at version 0.
    data_->applied = data_->pixels;
}

int Texture2D::width() const {
    return data_ ? data_->width : 0;
}
int Texture2D::height() const {
    return data_ ? data_->height : 0;
}
const std::string& Texture2D::name() const {
    return data_ ? data_->name : NoName();
}
uint64_t Texture2D::version() const {
    return data_ ? data_->version : 0;
}
const std::vector<Color>& Texture2D::appliedPixels() const {
    return data_ ? data_->applied : NoPixels();
}

void Texture2D::SetPixel(int x, int y, Color color) {
    if (!data_ || x < 0 || y < 0 || x >= data_->width || y >= data_->height) return;
    // Rows lie one after another: in a texture 4 wide, (1, 2) is index 2 * 4 + 1 = 9.
    data_->pixels[static_cast<size_t>(y) * static_cast<size_t>(data_->width) +
                  static_cast<size_t>(x)] = color;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!data_ || x < 0 || y < 0 || x >= data_->width || y >= data_->height) return kClear;
    return data_->pixels[static_cast<size_t>(y) * static_cast<size_t>(data_->width) +
                         static_cast<size_t>(x)];
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    if (!data_ || colors.size() != data_->pixels.size()) {
        Log::Error("Texture2D '" + name() + "': SetPixels got " + std::to_string(colors.size()) +
                   " colours for " + std::to_string(width()) + " x " + std::to_string(height()) +
                   " pixels; nothing written");
        return;
    }
    data_->pixels = colors;
}

void Texture2D::Apply() {
    if (!data_) return;
    data_->applied = data_->pixels;
    ++data_->version;
}

namespace {

// Every live drawer with the world it was made in. Worlds may run on threads of their own.
std::mutex gDrawersMutex;
std::vector<GuiDrawer*> gDrawers;

}  // namespace

GuiDrawer::GuiDrawer() {
    World* world = World::current();
    // A drawer made with no current world stays unlisted, so Of does not return it and its
    // destructor has nothing to remove.
    if (!world) return;
    // Called for its effect on the world, and before the lock, so the mutex is not held meanwhile.
    UI::System(*world);
    world_ = world;
    std::lock_guard lock(gDrawersMutex);
    gDrawers.push_back(this);
}

GuiDrawer::~GuiDrawer() {
    if (!world_) return;
    std::lock_guard lock(gDrawersMutex);
    gDrawers.erase(std::remove(gDrawers.begin(), gDrawers.end(), this), gDrawers.end());
}

std::vector<GuiDrawer*> GuiDrawer::Of(const World& world) {
    std::vector<GuiDrawer*> mine;
    // The lock covers the copying alone; the returned pointers last just as long as their drawers
    // do.
    std::lock_guard lock(gDrawersMutex);
    for (GuiDrawer* d : gDrawers)
        if (d->world_ == &world) mine.push_back(d);
    return mine;
}

}  // namespace ph
