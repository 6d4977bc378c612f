// The guided members of the ChairWithPin family: while the key tutorial is unset, the player's
// camera is turned toward the spot and he is held still until it is offered. The thorns on the
// throne, the cookies on the plate and the water over the main door.
#pragma once

#include "engine/core/World.h"
#include "game/pranks/ChairWithPin.h"

class ThronePlacement : public ChairWithPin {
    PH_COMPONENT(ThronePlacement, ChairWithPin)
  protected:
    Traits traits() const override;
};

// Fresh cookies slide onto the plate and turn rotten a second later.
class CookiePlacement : public ChairWithPin {
    PH_COMPONENT(CookiePlacement, ChairWithPin)
  public:
    static constexpr ph::Vec3 kFreshAt{16.2f, 2.45f, 5.151f};      // m, local
    static constexpr ph::Vec3 kRottenAt{17.361f, 2.345f, 5.247f};  // m, local
    static constexpr float kSlideTime = 1.0f;                      // s
    static constexpr float kRotateDelayCookies = 2.2f;             // s

    ph::Ref<ph::GameObject> freshCookies;
    ph::Ref<ph::GameObject> rottenCookies;
    bool cookiesPlaced = false;

    void DisableFreshCookie();

  protected:
    Traits traits() const override;
    bool& placedFlag() override { return cookiesPlaced; }
    void showPrank() override;
};

// The water over the main door: the door shuts on every approach; afterwards the player is
// turned to run away.
class WaterTrap : public ChairWithPin {
    PH_COMPONENT(WaterTrap, ChairWithPin)
  public:
    ph::Ref<ph::GameObject> barrePosition;  // where the guided turn looks
    ph::Ref<ph::GameObject> runPosition;    // where the player is turned after placement

  protected:
    Traits traits() const override;
    void showPrank() override;
    ph::Vec3 guideTarget() const override;
    void beforeApproach() override;
    void onOffer() override;
    void afterPlacement() override;
    void guideExtras() override;
};
