// Small helpers many behaviours share.
#include "game/core/GameHelpers.h"

#include "game/core/References.h"
#include "game/ui/HUD.h"

void SetActive(const ph::Ref<ph::GameObject>& object, bool active) {
    if (ph::GameObject* g = object.get()) g->SetActive(active);
}

HUD* TheHud() {
    if (References* refs = References::Instance.get())
        if (HUD* hud = refs->Hud()) return hud;
    return HUD::Instance.get();
}
