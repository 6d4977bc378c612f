// The second camera's view check and its per-episode switch.
#include "game/player/SecondaryCam.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/Constant.h"

// Keeps a camera's view of a target point open by casting a ray at intervals and moving the camera
// to a randomly chosen spot when something blocks it. Enabling the component starts the ViewCheck
// loop, which runs checkView once per interval until the object is disabled. A separate small
// component switches its own object off in one episode.
PH_DEFINE_COMPONENT(SecondaryCam) {
    c.field("cam", &SecondaryCam::cam)
        .field("CameraPositions", &SecondaryCam::CameraPositions)
        .field("RaycastPos", &SecondaryCam::RaycastPos)
        .field("layerContainingObjects", &SecondaryCam::layerContainingObjects)
        .field("randomIndex", &SecondaryCam::randomIndex);
}

PH_DEFINE_COMPONENT(DiableSecondaryCam) {
    c.field("episodeNumber", &DiableSecondaryCam::episodeNumber);
}

void SecondaryCam::OnEnable() {
    StartCoroutine("ViewCheck", ViewCheck());
}

void SecondaryCam::OnDisable() {
    StopAllCoroutines();
}

ph::Routine SecondaryCam::ViewCheck() {
    if (!cam || !RaycastPos) {
        ph::Log::Warning("SecondaryCam on '" + gameObject().path() +
                         "': no cam or RaycastPos, the view is not kept clear");
        co_return;
    }
    if (CameraPositions.empty()) {
        ph::Log::Warning("SecondaryCam on '" + gameObject().path() +
                         "': no CameraPositions, the view is not kept clear");
        co_return;
    }
    // The first pass runs before any wait, so a newly enabled camera is checked without the 1.5 s
    // delay.
    while (gameObject().activeInHierarchy()) {
        checkView();
        co_await ph::Wait(kCheckInterval);
    }
}

void SecondaryCam::checkView() {
    const int count = static_cast<int>(CameraPositions.size());
    // One spot is drawn per pass, not per try; later tries test that same spot again.
    randomIndex = gameObject().world().random().Range(0, count);
    ph::GameObject* spot =
        randomIndex < count ? CameraPositions[static_cast<size_t>(randomIndex)].get() : nullptr;
    // The default of -1 becomes 0xFFFFFFFF, a mask with every layer's bit set.
    const ph::LayerMask mask{static_cast<uint32_t>(layerContainingObjects)};

    int moves = 0;
    bool clear = false;
    // The references are tested again because ViewCheck looks at them only once, before its loop.
    for (int tries = 0; tries < kMaxTries && cam && RaycastPos; ++tries) {
        ph::Transform& view = cam->transform();
        const ph::Vec3 direction = RaycastPos->transform().position() - transform().position();
        ph::RaycastHit blocker;
        // A hit on the enemy counts as a clear view.
        if (!ph::Physics::Raycast(view.position(), direction, blocker, kRayLength, mask) ||
            (blocker.gameObject && blocker.gameObject->CompareTag(Constant::TAG::ENEMY))) {
            clear = true;
            break;
        }
        hit = blocker;
        if (!spot) break;  // nowhere to go: keep the blocked view
        view.setPosition(spot->transform().position());
        // Aiming comes after the move, since the direction to the target depends on the new
        // position.
        view.LookAt(RaycastPos->transform().position());
        ++moves;
    }
    // Only passes that moved the camera are traced. One blocked cast followed by a clear one gives
    // moves 1 and clear true; thirty blocked casts give moves 30 and clear false.
    if (moves == 0) return;
    gameObject()
        .world()
        .trace()
        .event("camera")
        .str("object", gameObject().name())
        .str("op", "reposition")
        .integer("index", randomIndex)
        .integer("moves", moves)
        .boolean("clear", clear);
}

void DiableSecondaryCam::Start() {
    if (episodeNumber == Constant::CurrEP) gameObject().SetActive(false);
}
