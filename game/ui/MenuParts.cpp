/*
 * Holds the splash start-up and small screen components that meet through stored preferences,
 * Constant and the objects of the scene. Splash settles the stored counters and loads the menu,
 * where tiles and episode groups go by the level-locking index and a tile hands its press to
 * MainMenu. The two objective panels choose their text from Constant's episode and level, and
 * RetainDescription also holds the time scale at 0 until its button is pressed. Paging input ends
 * in a ph::PagingView, either as a direction or as a page name.
 */
#include "game/ui/MenuParts.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Controls.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/GameStore.h"
#include "game/core/Level.h"
#include "game/core/Objectives.h"
#include "game/core/PreferenceManager.h"
#include "game/services/AdmobAdsManager.h"
#include "game/ui/MainMenu.h"

// ---------------------------------------------------------------- Splash

PH_DEFINE_COMPONENT(Splash) {
    c.field("deletePref", &Splash::deletePref);
}

void Splash::Awake() {
    ph::Log::Info("splash awake");
}

void Splash::Start() {
    // Erasing comes before the resets and the scene load, so the menu starts on the emptied store.
    if (deletePref) game::Store().DeleteAll();
    // The same reset as in MainMenu::BtnPressed, done here so that the menu already opens with it.
    if (GroundedTimePassed()) {
        PreferenceManager::setAdsCounter(0);
        PreferenceManager::setRewardedVideoPlayed(0);
    }
    Constant::LogDesignEvent("Splash");
    gameObject().world().LoadScene(Constant::SCENE::MAIN_MENU);
}

// ---------------------------------------------------------------- LevelScreen

PH_DEFINE_COMPONENT(LevelScreen) {
    c.field("index", &LevelScreen::index)
        .field("LockedObj", &LevelScreen::LockedObj)
        .field("currentObj", &LevelScreen::currentObj)
        .method("OnTilePressed", &LevelScreen::OnTilePressed);
}

// With a stored index of 5, tile 4 shows neither mark, tile 5 the current mark and tile 6 the
// lock. The index is read on enabling, so a change shows once the tile is enabled again or the
// scene reloaded.
void LevelScreen::OnEnable() {
    const int unlocked = PreferenceManager::getLevelLockingIndex();
    SetActive(LockedObj, index > unlocked);
    SetActive(currentObj, index == unlocked);
}

// Makes no lock test of its own, since BtnPressed refuses a locked level. Without a MainMenu in
// the world the press does nothing.
void LevelScreen::OnTilePressed() {
    if (auto* menu = gameObject().world().FindObjectOfType<MainMenu>()) menu->BtnPressed(index);
}

// ---------------------------------------------------------------- ButtonLocStateManagement

PH_DEFINE_COMPONENT(ButtonLocStateManagement) {
    c.field("index", &ButtonLocStateManagement::index)
        .field("label", &ButtonLocStateManagement::label)
        .field("unlockedState", &ButtonLocStateManagement::unlockedState);
}

void ButtonLocStateManagement::OnEnable() {
    const int unlocked = PreferenceManager::getLevelLockingIndex();
    // A locked tile keeps the label style and mark that the scene gave it.
    if (index > unlocked) return;
    // Levels below the index count as done and get the mark with a normal label; the level equal
    // to it is the current one, unmarked and bold.
    SetActive(unlockedState, index < unlocked);
    if (ph::Text* text = label.get()) {
        text->color = ph::Color{0, 0, 0, 1};
        text->fontStyle = index < unlocked ? ph::FontStyle::Normal : ph::FontStyle::Bold;
    }
}

// ---------------------------------------------------------------- EpisodeManager

PH_DEFINE_COMPONENT(EpisodeManager) {
    c.field("episodes", &EpisodeManager::episodes)
        .field("episodeMenu", &EpisodeManager::episodeMenu)
        .method("ShowEasyEpisodes", &EpisodeManager::ShowEasyEpisodes)
        .method("ShowMediumEpisodes", &EpisodeManager::ShowMediumEpisodes)
        .method("ShowHardEpisodes", &EpisodeManager::ShowHardEpisodes)
        .method("BackButtonEasyEpisodes", &EpisodeManager::BackButtonEasyEpisodes)
        .method("BackButtonMediumEpisodes", &EpisodeManager::BackButtonMediumEpisodes)
        .method("BackButtonHardEpisodes", &EpisodeManager::BackButtonHardEpisodes);
}

// Expects group to be a valid position in episodes: the one match is switched on, the rest off,
// and the menu of groups gives way to it.
void EpisodeManager::showOnly(size_t group) {
    for (size_t i = 0; i < episodes.size(); ++i) SetActive(episodes[i], i == group);
    SetActive(episodeMenu, false);
}

// Switches off just the group being left, as showOnly has already hidden the others.
void EpisodeManager::back(size_t group) {
    if (group < episodes.size()) SetActive(episodes[group], false);
    SetActive(episodeMenu, true);
}

void EpisodeManager::ShowEasyEpisodes() {
    showOnly(0);
}
void EpisodeManager::ShowMediumEpisodes() {
    // At 5 or below the press changes nothing and the episode menu stays up.
    if (PreferenceManager::getLevelLockingIndex() > 5) showOnly(1);
}
void EpisodeManager::ShowHardEpisodes() {
    if (PreferenceManager::getLevelLockingIndex() > 10) showOnly(2);
}
void EpisodeManager::BackButtonEasyEpisodes() {
    back(0);
}
void EpisodeManager::BackButtonMediumEpisodes() {
    back(1);
}
void EpisodeManager::BackButtonHardEpisodes() {
    back(2);
}

// ---------------------------------------------------------------- LevelDescription

PH_DEFINE_COMPONENT(LevelDescription) {
    c.field("DescriptionText", &LevelDescription::DescriptionText);
}

// Episode 2 is tested first, then a replay, then the next level. With ReplayLevel 3 the panel
// shows objective 3; with ReplayLevel 0 and CurrLevel 4 it shows objective 5.
// MainMenu::ShowLoadingDescription adds no 1, because there CurrLevel is already the chosen level.
void LevelDescription::OnEnable() {
    ph::Text* text = DescriptionText.get();
    if (!text) return;
    if (Constant::CurrEP == 2) {
        text->text = "Explore the House...!!!";
    } else if (Constant::ReplayLevel > 0) {
        text->text = AssistantText::Objective(1, Constant::ReplayLevel);
    } else {
        // The level the next button builds: the one after the current level.
        text->text = AssistantText::Objective(1, Constant::CurrLevel + 1);
    }
}

// ---------------------------------------------------------------- RetainDescription

PH_DEFINE_COMPONENT(RetainDescription) {
    c.field("DescriptionText", &RetainDescription::DescriptionText)
        .method("ContinueBtnPressed", &RetainDescription::ContinueBtnPressed);
}

void RetainDescription::Start() {
    StartCoroutine("showObjective", showObjective());
}

// Runs as a coroutine because the text may have to wait for the level. The wait is for the end of
// a frame and not for a span of time, which matters as OnEnable has set the time scale to 0.
ph::Routine RetainDescription::showObjective() {
    const auto* spawner = gameObject().world().FindObjectOfType<LevelSpawner>();
    // The level is built on the spawner's first frame, which may come after this one's.
    if (spawner && !spawner->currentLevelObject) co_await ph::EndOfFrame();
    ph::Text* text = DescriptionText.get();
    if (!text) co_return;
    // Episodes 2 and 3 show their own objectives; any other episode plays episode 1's levels.
    const int episode = Constant::CurrEP == 2 || Constant::CurrEP == 3 ? Constant::CurrEP : 1;
    // Looked up again, since the pointer found before the wait may no longer hold after it.
    spawner = gameObject().world().FindObjectOfType<LevelSpawner>();
    // Without a spawner the static currentLevel still gives a level number for the objective.
    text->text = spawner ? spawner->objectiveOf(episode)
                         : AssistantText::Objective(episode, LevelSpawner::currentLevel);
}

// Stops game time for as long as the panel is up. ContinueBtnPressed is what sets it back to 1;
// switching the panel off does not do so by itself.
void RetainDescription::OnEnable() {
    ph::Time::setTimeScale(0);
}

void RetainDescription::ContinueBtnPressed() {
    LoadInterstitialNow();
    ph::Time::setTimeScale(1);
    gameObject().SetActive(false);
}

// ---------------------------------------------------------------- DragScrollRect

PH_DEFINE_COMPONENT(DragScrollRect) {
    c.field("_paing", &DragScrollRect::_paing)
        .field("startPoint", &DragScrollRect::startPoint)
        .field("endPoint", &DragScrollRect::endPoint);
}

void DragScrollRect::OnBeginDrag(const ph::PointerEventData& event) {
    // Takes the position of the press, not the pointer's place when the drag was noticed, so the
    // whole movement counts.
    startPoint = event.pressX;
}

void DragScrollRect::OnEndDrag(const ph::PointerEventData& event) {
    endPoint = event.x;
    turn(startPoint, endPoint);
}

void DragScrollRect::OnScroll(const ph::PointerEventData& event) {
    // The wheel turned away from the player (or pushed right) goes on, as a drag to the left.
    const float steps = event.deltaX != 0 ? event.deltaX : -event.deltaY;
    // A deltaX of 1 gives turn(0, -1), the next page; a deltaY of 1 gives turn(0, 1), the previous
    // one. A sideways movement wins over a vertical one.
    turn(0, -steps);
}

// Goes by direction alone, one page whatever the distance: 300 to 120 is next, 300 to 310 is
// previous, and equal points turn nothing.
void DragScrollRect::turn(float from, float to) {
    ph::GameObject* view = _paing.get();
    ph::PagingView* pages = view ? view->GetComponent<ph::PagingView>() : nullptr;
    if (!pages) return;
    if (to > from) pages->previous();
    if (to < from) pages->next();
}

// ---------------------------------------------------------------- ButtonAction

PH_DEFINE_COMPONENT(ButtonAction) {
    c.method("CallParentFunction", &ButtonAction::CallParentFunction);
}

// Searches the whole world for a PagingView, not this button's parents. The object's name is the
// key, so renaming the button changes the page it asks for.
void ButtonAction::CallParentFunction() {
    if (auto* pages = gameObject().world().FindObjectOfType<ph::PagingView>())
        pages->goToPage(name());
}

// ---------------------------------------------------------------- SelectedButtonAnimation

PH_DEFINE_COMPONENT(SelectedButtonAnimation) {}

void SelectedButtonAnimation::Start() {
    // Started once and left looping, so the component needs no per-frame code.
    ph::Tween::ScaleTo(
        gameObject(),
        ph::TweenArgs().scale({1.2f, 1.2f, 1.2f}).speed(2).easeType("linear").loop(true));
}

// ---------------------------------------------------------------- MapPosition

PH_DEFINE_COMPONENT(MapPosition) {
    c.field("target", &MapPosition::target);
}

void MapPosition::LateUpdate() {
    ph::GameObject* to = target.get();
    if (!to) return;
    ph::Vec3 at = transform().position();
    const ph::Vec3 there = to->transform().position();
    // Follows the target in x and z but keeps its own height, so the marker stays at its level
    // when the target climbs.
    transform().setPosition({there.x, at.y, there.z});
    // Pitch and roll are set to 0, which keeps the marker flat however the target leans.
    transform().setEulerAngles({0, to->transform().eulerAngles().y, 0});
}

// ---------------------------------------------------------------- LoadTestPanel

PH_DEFINE_COMPONENT(LoadTestPanel) {
    c.field("panel", &LoadTestPanel::panel)
        .method("InstantaitePanel", &LoadTestPanel::InstantaitePanel);
}

// Each press makes another copy, and no reference to it is kept here.
void LoadTestPanel::InstantaitePanel() {
    gameObject().world().Instantiate(panel);
}
