// The gameplay overlay's switchboard: it decides a level's outcome (win or fail, each once),
// takes the controls away, reports the outcome, opens the result screens, and shows and hides
// the joystick, the buttons, the door and pick buttons and the tutorial screens; and the power-ups
// (stealth, stun, distraction) with their rewarded offers and the key-door offer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/script/CallbackList.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "game/services/RewardType.h"

class DoorManual;
class OpenDoorByKey;
class NeighbourController;
class Controller3DExample;
class CameraFollowExample;

class HUD : public ph::Behaviour {
    PH_COMPONENT(HUD, ph::Behaviour)
  public:
    static ph::Ref<HUD> Instance;
    static std::string levelFailReason;  // why the level was lost; read by the fail screen

    ph::Ref<ph::GameObject> Hintbar;
    ph::Ref<ph::GameObject> CNControlCamera;
    ph::Ref<ph::GameObject> HUDITems;
    ph::Ref<ph::GameObject> InventoryPanel;  // may be unset
    ph::Ref<ph::GameObject> joyStick;
    ph::Ref<ph::GameObject> joyStickControl;
    ph::Ref<ph::GameObject> touchPad_Obj;
    ph::Ref<ph::GameObject> backwardJoystickControl;
    ph::Ref<ph::GameObject> pauseBtn;
    ph::Ref<ph::GameObject> hintButton;
    ph::Ref<ph::GameObject> heartbeatFiller;
    ph::Ref<ph::GameObject> startSplash;
    ph::Ref<ph::GameObject> LevelWinScreen;
    ph::Ref<ph::GameObject> LevelFailScreen;
    ph::Ref<ph::GameObject> PauseScreen;
    ph::Ref<ph::GameObject> doorlockPopUp;
    ph::Ref<ph::GameObject> rateUsPanel;
    ph::Ref<ph::GameObject> hideTutorial;
    ph::Ref<ph::GameObject> keyTutorialpanel;
    ph::Ref<ph::GameObject> RadarTutorial;
    ph::Ref<ph::GameObject> TutorialPanel;
    ph::Ref<ph::GameObject> RotateTutorialScreen;
    ph::Ref<ph::GameObject> DoorOpenTutorialPanel;
    ph::Ref<ph::GameObject> StunGunTutorial;
    ph::Ref<ph::GameObject> RunTutorial;
    ph::Ref<ph::GameObject> forwardJoystickTutorial;
    ph::Ref<ph::GameObject> mapTutorial;
    ph::Ref<ph::GameObject> tutorialHideButton;
    ph::Ref<ph::GameObject> Assistant;
    ph::Ref<ph::GameObject> waitingBg;
    ph::Ref<ph::GameObject> Collectable;  // looked up by tag when unset
    bool isLevelWon = false;              // read by the adults' chase
    ph::Ref<ph::GameObject> interactButton;
    ph::Ref<ph::GameObject> doorCloseBtn;
    ph::Ref<ph::GameObject> dooropenTutorialBtn;
    ph::Ref<ph::GameObject> flash;
    ph::Ref<ph::GameObject> HintMod;
    std::vector<ph::Ref<ph::GameObject>> hudElements;  // hidden during cinematics
    ph::Ref<ph::Canvas> hudCanvas;
    ph::Ref<ph::GameObject> beeper;
    std::string storePageUrl;  // the rating button's store page

    // ---- power-ups and rewarded offers (HudPowerUps.cpp) ----
    ph::Ref<ph::GameObject> rewardedPanel;
    ph::Ref<ph::GameObject> defaultViewRewardedPanel;      // the offer, when an ad is ready
    ph::Ref<ph::GameObject> AdnotLoadedViewRewardedPanel;  // when none is ready
    ph::Ref<ph::GameObject> congratulationText;            // carries the message Text
    ph::Ref<ph::Text> stunTextCounter;                     // the stun charges left
    ph::Ref<ph::GameObject> keyUnlockBtn;  // its second child is the advertisement icon
    ph::Ref<ph::GameObject> player;        // the stun measures its distance from him
    ph::Ref<ph::GameObject> neighbor;      // the hunting adult's AlertComponent object
    ph::Ref<NeighbourController> neighborCtrl;
    ph::Ref<ph::GameObject> neighborAnim;  // carries the hunting adult's Animator
    // Kept by the HUD itself.
    RewardType rewardedKey = RewardType::NONE;  // what the HUD's next rewarded ad pays for
    ph::Ref<OpenDoorByKey> currDoorLock;        // the key door the player stands at
    bool isInvisible = false;                   // stealth is running
    bool isStunned = false;                     // a stun is running

    static constexpr float kStealthSeconds = 10;  // s of stealth per press
    static constexpr float kStunSeconds = 5;      // s the adult stays frozen
    static constexpr float kStunRange = 10;       // m: the stun reaches only closer than this

    ph::GameObject* MomObj() const;
    ph::GameObject* DadObj() const;
    CameraFollowExample* playerCam() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- outcome ----
    void ShowLevelWin();
    void LevelFailed(float delay);
    void HideLevelComplete();
    bool isLevelDecided() const { return isLevelCompleted_ || failed_; }

    // ---- controls ----
    void disableCountrols();
    void DisablePlayerControls();
    void EnableControls();
    void enableAllOtherCamera();
    void PlayerMovementZeroSpeed();
    void PlayerMovementSpeedRegain();
    void OnPausePressed();
    void OnClickHintButton();
    void EnableHint();
    void EnablePauseBtn();
    void DisableHudElements();
    void EnableHudElements();
    void ShowWaitingBg();
    void HideWaitingBg();
    void HideBeeper();
    void ShowBeeper();

    // ---- rating prompt ----
    void RateUsButtonPressed();
    void HideRateUsPanel();

    // ---- collection ----
    void OnCollect(bool isTutorial);
    void OnCollectFromButton();  // the collect button: OnCollect(false)

    // ---- tutorial screens ----
    void ShowTutorialPanel();
    void ShowAssistant();
    void EnableHideTutorialPanel();
    void DisableHideTutorialPanel();
    void DisableHideTutorialPanelUpdated();
    void showRadarTutorial();
    // The radar card's OK: the card goes and the game runs again.
    void HideRadarTutorial();
    void ShowRotateTutorialScreen();
    void HideRotateTutorialScreen();
    void ShowForwardTutorialScreen();
    void HideForwardTutorialScreen();
    void Value();
    void ShowBackwardTutorial();
    void HideBackwardTutorial();
    void showStunGunTutorial();
    void hideStunGunTutorial();
    void HideRunTutorial();
    void EnableMapTutorial();
    void DisableMapTutorial();
    void showDoorOpenTutorial();
    void hideDoorOpenTutorial();

    // ---- door and pick buttons ----
    void showDoorOpenButton(DoorManual* pCurrDoor);
    void showDoorCloseButton(DoorManual* pCurrDoor);
    void hideDoorButton(DoorManual* pCurrDoor);
    void HideDoorButtons();
    // An item or spot took over the interaction button: a press no longer works the last door.
    void ForgetCurrentDoor() { currentDoor_ = nullptr; }
    void DoorOpenPressed();
    void ShowDoorCloseBtn();
    void HideDoorCloseBtn();
    void ShowPickingBtn();
    // Sets the text of the first label under a button (inactive ones included); a button
    // without one keeps its look.
    static void LabelButton(const ph::Ref<ph::GameObject>& button, std::string_view text);
    static constexpr const char* kOpenLabel = "Open";      // the button opens a door
    static constexpr const char* kSearchLabel = "Search";  // the player searches where he stands
    void HidePickBtn();
    void ShowDoorlockPopUp();
    void HideDoorlockrPopUp();
    void HideDoorUnlockrPopUp();

    // ---- power-ups (HudPowerUps.cpp) ----
    void Invisible();
    void Appear();  // timed call: stealth ends
    void Stunned();
    void StartMovement();  // timed call: the stun ends
    void Distract();
    void InvisibleRewardedVideo();
    void StunRewardedVideo();
    void ShowRewardedPanel();
    void HideRewardedPanel();
    void ShowRewardedVideoEvent();
    void RewardUser();
    void GameOverReward();
    void EnableUnlockKeyBtn(OpenDoorByKey* mKeyDoor, bool enableAdIcon);
    void DisableUnlockKeyBtn(OpenDoorByKey* mKeyDoor);
    void UnlockDoorThroughKey();
    void UnlockDoorThroughRAd();
    void OnRewardUserDoor(RewardType type);
    static constexpr const char* kStunGunEarned =
        "Congratulation!  You  have  successfully  earned  StunGun";
    static constexpr const char* kStealthEarned =
        "Congratulation!  You  have  successfully  earned  Stealth";

    // Timed call of the fail sequence: opens the level-fail screen.
    void showLevelFailPopup();
    // Timed call 1 s after the first frame: the start splash goes.
    void HideStartSplash();

  private:
    Controller3DExample* mover() const;
    void setMoverSpeed(float speed);
    void hideGameplayButtons();
    void pause(bool paused);
    ph::Routine JoystickReset();
    ph::Routine ShowHideButtonLater();
    ph::Routine CollectRoutine(ph::Ref<ph::GameObject> obj);
    void tracePowerUp(const char* power, const char* state);
    void refusePowerUp(const char* power, const char* reason);
    void showStunCount(int count);
    void restartMomPatrol(bool withoutWait);

    bool doorTutorial_ = false;
    bool isLevelCompleted_ = false;
    bool failed_ = false;  // the fail sequence has run once
    ph::Ref<DoorManual> currentDoor_;
    int resetTries_ = 0;
    ph::CallbackToken rewardToken_{};
};
