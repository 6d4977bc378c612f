// The drawer and door set of the furniture: drawers and cupboard doors that ease open and shut,
// the keyboard tool that numbers them, labels that face the viewer, and a swinging pendulum.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/World.h"

// A drawer slides out by its box's depth (or width) over drawerRange; a door turns to doorRange
// degrees; each eases toward where `open` says while animOn.
class h002_openAnim_S : public ph::Behaviour {
    PH_COMPONENT(h002_openAnim_S, ph::Behaviour)
  public:
    enum class enumType { Drawer = 0, Door = 1 };
    enum class enumDir { Left = 0, Right = 1, Middle = 2 };
    // The values' names, by value.
    static const std::vector<std::string>& enumTypeNames();
    static const std::vector<std::string>& enumDirNames();

    enumType Type = enumType::Drawer;
    enumDir Direction = enumDir::Left;
    bool open = false;
    bool animOn = false;
    float drawerRange = 1.2f;  // the box's depth (or width) is divided by it to give the slide
    float doorRange = 90;      // degrees
    ph::Vec3 firstPosition;    // local, taken on the first frame
    ph::Vec3 firstRotation;    // local Euler degrees, taken on the first frame

    void sandAnimOpen();
    void sandAnimOn(bool on);
    // The same, as messages and data bindings pass it: a number, non-zero for on.
    void sandAnimOnValue(float on) { sandAnimOn(on != 0); }

    void Start() override;
    void Update() override;

  private:
    ph::Quat openRotation() const;
    ph::Vec3 openPosition() const;
    ph::Quat firstRotation_;
};

// A keyboard tool for trying the set: it numbers the drawers and doors in its box when its
// parent moves, and a digit key opens or shuts the one of that number.
class h002_openDoor_S : public ph::Behaviour {
    PH_COMPONENT(h002_openDoor_S, ph::Behaviour)
  public:
    static constexpr float kMoved = 0.1f;   // m within kWindow, to renumber
    static constexpr float kWindow = 0.2f;  // s

    ph::TemplateRef keyNumberP;  // the number label (a Text), put at the side of each box

    // Digit n (1 to 9); with `fire2` held the object numbered n + 10. What a digit key does.
    void pressDigit(int n, bool fire2);
    // The numbered objects, in their numbers' order (1 first).
    const std::vector<ph::Ref<ph::GameObject>>& numbered() const { return numbered_; }

    void Start() override;
    void Update() override;

    // Numbers what lies in the box now (what a move of the parent does).
    void renumber();

  private:
    void clearLabels();
    struct Sample {
        double time;  // s
        ph::Vec3 position;
    };
    std::vector<ph::Ref<ph::GameObject>> numbered_;
    std::vector<ph::Ref<ph::GameObject>> labels_;
    std::vector<Sample> parentTrail_;  // the parent's positions over the last kWindow
};

// A label that always faces the viewer: it takes the main camera's orientation every frame.
class h002_findCam : public ph::Behaviour {
    PH_COMPONENT(h002_findCam, ph::Behaviour)
  public:
    void Update() override;
};

// A pendulum about the object's z axis, between about 30 degrees either side.
class h002_swing : public ph::Behaviour {
    PH_COMPONENT(h002_swing, ph::Behaviour)
  public:
    static constexpr float kTurnLimit = 0.2588f;  // quaternion z of a 30-degree turn about z
    static constexpr float kToBackward = 0.25f;
    static constexpr float kToForward = -0.2f;

    float rSpeed = 1;  // added to one degree per frame, times the frame time
    bool backward = false;

    void Update() override;
};
