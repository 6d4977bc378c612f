#include "game/ui/MainMenu.h"

#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"

PH_DEFINE_COMPONENT(MainMenu) {
    c.field("waitingBG", &MainMenu::waitingBG).method("Episode1Tap", &MainMenu::Episode1Tap);
}

void MainMenu::Episode1Tap() {
    Constant::LogDesignEvent("MainMenu:Episode1");
    SetActive(waitingBG, true);
    Constant::CurrEP = 1;
    gameObject().world().LoadScene(Constant::SCENE::GAME_PLAY);
}
