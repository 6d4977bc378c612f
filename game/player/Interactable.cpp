// Interactable's offer of the button and its collection, the item variants, the flying icon and
// the small collection helpers.
#include "game/player/Interactable.h"
#include "game/core/GameHelpers.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/core/PreferenceManager.h"
#include "game/core/References.h"
#include "game/core/UserPrefs.h"
#include "game/player/CameraFollowExample.h"
#include "game/ui/HUD.h"

using Vellum::InventorySystem::Inventory;
using Vellum::InventorySystem::InventorySlot;
using Vellum::InventorySystem::Item;
using Vellum::InventorySystem::ItemType;

// ---------------------------------------------------------------- Interactable

int Interactable::collectableValue = 0;
ph::BasicCallBack Interactable::spriteChange;

// The strings are the names by which data and timed calls reach these members. CollectObject
// invokes "RotateObject" by that string, so the entry and the call have to be renamed together.
PH_DEFINE_COMPONENT(Interactable) {
    c.field("showLevelComplete", &Interactable::showLevelComplete)
        .field("waitTimeForLevelComplete", &Interactable::waitTimeForLevelComplete)
        .field("disableEndpoint", &Interactable::disableEndpoint)
        .field("Endpoint", &Interactable::Endpoint)
        .field("shouldUpdateHint", &Interactable::shouldUpdateHint)
        .field("interactionBtn", &Interactable::interactionBtn)
        .field("collectCanvas", &Interactable::collectCanvas)
        .field("targetBtn", &Interactable::targetBtn)
        .field("playerCam", &Interactable::playerCam)
        .field("mObject", &Interactable::mObject)
        .field("objCol", &Interactable::objCol)
        .field("player", &Interactable::player)
        .field("imageObj", &Interactable::imageObj)
        .field("relatedParticle", &Interactable::relatedParticle)
        .field("targetParticle", &Interactable::targetParticle)
        .field("_Hint", &Interactable::_Hint)
        .field("item", &Interactable::item)
        .field("onInteractTargets", &Interactable::onInteractTargets)
        .field("onInteractMethods", &Interactable::onInteractMethods)
        .field("isPicked", &Interactable::isPicked)
        .method("onCollection", &Interactable::onCollection)
        .method("AddItemToInvertory", &Interactable::AddItemToInvertory)
        .method("RotateObject", &Interactable::RotateObject);
}

// onCollection passes this number to Inventory::CanAddItem, so a duplicate is judged by kind and
// not by object: while one DoorKey is held, a different object that is also a DoorKey is refused.
int Interactable::ObjectID() const {
    const Item* it = item.get();
    return static_cast<int>(it ? it->type : ItemType::None);
}

// Searches the tagged object's components for the one that is a LevelHints and keeps it as a plain
// Component. A successful search is remembered; a failed one returns null and is repeated on the
// next call.
ph::Component* Interactable::mHint() {
    if (!_Hint)
        if (ph::GameObject* hint = gameObject().world().FindWithTag(Constant::TAG::HINT))
            for (const auto& comp : hint->components())
                if (dynamic_cast<LevelHints*>(comp.get())) {
                    _Hint = comp.get();
                    break;
                }
    return _Hint.get();
}

HUD* Interactable::Hud() const {
    return TheHud();
}

GameManager* Interactable::gameManager() const {
    return GameManager::Instance.get();
}

SoundEffects* Interactable::soundManager() const {
    return FindPart<SoundEffects>(gameObject().world());
}

// collectableValue is static, so the first frame of any Interactable resets it for all of them.
// Clearing shouldUpdateHint overrides the value from the data, so onCollection looks up the hint
// only if something sets the flag again later.
void Interactable::Start() {
    shouldUpdateHint = false;
    item = GetComponent<Item>();
    collectableValue = 0;
    player = gameObject().world().FindWithTag(Constant::TAG::PLAYER_CAM);
    // Items placed by a level template cannot point into the HUD: they use its button.
    if (!interactionBtn)
        if (HUD* hud = Hud()) interactionBtn = hud->interactButton;
}

void Interactable::offerInteractionButton() {
    // The HUD's button also works the door the player last stood at; while it serves this
    // object a press must not open or close that door as well.
    if (HUD* hud = Hud(); hud && interactionBtn.get() == hud->interactButton.get())
        hud->ForgetCurrentDoor();
    // The label is written before the button is shown, so it does not appear with the text of the
    // object it served before. interactionLabel is virtual, which lets a subclass change the words
    // without touching this order.
    HUD::LabelButton(interactionBtn, interactionLabel());
    SetActive(interactionBtn, true);
}

ph::Button* Interactable::interactionButton() const {
    ph::GameObject* btn = interactionBtn.get();
    return btn ? btn->GetComponent<ph::Button>() : nullptr;
}

// The old entry is removed first, so entering the trigger twice still leaves one entry and one tap
// does not run onCollection twice. This happens before the button check, so a missing button also
// leaves no earlier entry behind.
void Interactable::addButtonListener(bool removeOthers) {
    removeButtonListener();
    ph::Button* button = interactionButton();
    if (!button) {
        ph::Log::Warning("Interactable " + gameObject().path() + ": no interaction button");
        return;
    }
    // The object entered last gets the button to itself: where two triggers overlap, one tap
    // collects only the second object and not both.
    if (removeOthers) button->onClick.clear();
    // The listener holds a Ref and not a bare this, so a click that comes after the object is gone
    // finds null and does nothing.
    ph::Ref<Interactable> self(this);
    buttonToken_ = button->onClick.add(
        [self] {
            if (Interactable* i = self.get()) i->onCollection();
        },
        this);
    // The button that was really subscribed to is remembered, because interactionBtn is public and
    // may point elsewhere by the time the listener has to be removed.
    listenedButton_ = button;
}

// Both fields are reset even if the button no longer exists, so repeated calls do nothing. That
// matters because trigger exit, disabling, collection and addButtonListener can all call this for
// the same visit.
void Interactable::removeButtonListener() {
    if (ph::Button* button = listenedButton_.get()) button->onClick.remove(buttonToken_);
    listenedButton_ = nullptr;
    buttonToken_ = {};
}

void Interactable::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    playerCam = &other.gameObject();
    SetActive(collectCanvas, true);
    offerInteractionButton();
    addButtonListener(true);
}

// Uses the same tag test as the entry, so another collider leaving the trigger does not take the
// button away from a player who is still inside.
void Interactable::OnTriggerExit(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    SetActive(interactionBtn, false);
    removeButtonListener();
}

// Covers an object that is switched off while the player stands in its trigger, when no trigger
// exit may arrive to release the button.
void Interactable::OnDisable() {
    removeButtonListener();
}

// All refusals come before the first change, so with a full inventory the button stays up, the
// object stays in place and a later tap can succeed. Without any inventory the collection still
// runs to its end; AddItemToInvertory only logs that nothing was stored.
void Interactable::onCollection() {
    Inventory* inventory = Inventory::Instance.get();
    if (inventory && !inventory->CanAddItem(ObjectID())) {
        ph::Log::Info("Can not add item to inventory: " + gameObject().name());
        return;
    }
    // Also reached by direct calls and from subclasses, so an object that is already hidden is
    // turned away here, before the routine is started on it.
    if (!gameObject().activeInHierarchy()) return;
    SetActive(interactionBtn, false);
    collectableValue = 1;
    if (shouldUpdateHint) mHint();
    if (PreferenceManager::getKeyTutorialValue() == 0) SetActive(collectCanvas, false);
    // Sets isPicked at the moment of the tap, so picked() is already true during the half second
    // in which the object is still visible.
    AddItemToInvertory();
    // Picked: its trigger goes off without a leave, so it lets go of the button itself; a later
    // spot that keeps the button's other listeners would otherwise pick it again.
    removeButtonListener();
    if (ph::GameObject* img = imageObj.get())
        if (auto* image = img->GetComponent<ph::Image>()) image->color = ph::Color{1, 1, 1, 1};
    // The routine takes its own copy of the reference, so it lifts and later hides the same object
    // even if mObject is changed during the wait.
    StartCoroutine("CollectObject", CollectObject(mObject));
}

// isPicked is set before the item is looked up, so an object without an Item still counts as
// picked. The same goes for an item with showInInventory off, which Inventory::Add ignores.
void Interactable::AddItemToInvertory() {
    isPicked = true;
    Item* it = item.get();
    if (!it) it = GetComponent<Item>();  // tapped before its first frame
    if (!it) {
        ph::Log::Info("Inventory Item Script Missing: " + gameObject().name());
        return;
    }
    if (Inventory* inventory = Inventory::Instance.get())
        inventory->Add(it);
    else
        ph::Log::Warning("Interactable " + gameObject().path() + ": no inventory in the scene");
}

// Targets and methods are paired by index. With three targets and two methods, entries 0 and 1 are
// called and entry 2 is logged; one bad entry does not stop those after it. Methods beyond the
// last target are not looked at.
void Interactable::raiseOnInteract() {
    onInteract.raise();
    for (size_t i = 0; i < onInteractTargets.size(); ++i) {
        ph::GameObject* target = onInteractTargets[i].get();
        if (!target || i >= onInteractMethods.size()) {
            ph::Log::Error("Interactable " + gameObject().path() + ": onInteract entry " +
                           std::to_string(i) + " has no target or no method");
            continue;
        }
        target->SendMessage(onInteractMethods[i]);
    }
}

// Timeline from the tap: the lift runs from 0 to 0.4 s, the wait ends at 0.5 s, and then
// particles, callbacks, sound, win and hiding follow in one go. In the tutorial level RotateObject
// comes at 0.5 + 1.2 = 1.7 s.
ph::Routine Interactable::CollectObject(ph::Ref<ph::GameObject> collectObj) {
    const bool firstLevel = Constant::IsTutorialLevel();
    if (ph::GameObject* obj = collectObj.get()) {
        if (firstLevel)
            if (References* refs = References::Instance.get())
                if (CameraFollowExample* cam = refs->playerCamera.get())
                    if (ph::Transform* rig = cam->transform().parent()) {
                        // Level: the camera control only yaws the rig, so a tilt would stay.
                        ph::Vec3 target = obj->transform().position();
                        // With the rig at (0, 1.6, 0) and the object at (3, 0.4, 4), the point
                        // looked at becomes (3, 1.6, 4), so the view turns sideways only.
                        target.y = rig->position().y;
                        rig->LookAt(target);
                    }
        // Goes off before the wait, so the item cannot be touched through this collider while it
        // rises. Item::Throw switches it on again when the item is dropped.
        if (ph::Collider* col = objCol.get()) col->setEnabled(false);
        // The end height is absolute and read once: an object at y 0.8 rises to 1.05.
        ph::Tween::MoveTo(
            *obj, ph::TweenArgs().y(obj->transform().position().y + kLiftHeight).time(kLiftTime));
    } else if (ph::Collider* col = objCol.get()) {
        col->setEnabled(false);
    }
    // Outlasts the lift by 0.1 s, so the object reaches its full height before it is hidden.
    co_await ph::Wait(kCollectWait);
    if (firstLevel) Invoke("RotateObject", kRotateDelay);
    SetActive(relatedParticle, false);
    SetActive(targetParticle, true);
    // Runs before the object is hidden, so listeners and targets still see it active.
    raiseOnInteract();
    if (SoundEffects* sound = soundManager()) sound->PlaySound(kCollectSound);
    // The end cinematic has priority and waitTimeForLevelComplete is then not used; the delay
    // applies only when the HUD has to show the win by itself. isLevelEnd is set ahead of both, so
    // they already see the level as ended.
    if (showLevelComplete) {
        UserPrefs::isLevelEnd = true;
        if (disableEndpoint) SetActive(Endpoint, false);
        if (LevelCinematics* cinematics = FindPart<LevelCinematics>(gameObject().world()))
            cinematics->ShowCinematic(CinematicType::End, nullptr);
        else if (HUD* hud = Hud())
            hud->Invoke("ShowLevelWin", waitTimeForLevelComplete);
        else
            ph::Log::Warning("Interactable " + gameObject().path() + ": no HUD to win the level");
    }
    // Comes last because mObject may be this very object: switching it off runs OnDisable, and by
    // then no step of the routine is left.
    SetActive(collectObj, false);
}

// ---------------------------------------------------------------- Collectable

PH_DEFINE_COMPONENT(Collectable) {
    c.enumField("ObjectID", &Collectable::ObjectID, Vellum::InventorySystem::ItemTypeNames())
        .method("onCollection", &Collectable::onCollection);
}

// The check goes by this component's ObjectID, but the inventory stores the Item with its own
// type. Both must name the same kind, or the duplicate check looks for the wrong one.
void Collectable::onCollection() {
    Inventory* inventory = Inventory::Instance.get();
    if (!inventory) {
        ph::Log::Warning("Collectable " + gameObject().path() + ": no inventory in the scene");
        return;
    }
    if (!inventory->CanAddItem(ObjectID)) {
        ph::Log::Error("Can not add item to inventory: " + gameObject().name());
        return;
    }
    if (Item* it = GetComponent<Item>())
        inventory->Add(it);
    else
        ph::Log::Error("Inventory Item Script Missing: " + gameObject().name());
}

// ---------------------------------------------------------------- CollectedItem

PH_DEFINE_COMPONENT(CollectedItem) {
    c.field("target", &CollectedItem::target)
        .field("scaleCurve", &CollectedItem::scaleCurve)
        .field("moveCurve", &CollectedItem::moveCurve)
        .field("icon", &CollectedItem::icon)
        .field("speed", &CollectedItem::speed)
        .field("timer", &CollectedItem::timer)
        .field("startPosition", &CollectedItem::startPosition)
        .field("targetPosition", &CollectedItem::targetPosition)
        .field("centerPoint", &CollectedItem::centerPoint);
}

float CollectedItem::Evaluate(const std::vector<ph::Vec3>& curve, float t, float whenEmpty) {
    if (curve.empty()) return whenEmpty;
    if (t <= curve.front().x) return curve.front().y;
    for (size_t i = 1; i < curve.size(); ++i) {
        const ph::Vec3& a = curve[i - 1];
        const ph::Vec3& b = curve[i];
        if (t <= b.x) {
            const float span = b.x - a.x;
            // The test avoids a division by zero or a negative span when a key is not later than
            // the one before it.
            return span > 0 ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
        }
    }
    return curve.back().y;
}

// The slot must have been filled first, with its icon still off, as UpdateUI does through AddItem:
// the flying sprite is copied from the slot's own image.
void CollectedItem::ShowCollectedItem(InventorySlot* slot) {
    if (!slot) return;
    ph::Image* slotIcon = slot->icon.get();
    ph::Image* own = icon.get();
    const std::string sprite = slotIcon ? slotIcon->sprite : std::string();
    if (own) own->sprite = sprite;
    target = slot;
    if (!sprite.empty()) {
        // Reset here as well as in OnEnable, because an icon that is still flying is already
        // active and has to start over for the new item.
        timer = 0;
        gameObject().SetActive(true);
    } else if (slotIcon) {
        // Nothing to fly: the slot shows at once, so its item can still be dragged out.
        slotIcon->setEnabled(true);
    }
    // Without a centerPoint the flight starts from the startPosition already stored. The slot's
    // position is also taken once, so a slot that moves during the flight is not followed.
    if (ph::GameObject* center = centerPoint.get()) startPosition = center->transform().position();
    targetPosition = slot->transform().position();
}

void CollectedItem::OnEnable() {
    timer = 0;
}

// The timer is a fraction of the flight and not seconds: at speed 2 it gains 2 per second, so the
// flight lasts 0.5 s and is halfway after 0.25 s.
void CollectedItem::Update() {
    timer += ph::Time::deltaTime() * speed;
    if (timer < 1) {
        const float s = Evaluate(scaleCurve, timer, 1);
        transform().setLocalScale({s, s, s});
        // Without keys the timer itself is the fraction, which gives a steady move. The clamp
        // keeps the icon between start and slot, while the scale above is not clamped, so its
        // curve may grow the icon beyond full size.
        const float m = std::clamp(Evaluate(moveCurve, timer, timer), 0.0f, 1.0f);
        transform().setPosition(startPosition + (targetPosition - startPosition) * m);
        return;
    }
    // The slot's icon stayed off during the flight so the item was not seen twice; it takes over
    // as the flying one is hidden.
    if (InventorySlot* slot = target.get())
        if (ph::Image* slotIcon = slot->icon.get()) slotIcon->setEnabled(true);
    gameObject().SetActive(false);
}

// When the icon is switched on again it is still at the parked position until its first Update, so
// it does not flash where the last flight ended.
void CollectedItem::OnDisable() {
    transform().setPosition({kParked, kParked, kParked});
}

// ---------------------------------------------------------------- small helpers

int ObjectInteraction::objectsCounter = 0;

PH_DEFINE_COMPONENT(ObjectInteraction) {}

// Counts entries and not distinct objects: leaving and coming back adds another one. The tag is
// PLAYER, whereas Interactable reacts to PLAYER_CAM.
void ObjectInteraction::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    ++objectsCounter;
    ph::Log::Info("Count " + std::to_string(objectsCounter));
}

PH_DEFINE_COMPONENT(CollectAbleObjects) {}

void CollectAbleObjects::OnTriggerEnter(ph::Collider& /*other*/) {}

void CollectAbleObjects::OnTriggerExit(ph::Collider& /*other*/) {}

bool CollectAbleObjects::RayCastObject(ph::Vec3 /*from*/, ph::Vec3 /*to*/,
                                       const std::string& /*tag*/) const {
    return true;
}

PH_DEFINE_COMPONENT(CollectBucket) {}

PH_DEFINE_COMPONENT(CollectCrowbar) {
    c.field("cageCollider", &CollectCrowbar::cageCollider)
        .method("onCollection", &CollectCrowbar::onCollection);
}

// The collider is enabled in the same call as the tap, without waiting for the lift and the later
// steps of the base's routine.
void CollectCrowbar::onCollection() {
    Interactable::onCollection();
    if (ph::Collider* cage = cageCollider.get()) cage->setEnabled(true);
}

PH_DEFINE_COMPONENT(DonutCollection) {
    c.field("assistantDialogue", &DonutCollection::assistantDialogue)
        .method("onCollection", &DonutCollection::onCollection)
        .method("AssistantDial", &DonutCollection::AssistantDial);
}

// The delay counts from the tap. The base's routine plays its sound after 0.5 s, so the remark at
// 0.9 s follows about 0.4 s behind it.
void DonutCollection::onCollection() {
    Interactable::onCollection();
    Invoke("AssistantDial", kDialogueDelay);
}

void DonutCollection::AssistantDial() {
    if (ph::AudioSource* source = assistantDialogue.get()) source->Play();
}
