// The radar's first-frame setup, its textures and its drawing.
#include "game/ui/Radar.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UI.h"
#include "game/core/PreferenceManager.h"

// enumField gets nothing but this list, so the order of the names has to follow the order of the
// enum. The static is built on the first call and shared by reference afterwards.
const std::vector<std::string>& RadarTypesNames() {
    static const std::vector<std::string> names = {"Textured", "Round", "Transparent"};
    return names;
}

// Order matters here as well. The last two names are the ones that make use of
// Radar_CustomLocation.
const std::vector<std::string>& RadarLocationsNames() {
    static const std::vector<std::string> names = {
        "TopLeft", "TopCenter", "TopRight", "BottomLeft", "BottomCenter", "BottomRight",
        "Left",    "Center",    "Right",    "Custom",     "CustomRatios"};
    return names;
}

PH_DEFINE_COMPONENT(Radar) {
    c.enumField("Radar_Location", &Radar::Radar_Location, RadarLocationsNames())
        .field("Radar_CustomLocation", &Radar::Radar_CustomLocation)
        .enumField("radarType", &Radar::radarType, RadarTypesNames())
        .field("radarBG_A", &Radar::radarBG_A)
        .field("radarBG_B", &Radar::radarBG_B)
        .field("Size", &Radar::Size)
        .field("ZoomLevel", &Radar::ZoomLevel)
        .field("Is_RdrCenterActive", &Radar::Is_RdrCenterActive)
        .field("Rdr_CenterColor", &Radar::Rdr_CenterColor)
        .field("Rdr_CenterTag", &Radar::Rdr_CenterTag)
        .field("radarBlip1Active", &Radar::radarBlip1Active)
        .field("radarBlip1Color", &Radar::radarBlip1Color)
        .field("radarBlip1Tag", &Radar::radarBlip1Tag)
        .field("radarBlip2Active", &Radar::radarBlip2Active)
        .field("radarBlip2Color", &Radar::radarBlip2Color)
        .field("radarBlip2Tag", &Radar::radarBlip2Tag)
        .field("radarBlip3Active", &Radar::radarBlip3Active)
        .field("radarBlip3Color", &Radar::radarBlip3Color)
        .field("radarBlip3Tag", &Radar::radarBlip3Tag)
        .field("radarBlip4Active", &Radar::radarBlip4Active)
        .field("radarBlip4Color", &Radar::radarBlip4Color)
        .field("radarBlip4Tag", &Radar::radarBlip4Tag)
        .field("PlayerCamera", &Radar::PlayerCamera)
        .field("DEV_MODE", &Radar::DEV_MODE);
}

// The order matters: the width is needed by setRadarLocation and by the background texture, and
// started_ is set last so that OnGUI never draws with textures half made.
void Radar::Start() {
    // Farther on in the episode the radar shows a smaller area around the player.
    ZoomLevel = PreferenceManager::getCurrentLevel() < 10 ? 4.0f : 8.0f;
    // Size is a fraction of the screen's width and the radar is square: 0.25 of 1000 pixels gives
    // 250 by 250.
    _radarWidth = _radarHeight = static_cast<int>(Size * static_cast<float>(ph::Screen::width()));
    setRadarLocation();

    _radar_CenterTexture = ph::Texture2D(3, 3, "RadarCenter");
    CreateBlipTexture(_radar_CenterTexture, Rdr_CenterColor);
    const ph::Color colors[] = {radarBlip1Color, radarBlip2Color, radarBlip3Color, radarBlip4Color};
    ph::Texture2D* blips[] = {&_radarBlip1Texture, &_radarBlip2Texture, &_radarBlip3Texture,
                              &_radarBlip4Texture};
    // The 9 by 9 size matches the rectangle in drawBlip, so a dot is drawn without scaling.
    for (int i = 0; i < 4; ++i) {
        *blips[i] = ph::Texture2D(9, 9, "RadarBlip" + std::to_string(i + 1));
        CreateBlipTexture(*blips[i], colors[i]);
    }
    // The Textured type keeps the picture already in Rdr_Texture; generating one here would
    // overwrite it.
    if (radarType != RadarTypes::Textured) {
        Rdr_Texture = ph::Texture2D(_radarWidth, _radarHeight, "RadarBackground");
        CreateRoundTexture(Rdr_Texture, radarBG_A, radarBG_B);
    }
    // An arrow that has been supplied is kept; the drawn one is a fallback.
    if (PlayerArrow.empty()) PlayerArrow = MakeArrow();

    ph::World& world = gameObject().world();
    // Looked up once, so an object given this tag later does not become the centre.
    _centerObject = world.FindWithTag(Rdr_CenterTag);
    if (!_centerObject)
        ph::Log::Warning("Radar " + gameObject().path() + ": no object tagged '" + Rdr_CenterTag +
                         "' for its centre; no blips are drawn");
    if (!PlayerCamera)
        ph::Log::Warning("Radar " + gameObject().path() +
                         ": no PlayerCamera; the radar does not turn");
    started_ = true;
}

void Radar::Update() {
    // Works the place out again each frame, so a changed location shows while running. The radar's
    // size stays as Start computed it.
    if (DEV_MODE) setRadarLocation();
}

// Finds the radar's centre in screen pixels, with y growing downwards. Half the size is kept from
// an edge so that the square just touches it: on a screen 1000 wide, a radar of 200 at the left
// has its centre at x 100.
void Radar::setRadarLocation() {
    const int W = _radarWidth, H = _radarHeight;
    const int SW = ph::Screen::width(), SH = ph::Screen::height();
    int x = 0, y = 0;
    switch (Radar_Location) {
        case RadarLocations::TopLeft:
            x = W / 2, y = H / 2;
            break;
        case RadarLocations::TopCenter:
            x = SW / 2, y = H / 2;
            break;
        case RadarLocations::TopRight:
            // Stands off the corner by 20 pixels at the side and 10 at the top: with a width of
            // 1000 and a size of 200 the centre is at 880, 110.
            x = SW - W / 2 - 20, y = H / 2 + 10;
            break;
        case RadarLocations::BottomLeft:
            x = W / 2, y = SH - H / 2;
            break;
        case RadarLocations::BottomCenter:
            x = SW / 2, y = SH - H / 2;
            break;
        case RadarLocations::BottomRight:
            x = SW - W / 2, y = SH - H / 2;
            break;
        case RadarLocations::Left:
            x = W / 2, y = SH / 2;
            break;
        case RadarLocations::Center:
            x = SW / 2, y = SH / 2;
            break;
        case RadarLocations::Right:
            x = SW - W / 2, y = SH / 2;
            break;
        case RadarLocations::Custom:
            // Taken as plain pixels. The return skips the assignment at the end, which would put
            // 0, 0 in its place.
            _radar_Center = {Radar_CustomLocation.x, Radar_CustomLocation.y, 0};
            return;
        case RadarLocations::CustomRatios: {
            // Ratios of the screen's safe area (the whole screen unless its edges are kept
            // clear), so the ring stays off a notch.
            const ph::Rect safe = ph::UI::System(gameObject().world()).safeArea();
            // A ratio of 0.5 in a safe area starting at 40 and 900 wide gives 40 + 450 = 490.
            _radar_Center = {safe.x + Radar_CustomLocation.x * safe.width,
                             safe.y + Radar_CustomLocation.y * safe.height, 0};
            return;
        }
    }
    _radar_Center = {static_cast<float>(x), static_cast<float>(y), 0};
}

// Paints four discs from the largest to the smallest, each covering the middle of the one before,
// which leaves rings in alternating colours. A width of 200 gives s = 25 and radii of 100, 75, 50
// and 25. What lies outside the largest disc stays opaque black.
void Radar::CreateRoundTexture(ph::Texture2D& tex, ph::Color a, ph::Color b) {
    const int W = _radarWidth, H = _radarHeight;
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < W; ++y) tex.SetPixel(x, y, ph::Color{0, 0, 0, 1});
    // Whole-number division: a width of 203 also gives 25, and a width below 8 gives 0, which
    // draws no discs.
    const int s = W / 8;
    DrawFilledCircle(tex, W / 2, H / 2, 4 * s, a);
    DrawFilledCircle(tex, W / 2, H / 2, 3 * s, b);
    DrawFilledCircle(tex, W / 2, H / 2, 2 * s, a);
    DrawFilledCircle(tex, W / 2, H / 2, s, b);
    tex.Apply();
}

void Radar::DrawFilledCircle(ph::Texture2D& tex, int cx, int cy, int r, ph::Color c) {
    for (int x = -r; x < r; ++x) {
        // Half the height of the column at x, from the circle's equation: r = 25 and x = 15 give
        // 20, so 40 pixels are filled from cy - 20 to cy + 19. The root's argument cannot go below
        // 0, as x stays within -r and r.
        const int h = static_cast<int>(std::sqrt(static_cast<double>(r * r - x * x)));
        if (h <= 0) continue;
        for (int y = cy - h; y < cy + h; ++y) tex.SetPixel(cx + x, y, c);
    }
}

void Radar::CreateBlipTexture(ph::Texture2D& tex, ph::Color c) {
    tex.SetPixels(std::vector<ph::Color>(static_cast<size_t>(tex.width() * tex.height()), c));
    tex.Apply();
}

ph::Texture2D Radar::MakeArrow() {
    // A white arrowhead pointing up, its notch at the bottom middle (the radar's centre).
    constexpr int kSize = 40;
    ph::Texture2D arrow(kSize, kSize, "RadarArrow");
    const float tipY = 4, baseY = 38, notchY = 30, halfWidth = 13, mid = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Tests the middle of the pixel, which keeps the two halves of the arrow mirror
            // images.
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            if (py < tipY || py > baseY) continue;
            const float across = std::fabs(px - mid);
            const float outer = halfWidth * (py - tipY) / (baseY - tipY);      // the two long edges
            // Negative above notchY, so there the notch test holds for any pixel. At py = 12.5 the
            // arrow reaches 3.25 to either side; at py = 34.5 it is filled from about 7.3 to 11.7.
            const float notch = halfWidth * (py - notchY) / (baseY - notchY);  // the cut-out
            if (across <= outer && across >= notch) arrow.SetPixel(x, y, ph::Color{1, 1, 1, 1});
        }
    }
    arrow.Apply();
    return arrow;
}

// Kinds count from 1, and any value other than 1, 2 or 3 gives the fourth texture. The reference
// points to a member, so it must not outlive the radar.
const ph::Texture2D& Radar::blipTexture(int kind) const {
    switch (kind) {
        case 1:
            return _radarBlip1Texture;
        case 2:
            return _radarBlip2Texture;
        case 3:
            return _radarBlip3Texture;
        default:
            return _radarBlip4Texture;
    }
}

// Later drawing covers earlier, so the order is background, dots, then the centre mark and arrow
// on top.
void Radar::OnGUI() {
    if (!started_) return;
    const float W = static_cast<float>(_radarWidth), H = static_cast<float>(_radarHeight);
    const float cx = _radar_Center.x, cy = _radar_Center.y;
    if (radarType != RadarTypes::Transparent)
        ph::GUI::DrawTexture({cx - W / 2, cy - H / 2, W, H}, Rdr_Texture);
    // Tags and textures are held by reference, which avoids copying them on each draw; the table
    // lives no longer than this call.
    const struct {
        bool active;
        const std::string& tag;
        const ph::Texture2D& texture;
    } kinds[] = {{radarBlip1Active, radarBlip1Tag, _radarBlip1Texture},
                 {radarBlip2Active, radarBlip2Tag, _radarBlip2Texture},
                 {radarBlip3Active, radarBlip3Tag, _radarBlip3Texture},
                 {radarBlip4Active, radarBlip4Tag, _radarBlip4Texture}};
    ph::World& world = gameObject().world();
    for (const auto& kind : kinds) {
        if (!kind.active) continue;
        // Tags are searched on each draw, so objects that appear, vanish or change tag are
        // followed without registering.
        for (ph::GameObject* object : world.FindGameObjectsWithTag(kind.tag))
            drawBlip(*object, kind.texture);
    }
    if (Is_RdrCenterActive) {
        ph::GUI::DrawTexture({cx - 1.5f, cy - 1.5f, 3, 3}, _radar_CenterTexture);
        // Puts the bottom middle of the 40 by 40 picture on the radar's centre. The arrow itself
        // never turns; drawBlip turns the dots around it.
        ph::GUI::DrawTexture({cx - 20, cy - 40, 40, 40}, PlayerArrow);
    }
}

// Places one dot by its offset from the centre object, scaled to pixels and turned by the camera's
// yaw, so that what the camera faces is towards the top.
void Radar::drawBlip(const ph::GameObject& object, const ph::Texture2D& texture) {
    ph::GameObject* center = _centerObject.get();
    if (!center) return;
    const ph::Vec3 c = center->transform().position();
    const ph::Vec3 p = object.transform().position();
    // Beyond the radar's edge (a pixel inside it) an object has no dot.
    if (ph::Distance(c, p) > (static_cast<float>(_radarWidth) - 2) * 0.5f / ZoomLevel) return;
    // Centre minus object, and the signs are turned back below: with zoom 4 and no yaw, an object
    // 5 units along x has bx = -20 and lands 20 pixels to the right; 5 units along z lands 20
    // pixels up.
    const float bx = (c.x - p.x) * ZoomLevel;
    const float by = (c.z - p.z) * ZoomLevel;
    float theta = 0;
    if (ph::GameObject* camera = PlayerCamera.get())
        theta = camera->transform().eulerAngles().y * 3.14159265358979f / 180.0f;
    // The 4.5 is half the dot's 9 pixels, which centres it on the computed point. At a yaw of 90
    // degrees the object with bx = -20 and by = 0 moves from the right to 20 pixels above the
    // centre.
    const float x = _radar_Center.x - (bx * std::cos(theta) - by * std::sin(theta)) - 4.5f;
    const float y = _radar_Center.y + bx * std::sin(theta) + by * std::cos(theta) - 4.5f;
    ph::GUI::DrawTexture({x, y, 9, 9}, texture);
}
