// The pictures, the cat, the terminal, the paint spray and the breaking clown.
#include "game/props/UsableProps.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/core/GameHelpers.h"
#include "game/player/Inventory.h"
#include "game/pranks/PrankHelpers.h"
#include "game/props/PropTweens.h"

using Vellum::InventorySystem::Inventory;
using Vellum::InventorySystem::Item;

// ---------------------------------------------------------------- SwapPictures

PH_DEFINE_COMPONENT(SwapPictures) {
    c.field("pictureThree", &SwapPictures::pictureThree)
        .field("pictureFour", &SwapPictures::pictureFour)
        .field("swapPicSound", &SwapPictures::swapPicSound)
        .method("onCollection", &SwapPictures::onCollection)
        .method("LevelComplete", &SwapPictures::LevelComplete);
}

// The button and its holder are hidden separately. The swap here consists of switching both
// pictures off; nothing is switched on.
void SwapPictures::onCollection() {
    SetActive(interactionBtn, false);
    SetButtonHolderActive(interactionBtn, false);
    SetActive(pictureThree, false);
    SetActive(pictureFour, false);
    Play(swapPicSound);
}

// onCollection does not lead here, so the win has to be called for separately, after the pictures
// have been swapped.
void SwapPictures::LevelComplete() {
    props::Win(*this);
}

// ---------------------------------------------------------------- FreeCat

PH_DEFINE_COMPONENT(FreeCat) {
    c.field("enemyReaction", &FreeCat::enemyReaction)
        .method("onCollection", &FreeCat::onCollection);
}

// Takes the cat into the inventory and sets off the adult's reaction. A refusal by the inventory
// is the one case that stops it; a missing inventory or a missing Item is logged and the cat is
// still collected.
void FreeCat::onCollection() {
    Inventory* inventory = Inventory::Instance.get();
    // Asked before anything changes, so when the inventory refuses, the button and the cat stay as
    // they are and the tap can be repeated.
    if (inventory && !inventory->CanAddItem(ObjectID())) {
        ph::Log::Error("Can not add item to inventory: " + gameObject().name());
        return;
    }
    SetActive(interactionBtn, false);
    if (Item* cat = GetComponent<Item>()) {
        if (inventory)
            inventory->Add(cat);
        else
            ph::Log::Warning("FreeCat " + gameObject().path() + ": no inventory in the scene");
    } else {
        ph::Log::Error("Inventory Item Script Missing: " + gameObject().name());
    }
    // Taken off before the collecting begins, so the button cannot start a second collection of
    // the same cat.
    removeButtonListener();
    StartCoroutine("CollectObject", CollectObject(mObject));
    // The reaction does not wait for the coroutine to finish; it is switched on in the same call.
    SetActive(enemyReaction, true);
}

// ---------------------------------------------------------------- ControlTerminal

PH_DEFINE_COMPONENT(ControlTerminal) {
    c.enumField("DependencyObjectId", &ControlTerminal::DependencyObjectId,
                Vellum::InventorySystem::ItemTypeNames())
        .method("onCollection", &ControlTerminal::onCollection);
}

// Here the win comes at once and Holds is asked about any id, None included. PlayWithProp
// overrides this to let None through and to delay the win.
void ControlTerminal::onCollection() {
    if (!Holds(DependencyObjectId)) return;
    SetActive(interactionBtn, false);
    props::Win(*this);
}

// ---------------------------------------------------------------- SprayPaint

PH_DEFINE_COMPONENT(SprayPaint) {}

// ---------------------------------------------------------------- destruction

PH_DEFINE_COMPONENT(destruction) {
    c.field("Chunks", &destruction::Chunks)
        .field("HidingObjs", &destruction::HidingObjs)
        .field("ExplosionForce", &destruction::ExplosionForce)
        .field("ChunksRotation", &destruction::ChunksRotation)
        .field("time", &destruction::time)
        .field("FX", &destruction::FX)
        .field("solidClown", &destruction::solidClown)
        .field("brokenClown", &destruction::brokenClown)
        .field("smashClownSound", &destruction::smashClownSound)
        .method("onCollection", &destruction::onCollection)
        .method("Crushing", &destruction::Crushing)
        .method("DestructObject", &destruction::DestructObject)
        .method("LevelComplete", &destruction::LevelComplete);
}

// Swaps the whole clown for the broken one and plays the sound. It does not call Crushing, which
// is a separate effect with its own trigger.
void destruction::onCollection() {
    SetActive(interactionBtn, false);
    SetButtonHolderActive(interactionBtn, false);
    SetActive(solidClown, false);
    SetActive(brokenClown, true);
    Play(smashClownSound);
}

// Bursts the object into its chunks. It hides its own renderer and collider rather than switching
// the whole object off, because its sound still has to play and the timed DestructObject call is
// still to come.
void destruction::Crushing() {
    for (const auto& hidden : HidingObjs) SetActive(hidden, false);
    SetActive(FX, true);
    if (auto* source = GetComponent<ph::AudioSource>()) source->Play();
    if (auto* renderer = GetComponent<ph::Renderer>()) renderer->setEnabled(false);
    if (auto* col = GetComponent<ph::Collider>()) col->setEnabled(false);
    // A kinematic body is no longer moved by forces, so the hidden object stays put until it is
    // destroyed.
    if (auto* body = GetComponent<ph::Rigidbody>()) body->isKinematic = true;
    ph::Random& random = gameObject().world().random();
    for (const auto& chunkRef : Chunks) {
        ph::GameObject* chunk = chunkRef.get();
        if (!chunk) continue;
        // Activated before the forces, since they need a live body to act on. A chunk without a
        // Rigidbody is still shown but stays where it is; an empty entry is skipped.
        chunk->SetActive(true);
        auto* body = chunk->GetComponent<ph::Rigidbody>();
        if (!body) continue;
        // The push is relative to the chunk, along its own negative z axis, so chunks fly apart
        // according to how each one is turned.
        body->AddRelativeForce({0, 0, -ExplosionForce});
        // Drawn anew for each chunk so that they don't tumble alike. The range is even about zero,
        // so the minus signs below favour no direction: with ChunksRotation 10, a draw of 0.5
        // gives a torque of -5 about the forward axis and -0.5 gives 5.
        const float r1 = random.Range(-kSpin, kSpin);
        const float r2 = random.Range(-kSpin, kSpin);
        const ph::Transform& t = chunk->transform();
        body->AddTorque(t.forward() * (-ChunksRotation * r1));
        body->AddTorque(t.right() * (-ChunksRotation * r2));
    }
    // `time` is the number of seconds the hidden object is kept after the burst, so it should be
    // no shorter than its sound.
    Invoke("DestructObject", time);
}

void destruction::DestructObject() {
    ph::Destroy(&gameObject());
}

// None of the steps above calls this, neither the swap nor the burst, so the win is requested
// separately.
void destruction::LevelComplete() {
    props::Win(*this);
}
