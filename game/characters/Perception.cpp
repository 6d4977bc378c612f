// The adults' sight (a ray every 0.4 s while the player is in the sight volume), the alert relay
// to the adult controller, and the small perception helpers.
#include "game/characters/Perception.h"
#include "game/core/GameHelpers.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "game/characters/NeighbourController.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/Constant.h"
#include "game/core/References.h"
#include "game/ui/HUD.h"

namespace {

// Turns the player's presence in a sight volume into an alert, and holds the small triggers and
// switches around it. LineOfSight polls with a ray while the player is inside, and a hit on the
// player goes to AlertComponent, which raises foundPlayer and passes the target to the adult's
// controller. DetectionSound polls separately and plays once it sees the player while that flag is
// up. EnableDetection and DisableDetection change the flag when the patrolling adult reaches a
// waypoint, once BindEvent has joined them to its arrival list. The remaining components handle
// hiding spots, room cameras and the level's win check.
AlertComponent* TaggedAlert(ph::World& world) {
    ph::GameObject* g = world.FindWithTag("alert");
    return g ? g->GetComponent<AlertComponent>() : nullptr;
}

bool IsPlayer(const ph::RaycastHit& hit) {
    ph::GameObject* g = hit.gameObject.get();
    return g && g->CompareTag(Constant::TAG::PLAYER);
}

// `from` turned toward `to` by at most `maxRadians` (both directions, any length); unit length.
ph::Vec3 RotateTowards(ph::Vec3 from, ph::Vec3 to, float maxRadians) {
    const ph::Vec3 a = from.normalized();
    const ph::Vec3 b = to.normalized();
    // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos gives no
    // number.
    const float cosAngle = std::fmax(-1.0f, std::fmin(1.0f, ph::Dot(a, b)));
    const float angle = std::acos(cosAngle);
    // Within reach the target direction is returned exactly, so the turn ends on it without
    // overshooting.
    if (angle <= maxRadians || angle < 1e-6f) return b;
    ph::Vec3 axis = ph::Cross(a, b);
    if (axis.sqrMagnitude() < 1e-12f) {
        // Opposite directions: turn about any axis across `from`.
        axis = ph::Cross(a, ph::Vec3::up());
        // A vertical `from` is parallel to up and gives no axis either, so right is used instead.
        if (axis.sqrMagnitude() < 1e-12f) axis = ph::Cross(a, ph::Vec3::right());
    }
    // AngleAxis is given degrees: a limit of 0.1 radians becomes a turn of about 5.73.
    const float degrees = maxRadians * 57.29577951308232f;
    return (ph::Quat::AngleAxis(degrees, axis.normalized()) * a).normalized();
}

// The one ray of the sight and of the detection sounds, on the world's physics.
bool CastRay(ph::World& world, ph::Vec3 origin, ph::Vec3 toward, ph::RaycastHit& hit, float length,
             ph::LayerMask mask) {
    // `toward` is a point that only sets the direction; the ray runs on past it up to `length`.
    // When it coincides with the origin there is no direction, and the result is false with `hit`
    // untouched.
    const ph::Vec3 dir = toward - origin;
    if (dir.sqrMagnitude() < 1e-12f) return false;
    return world.subsystem<ph::PhysicsWorld>().raycast(origin, dir.normalized(), hit, length, mask);
}

}  // namespace

// ---------------------------------------------------------------- AlertComponent

PH_DEFINE_COMPONENT(AlertComponent) {
    c.field("NController", &AlertComponent::NController)
        .field("foundPlayer", &AlertComponent::foundPlayer)
        .field("chaseSound", &AlertComponent::chaseSound)
        .field("detectionSound", &AlertComponent::detectionSound)
        .field("footSteps", &AlertComponent::footSteps)
        .field("distance", &AlertComponent::distance)
        .field("interval", &AlertComponent::interval)
        .field("player", &AlertComponent::player)
        .method("StartLookingForTarget", &AlertComponent::StartLookingForTarget)
        .method("StopLookingForTarget", &AlertComponent::StopLookingForTarget)
        .method("PlayChaseSound", &AlertComponent::PlayChaseSound)
        .method("playFootStepSound", &AlertComponent::playFootStepSound);
}

// The tagged player replaces the one set in the field; without a tagged object the field keeps its
// value.
void AlertComponent::Start() {
    if (ph::GameObject* p = gameObject().world().FindWithTag(Constant::TAG::PLAYER)) player = p;
}

// Sets the flag and the detection sound before handing the target on, so both are in place when
// the controller reacts. They are set even without a controller.
void AlertComponent::Alert(ph::GameObject* target) {
    ph::World& world = gameObject().world();
    NeighbourController* controller = NController.get();
    if (controller && !controller->canChasePlayer) {
        // Being seen by this adult is being caught: the player freezes where he stands.
        if (ph::GameObject* cam = world.FindWithTag("MainCamera"))
            if (auto* animator = cam->GetComponent<ph::Animator>()) animator->speed = 0;
        HUD* hud = TheHud();
        if (hud) hud->DisablePlayerControls();
        if (ph::GameObject* p = world.FindWithTag(Constant::TAG::PLAYER))
            if (auto* source = p->GetComponent<ph::AudioSource>()) source->volume = 0;
    }
    foundPlayer = true;
    SetActive(detectionSound, true);
    if (controller)
        controller->Alert(target);
    else
        ph::Log::Warning("AlertComponent: " + gameObject().path() + ": no NController to alert");
}

// Lowers the flag so that a later alert counts as new, and silences the chase; the detection sound
// object is left as it is.
void AlertComponent::StartLookingForTarget() {
    ph::Log::Info("Startttt");
    foundPlayer = false;
    if (ph::AudioSource* s = chaseSound.get()) s->Stop();
}

// Raises foundPlayer without any sighting, so a true flag does not by itself prove that the player
// was seen.
void AlertComponent::StopLookingForTarget() {
    ph::Log::Info("Stopppp");
    foundPlayer = true;
    if (ph::AudioSource* s = chaseSound.get()) s->Stop();
    SetActive(detectionSound, false);
}

void AlertComponent::PlayChaseSound() {
    if (ph::AudioSource* s = chaseSound.get()) s->Play();
}

void AlertComponent::playFootStepSound() {
    if (ph::AudioSource* s = footSteps.get()) s->Play();
}

// ---------------------------------------------------------------- LineOfSight

PH_DEFINE_COMPONENT(LineOfSight) {
    c.field("isMom", &LineOfSight::isMom)
        .field("pointForRaycast", &LineOfSight::pointForRaycast)
        .field("alertComp", &LineOfSight::alertComp)
        .field("layerMask", &LineOfSight::layerMask)
        .field("_target", &LineOfSight::_target)
        .field("targetInLineOFSight", &LineOfSight::targetInLineOFSight)
        .field("rotateCamera", &LineOfSight::rotateCamera)
        .field("sourceCamera", &LineOfSight::sourceCamera)
        .field("targetTransform", &LineOfSight::targetTransform)
        .field("playerTransform", &LineOfSight::playerTransform);
}

namespace {

ph::Vec3 EyesOf(const LineOfSight& sight) {
    ph::GameObject* eyes = sight.pointForRaycast.get();
    return eyes ? eyes->transform().position() : sight.transform().position();
}

// The mask is kept as a signed int, and the cast keeps its bits: -1 becomes a mask with all 32
// layers set.
ph::LayerMask MaskOf(int bits) {
    return ph::LayerMask{static_cast<uint32_t>(bits)};
}

}  // namespace

// True means that the ray hit something, not that it hit the player: a wall in between also gives
// true. The caller has to test hitInfo with IsPlayer. The aim is 1.3 above the target's origin, to
// pass over low objects on the way.
bool LineOfSight::isRayHit(ph::GameObject* target) {
    if (!target) return false;
    return CastRay(gameObject().world(), EyesOf(*this),
                   target->transform().position() + ph::Vec3{0, 1.3f, 0}, hitInfo,
                   static_cast<float>(maxDistance), MaskOf(layerMask));
}

// Checks the player stored by the last sighting, or set in the field, and is false without one.
// The result goes to the caller's own hit, so the poll's hitInfo stays untouched.
bool LineOfSight::isRayHit(ph::RaycastHit& hitInfoOut) {
    ph::GameObject* player = playerTransform.get();
    if (!player) return false;
    return CastRay(gameObject().world(), EyesOf(*this),
                   player->transform().position() + ph::Vec3{0, 0.8f, 0}, hitInfoOut,
                   static_cast<float>(maxDistance), MaskOf(layerMask));
}

void LineOfSight::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    targetInLineOFSight = true;
    // One poll at a time: a fresh entry restarts the 0.4 s wait.
    StopCoroutine("locateTarget");
    // The name has to match the one given to StopCoroutine here and in OnTriggerExit, or the old
    // poll would keep running.
    StartCoroutine("locateTarget", locateTarget(&other.gameObject()));
}

void LineOfSight::OnTriggerExit(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    targetInLineOFSight = false;
    StopCoroutine("locateTarget");
}

ph::Routine LineOfSight::locateTarget(ph::Ref<ph::GameObject> target) {
    while (targetInLineOFSight) {
        // Waiting comes first, so a player who leaves before the first interval is over is not
        // seen, and every `continue` below still waits before the next ray.
        co_await ph::Wait(kPollInterval);
        // The reference is read again after each wait, because the player object may have gone in
        // the meantime.
        ph::GameObject* t = target.get();
        if (!t) co_return;  // the player object is gone
        // The order matters: isRayHit fills hitInfo, which IsPlayer then reads. A finished level
        // also blocks the alert, but polling goes on.
        if (!isRayHit(t) || Constant::LevelWinFailDone || !IsPlayer(hitInfo)) continue;
        playerTransform = hitInfo.gameObject;
        _target = target;
        AlertComponent* relay = alertComp.get();
        NeighbourController* controller = relay ? relay->NController.get() : nullptr;
        // For an adult that catches on sight, the camera and the head are stored for Update, which
        // then turns the view toward the adult.
        if (controller && !controller->canChasePlayer) {
            ph::World& world = gameObject().world();
            sourceCamera = world.FindWithTag("MainCamera");
            targetTransform = world.FindWithTag(isMom ? "MomHead" : "DadHead");
            rotateCamera = true;
        }
        // The loop does not end on a sighting, so the alert is sent again at each poll that still
        // sees the player.
        if (relay)
            relay->Alert(_target.get());
        else
            ph::Log::Warning("LineOfSight: " + gameObject().path() + ": no alertComp to alert");
    }
}

void LineOfSight::Update() {
    if (!rotateCamera) return;
    ph::GameObject* cam = sourceCamera.get();
    ph::GameObject* head = targetTransform.get();
    if (!cam || !head) return;
    const ph::Vec3 toHead = head->transform().position() - cam->transform().position();
    if (toHead.sqrMagnitude() < 1e-8f) return;
    // Scaling by the frame time keeps the turn equally fast at any frame rate. The rate is in
    // radians per second, since the step is used as maxRadians.
    const float step = kCameraTurnRate * static_cast<float>(gameObject().world().deltaTime());
    const ph::Vec3 forward = RotateTowards(cam->transform().forward(), toHead, step);
    cam->transform().setRotation(ph::Quat::LookRotation(forward));
}

// ---------------------------------------------------------------- DetectionSound

PH_DEFINE_COMPONENT(DetectionSound) {
    c.field("distance", &DetectionSound::distance)
        .field("interval", &DetectionSound::interval)
        .field("target", &DetectionSound::target)
        .field("enemyDetection", &DetectionSound::enemyDetection)
        .field("alert", &DetectionSound::alert)
        .field("foundPlayer", &DetectionSound::foundPlayer);
}

void DetectionSound::Start() {
    ph::World& world = gameObject().world();
    target = world.FindWithTag(Constant::TAG::PLAYER);
    alert = world.FindObjectOfType<AlertComponent>();
    StartCoroutine(LookForTarget());
}

ph::Routine DetectionSound::LookForTarget() {
    // Plays the sound at most once per run: the first success sets foundPlayer and ends the
    // routine.
    while (!foundPlayer) {
        ph::GameObject* player = target.get();
        AlertComponent* relay = alert.get();
        if (player && relay) {
            const ph::Vec3 own = transform().position();
            const ph::Vec3 at = player->transform().position();
            ph::RaycastHit hit;
            // The cheap distance test runs first, so no ray is cast for a player out of range. It
            // also bounds the search, which is why the ray itself can be endless.
            if (ph::Distance(own, at) < distance &&
                CastRay(gameObject().world(), own, at, hit, std::numeric_limits<float>::infinity(),
                        ph::LayerMask::DefaultRaycast()) &&
                IsPlayer(hit) && relay->foundPlayer) {
                foundPlayer = true;
                if (ph::AudioSource* s = enemyDetection.get()) s->Play();
                co_return;
            }
        }
        // This wait stays outside the test so that the loop also pauses when the player or the
        // relay is missing; otherwise it would spin without yielding.
        co_await ph::Wait(interval);
    }
}

// ---------------------------------------------------------------- looking switched by arrivals

PH_DEFINE_COMPONENT(EnableDetection) {
    c.field("CineCam", &EnableDetection::CineCam)
        .method("BindEvent", &EnableDetection::BindEvent)
        .method("EnableNeighborDetection", &EnableDetection::EnableNeighborDetection);
}

namespace {

// Joins the arrival list of the adult tagged "Enemy"; the previous binding is dropped first.
template <class C>
void Bind(C& self, ph::Ref<WayPointMovement>& cineCam, ph::CallbackToken& token,
          void (C::*handler)()) {
    // The old entry must go before cineCam and the token are overwritten, as both are needed to
    // find it; a second binding would otherwise call the handler twice per arrival.
    if (WayPointMovement* old = cineCam.get()) old->OnWayPointReached.remove(token);
    token = {};
    ph::GameObject* enemy = self.gameObject().world().FindWithTag(Constant::TAG::ENEMY);
    WayPointMovement* patrol = enemy ? enemy->template GetComponent<WayPointMovement>() : nullptr;
    // Stored even when null, so after a failed binding Unbind finds no patrol and does nothing.
    cineCam = patrol;
    if (!patrol) {
        ph::Log::Warning(self.classInfo().name() + ": " + self.gameObject().path() +
                         ": no adult tagged Enemy with a patrol to bind to");
        return;
    }
    // The handler keeps a bare pointer to the component, so the entry must not outlive it;
    // OnDisable removes it.
    C* owner = &self;
    token = patrol->OnWayPointReached.add([owner, handler] { (owner->*handler)(); }, owner);
}

void Unbind(ph::Ref<WayPointMovement>& cineCam, ph::CallbackToken& token) {
    if (WayPointMovement* patrol = cineCam.get()) patrol->OnWayPointReached.remove(token);
    token = {};
}

}  // namespace

void EnableDetection::BindEvent() {
    Bind(*this, CineCam, token_, &EnableDetection::EnableNeighborDetection);
}

// Acts on the object tagged "alert", whichever adult's arrival raised the call.
void EnableDetection::EnableNeighborDetection() {
    if (AlertComponent* a = TaggedAlert(gameObject().world())) a->StartLookingForTarget();
}

// Being disabled drops the binding, and BindEvent has to run again before arrivals count.
void EnableDetection::OnDisable() {
    Unbind(CineCam, token_);
}

PH_DEFINE_COMPONENT(DisableDetection) {
    c.field("CineCam", &DisableDetection::CineCam)
        .method("BindEvent", &DisableDetection::BindEvent)
        .method("DisableNeighborDetection", &DisableDetection::DisableNeighborDetection);
}

void DisableDetection::BindEvent() {
    Bind(*this, CineCam, token_, &DisableDetection::DisableNeighborDetection);
}

void DisableDetection::DisableNeighborDetection() {
    if (AlertComponent* a = TaggedAlert(gameObject().world())) a->StopLookingForTarget();
}

// Detection is off from the start, without waiting for a first arrival.
void DisableDetection::Start() {
    DisableNeighborDetection();
}

void DisableDetection::OnDisable() {
    Unbind(CineCam, token_);
}

// ---------------------------------------------------------------- hiding spots

PH_DEFINE_COMPONENT(PlayerCheck) {
    c.field("hideBtn", &PlayerCheck::hideBtn)
        .field("hidePos", &PlayerCheck::hidePos)
        .field("TutorialPanel", &PlayerCheck::TutorialPanel)
        .method("ShowTutorialPanel", &PlayerCheck::ShowTutorialPanel)
        .method("HideTutorialPanel", &PlayerCheck::HideTutorialPanel)
        .method("HideTutorialExit", &PlayerCheck::HideTutorialExit);
}

void PlayerCheck::Start() {
    SetActive(hideBtn, false);
}

void PlayerCheck::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::HIDE_COl)) return;
    SetActive(hideBtn, true);
    if (ph::GameObject* spot = hidePos.get()) {
        const ph::Vec3 p = spot->transform().position();
        ph::Log::Info("Hiding position is (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                      ", " + std::to_string(p.z) + ")");
    }
}

void PlayerCheck::OnTriggerExit(ph::Collider& other) {
    if (other.gameObject().CompareTag(Constant::TAG::HIDE_COl)) SetActive(hideBtn, false);
}

// Scale 0 stops game time, so the world stands still until HideTutorialPanel runs.
void PlayerCheck::ShowTutorialPanel() {
    gameObject().world().setTimeScale(0);
    SetActive(TutorialPanel, true);
}

void PlayerCheck::HideTutorialPanel() {
    // Sets normal speed outright; a different scale from before the panel is not restored.
    gameObject().world().setTimeScale(1);
    SetActive(TutorialPanel, false);
}

void PlayerCheck::HideTutorialExit() {
    HideTutorialPanel();
}

// ---------------------------------------------------------------- room cameras, markers

PH_DEFINE_COMPONENT(EnemyCam) {
    c.field("CamArray", &EnemyCam::CamArray);
}

void EnemyCam::enaableEnemyCam(int id) {
    if (id < 0 || id >= static_cast<int>(CamArray.size())) {
        ph::Log::Warning("EnemyCam: " + gameObject().path() + ": no camera " + std::to_string(id));
        return;
    }
    // Leaves exactly one camera on: with 3 cameras and id 1, cameras 0 and 2 go off. A bad id has
    // already returned with nothing changed.
    for (size_t i = 0; i < CamArray.size(); ++i) SetActive(CamArray[i], static_cast<int>(i) == id);
}

void EnemyCam::disableEnemyCam(int id) {
    if (id < 0 || id >= static_cast<int>(CamArray.size())) {
        ph::Log::Warning("EnemyCam: " + gameObject().path() + ": no camera " + std::to_string(id));
        return;
    }
    // No other camera takes over, so the caller has to switch one on if a view is needed.
    SetActive(CamArray[static_cast<size_t>(id)], false);
}

PH_DEFINE_COMPONENT(Check) {}

void Check::OnEnable() {
    // Tested at each enabling, so on any level but 1 the object switches itself straight off
    // again.
    if (Constant::CurrLevel != 1) gameObject().SetActive(false);
}

PH_DEFINE_COMPONENT(CheckPlayer) {
    c.field("IsPlayer", &CheckPlayer::IsPlayer).field("burger", &CheckPlayer::burger);
}

void CheckPlayer::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    IsPlayer = true;
    ph::GameObject* item = burger.get();
    // An inactive item counts as collected and wins the level; an unset one never does, and an
    // active one only leaves IsPlayer set.
    if (item && !item->activeSelf())
        if (HUD* hud = HUD::Instance.get()) hud->ShowLevelWin();
}

void CheckPlayer::OnTriggerExit(ph::Collider& other) {
    if (other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) IsPlayer = false;
}
