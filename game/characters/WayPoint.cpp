// Waypoint data fields.
#include "game/characters/WayPoint.h"

PH_DEFINE_COMPONENT(WayPoint) {
    c.field("waitTime", &WayPoint::waitTime, 0.0f)
        .field("navAgentSpeed", &WayPoint::navAgentSpeed, 1.0f)
        .field("animationSpeedToReachWaypoint", &WayPoint::animationSpeedToReachWaypoint, 0.7f)
        .enumField("animationToReachWaypoint", &WayPoint::animationToReachWaypoint,
                   Enemy_States::IDLE, EnemyStatesNames())
        .enumField("animationToPlay", &WayPoint::animationToPlay, Enemy_States::IDLE,
                   EnemyStatesNames())
        .enumField("playerDetection", &WayPoint::playerDetection, Enemy_States_Detection::detect,
                   EnemyStatesDetectionNames());
}
