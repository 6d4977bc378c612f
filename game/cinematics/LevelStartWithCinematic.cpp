// The self-contained opening and the level-end zone.
#include "game/cinematics/LevelStartWithCinematic.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/characters/DoorManual.h"
#include "game/cinematics/CinematicController.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/References.h"
#include "game/core/UserPrefs.h"
#include "game/ui/HUD.h"

// ---------------------------------------------------------------- LevelStartWithCinematic

ph::Ref<LevelStartWithCinematic> LevelStartWithCinematic::Instance;

PH_DEFINE_COMPONENT(LevelStartWithCinematic) {
    // EnableMom and CloseCin are listed because Start schedules them by name; a rename has to
    // change the string here and in the Invoke call together.
    c.field("time", &LevelStartWithCinematic::time)
        .field("enenmies", &LevelStartWithCinematic::enenmies)
        .field("mom", &LevelStartWithCinematic::mom)
        .field("isChocolateCakeLevel", &LevelStartWithCinematic::isChocolateCakeLevel)
        .field("fridgeDoor", &LevelStartWithCinematic::fridgeDoor)
        .field("CakeCheckpoint", &LevelStartWithCinematic::CakeCheckpoint)
        .field("isComicBookLevel", &LevelStartWithCinematic::isComicBookLevel)
        .field("ComicBook", &LevelStartWithCinematic::ComicBook)
        .field("ComicCheckpoint", &LevelStartWithCinematic::ComicCheckpoint)
        .field("disableMainCamera", &LevelStartWithCinematic::disableMainCamera)
        .method("EnableMom", &LevelStartWithCinematic::EnableMom)
        .method("CloseCin", &LevelStartWithCinematic::CloseCin);
}

namespace {

// Gives null, after a warning, when either the registry or its door is absent, so both callers
// test the result before they touch openIverse.
EnemyDoorInteraction* KitchenDoor() {
    References* refs = References::Instance.get();
    EnemyDoorInteraction* door = refs ? refs->kitchenDoor.get() : nullptr;
    if (!door) ph::Log::Warning("LevelStartWithCinematic: no kitchen door in the registry");
    return door;
}

}  // namespace

void LevelStartWithCinematic::Awake() {
    Instance = this;
}

void LevelStartWithCinematic::OnDestroy() {
    // Awake lets the newest instance take over the pointer. An older one destroyed afterwards must
    // not clear it, hence the comparison.
    if (Instance.get() == this) Instance.reset();
}

void LevelStartWithCinematic::OnEnable() {
    if (!disableMainCamera) return;
    if (ph::Camera* camera = ph::Camera::main()) camera->setEnabled(false);
}

// Sets up the opening and leaves the rest to two timers. With the default time of 5, Mom returns
// at 0.5 s and the close comes at 5 s. With a time below 0.5, CloseCin runs first and brings Mom
// back itself.
void LevelStartWithCinematic::Start() {
    // The list is also a registered field, so entries that came with the content are dropped in
    // favour of what the scene holds now.
    enenmies.clear();
    for (ph::GameObject* enemy : gameObject().world().FindGameObjectsWithTag("Enemy")) {
        // If mom carries the "Enemy" tag she goes off here too, and EnableMom is what brings her
        // back.
        enenmies.emplace_back(enemy);
        enemy->SetActive(false);
    }
    if (HUD* hud = TheHud()) hud->DisableHudElements();
    Invoke("EnableMom", kMomDelay);
    // The flag holds for the length of the opening; CloseCin lowers it again under the same level
    // check.
    if (isChocolateCakeLevel)
        if (EnemyDoorInteraction* door = KitchenDoor()) door->openIverse = true;
    Invoke("CloseCin", time);
}

void LevelStartWithCinematic::EnableMom() {
    // Tells CloseCin that Mom is already back, so she is not switched on a second time. It is set
    // even when mom is unset.
    momEnabled_ = true;
    SetActive(mom, true);
}

// Ends the opening, from the timer or from an earlier call. Mom, the HUD and the doors are put
// right first, and the object's destruction is requested last.
void LevelStartWithCinematic::CloseCin() {
    // A skip before Mom's return cancelled it: she comes back with the close.
    if (!momEnabled_) EnableMom();
    if (HUD* hud = TheHud()) {
        hud->EnableHint();
        hud->EnablePauseBtn();
    }
    if (isChocolateCakeLevel) {
        if (EnemyDoorInteraction* door = KitchenDoor()) door->openIverse = false;
        // The angles are local, so the fridge door ends up aligned with its parent whatever way
        // the fridge itself faces.
        if (ph::GameObject* fridge = fridgeDoor.get())
            fridge->transform().setLocalEulerAngles({0, 0, 0});
    }
    // The camera and the checkpoints are not handled here but in OnDisable, which also covers the
    // object being merely switched off.
    ph::Destroy(&gameObject());
}

void LevelStartWithCinematic::OnDisable() {
    // The camera is found through its tag rather than Camera::main(), so finding it does not
    // depend on what main() returns while that camera is disabled.
    if (disableMainCamera)
        if (ph::GameObject* tagged = gameObject().world().FindWithTag("MainCamera"))
            if (auto* camera = tagged->GetComponent<ph::Camera>()) camera->setEnabled(true);
    if (isComicBookLevel) {
        SetActive(ComicBook, true);
        SetActive(ComicCheckpoint, true);
    }
    if (isChocolateCakeLevel) SetActive(CakeCheckpoint, true);
}

// ---------------------------------------------------------------- LevelEndWithCinematic

PH_DEFINE_COMPONENT(LevelEndWithCinematic) {
    c.field("isTrampolineLevel", &LevelEndWithCinematic::isTrampolineLevel)
        .field("disableDog", &LevelEndWithCinematic::disableDog)
        .field("disableEndpoint", &LevelEndWithCinematic::disableEndpoint)
        .field("objectsToDisable", &LevelEndWithCinematic::objectsToDisable)
        .field("MomObject", &LevelEndWithCinematic::MomObject)
        .field("DadObject", &LevelEndWithCinematic::DadObject)
        .method("DisableDog", &LevelEndWithCinematic::DisableDog);
}

void LevelEndWithCinematic::Update() {
    // MomObject alone decides whether to search. Both lookups repeat each frame until "Mom" is
    // found, and DadObject keeps whatever that frame's search gave.
    if (MomObject) return;
    MomObject = gameObject().world().Find("Mom");
    DadObject = gameObject().world().Find("Dad");
}

// Runs the level end once, for the player only. The flags go up first, then the adults, ladders
// and dog are dealt with, the end cinematic starts, and the zone shuts itself down last.
void LevelEndWithCinematic::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    // The collider goes off below, but an entry in the same step (the player's second collider)
    // would start the end twice.
    if (entered_) return;
    // Raised before any other step, so an entry set off by the work below already finds it set.
    entered_ = true;
    UserPrefs::isLevelEnd = true;
    SetActive(MomObject, false);
    SetActive(DadObject, false);
    if (isTrampolineLevel)
        for (ph::GameObject* placer : gameObject().world().FindGameObjectsWithTag("LadderPlacer")) {
            const auto& children = placer->transform().children();
            // Only the first two children of each placer go, and the size check covers shorter
            // lists: a placer with five children loses two, a placer with one loses that one.
            for (size_t i = 0; i < 2 && i < children.size(); ++i)
                children[i]->gameObject().SetActive(false);
        }
    if (disableDog) Invoke("DisableDog", kDogDelay);
    // Without a controller only the cinematic is lost; the steps after it still run and the level
    // still counts as ended.
    if (CinematicController* controller = CinematicController::Instance.get())
        controller->ShowCinematic(CinematicType::End, nullptr);
    else
        ph::Log::Warning("LevelEndWithCinematic " + gameObject().path() +
                         ": no cinematic controller to play the end");
    for (const auto& object : objectsToDisable) SetActive(object, false);
    if (auto* collider = GetComponent<ph::Collider>()) collider->setEnabled(false);
    // Kept last because it switches off the object this code runs on.
    if (disableEndpoint) gameObject().SetActive(false);
}

void LevelEndWithCinematic::DisableDog() {
    // Looked up when the delay is over, not at the entry, so the search sees the scene as it is
    // then; no "DogOut" means nothing to do.
    if (ph::GameObject* dog = gameObject().world().Find("DogOut")) dog->SetActive(false);
}
