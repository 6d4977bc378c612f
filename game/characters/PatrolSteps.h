// The steps the adults' patrol and chase share with the other characters': arming a waypoint's
// arrival volume, advancing along a route walked in order, the patrol's trace lines, turning the
// visible model and turning toward a chased target on the ground plane.
#pragma once

#include <string_view>

#include "engine/core/World.h"

// Switches the box volume of a waypoint on (it is the target: its entry is the arrival) or off.
void ArmWayPointVolume(ph::Component& wayPoint, bool on);

// Advances a route of `count` waypoints walked in order. `next` is the waypoint walked to (-1
// before the first walk); on return it is the new target and `current` the one left (-1 after a
// wrap). False, and nothing changes, when the route is empty or ends at its last waypoint
// because it does not loop. A route that shrank under the walker starts again from its first.
bool StepRoute(int count, bool loop, int& current, int& next);

// The "patrol" trace lines: a walk toward waypoint `target` starts, or `waypoint` is reached.
void TracePatrolMove(const ph::GameObject& walker, int target);
void TracePatrolReach(const ph::GameObject& walker, int target, std::string_view waypoint);

// Tweens the visible model to `angles` (Euler degrees) in `time` s; nothing without a model.
void TurnModel(ph::GameObject* model, ph::Vec3 angles, float time, bool isLocal);

// Turns `self` toward `target` about the vertical axis, by `fraction` of the way (0..1).
void TurnTowardOnGround(ph::Transform& self, ph::Vec3 target, float fraction);
