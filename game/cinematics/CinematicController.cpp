// The cinematic controller, the skip button's canvas, the screen fade and the cinematic camera.
#include "game/cinematics/CinematicController.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "game/cinematics/LevelStartWithCinematic.h"
#include "game/core/GameHelpers.h"
#include "game/core/Level.h"
#include "game/core/References.h"
#include "game/core/UserPrefs.h"
#include "game/ui/HUD.h"

namespace {

// Plays a level's start or end cinematic on timers and finishes it through one method, whether its
// time runs out or the player skips it. ShowCinematic stores the type and callback, hides the
// controls and schedules the showing, which switches the object on and schedules OnEndCinematic;
// the skip button cancels the timers and calls that same method. The fades are clips started by
// the controller, which ScreenFade turns into the alpha of a cover image. The controller and the
// canvas reach each other through static Instance references set on wake.
const char* TypeName(CinematicType type) {
    return type == CinematicType::Start ? "Start" : "End";
}

}  // namespace

// ---------------------------------------------------------------- CinematicController

ph::Ref<CinematicController> CinematicController::Instance;
bool CinematicController::isWin = true;

PH_DEFINE_COMPONENT(CinematicController) {
    // Invoke names ShowStartCinematic, ShowEndCinematic, OnEndCinematic and ActiveUI as strings
    // further down, so keep those spellings in step with the ones registered here.
    c.field("levelStartCinematic", &CinematicController::levelStartCinematic)
        .field("startCinematicDelay", &CinematicController::startCinematicDelay)
        .field("startCinematicTime", &CinematicController::startCinematicTime)
        .field("useStartFadeEffect", &CinematicController::useStartFadeEffect)
        .field("levelEndCinematic", &CinematicController::levelEndCinematic)
        .field("endCinematicDelay", &CinematicController::endCinematicDelay)
        .field("endCinematicTime", &CinematicController::endCinematicTime)
        .field("useEndFadeEffect", &CinematicController::useEndFadeEffect)
        .field("customLevelCompletion", &CinematicController::customLevelCompletion)
        .field("MomObject", &CinematicController::MomObject)
        .field("DadObject", &CinematicController::DadObject)
        .method("ShowStartCinematic", &CinematicController::ShowStartCinematic)
        .method("ShowEndCinematic", &CinematicController::ShowEndCinematic)
        .method("OnEndCinematic", &CinematicController::OnEndCinematic)
        .method("ActiveUI", &CinematicController::ActiveUI)
        .method("DeActiveUI", &CinematicController::DeActiveUI);
}

void CinematicController::Awake() {
    Instance = this;
    // The flag is static and outlives the controller; without this reset a loss in one level would
    // carry over into the next.
    isWin = true;
}

void CinematicController::OnEnable() {
    findAdults();
}

void CinematicController::OnDestroy() {
    // Cleared only if it still points here, so a controller that woke later keeps its registration
    // when this one goes.
    if (Instance.get() == this) Instance.reset();
}

void CinematicController::findAdults() {
    MomObject = gameObject().world().Find("Mom");
    DadObject = gameObject().world().Find("Dad");
}

void CinematicController::traceStep(std::string_view op) {
    gameObject().world().trace().event("cinematic").str("op", op).str("type", TypeName(type));
}

ph::Animation* CinematicController::fadeAnimation() const {
    References* refs = References::Instance.get();
    return refs ? refs->fadeAnimation.get() : nullptr;
}

void CinematicController::PlayFadeEffect(std::string_view clip) {
    ph::Animation* fade = fadeAnimation();
    if (!fade) {
        // The cinematic goes on without its fade.
        ph::Log::Warning("CinematicController: no fade animation in the registry; the fade '" +
                         std::string(clip) + "' is skipped");
        return;
    }
    // ScreenFade switches its object off once "FadeDisable" has run out, so the object must be
    // active again before a new clip starts.
    fade->gameObject().SetActive(true);
    fade->CrossFade(clip);
}

void CinematicController::DeActiveUI() {
    if (HUD* hud = TheHud()) {
        // Only the canvas component is disabled, not the HUD's object; the inventory panel and the
        // joystick are switched separately. ActiveUI reverses the same three parts.
        if (ph::Canvas* canvas = hud->hudCanvas.get()) canvas->setEnabled(false);
        SetActive(hud->InventoryPanel, false);
    }
    if (References* refs = References::Instance.get()) SetActive(refs->joyStick, false);
}

void CinematicController::ActiveUI() {
    if (HUD* hud = TheHud()) {
        if (ph::Canvas* canvas = hud->hudCanvas.get()) canvas->setEnabled(true);
        SetActive(hud->InventoryPanel, true);
    }
    if (References* refs = References::Instance.get()) SetActive(refs->joyStick, true);
}

void CinematicController::ShowCinematic(CinematicType pType, std::function<void()> pOnComplete) {
    // One request is held at a time: a new one replaces both the type and the callback that
    // OnEndCinematic will use.
    type = pType;
    onComplete = std::move(pOnComplete);
    traceStep("request");
    if (type == CinematicType::Start) {
        if (startCinematicDelay > 0)
            Invoke("ShowStartCinematic", startCinematicDelay);
        else
            ShowStartCinematic();
        // The fade and the hiding of the controls begin at the request, not after the delay; with
        // a delay of 2 s they are already in force while the cinematic object is still off.
        if (useStartFadeEffect) PlayFadeEffect("FadeOutLagacy");
        DeActiveUI();
        return;
    }
    DeActiveUI();
    if (HUD* hud = TheHud()) hud->DisableHudElements();
    // With a delay of 1 s and the fade flag set, the screen darkens during that second, and
    // ShowEndCinematic then clears it as the cinematic object comes on.
    if (endCinematicDelay > 0)
        Invoke("ShowEndCinematic", endCinematicDelay);
    else
        ShowEndCinematic();
    // The end's opening fade follows the start's flag, as the closing one follows the end's.
    if (useStartFadeEffect) PlayFadeEffect("FadeInLagacy");
    // Reached by end requests only, as the start branch has returned; the flag is set from the
    // request on, even while the showing is still delayed.
    UserPrefs::isLevelEndCutSceneStarted = true;
}

namespace {

// The canvas is optional: without it the cinematic still ends by its timer. The argument only
// names the caller in the warning.
void EnableSkip(std::string_view from) {
    if (CutsceneCanvas* canvas = CutsceneCanvas::Instance.get())
        canvas->EnableSkipButton();
    else
        ph::Log::Warning(std::string(from) + ": no cut-scene canvas; the cinematic has no skip");
}

}  // namespace

void CinematicController::ShowStartCinematic() {
    traceStep("play");
    if (!levelStartCinematic)
        ph::Log::Warning("CinematicController: no start cinematic object; only its time runs");
    SetActive(levelStartCinematic, true);
    // The time counts from here, not from the request: a delay of 2 s and a time of 10 s end the
    // cinematic 12 s after ShowCinematic. This pending call is what a skip cancels.
    Invoke("OnEndCinematic", startCinematicTime);
    EnableSkip("CinematicController");
}

void CinematicController::ShowEndCinematic() {
    traceStep("play");
    if (useStartFadeEffect) PlayFadeEffect("FadeOutLagacy");
    if (!levelEndCinematic)
        ph::Log::Warning("CinematicController: no end cinematic object; only its time runs");
    SetActive(levelEndCinematic, true);
    // Scheduled even when the object is missing, so the level still reaches its end.
    Invoke("OnEndCinematic", endCinematicTime);
    EnableSkip("CinematicController");
}

void CinematicController::OnEndCinematic() {
    traceStep("end");
    // The callback runs before the controls come back and before the level is won or lost.
    if (onComplete) onComplete();
    if (type == CinematicType::Start) {
        // The controls return 1.5 s after the end, so a start cinematic ending at 12 s gives them
        // back at 13.5 s.
        Invoke("ActiveUI", kControlsBackDelay);
        if (auto* spawner = gameObject().world().FindObjectOfType<LevelSpawner>())
            spawner->EnableMomDad();
        else
            ph::Log::Warning("CinematicController: no level spawner to wake the adults");
        // Looked up again after the spawner's call, so that the references are taken once the
        // adults have been enabled.
        findAdults();
        // Testing for the animation first keeps a level without a fade from logging the
        // skipped-fade warning here.
        if (fadeAnimation() && useStartFadeEffect) PlayFadeEffect("FadeDisable");
    } else {
        if (!customLevelCompletion) {
            ActiveUI();
            if (HUD* hud = TheHud()) {
                // CutSceneSelector may have cleared this flag when the end cinematic's object came
                // on; it then also stored the reason for the loss in the HUD.
                if (isWin)
                    hud->ShowLevelWin();
                else
                    hud->LevelFailed(1.0f);
            } else {
                ph::Log::Warning("CinematicController: no HUD to end the level");
            }
        }
        if (fadeAnimation() && useEndFadeEffect) PlayFadeEffect("FadeDisable");
    }
    if (CutsceneCanvas* canvas = CutsceneCanvas::Instance.get()) canvas->DisableSkipButton();
}

// ---------------------------------------------------------------- CutsceneCanvas

ph::Ref<CutsceneCanvas> CutsceneCanvas::Instance;

PH_DEFINE_COMPONENT(CutsceneCanvas) {
    c.field("skipButton", &CutsceneCanvas::skipButton)
        .method("SkipCutScene", &CutsceneCanvas::SkipCutScene)
        .method("EnableSkipButton", &CutsceneCanvas::EnableSkipButton)
        .method("DisableSkipButton", &CutsceneCanvas::DisableSkipButton);
}

void CutsceneCanvas::Awake() {
    Instance = this;
}

void CutsceneCanvas::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void CutsceneCanvas::SkipCutScene() {
    if (CinematicController* controller = CinematicController::Instance.get()) {
        gameObject()
            .world()
            .trace()
            .event("cinematic")
            .str("op", "skip")
            .str("type", TypeName(controller->type));
        // The pending end goes with the rest, so the cinematic ends once.
        controller->CancelInvoke();
        // Must follow the cancel: for a start cinematic this call schedules ActiveUI itself, and
        // cancelling afterwards would drop it and leave the controls hidden.
        controller->OnEndCinematic();
        // A skipped cinematic leaves the screen at once: its camera gives the view back.
        SetActive(controller->type == CinematicType::Start ? controller->levelStartCinematic
                                                           : controller->levelEndCinematic,
                  false);
    }
    // The opening is handled apart from the controller, so a skip works with either one or both
    // present. Its pending calls are also cancelled before it is closed.
    if (LevelStartWithCinematic* opening = LevelStartWithCinematic::Instance.get()) {
        opening->CancelInvoke();
        opening->CloseCin();
    }
}

void CutsceneCanvas::EnableSkipButton() {
    SetActive(skipButton, true);
}

void CutsceneCanvas::DisableSkipButton() {
    SetActive(skipButton, false);
}

// ---------------------------------------------------------------- ScreenFade

PH_DEFINE_COMPONENT(ScreenFade) {
    c.field("image", &ScreenFade::image)
        .field("fadeLength", &ScreenFade::fadeLength)
        .field("disableLength", &ScreenFade::disableLength);
}

void ScreenFade::LateUpdate() {
    auto* animation = GetComponent<ph::Animation>();
    if (!animation) return;
    const auto progress = [&](std::string_view clip, float length) {
        // Gives the played share of a clip, from 0 to 1; a length of 0 or less counts as finished,
        // which also avoids the division.
        return length > 0 ? std::clamp(animation->clipTime(clip) / length, 0.0f, 1.0f) : 1.0f;
    };
    // The clip with the most weight draws; a finished clip leaves its end on the screen.
    const char* playing = nullptr;
    // Starting at 0 and comparing with >= lets a clip of weight 0 qualify, and gives a tie to the
    // later name: at 0.5 each, "FadeDisable" wins over "FadeOutLagacy".
    float best = 0;
    for (const char* clip : {"FadeInLagacy", "FadeOutLagacy", "FadeDisable"})
        if (animation->IsPlaying(clip) && animation->weight(clip) >= best) {
            playing = clip;
            best = animation->weight(clip);
        }
    const std::string_view clip = playing ? playing : "";
    // A stored start alpha with another clip, or none, now playing means that "FadeDisable" is
    // over.
    if (clip != "FadeDisable" && disableFrom_ >= 0) {
        // "FadeDisable" ran out (or gave way): the cover goes.
        disableFrom_ = -1;
        if (clip.empty()) {
            // Set outright because the last drawn frame may have fallen short of the clip's end.
            // The code below still writes this 0 to the image after the object is switched off.
            alpha_ = 0;
            gameObject().SetActive(false);
        }
    }
    if (clip == "FadeInLagacy") {
        alpha_ = progress(clip, fadeLength);
    } else if (clip == "FadeOutLagacy") {
        alpha_ = 1 - progress(clip, fadeLength);
    } else if (clip == "FadeDisable") {
        // Taken once, on the clip's first frame, because alpha_ itself shrinks from then on. From
        // 0.8, with a length of 0.5 s, the alpha at 0.25 s is 0.8 * (1 - 0.5) = 0.4.
        if (disableFrom_ < 0) disableFrom_ = alpha_;
        alpha_ = disableFrom_ * (1 - progress(clip, disableLength));
    }
    ph::Image* cover = image ? image.get() : GetComponent<ph::Image>();
    // Written with no clip playing too, which holds the last clip's final alpha on the screen.
    if (cover) cover->color.a = alpha_;
}

// ---------------------------------------------------------------- CinematicCamera

PH_DEFINE_COMPONENT(CinematicCamera) {}

void CinematicCamera::OnEnable() {
    switchedOff_.clear();
    for (ph::GameObject* tagged : gameObject().world().FindGameObjectsWithTag("MainCamera")) {
        // The cinematic's own object carries the same tag and must not switch its own camera off.
        if (tagged == &gameObject()) continue;
        for (ph::Camera* camera : tagged->GetComponents<ph::Camera>())
            if (camera->enabled()) {
                // Only cameras that were on are recorded, so OnDisable does not turn on one that
                // was already off.
                camera->setEnabled(false);
                switchedOff_.emplace_back(camera);
            }
    }
}

void CinematicCamera::OnDisable() {
    // A recorded camera may be gone by now, so each reference is tested before its camera is
    // switched back on.
    for (const auto& camera : switchedOff_)
        if (ph::Camera* c = camera.get()) c->setEnabled(true);
    switchedOff_.clear();
}
