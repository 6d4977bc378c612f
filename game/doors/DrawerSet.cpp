// The drawer and door set: easing drawers and doors, the numbering tool, the facing label, the
// pendulum.
#include "game/doors/DrawerSet.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Graphics.h"

// ---------------------------------------------------------------- h002_openAnim_S

const std::vector<std::string>& h002_openAnim_S::enumTypeNames() {
    static const std::vector<std::string> names = {"Drawer", "Door"};
    return names;
}

const std::vector<std::string>& h002_openAnim_S::enumDirNames() {
    static const std::vector<std::string> names = {"Left", "Right", "Middle"};
    return names;
}

PH_DEFINE_COMPONENT(h002_openAnim_S) {
    c.enumField("Type", &h002_openAnim_S::Type, h002_openAnim_S::enumTypeNames())
        .enumField("Direction", &h002_openAnim_S::Direction, h002_openAnim_S::enumDirNames())
        .field("open", &h002_openAnim_S::open)
        .field("animOn", &h002_openAnim_S::animOn)
        .field("drawerRange", &h002_openAnim_S::drawerRange)
        .field("doorRange", &h002_openAnim_S::doorRange)
        .field("firstPosition", &h002_openAnim_S::firstPosition)
        .field("firstRotation", &h002_openAnim_S::firstRotation)
        .method("sandAnimOpen", &h002_openAnim_S::sandAnimOpen)
        .method("sandAnimOn", &h002_openAnim_S::sandAnimOnValue);
}

// Flips only the target. The move itself happens in Update and needs animOn, which is why callers
// send sandAnimOn as well.
void h002_openAnim_S::sandAnimOpen() {
    open = !open;
}

void h002_openAnim_S::sandAnimOn(bool on) {
    animOn = on;
}

// The closed pose is whatever the object has when this runs, so it must be placed shut. Both the
// open targets and the way back are built from it.
void h002_openAnim_S::Start() {
    firstPosition = transform().localPosition();
    firstRotation_ = transform().localRotation();
    firstRotation = transform().localEulerAngles();
}

// Left and Right replace the resting yaw rather than add to it: with doorRange 90, a door resting
// at y = 180 heads for y = 90 on Left and -90 on Right. Middle keeps the yaw and sets z instead.
ph::Quat h002_openAnim_S::openRotation() const {
    const ph::Vec3 e = firstRotation;
    switch (Direction) {
        case enumDir::Left:
            return ph::Quat::Euler(e.x, doorRange, e.z);
        case enumDir::Right:
            return ph::Quat::Euler(e.x, -doorRange, e.z);
        case enumDir::Middle:
            return ph::Quat::Euler(e.x, e.y, doorRange);
    }
    return firstRotation_;
}

// The slide runs along the parent's axes and uses the box's unscaled size: a depth of 0.6 with
// drawerRange 1.2 gives 0.5. Without a BoxCollider the size is zero, so the drawer stays where it
// is. drawerRange is the divisor and must not be zero.
ph::Vec3 h002_openAnim_S::openPosition() const {
    ph::Vec3 size{0, 0, 0};
    if (const auto* box = GetComponent<ph::BoxCollider>()) size = box->size;
    ph::Vec3 p = firstPosition;
    switch (Direction) {
        case enumDir::Left:
            p.z += size.z / drawerRange;
            break;
        case enumDir::Right:
            p.z -= size.z / drawerRange;
            break;
        case enumDir::Middle:
            p.x += size.x / drawerRange;
            break;
    }
    return p;
}

void h002_openAnim_S::Update() {
    if (!animOn) return;
    // The share of the remaining way covered this frame, about 0.033 at 60 frames a second, so the
    // motion starts fast and slows toward the target. As each step begins at the current pose,
    // flipping `open` halfway simply turns the motion round.
    const float t = 2 * ph::Time::deltaTime();
    switch (Type) {
        case enumType::Door:
            transform().setLocalRotation(
                ph::Slerp(transform().localRotation(), open ? openRotation() : firstRotation_, t));
            return;
        case enumType::Drawer:
            // A frame longer than half a second makes t exceed 1; the clamp then lands the drawer
            // exactly on its target.
            transform().setLocalPosition(ph::Lerp(transform().localPosition(),
                                                  open ? openPosition() : firstPosition,
                                                  std::clamp(t, 0.0f, 1.0f)));
            return;
    }
    animOn = false;
}

// ---------------------------------------------------------------- h002_openDoor_S

PH_DEFINE_COMPONENT(h002_openDoor_S) {
    c.field("keyNumberP", &h002_openDoor_S::keyNumberP);
}

void h002_openDoor_S::Start() {
    parentTrail_.clear();
}

void h002_openDoor_S::Update() {
    const ph::Transform* parent = transform().parent();
    if (!parent) return;
    const double now = gameObject().world().time();
    const ph::Vec3 here = parent->position();
    // Old samples go before the new one is added, so the front is the oldest position within the
    // window and the trail is not empty when front() is read. Moving more than 0.1 m within 0.2 s
    // triggers a renumbering.
    std::erase_if(parentTrail_, [&](const Sample& s) { return now - s.time > kWindow; });
    parentTrail_.push_back({now, here});
    if (ph::Distance(parentTrail_.front().position, here) <= kMoved) return;
    // Restarting the trail here keeps the same move from counting again next frame; a parent that
    // keeps moving renumbers after each further 0.1 m.
    parentTrail_.assign(1, Sample{now, here});
    renumber();
}

// Destroys the labels only; the numbered drawers and doors are just forgotten.
void h002_openDoor_S::clearLabels() {
    for (const auto& label : labels_)
        if (ph::GameObject* g = label.get()) gameObject().world().Destroy(g);
    labels_.clear();
    numbered_.clear();
}

void h002_openDoor_S::renumber() {
    clearLabels();
    const auto* box = GetComponent<ph::BoxCollider>();
    if (!box) return;
    const ph::Vec3 scale = transform().lossyScale();
    // OverlapBox takes half extents in world units: a box size of 2 at scale 1.5 gives 1.5.
    const ph::Vec3 half{box->size.x * scale.x / 2, box->size.y * scale.y / 2,
                        box->size.z * scale.z / 2};
    const ph::Vec3 center = transform().TransformPoint(box->center);
    for (ph::Collider* hit : ph::Physics::OverlapBox(center, half, transform().rotation())) {
        ph::GameObject& o = hit->gameObject();
        if (!o.CompareTag("DOOR") && !o.CompareTag("DRAWER")) continue;
        // An object with several colliders can turn up more than once, and a repeat would take a
        // second number.
        if (std::find(numbered_.begin(), numbered_.end(), ph::Ref<ph::GameObject>(&o)) !=
            numbered_.end())
            continue;
        // The number is taken before any label is made, so the digit keys reach the object even
        // when no label can be created.
        numbered_.emplace_back(&o);
        if (keyNumberP.empty()) continue;
        ph::GameObject* label = gameObject().world().Instantiate(keyNumberP);
        if (!label) continue;
        // At the side of the numbered box.
        float side = 0.5f;
        if (const auto* own = o.GetComponent<ph::BoxCollider>())
            side = own->size.x * o.transform().lossyScale().x / 2;
        label->transform().setPosition(o.transform().position() + o.transform().right() * side);
        // The object was added just above, so the list's size is its number.
        if (auto* text = label->GetComponentInChildren<ph::Text>(true))
            text->text = std::to_string(numbered_.size());
        labels_.emplace_back(label);
    }
}

// Numbers start at 1 and the list at 0: digit 3 picks index 2, and with fire2 it is number 13 at
// index 12.
void h002_openDoor_S::pressDigit(int n, bool fire2) {
    const int number = fire2 ? n + 10 : n;
    if (number < 1 || static_cast<size_t>(number) > numbered_.size()) {
        if (fire2) ph::Log::Info("Out of range");
        return;
    }
    ph::GameObject* target = numbered_[static_cast<size_t>(number - 1)].get();
    if (!target) return;
    target->SendMessage("sandAnimOpen");
    target->SendMessage("sandAnimOn", 1);
}

// ---------------------------------------------------------------- h002_findCam

PH_DEFINE_COMPONENT(h002_findCam) {}

// Copying the camera's axes, rather than aiming at its position, keeps the label parallel to the
// view wherever it stands.
void h002_findCam::Update() {
    const ph::GameObject* cam = gameObject().world().FindWithTag("MainCamera");
    if (!cam) return;
    transform().setRotation(
        ph::Quat::LookRotation(cam->transform().forward(), cam->transform().up()));
}

// ---------------------------------------------------------------- h002_swing

PH_DEFINE_COMPONENT(h002_swing) {
    c.field("rSpeed", &h002_swing::rSpeed).field("backward", &h002_swing::backward);
}

void h002_swing::Update() {
    const float step = rSpeed * ph::Time::deltaTime() + 1;  // degrees this frame
    const auto turn = [&](float degrees) {
        transform().setLocalRotation(transform().localRotation() *
                                     ph::Quat::AngleAxis(degrees, {0, 0, 1}));
    };
    if (!backward) {
        if (transform().localRotation().z < kTurnLimit) turn(step);
        // For a turn about z alone, z is the sine of half the angle: 0.25 reverses at about 29
        // degrees and -0.2 at about -23. Both must stay inside kTurnLimit, or the turning could
        // stop before the direction changes.
        if (transform().localRotation().z > kToBackward) backward = true;
    } else {
        if (transform().localRotation().z > -kTurnLimit) turn(-step);
        if (transform().localRotation().z < kToForward) backward = false;
    }
}
