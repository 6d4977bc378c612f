// Waypoint data fields of the other characters' routes.
#include "game/characters/WayPointNPC.h"

// Registers the waypoint's data fields by name, giving the two animation fields one list of state
// names and playerDetection a separate list, so each enum field is paired with its own type's
// names.
PH_DEFINE_COMPONENT(WayPointNPC) {
    c.field("waitTime", &WayPointNPC::waitTime)
        .field("Navmesh_speed", &WayPointNPC::Navmesh_speed)
        .enumField("Animation_OnReach_WayPoint", &WayPointNPC::Animation_OnReach_WayPoint,
                   AnimationStatesNames())
        .enumField("Animation_toReach_WayPoint", &WayPointNPC::Animation_toReach_WayPoint,
                   AnimationStatesNames())
        .enumField("playerDetection", &WayPointNPC::playerDetection,
                   AnimationStatesDetectionNames());
}
