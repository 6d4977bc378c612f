// The props that play out on their own once switched on or tapped: the cup that pours, the
// chocolate eaten in three bites, the coffee the child drinks, the magic object, and the two
// markers with no behaviour (the animal trap, the fridge door's holder).
#pragma once

#include "engine/core/World.h"

namespace ph {
class AudioSource;
}

// Switched on, the cup tips over in 0.7 s, pours its sauce from 0.5 s to 2 s, then goes away.
class PourCup : public ph::Behaviour {
    PH_COMPONENT(PourCup, ph::Behaviour)
  public:
    static constexpr float kTip = 60;         // degrees added to the local x angle
    static constexpr float kTipTime = 0.7f;   // s
    static constexpr float kSauceAt = 0.5f;   // s from the start
    static constexpr float kFinishAt = 2.0f;  // s from the start (1.5 s of sauce)
    ph::Ref<ph::GameObject> Particle;
    ph::Ref<ph::GameObject> Sauce;

    void OnEnable() override;
    void ActiveSauce();
    void Finish();
};

// The chocolate bar eaten in three bites, 2 s apart, while the HUD is put away; the first two
// bites leave crumbs that clear 2 s later.
class ChoclateAnim : public ph::Behaviour {
    PH_COMPONENT(ChoclateAnim, ph::Behaviour)
  public:
    static constexpr float kBiteGap = 2;     // s, to each bite from the one before (and the start)
    static constexpr float kCrumbsTime = 2;  // s the crumbs stay
    ph::Ref<ph::GameObject> ChoclateBar1, ChoclateBar2, ChoclateBar3;
    ph::Ref<ph::GameObject> ChoclateBase1, ChoclateBase2;
    ph::Ref<ph::GameObject> particles;

    void Start() override;
    void Bite1();
    void Bite2();
    void Bite3();
    void HideParticle();

  private:
    void bite(const ph::Ref<ph::GameObject>& bar, const ph::Ref<ph::GameObject>& base, bool crumbs);
};

// The coffee cup: tapped by a child within reach while the game runs, it is drunk (it moves back
// a step), the game stops and the level is won.
class CoffeeDrink : public ph::Behaviour {
    PH_COMPONENT(CoffeeDrink, ph::Behaviour)
  public:
    static constexpr float kReach = 3;  // m, from the object tagged "Player"

    void OnMouseDown() override;
};

// A tap only writes a log line.
class MagicObjectScript : public ph::Behaviour {
    PH_COMPONENT(MagicObjectScript, ph::Behaviour)
  public:
    void OnMouseDown() override;
};

// Markers the scenes carry; no behaviour.
class AnimalTrap : public ph::Behaviour {
    PH_COMPONENT(AnimalTrap, ph::Behaviour)
};
class FridgeDoorScript : public ph::Behaviour {
    PH_COMPONENT(FridgeDoorScript, ph::Behaviour)
};
