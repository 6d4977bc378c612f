// The radar: a small round map over the gameplay screen, centred on the player, with a dot for
// every object of up to four tags, turned with the player's camera so that up is ahead. It
// draws in immediate mode every frame from textures it writes itself on its first frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Texture.h"

enum class RadarTypes { Textured = 0, Round = 1, Transparent = 2 };
enum class RadarLocations {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    BottomLeft = 3,
    BottomCenter = 4,
    BottomRight = 5,
    Left = 6,
    Center = 7,
    Right = 8,
    Custom = 9,        // Radar_CustomLocation in pixels
    CustomRatios = 10  // Radar_CustomLocation in fractions of the screen
};
const std::vector<std::string>& RadarTypesNames();
const std::vector<std::string>& RadarLocationsNames();

class Radar : public ph::Behaviour, public ph::GuiDrawer {
    PH_COMPONENT(Radar, ph::Behaviour)
  public:
    RadarLocations Radar_Location = RadarLocations::BottomCenter;
    ph::Vec3
        Radar_CustomLocation;  // centre: px for Custom, screen fractions for CustomRatios (x, y)
    RadarTypes radarType = RadarTypes::Round;
    ph::Color radarBG_A{1, 1, 0, 1};  // the outer and the third ring of the round background
    ph::Color radarBG_B{0, 1, 1, 1};  // the second and the innermost ring
    ph::Texture2D Rdr_Texture;        // background for Textured (set in code); written for Round
    float Size = 0.2f;                // width and height, as a fraction of the screen width
    float ZoomLevel = 0.6f;           // px per metre; set on the first frame from the progress
    bool Is_RdrCenterActive = false;  // draw the centre dot and the player's arrow
    ph::Color Rdr_CenterColor{1, 1, 1, 1};
    ph::Texture2D PlayerArrow;  // 40 x 40 over the centre; drawn in code when left empty
    std::string Rdr_CenterTag;  // the object at the centre (the player)
    bool radarBlip1Active = false;
    ph::Color radarBlip1Color{0, 0, 1, 1};
    std::string radarBlip1Tag;
    bool radarBlip2Active = false;
    ph::Color radarBlip2Color{0, 1, 0, 1};
    std::string radarBlip2Tag;
    bool radarBlip3Active = false;
    ph::Color radarBlip3Color{1, 0, 0, 1};
    std::string radarBlip3Tag;
    bool radarBlip4Active = false;
    ph::Color radarBlip4Color{1, 0, 1, 1};
    std::string radarBlip4Tag;
    ph::Ref<ph::GameObject> PlayerCamera;  // its yaw turns the radar; required
    bool DEV_MODE = false;                 // place the radar again every frame (for tuning)

    void Start() override;
    void Update() override;
    void OnGUI() override;

    // Puts the radar's centre where Radar_Location says, on the current screen.
    void setRadarLocation();
    // Opaque black, then four filled circles from the largest: 4s in a, 3s in b, 2s in a, s in
    // b, with s an eighth of the width.
    void CreateRoundTexture(ph::Texture2D& tex, ph::Color a, ph::Color b);
    // Columns cx - r .. cx + r - 1, each cy - h .. cy + h - 1 with h = floor(sqrt(r^2 - x^2)).
    static void DrawFilledCircle(ph::Texture2D& tex, int cx, int cy, int r, ph::Color c);
    // Fills the texture with one colour and applies it.
    static void CreateBlipTexture(ph::Texture2D& tex, ph::Color c);

    int radarWidth() const { return _radarWidth; }
    ph::Vec3 radarCenter() const { return _radar_Center; }  // px (x, y)
    ph::GameObject* centerObject() const { return _centerObject.get(); }
    const ph::Texture2D& blipTexture(int kind) const;  // kind 1..4

  private:
    void drawBlip(const ph::GameObject& object, const ph::Texture2D& texture);
    static ph::Texture2D MakeArrow();

    ph::Ref<ph::GameObject> _centerObject;
    int _radarWidth = 0;   // px
    int _radarHeight = 0;  // px
    ph::Vec3 _radar_Center;
    ph::Texture2D _radar_CenterTexture;
    ph::Texture2D _radarBlip1Texture;
    ph::Texture2D _radarBlip2Texture;
    ph::Texture2D _radarBlip3Texture;
    ph::Texture2D _radarBlip4Texture;
    bool started_ = false;
};
