// Route steps, trace lines and turns shared by every walker on waypoints.
#include "game/characters/PatrolSteps.h"

#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"

// Small stateless helpers for walkers: they switch arrival volumes, pick the next waypoint, write
// trace lines and turn models, while the caller keeps the route position.
void ArmWayPointVolume(ph::Component& wayPoint, bool on) {
    if (auto* box = wayPoint.GetComponent<ph::BoxCollider>()) box->setEnabled(on);
}

bool StepRoute(int count, bool loop, int& current, int& next) {
    if (count <= 0) return false;
    // With 3 looping waypoints, next goes -1, 0, 1, 2 and then 0 again, with current at -1 after
    // the wrap. Without looping, the call at next 2 returns false.
    if (next == count - 1) {
        if (!loop) return false;
        current = -1;
        next = 0;
        return true;
    }
    current = next;
    next = next + 1 < count ? next + 1 : 0;
    return true;
}

void TracePatrolMove(const ph::GameObject& walker, int target) {
    walker.world()
        .trace()
        .event("patrol")
        .str("object", walker.name())
        .str("action", "move")
        .integer("target", target);
}

void TracePatrolReach(const ph::GameObject& walker, int target, std::string_view waypoint) {
    walker.world()
        .trace()
        .event("patrol")
        .str("object", walker.name())
        .str("action", "reach")
        .integer("target", target)
        .str("waypoint", waypoint);
}

void TurnModel(ph::GameObject* model, ph::Vec3 angles, float time, bool isLocal) {
    if (!model) return;
    ph::Tween::RotateTo(*model, ph::TweenArgs().rotation(angles).time(time).isLocal(isLocal));
}

void TurnTowardOnGround(ph::Transform& self, ph::Vec3 target, float fraction) {
    ph::Vec3 to = target - self.position();
    to.y = 0;
    if (to.sqrMagnitude() <= 1e-8f) return;  // standing on it: no direction to turn to
    // The fraction applies to the angle still left, so repeated calls slow down: at 0.25, 90
    // degrees off becomes 67.5, then about 50.6.
    self.setRotation(ph::Slerp(self.rotation(), ph::Quat::LookRotation(to), fraction));
}
