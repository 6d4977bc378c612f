// The tour camera's waypoint walk and hand-over, the follow camera's sight search, the orbit
// camera's drag, swing and zoom.
#include "game/player/CameraScripts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/core/Constant.h"

namespace {

// The first object with that tag: an active one if there is one, else an inactive one (the
// player is switched off while the tour runs, and ordinary look-ups skip inactive objects).
ph::GameObject* FindTaggedEvenInactive(ph::World& world, std::string_view tag) {
    if (ph::GameObject* found = world.FindWithTag(tag)) return found;
    // Objects already queued for destruction are skipped, since handing one over would lose it
    // again soon after.
    for (const auto& object : world.allObjects())
        if (object && !object->isDestroyPending() && object->CompareTag(tag)) return object.get();
    return nullptr;
}

// std::clamp without its precondition: bad data (min above max) gives `lo`, never a crash.
float Clamp(float v, float lo, float hi) {
    // With lo 5 and hi 2, the inner min yields at most 2 and the outer max then returns 5.
    return std::max(lo, std::min(v, hi));
}

// Angle from `from` toward `to` by share t (clamped to 0..1), the shorter way round; degrees.
float LerpAngle(float from, float to, float t) {
    // fmod keeps the sign of the difference: from 350 to 10 it gives -340, which becomes 20, so
    // the turn goes 20 degrees forward instead of 340 back. Half way the result is 360; it is not
    // wrapped into 0..360.
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return from + delta * Clamp(t, 0.0f, 1.0f);
}

}  // namespace

// The tour is driven step by step: Init stores the path and starts a delayed first move, and each
// call of MoveToNextPosition advances the goal by one waypoint. Entering a trigger ends it.
PH_DEFINE_COMPONENT(CameraWayPointMovement) {
    c.field("wayPointsData", &CameraWayPointMovement::wayPointsData)
        .field("currentLocation", &CameraWayPointMovement::currentLocation)
        .field("nextLocation", &CameraWayPointMovement::nextLocation)
        .field("tempLocation", &CameraWayPointMovement::tempLocation)
        .field("playerObject", &CameraWayPointMovement::playerObject)
        .field("Obj", &CameraWayPointMovement::Obj)
        .field("isDeactive", &CameraWayPointMovement::isDeactive)
        .field("NavAgent", &CameraWayPointMovement::NavAgent)
        .method("MoveToNextPosition", &CameraWayPointMovement::MoveToNextPosition);
}

PH_DEFINE_COMPONENT(CameraMovement) {
    c.field("smooth", &CameraMovement::smooth)
        .field("player", &CameraMovement::player)
        .field("relCameraPos", &CameraMovement::relCameraPos)
        .field("relCameraPosMag", &CameraMovement::relCameraPosMag)
        .field("newPos", &CameraMovement::newPos);
}

PH_DEFINE_COMPONENT(CameraOrbit) {
    c.field("target", &CameraOrbit::target)
        .field("targetHeight", &CameraOrbit::targetHeight)
        .field("distance", &CameraOrbit::distance)
        .field("maxDistance", &CameraOrbit::maxDistance)
        .field("minDistance", &CameraOrbit::minDistance)
        .field("xSpeed", &CameraOrbit::xSpeed)
        .field("ySpeed", &CameraOrbit::ySpeed)
        .field("yMinLimit", &CameraOrbit::yMinLimit)
        .field("yMaxLimit", &CameraOrbit::yMaxLimit)
        .field("zoomRate", &CameraOrbit::zoomRate)
        .field("rotationDampening", &CameraOrbit::rotationDampening)
        .field("zoomDampening", &CameraOrbit::zoomDampening)
        .field("xDeg", &CameraOrbit::xDeg)
        .field("yDeg", &CameraOrbit::yDeg)
        .field("currentDistance", &CameraOrbit::currentDistance)
        .field("desiredDistance", &CameraOrbit::desiredDistance)
        .field("correctedDistance", &CameraOrbit::correctedDistance);
}

// ---------------------------------------------------------------- tour camera

void CameraWayPointMovement::Start() {
    // This look-up can miss a player that is switched off; OnTriggerEnter then searches again,
    // inactive objects included.
    if (!playerObject) playerObject = gameObject().world().FindWithTag(Constant::TAG::PLAYER);
}

void CameraWayPointMovement::Init(const std::vector<ph::Ref<WayPoint>>& pWayPointsData,
                                  float startDelay, bool /*pIsloop*/) {
    // Only the path is replaced. The indices stay as they are, so the first move goes to
    // nextLocation + 1, which is waypoint 0 while nextLocation is still -1.
    wayPointsData = pWayPointsData;
    StartCoroutine("StartAfter", StartAfter(startDelay));
}

ph::Routine CameraWayPointMovement::StartAfter(float startDelay) {
    co_await ph::Wait(startDelay);
    // Read after the wait, so setting isDeactive during the delay still cancels the move.
    if (!isDeactive) MoveToNextPosition();
}

void CameraWayPointMovement::MoveToNextPosition() {
    const int count = static_cast<int>(wayPointsData.size());
    // The count is signed so that -1 compares correctly. An empty path returns here as well,
    // because -1 + 1 >= 0.
    if (nextLocation + 1 >= count) return;  // the last waypoint is already the goal
    // A lower value would give a negative index, which the cast to size_t below turns into a huge
    // one.
    if (nextLocation < -1) {
        ph::Log::Warning("CameraWayPointMovement on '" + gameObject().path() + "': nextLocation " +
                         std::to_string(nextLocation) + " is below -1");
        return;
    }
    // With three waypoints, successive calls give current/next pairs of -1/0, 0/1 and 1/2; a
    // fourth call returns at the check above.
    currentLocation = nextLocation;
    nextLocation = tempLocation = nextLocation + 1;
    WayPoint* next = wayPointsData[static_cast<size_t>(nextLocation)].get();
    gameObject()
        .world()
        .trace()
        .event("camera")
        .str("object", gameObject().name())
        .str("op", "waypoint")
        .integer("index", nextLocation);
    // The indices have already advanced, so a missing waypoint gets no destination but the next
    // call moves on past it.
    if (!next) {
        ph::Log::Warning("CameraWayPointMovement on '" + gameObject().path() + "': waypoint " +
                         std::to_string(nextLocation) + " is missing");
    } else if (auto* box = next->gameObject().GetComponent<ph::BoxCollider>()) {
        box->setEnabled(true);
    }

    // Both turns go to fixed local angles, not to a direction worked out from the waypoint. The
    // test against 0 gives a path of one waypoint the short turn, although its first point is also
    // its last.
    if (nextLocation != 0 && nextLocation == count - 1)
        lookAtTarget({0, 180, 0}, kLastTurnTime, true);
    else
        lookAtTarget({0, 0, 0}, kShortTurnTime, true);

    if (NavAgent && NavAgent->enabled() && next)
        NavAgent->SetDestination(
            wayPointsData[static_cast<size_t>(tempLocation)]->transform().position());
}

void CameraWayPointMovement::lookAtTarget(ph::Vec3 targetAngle, float time, bool isLocal) {
    if (!Obj) return;
    ph::Tween::RotateTo(*Obj, ph::TweenArgs().rotation(targetAngle).time(time).isLocal(isLocal));
    gameObject()
        .world()
        .trace()
        .event("camera")
        .str("object", Obj->name())
        .str("op", "turn")
        .vec3("rotation", targetAngle.x, targetAngle.y, targetAngle.z)
        .num("time", time);
}

void CameraWayPointMovement::OnTriggerEnter(ph::Collider& /*other*/) {
    if (ended_) return;  // several volumes may be entered in one step
    ended_ = true;
    ph::World& world = gameObject().world();
    if (!playerObject) playerObject = FindTaggedEvenInactive(world, Constant::TAG::PLAYER);
    if (playerObject)
        playerObject->SetActive(true);
    else
        ph::Log::Warning("CameraWayPointMovement on '" + gameObject().path() +
                         "': no object tagged \"Player\" to hand over to");
    // The assistant's component lives elsewhere; its close handler is reached by name.
    if (ph::GameObject* assistant = world.FindWithTag("AssistantPanel"))
        assistant->SendMessage("onCloseTap");
    world.trace().event("camera").str("object", gameObject().name()).str("op", "end");
    // Destruction comes last because the steps above still use this object for its world, path and
    // name.
    ph::Destroy(&gameObject());
}

// ---------------------------------------------------------------- follow camera

void CameraMovement::Awake() {
    // Computed once, so a later change to relCameraPos does not alter the ray length. An offset 5
    // m long gives 4.5 m, which ends the ray half a metre short of the target's origin when cast
    // from the standard point.
    relCameraPosMag = relCameraPos.magnitude() - 0.5f;
}

// Picks a viewpoint, then eases toward it. Candidates run from the standard offset to a point
// straight above the target, and the first with a clear view wins. If even the top one is blocked,
// newPos keeps the value of an earlier step.
void CameraMovement::FixedUpdate() {
    if (!player) return;
    const ph::Vec3 target = player->transform().position();
    const ph::Vec3 standardPos = target + relCameraPos;
    const ph::Vec3 abovePos = target + ph::Vec3::up() * relCameraPosMag;

    bool found = ViewingPosCheck(standardPos);
    // If the standard point and 0.25 are blocked but 0.5 is clear, the check at 0.5 stores newPos
    // and the next pass leaves the loop.
    for (float f : kCandidateFractions) {
        if (found) break;
        found = ViewingPosCheck(ph::Lerp(standardPos, abovePos, f));
    }
    if (!found) ViewingPosCheck(abovePos);

    ph::Transform& self = transform();
    // With smooth 1.5 and a step of 0.02 s the camera covers 3% of the remaining gap. The upper
    // clamp stops a long step from overshooting.
    const float t = Clamp(smooth * ph::Time::deltaTime(), 0.0f, 1.0f);
    self.setPosition(ph::Lerp(self.position(), newPos, t));
    // Called after the move so that the direction is taken from the new position.
    smoothLookAt();
}

bool CameraMovement::ViewingPosCheck(ph::Vec3 checkPos) {
    if (!player) return false;
    const ph::Vec3 toTarget = player->transform().position() - checkPos;
    ph::RaycastHit hit;
    // A ray that hits nothing counts as clear. Objects are compared by identity, so a hit reported
    // on any object other than the player's own blocks the view.
    if (ph::Physics::Raycast(checkPos, toTarget, hit, relCameraPosMag) &&
        hit.gameObject.get() != player.get())
        return false;
    newPos = checkPos;
    return true;
}

void CameraMovement::smoothLookAt() {
    if (!player) return;
    ph::Transform& self = transform();
    const ph::Vec3 toTarget = player->transform().position() - self.position();
    const ph::Quat look = ph::Quat::LookRotation(toTarget, ph::Vec3::up());
    const float t = Clamp(smooth * ph::Time::deltaTime(), 0.0f, 1.0f);
    self.setRotation(ph::Slerp(self.rotation(), look, t));
}

// ---------------------------------------------------------------- orbit camera

float CameraOrbit::ClampAngle(float angle, float min, float max) {
    // At most one turn is removed: with limits -80..80, 370 becomes 10, while 730 becomes 370 and
    // then clamps to 80.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return Clamp(angle, min, max);
}

void CameraOrbit::Start() {
    const ph::Vec3 e = transform().eulerAngles();
    xDeg = e.y;
    yDeg = e.x;
    // Equal starting values keep the first frames from easing in from zero distance.
    currentDistance = desiredDistance = correctedDistance = distance;
}

void CameraOrbit::LateUpdate() {
    if (!target) return;
    ph::Transform& self = transform();
    const float dt = ph::Time::deltaTime();
    if (ph::Input::GetMouseButton(0)) {
        // Returning here skips the whole frame, so zooming and following the target pause too.
        if (ph::Input::IsPointerOverUI()) return;  // the drag belongs to the UI
        xDeg += ph::Input::GetAxis("Mouse X") * xSpeed * 0.02f;
        yDeg -= ph::Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
    } else if (ph::Input::GetAxis("Vertical") != 0 || ph::Input::GetAxis("Horizontal") != 0) {
        // The camera sits opposite its own forward direction, so matching the target's yaw brings
        // it behind the target. At 3 per second and 0.02 s, it turns 6% of the gap.
        xDeg = LerpAngle(self.eulerAngles().y, target->transform().eulerAngles().y,
                         rotationDampening * dt);
    }
    yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    const ph::Quat rotation = ph::Quat::Euler(yDeg, xDeg, 0);

    // Scaling by the distance makes zoom steps finer close up: at distance 10, with axis 0.1, 0.02
    // s and rate 40, the step is 0.8; at distance 1 it is 0.08.
    desiredDistance -= ph::Input::GetAxis("Mouse ScrollWheel") * dt * static_cast<float>(zoomRate) *
                       std::abs(desiredDistance);
    desiredDistance = Clamp(desiredDistance, minDistance, maxDistance);
    correctedDistance = desiredDistance;
    // Continuing that example with zoomDampening 5, the share is 0.1, so the distance goes from 10
    // to 9.92 on the way to 9.2.
    currentDistance = Clamp(currentDistance + (correctedDistance - currentDistance) *
                                                  Clamp(dt * zoomDampening, 0.0f, 1.0f),
                            minDistance, maxDistance);

    self.setRotation(rotation);
    // Backs away from the target along the view direction, then lifts the camera by targetHeight,
    // so the centre of the view passes that far above the target's origin.
    self.setPosition(target->transform().position() -
                     rotation * ph::Vec3::forward() * currentDistance +
                     ph::Vec3{0, targetHeight, 0});
}
