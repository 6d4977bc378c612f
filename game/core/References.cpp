// The gameplay scene's registry and its cached look-ups.
#include "game/core/References.h"

#include "game/characters/DoorManual.h"
#include "game/player/CameraFollowExample.h"
#include "game/player/PlayerController.h"
#include "game/ui/HUD.h"

ph::Ref<References> References::Instance;

PH_DEFINE_COMPONENT(References) {
    c.field("momAI", &References::momAI)
        .field("dadAI", &References::dadAI)
        .field("playerCamera", &References::playerCamera)
        .field("kitchenDoor", &References::kitchenDoor)
        .field("fadeAnimation", &References::fadeAnimation)
        .field("gamePlayPanel", &References::gamePlayPanel)
        .field("joyStick", &References::joyStick)
        .field("hintBar", &References::hintBar)
        .field("noAdPanel", &References::noAdPanel)
        .field("hintUI", &References::hintUI)
        .field("BG", &References::BG)
        .field("BG_Birds", &References::BG_Birds)
        .field("HeartBeat", &References::HeartBeat)
        .field("Walk", &References::Walk)
        .field("allDoors", &References::allDoors);
}

void References::Awake() {
    // The registry is empty until this runs, and a later References that wakes replaces the
    // earlier one.
    Instance = this;
}

// Searches only while the cache is empty. A search that finds nothing leaves it empty, so the next
// call searches again and `searches_` keeps rising; after a hit, the calls return the cached
// object without a search. The count goes up before the search, so failed ones are included.
template <class T>
T* References::cached(ph::Ref<T>& cache) {
    if (!cache) {
        ++searches_;
        cache = gameObject().world().template FindObjectOfType<T>();
    }
    return cache.get();
}

HUD* References::Hud() {
    return cached(_hud);
}

PlayerController* References::Player() {
    return cached(_Player);
}
