// The unguided members of the ChairWithPin family: the spot is offered as soon as the player's
// camera is inside. The loosened chair, the oil on the floor, the rat, the broken air conditioner
// (with its tilt) and the basket over the door; and the test HUD's pin finder.
#pragma once

#include "engine/core/World.h"
#include "game/pranks/ChairWithPin.h"

class TestHud;

class LooseChair : public ChairWithPin {
    PH_COMPONENT(LooseChair, ChairWithPin)
  public:
    ph::Ref<ph::GameObject> ChairLoosen;  // the loosened chair

  protected:
    Traits traits() const override;
    void showPrank() override;
};

// The oil on the floor. With DependencyObjectId -1 it needs nothing and pours on every tap.
class OilSpilt : public ChairWithPin {
    PH_COMPONENT(OilSpilt, ChairWithPin)
  protected:
    Traits traits() const override;
};

class PlaceRat : public ChairWithPin {
    PH_COMPONENT(PlaceRat, ChairWithPin)
  public:
    ph::Ref<ph::GameObject> Rat;

  protected:
    Traits traits() const override;
    void showPrank() override;
};

class BreakAC : public ChairWithPin {
    PH_COMPONENT(BreakAC, ChairWithPin)
  public:
    ph::Ref<ph::GameObject> AC;
    ph::Ref<ph::GameObject> BrokenAC;

  protected:
    Traits traits() const override;
    void showPrank() override;
};

// The broken air conditioner: tilted when it appears.
class ACBreak : public ph::Behaviour {
    PH_COMPONENT(ACBreak, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> AC;

    void OnEnable() override;
};

class WaterBasketTrap : public ChairWithPin {
    PH_COMPONENT(WaterBasketTrap, ChairWithPin)
  protected:
    Traits traits() const override;
};

// Shows the test HUD's button while an object tagged "pinObject" is inside.
class DetectPinObject : public ph::Behaviour {
    PH_COMPONENT(DetectPinObject, ph::Behaviour)
  public:
    ph::Ref<TestHud> HudObject;
    ph::Vec3 pinObjectPosition;  // m, world position of the last pin object that entered

    void Start() override;
    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    void PlacePinObject();
};
