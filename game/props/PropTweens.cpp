// The props' swings, slides and win.
#include "game/props/PropTweens.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "game/core/GameHelpers.h"
#include "game/ui/HUD.h"

namespace props {

// `euler` is the rotation to end at, relative to the parent, so callers can repeat a swing without
// turning the object further.
void SwingTo(const ph::Ref<ph::GameObject>& object, ph::Vec3 euler, float seconds) {
    if (ph::GameObject* obj = object.get())
        ph::Tween::RotateTo(*obj, ph::TweenArgs().rotation(euler).time(seconds).isLocal(true));
}

void SlideTo(const ph::Ref<ph::GameObject>& object, ph::Vec3 position, float seconds) {
    if (ph::GameObject* obj = object.get())
        ph::Tween::MoveTo(*obj, ph::TweenArgs().position(position).time(seconds).isLocal(true));
}

// `by` serves only to name the class and scene path in the warning; the win itself does not depend
// on which prop asked for it.
void Win(const ph::Component& by) {
    if (HUD* hud = TheHud())
        hud->ShowLevelWin();
    else
        ph::Log::Warning(by.classInfo().name() + " " + by.gameObject().path() +
                         ": no HUD to win the level");
}

}  // namespace props
