// Waypoint data fields.
#include "game/characters/WayPoint.h"

// Registers the fields of a route stop by name; the enum fields also take a name table, which both
// animation fields share while playerDetection uses its own.
PH_DEFINE_COMPONENT(WayPoint) {
    c.field("waitTime", &WayPoint::waitTime)
        .field("navAgentSpeed", &WayPoint::navAgentSpeed)
        .field("animationSpeedToReachWaypoint", &WayPoint::animationSpeedToReachWaypoint)
        .enumField("animationToReachWaypoint", &WayPoint::animationToReachWaypoint,
                   EnemyStatesNames())
        .enumField("animationToPlay", &WayPoint::animationToPlay, EnemyStatesNames())
        .enumField("playerDetection", &WayPoint::playerDetection, EnemyStatesDetectionNames());
}
