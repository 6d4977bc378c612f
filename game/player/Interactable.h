// Objects the player picks up or uses through the HUD's interaction button (Interactable and its
// thin item variants), the flying inventory icon, and the small collection helpers.
#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/core/GameParts.h"
#include "game/player/Inventory.h"

namespace ph {
class Button;
class Collider;
class Image;
class AudioSource;
}  // namespace ph
class HUD;
class GameManager;

// Base of everything the player picks or uses. While the player's camera collider is inside its
// trigger it owns the interaction button; a tap collects it into the inventory, lifts it away
// and, for a level's last object, wins the level. Subclasses override onCollection.
class Interactable : public ph::Behaviour, public PickableItem {
    PH_COMPONENT(Interactable, ph::Behaviour)
  public:
    static constexpr float kLiftHeight = 0.25f;  // m, the collected object rises by this
    static constexpr float kLiftTime = 0.4f;     // s
    static constexpr float kCollectWait = 0.5f;  // s, from the lift to the rest of the routine
    static constexpr float kRotateDelay = 1.2f;  // s, level 1: RotateObject after the wait
    static constexpr const char* kCollectSound = "CardCollection";

    bool showLevelComplete = false;      // collecting this object wins the level
    float waitTimeForLevelComplete = 2;  // s, to the win screen when there is no end cinematic
    bool disableEndpoint = false;        // on a win, also switch Endpoint off
    ph::Ref<ph::GameObject> Endpoint;    // the level's exit point
    bool shouldUpdateHint = true;        // cleared on the first frame
    // The button this object serves; the HUD's interactButton when left unset.
    ph::Ref<ph::GameObject> interactionBtn;
    ph::Ref<ph::GameObject> collectCanvas;  // prompt shown over the object while the player is near
    ph::Ref<ph::GameObject> targetBtn;      // second button, shown by the collect tutorial
    ph::Ref<ph::GameObject> playerCam;      // the player camera that entered last
    ph::Ref<ph::GameObject> mObject;        // the visible item, lifted and hidden on collection
    ph::Ref<ph::Collider> objCol;           // disabled on collection
    ph::Ref<ph::GameObject> player;         // tagged "PlayerCam", found on the first frame
    ph::Ref<ph::GameObject> imageObj;       // its image turns opaque white on collection
    ph::Ref<ph::GameObject> relatedParticle;      // switched off on collection
    ph::Ref<ph::GameObject> targetParticle;       // switched on on collection
    static int collectableValue;                  // 0 after a first frame, 1 after a collection
    static ph::BasicCallBack spriteChange;        // for the HUD's sprite changer; never raised here
    ph::Ref<ph::Component> _Hint;                 // the hint panel, looked up on first use
    ph::Ref<Vellum::InventorySystem::Item> item;  // on the same object, found on the first frame
    // Raised once per collection: code listeners, then each data target gets its method called
    // (onInteractTargets[i] with onInteractMethods[i], as a button bound in data does).
    ph::BasicCallBack onInteract;
    std::vector<ph::Ref<ph::GameObject>> onInteractTargets;
    std::vector<std::string> onInteractMethods;
    bool isPicked = false;  // put into the inventory; read by the level's checkpoints

    // The item's kind, or None (-1) without an Item.
    int ObjectID() const;
    ph::Component* mHint();
    HUD* Hud() const;
    GameManager* gameManager() const;
    SoundEffects* soundManager() const;

    // The collection; bound to the interaction button while the player is near.
    void onCollection() override;
    bool picked() const override { return isPicked; }
    void AddItemToInvertory();
    // Lifts, sounds and hides the collected object; may win the level.
    ph::Routine CollectObject(ph::Ref<ph::GameObject> collectObj);
    // Reached by a timed call by name in level 1: subclasses declare their own.
    void RotateObject() {}

    void Start() override;
    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    void OnDisable() override;

    // What the interaction button says while this object serves it.
    virtual const char* interactionLabel() const { return kPickLabel; }
    static constexpr const char* kPickLabel = "Pick up";
    // Labels the interaction button for this object and shows it.
    void offerInteractionButton();
    // The Button on interactionBtn, or none.
    ph::Button* interactionButton() const;
    // Adds this object's onCollection to the button's clicks (after removing every code listener
    // when asked), replacing an earlier entry of this object.
    void addButtonListener(bool removeOthers);
    void removeButtonListener();

  protected:
    void raiseOnInteract();

  private:
    ph::CallbackToken buttonToken_;
    ph::Ref<ph::Button> listenedButton_;
};

// An item added straight to the inventory from scene wiring (no button, no lift).
class Collectable : public ph::Behaviour {
    PH_COMPONENT(Collectable, ph::Behaviour)
  public:
    int ObjectID = -1;  // an ItemType value

    virtual void onCollection();
};

// The icon that flies from the screen centre into the inventory slot of a new item.
class CollectedItem : public ph::Behaviour {
    PH_COMPONENT(CollectedItem, ph::Behaviour)
  public:
    static constexpr float kParked = 100000;  // px, where a hidden icon waits off screen

    ph::Ref<Vellum::InventorySystem::InventorySlot> target;
    // Curves over 0..1 as keys (x = time, y = value), linear between keys; empty: scale 1 and
    // a straight move.
    std::vector<ph::Vec3> scaleCurve;
    std::vector<ph::Vec3> moveCurve;
    ph::Ref<ph::Image> icon;
    float speed = 1;  // flights per second
    float timer = 0;  // 0..1 through the flight
    ph::Vec3 startPosition;
    ph::Vec3 targetPosition;
    ph::Ref<ph::GameObject> centerPoint;  // where the flight starts

    static float Evaluate(const std::vector<ph::Vec3>& curve, float t, float whenEmpty);

    void ShowCollectedItem(Vellum::InventorySystem::InventorySlot* slot);

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

// Counts the player's touches into objectsCounter.
class ObjectInteraction : public ph::Behaviour {
    PH_COMPONENT(ObjectInteraction, ph::Behaviour)
  public:
    static int objectsCounter;  // touches of every ObjectInteraction

    void OnTriggerEnter(ph::Collider& other) override;
};

// Watches objects tagged "Collectable" come and go, with no effect.
class CollectAbleObjects : public ph::Behaviour {
    PH_COMPONENT(CollectAbleObjects, ph::Behaviour)
  public:
    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    bool RayCastObject(ph::Vec3 from, ph::Vec3 to, const std::string& tag) const;
};

class CollectBucket : public Interactable {
    PH_COMPONENT(CollectBucket, Interactable)
};

// The crowbar: once tapped, the cage becomes usable.
class CollectCrowbar : public Interactable {
    PH_COMPONENT(CollectCrowbar, Interactable)
  public:
    ph::Ref<ph::Collider> cageCollider;

    void onCollection() override;
};

// The donut: the assistant remarks on it shortly after.
class DonutCollection : public Interactable {
    PH_COMPONENT(DonutCollection, Interactable)
  public:
    static constexpr float kDialogueDelay = 0.9f;  // s
    ph::Ref<ph::AudioSource> assistantDialogue;

    void onCollection() override;
    void AssistantDial();
};
