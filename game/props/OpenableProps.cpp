// The window, the door mat, the cupboards, the secret panel, the cage and the freezer.
#include "game/props/OpenableProps.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/core/GameHelpers.h"
#include "game/player/Inventory.h"
#include "game/pranks/PrankHelpers.h"
#include "game/props/PropTweens.h"

// ---------------------------------------------------------------- JamWindow

PH_DEFINE_COMPONENT(JamWindow) {
    c.enumField("DependencyObjectId", &JamWindow::DependencyObjectId,
                Vellum::InventorySystem::ItemTypeNames())
        .field("openWindowSound", &JamWindow::openWindowSound)
        .field("doorleft", &JamWindow::doorleft)
        .field("doorRigh", &JamWindow::doorRigh)
        .field("hiddenObject", &JamWindow::hiddenObject)
        .method("onCollection", &JamWindow::onCollection)
        .method("openWindow", &JamWindow::openWindow);
}

// Without the item this returns before anything changes, so the button stays up and the child can
// come back and try again.
void JamWindow::onCollection() {
    if (!Holds(DependencyObjectId)) return;
    SetActive(interactionBtn, false);
    openWindow();
}

// The item check sits in onCollection alone: a direct call, or one by the registered name, opens
// the window whatever the child holds.
void JamWindow::openWindow() {
    Play(openWindowSound);
    // The angles are end rotations in local space, not turns added to the present one, so a second
    // call would swing the panes to the same place.
    props::SwingTo(doorleft, {0, 0, -90});
    props::SwingTo(doorRigh, {0, 0, 90});
    // The collider goes off and the hidden object comes on as the swing starts, about a second
    // before the panes come to rest.
    if (ph::Collider* col = objCol.get()) col->setEnabled(false);
    SetActive(hiddenObject, true);
}

// ---------------------------------------------------------------- KeyBeneathDoorMat

PH_DEFINE_COMPONENT(KeyBeneathDoorMat) {
    c.field("key", &KeyBeneathDoorMat::key)
        .method("onCollection", &KeyBeneathDoorMat::onCollection)
        .method("EnableKeyObject", &KeyBeneathDoorMat::EnableKeyObject);
}

void KeyBeneathDoorMat::onCollection() {
    SetActive(interactionBtn, false);
    EnableKeyObject();
}

void KeyBeneathDoorMat::EnableKeyObject() {
    // This is a local end position, not an offset: a mat resting at local (0, 0, 0) moves by 1,
    // one resting at (3, 0, 0) would move back by 2. The key is switched on as the slide begins.
    props::SlideTo(mObject, {1, 0, 0});
    SetActive(key, true);
}

// ---------------------------------------------------------------- Chokey, sideTable

PH_DEFINE_COMPONENT(Chokey) {
    c.field("targetChokey", &Chokey::targetChokey)
        .field("pics", &Chokey::pics)
        .field("door", &Chokey::door)
        .field("chokeySound", &Chokey::chokeySound)
        .method("onCollection", &Chokey::onCollection)
        .method("showPics", &Chokey::showPics)
        .method("LevelComplete", &Chokey::LevelComplete);
}

PH_DEFINE_COMPONENT(sideTable) {}

void Chokey::onCollection() {
    SetActive(interactionBtn, false);
    // Both branches end in swingDoor, so the door and its sound are the same for each cupboard;
    // the target only switches its pictures on first. Neither branch wins the level, which is left
    // to a separate call to LevelComplete.
    if (targetChokey)
        showPics();
    else
        swingDoor();
}

void Chokey::showPics() {
    SetActive(pics, true);
    swingDoor();
}

void Chokey::swingDoor() {
    props::SwingTo(door, {0, 90, 0});
    Play(chokeySound);
}

void Chokey::LevelComplete() {
    props::Win(*this);
}

// ---------------------------------------------------------------- SecretObject

PH_DEFINE_COMPONENT(SecretObject) {
    c.field("HiddenObject", &SecretObject::HiddenObject)
        .method("onCollection", &SecretObject::onCollection)
        .method("enableSecretObject", &SecretObject::enableSecretObject);
}

void SecretObject::onCollection() {
    enableSecretObject();
}

void SecretObject::enableSecretObject() {
    SetActive(HiddenObject, true);
    DisableOwnBoxCollider(*this);
    SetActive(interactionBtn, false);
    // Only y is given, where SlideTo would set a whole position. The value is the local height the
    // panel ends at, not the distance it rises: from local y 1 it climbs 3 to reach 4.
    if (ph::GameObject* panel = mObject.get())
        ph::Tween::MoveTo(*panel,
                          ph::TweenArgs().y(kRaisedHeight).time(props::kSwingTime).isLocal(true));
}

// ---------------------------------------------------------------- OpenCage

PH_DEFINE_COMPONENT(OpenCage) {
    c.field("catCollider", &OpenCage::catCollider)
        .field("cageOpen", &OpenCage::cageOpen)
        .method("onCollection", &OpenCage::onCollection);
}

void OpenCage::Start() {
    collectableValue = 0;
    player = gameObject().world().Find("Player");
    // The cat cannot be reached through its collider until onCollection turns it back on.
    if (ph::Collider* cat = catCollider.get()) cat->setEnabled(false);
}

void OpenCage::onCollection() {
    // The button is not hidden here, so this can run on each tap. The target angle is fixed, so
    // repeated taps don't add up to more than one opening.
    props::SwingTo(mObject, {0, -90, 0});
    if (!creaked_) {
        // The flag is never cleared, which limits the creak to the first tap for the life of this
        // component.
        creaked_ = true;
        Play(cageOpen);
    }
    if (ph::Collider* cat = catCollider.get()) cat->setEnabled(true);
}

// ---------------------------------------------------------------- FreezerScript

PH_DEFINE_COMPONENT(FreezerScript) {
    c.field("door", &FreezerScript::door)
        .field("pics", &FreezerScript::pics)
        .method("onCollection", &FreezerScript::onCollection)
        .method("showPics", &FreezerScript::showPics)
        .method("LevelComplete", &FreezerScript::LevelComplete);
}

void FreezerScript::onCollection() {
    SetActive(interactionBtn, false);
    showPics();
}

void FreezerScript::showPics() {
    props::SwingTo(door, {-90, 0, 0});
    props::SlideTo(pics, {0, 1.6f, 0});
    // The delay counts from the start of the motion: door and pictures take 1 s, so they rest in
    // view for about 4 s before the win. The name is passed as a string and must match the one
    // registered above.
    Invoke("LevelComplete", kWinDelay);
}

void FreezerScript::LevelComplete() {
    props::Win(*this);
}
