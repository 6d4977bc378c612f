// Prank spots: the family of spots where a held item sets a prank (ChairWithPin and its members),
// the tool spot, the bottle mixing, and the small helpers of pranks (blanket, pin finder, AC).
#pragma once

#include "engine/core/World.h"
#include "engine/script/CallbackList.h"
#include "game/player/Interactable.h"
#include "game/player/Inventory.h"

class TestHud;

// A spot the player sets a prank at. While his camera is inside, the interaction button offers
// the spot (a guided spot first turns his camera toward it and holds him still); a tap with the
// needed item held shows the prank object, whose reaction sends the adult here. The item stays
// in the inventory. Members differ only in the traits and the small overrides below.
class ChairWithPin : public Interactable {
    PH_COMPONENT(ChairWithPin, Interactable)
  public:
    static constexpr float kTurnTime = 1.0f;     // s, the guided camera turn
    static constexpr float kOfferDelay = 0.5f;   // s, from the guided turn's start to the button
    static constexpr float kRotateDelay = 1.2f;  // s, placement to RotateObject

    int DependencyObjectId = -1;               // ItemType value of the item needed
    ph::Ref<ph::GameObject> pin;               // the prank object; carries the reaction
    bool pinPlaced = false;                    // placed once per level
    ph::Ref<ph::GameObject> camObj;            // the player camera that entered last
    ph::Ref<ph::GameObject> hideBackTutorial;  // level 1: "go back and hide"
    ph::Ref<ph::GameObject> backwardArrows;    // level 1: guide arrows pointing back
    ph::Ref<ph::GameObject> ForwardArrows;     // level 1: guide arrows pointing forward, hidden
    ph::Ref<ph::GameObject> blanketObject;     // level 3: shown after placement

    const char* interactionLabel() const override { return "Prank"; }
    void Start() override;
    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    void onCollection() override;
    // Offers this spot on the interaction button.
    void OnRotateComplete();
    // After placement: the camera turns back toward the player; the level's guide extras.
    void RotateObject();

    // The player may place here now: the item is held (or none is needed) and not yet placed.
    bool canPlace() const;

  protected:
    enum class Turn { None, PlayerCam, Player };
    struct Traits {
        bool guided = true;                // camera turn and freeze while the key tutorial is unset
        bool logOffer = true;              // "Overided called" on each offer
        float rotateDelay = kRotateDelay;  // s, placement to RotateObject; < 0: none
        Turn turnBack = Turn::PlayerCam;   // what RotateObject turns
        bool levelExtras = true;           // level 1 arrows and tutorial, level 3 blanket
        bool setsSpeed = true;             // placement gives the mover its speed back
        bool repeatableWithoutItem = false;  // DependencyObjectId -1: no item, no placed flag
    };
    virtual Traits traits() const { return {}; }
    virtual bool& placedFlag() { return pinPlaced; }
    bool placed() const { return const_cast<ChairWithPin*>(this)->placedFlag(); }
    // Shows the prank object (placement step 4).
    virtual void showPrank();
    // Where the guided turn looks.
    virtual ph::Vec3 guideTarget() const;
    // Runs first on every entry of the player camera.
    virtual void beforeApproach() {}
    // Runs with every offer of the button.
    virtual void onOffer() {}
    // Runs after the common placement steps.
    virtual void afterPlacement();
    // The level's guide extras after RotateObject's turn.
    virtual void guideExtras();
    void setMoverSpeed(float speed);
    void tracePlacement();

  private:
    bool froze_ = false;  // this spot froze the player and has not given his speed back
};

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

class BreakAC : public ChairWithPin {
    PH_COMPONENT(BreakAC, ChairWithPin)
  public:
    ph::Ref<ph::GameObject> AC;
    ph::Ref<ph::GameObject> BrokenAC;

  protected:
    Traits traits() const override;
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

class WaterBasketTrap : public ChairWithPin {
    PH_COMPONENT(WaterBasketTrap, ChairWithPin)
  protected:
    Traits traits() const override;
};

// Puts a tool in place (using up a one-time item) and may win the level.
class ToolPlacer : public Interactable {
    PH_COMPONENT(ToolPlacer, Interactable)
  public:
    Vellum::InventorySystem::ItemType itemType{-1};  // None: no item needed
    bool canPlaceMultipleTime = false;
    bool isToolPlaced = false;

    const char* interactionLabel() const override { return "Use"; }
    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    void onCollection() override;

  private:
    bool itemAvailable() const;
};

// Mixing the hair dye into the shampoo: arms the adult's hair-colour reaction.
class BottleMixing : public Interactable {
    PH_COMPONENT(BottleMixing, Interactable)
  public:
    ph::Ref<ph::GameObject> anim;    // its animator plays the pour
    ph::Ref<ph::GameObject> bottle;  // its DropScript is enabled
    ph::Ref<ph::GameObject> leftBottle;
    ph::Ref<ph::GameObject> enemyEnabledCollider;
    ph::Ref<ph::GameObject> escapeText;
    bool mixed = false;

    bool getMixedBool() const { return mixed; }
    const char* interactionLabel() const override { return "Mix"; }
    void Start() override;
    void onCollection() override;
    void RotateObject();
    void DisableBottle();
};

// The adult reaching the room with the blanket: a fearful shout, then the win 5 s later.
class BlanketTrigger : public ph::Behaviour {
    PH_COMPONENT(BlanketTrigger, ph::Behaviour)
  public:
    static constexpr float kWinDelay = 5.0f;  // s
    static ph::BasicCallBack OnReachedAtRoom;

    void OnTriggerEnter(ph::Collider& other) override;
    void levelWinSituation();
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

// The broken air conditioner: tilted when it appears.
class ACBreak : public ph::Behaviour {
    PH_COMPONENT(ACBreak, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> AC;

    void OnEnable() override;
};
