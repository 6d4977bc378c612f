// The chandelier, the car, the key card, the cat, the room cameras, the map tutorial's zone and
// level 2's opening.
#include "game/events/LevelEvents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/characters/Perception.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/References.h"
#include "game/events/EventTrace.h"
#include "game/guidance/HintUI.h"
#include "game/player/CameraFollowExample.h"
#include "game/sound/SoundManager.h"
#include "game/ui/HUD.h"

namespace {

// Without a HUD there is nothing to show the win, so the level simply goes on; the component is
// passed in to name the caller in the warning.
void WinLevel(const ph::Component& from) {
    HUD* hud = TheHud();
    if (!hud) {
        ph::Log::Warning(from.gameObject().path() + ": no HUD to win the level");
        return;
    }
    hud->ShowLevelWin();
}

}  // namespace

// ---------------------------------------------------------------- Gravity

ph::BasicCallBack Gravity::reached;

PH_DEFINE_COMPONENT(Gravity) {
    c.field("cat", &Gravity::cat)
        .field("point", &Gravity::point)
        .field("chandler", &Gravity::chandler);
}

void Gravity::Start() {
    // The tagged object replaces any body set in the data. If none is found, the trigger still
    // leads to the win, only without a fall.
    ph::GameObject* tagged = gameObject().world().FindWithTag(kChandlerTag);
    chandler = tagged ? tagged->GetComponent<ph::Rigidbody>() : nullptr;
    if (!chandler) ph::Log::Warning("Gravity: " + gameObject().path() + ": no Chandler body");
}

void Gravity::OnTriggerEnter(ph::Collider& other) {
    if (other.gameObject().name() != kAdultName) return;
    const ph::GameObject* theCat = cat.get();
    // The adult passing before the cat is switched on changes nothing, so a later pass can still
    // set off the fall.
    if (!theCat || !theCat->activeSelf()) return;
    SetActive(point, false);
    if (ph::Rigidbody* body = chandler.get()) {
        // The body is already in the scene; turning gravity on is what makes it drop.
        body->useGravity = true;
        TraceScript(body->gameObject(), "fall");
    }
    StartCoroutine("WinLater", WinLater());
}

ph::Routine Gravity::WinLater() {
    // The wait leaves time for the fall before the win is shown.
    co_await ph::Wait(kWinDelay);
    WinLevel(*this);
}

// ---------------------------------------------------------------- CarScript

PH_DEFINE_COMPONENT(CarScript) {
    c.field("move", &CarScript::move)
        .field("enemy", &CarScript::enemy)
        .field("tire1", &CarScript::tire1)
        .field("tire2", &CarScript::tire2)
        .field("tire3", &CarScript::tire3)
        .field("tire4", &CarScript::tire4)
        .field("carSound", &CarScript::carSound)
        .field("neighborObj", &CarScript::neighborObj)
        .field("neighbor", &CarScript::neighbor)
        .method("DisableState", &CarScript::DisableState);
}

void CarScript::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    // One drive at a time: a second adult reaching the moving car would otherwise be switched
    // off with no drive left to bring her back.
    if (move) return;
    // Remembered before she is switched off, because DisableState needs this reference to bring
    // her back.
    enemy = &other.gameObject();
    other.gameObject().SetActive(false);
    // This one flag both blocks a second drive and lets Update move the car.
    move = true;
    if (ph::AudioSource* sound = carSound.get()) sound->Play();
    // 10000 degrees is nearly 28 full turns. Empty tyre references are skipped, so a car may have
    // fewer than four.
    for (const auto& tire : {tire1, tire2, tire3, tire4})
        if (ph::GameObject* t = tire.get())
            ph::Tween::RotateTo(
                *t, ph::TweenArgs().rotation({10000, 0, 0}).time(kTyreTime).isLocal(true));
    TraceScript(gameObject(), "drive").str("enemy", other.gameObject().name());
    Invoke("DisableState", kDriveTime);
}

void CarScript::Update() {
    // Multiplying by the frame time keeps the speed independent of the frame rate; the path
    // follows the car's own negative y axis, so its orientation sets the direction.
    if (move) transform().Translate({0, -kSpeed * ph::Time::deltaTime(), 0}, ph::Space::Self);
}

// Ends the drive in a fixed order: the hidden adult returns first, then the patrol and the search
// are restarted. If neighborObj is that same adult, her agent counts as active only once she is
// switched on again.
void CarScript::DisableState() {
    move = false;
    SetActive(enemy, true);
    if (ph::GameObject* adult = neighborObj.get()) {
        auto* agent = adult->GetComponent<ph::NavMeshAgent>();
        // Sending the agent to where she already stands replaces the route she had before the
        // drive, so the patrol starts from here.
        if (agent && agent->isActiveAndEnabled())
            agent->SetDestination(adult->transform().position());
        if (auto* patrol = adult->GetComponent<WayPointMovement>())
            patrol->redowayPointsMovementWithoutWait();
    }
    if (ph::GameObject* eyes = neighbor.get())
        if (auto* alert = eyes->GetComponent<AlertComponent>()) alert->StartLookingForTarget();
    // The adult may be gone by now, in which case the line carries an empty name.
    TraceScript(gameObject(), "park").str("enemy", enemy ? enemy->name() : std::string());
    // Comes last, after the trace; with the car off, its trigger starts no further drive unless
    // something switches it on again.
    gameObject().SetActive(false);
}

// ---------------------------------------------------------------- CardState

PH_DEFINE_COMPONENT(CardState) {
    c.field("cardValue", &CardState::cardValue).field("cardSound", &CardState::cardSound);
}

void CardState::Start() {
    // Overrides a value set in the data, so each play begins with the card not yet taken.
    cardValue = false;
}

void CardState::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    // DoorState finds this value through the registered field name "cardValue", so a rename here
    // would leave its door shut. It stays readable after the card is switched off below.
    cardValue = true;
    if (Vellum::SoundManager* sound = Vellum::SoundManager::Instance.get())
        sound->PlaySoundEffect(Vellum::SoundNames::CardCollection);
    else
        ph::Log::Warning("CardState: " + gameObject().path() + ": no sound manager for the card");
    gameObject().SetActive(false);
}

// ---------------------------------------------------------------- CatPlaced

ph::BasicCallBack CatPlaced::CatPlace;

PH_DEFINE_COMPONENT(CatPlaced) {
    c.field("Cat", &CatPlaced::Cat);
}

// The callback is raised in every frame in which the cat is active, not just once when it appears,
// so listeners must cope with repeats.
void CatPlaced::Update() {
    const ph::GameObject* theCat = Cat.get();
    if (theCat && theCat->activeSelf()) CatPlace.raise();
}

// ---------------------------------------------------------------- RoomTrigger

PH_DEFINE_COMPONENT(RoomTrigger) {
    c.field("id", &RoomTrigger::id).field("enemyCamController", &RoomTrigger::enemyCamController);
}

void RoomTrigger::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    // The id selects the camera within the controller; leaving passes the same id, so the camera
    // switched on here is the one switched off there.
    if (EnemyCam* cams = enemyCamController.get()) cams->enaableEnemyCam(id);
}

void RoomTrigger::OnTriggerExit(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    if (EnemyCam* cams = enemyCamController.get()) cams->disableEnemyCam(id);
}

// ---------------------------------------------------------------- MapTutorial

PH_DEFINE_COMPONENT(MapTutorial) {}

void MapTutorial::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    if (HUD* theHud = TheHud()) theHud->EnableMapTutorial();
    // Switching the zone off makes the tutorial a one-time event, and this happens even when no
    // HUD was found.
    gameObject().SetActive(false);
}

// ---------------------------------------------------------------- Level2PlayerActivate

PH_DEFINE_COMPONENT(Level2PlayerActivate) {
    c.field("footsteps", &Level2PlayerActivate::footsteps)
        .field("hud", &Level2PlayerActivate::hud)
        .field("mom", &Level2PlayerActivate::mom)
        .field("canCameraFollowMom", &Level2PlayerActivate::canCameraFollowMom)
        .method("SetMyselfOff", &Level2PlayerActivate::SetMyselfOff);
}

namespace {

// The child's camera: the registry's, else the main camera.
ph::GameObject* PlayerCamera(ph::World& world) {
    // The registry can exist without a camera set, so both are checked before falling back to the
    // tag.
    if (References* refs = References::Instance.get())
        if (CameraFollowExample* cam = refs->playerCamera.get()) return &cam->gameObject();
    return world.FindWithTag("MainCamera");
}

}  // namespace

void Level2PlayerActivate::Start() {
    ph::World& world = gameObject().world();
    // References set in the data are kept; only empty ones are looked up.
    if (!mom) mom = world.FindWithTag(kMomTag);
    if (!hud) hud = TheHud();
    HUD* theHud = hud.get();
    if (!theHud) {
        ph::Log::Warning("Level2PlayerActivate: " + gameObject().path() + ": no HUD");
        return;
    }
    // The controls stay off from here until SetMyselfOff gives them back, which happens only after
    // an adult has reached this trigger.
    theHud->disableCountrols();
    SetActive(theHud->Hintbar, true);
    if (ph::GameObject* mother = theHud->MomObj())
        if (auto* agent = mother->GetComponent<ph::NavMeshAgent>()) agent->setEnabled(true);
}

void Level2PlayerActivate::Update() {
    if (!canCameraFollowMom) return;
    // Searched again for as long as it is empty, so a mother who appears after Start is still
    // found.
    if (!mom) mom = gameObject().world().FindWithTag(kMomTag);
    ph::GameObject* camera = PlayerCamera(gameObject().world());
    if (mom && camera) camera->transform().LookAt(mom->transform().position());
}

void Level2PlayerActivate::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    if (ph::GameObject* camera = PlayerCamera(gameObject().world()))
        ph::Tween::RotateTo(*camera,
                            ph::TweenArgs().rotation({0, 0, 0}).speed(kTurnSpeed).isLocal(true));
    // With the collider off, a second adult can't schedule another hand-over; the object itself
    // stays active until SetMyselfOff runs.
    if (auto* own = GetComponent<ph::Collider>()) own->setEnabled(false);
    Invoke("SetMyselfOff", kHandOver);
}

// Undoes the opening that Start set up: footsteps, camera control and the other controls come on,
// then the hint is updated. A missing HUD or hint panel skips only its own step.
void Level2PlayerActivate::SetMyselfOff() {
    SetActive(footsteps, true);
    if (HUD* theHud = hud.get()) {
        SetActive(theHud->CNControlCamera, true);
        theHud->EnableControls();
    }
    if (ph::GameObject* tagged = gameObject().world().FindWithTag(Constant::TAG::HINT))
        if (auto* panel = tagged->GetComponent<HintUI>()) panel->UpdateHint();
    // Also ends Update, so the camera stops following the mother once the player has control.
    gameObject().SetActive(false);
}
