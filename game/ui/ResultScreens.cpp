/*
 * Quiets the level when a result or pause panel becomes active, then carries the player on to the
 * menu, the next level, a retry or back into play. OnEnable gathers the BGsound objects that the
 * button handlers later switch back, and OnDisable undoes the ambient mute. Winning also moves the
 * stored progress, while failing only picks a picture. What a reload of the gameplay scene plays
 * is handed over through static state in Constant and PreferenceManager, so it must be written
 * before the scene loads. SoundSwitch stands apart and flips the sound flags in UserPrefs.
 */
#include "game/ui/ResultScreens.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/GameParts.h"
#include "game/core/Level.h"
#include "game/core/PreferenceManager.h"
#include "game/core/UserPrefs.h"
#include "game/services/AdmobAdsManager.h"
#include "game/services/RewardType.h"
#include "game/sound/SoundManager.h"
#include "game/ui/HUD.h"

// The delayed calls below name LoadMenu and LoadGamePlay as strings, so those strings and the
// names registered here have to change together.
PH_DEFINE_COMPONENT(LevelComplete) {
    c.field("waitBG", &LevelComplete::waitBG)
        .field("nextBtn", &LevelComplete::nextBtn)
        .field("waitHome", &LevelComplete::waitHome)
        .field("BGsound", &LevelComplete::BGsound)
        .method("OnHomePressed", &LevelComplete::OnHomePressed)
        .method("OnNextPressed", &LevelComplete::OnNextPressed)
        .method("OnRetryPressed", &LevelComplete::OnRetryPressed)
        .method("LoadMenu", &LevelComplete::LoadMenu)
        .method("LoadGamePlay", &LevelComplete::LoadGamePlay);
}

PH_DEFINE_COMPONENT(LevelFail) {
    c.field("waitBG", &LevelFail::waitBG)
        .field("SimpleUI", &LevelFail::SimpleUI)
        .field("BGsound", &LevelFail::BGsound)
        .field("messageImage", &LevelFail::messageImage)
        .field("defaultSprite", &LevelFail::defaultSprite)
        .field("drownedSprite", &LevelFail::drownedSprite)
        .field("dogHungrySprite", &LevelFail::dogHungrySprite)
        .method("OnHomePressed", &LevelFail::OnHomePressed)
        .method("OnRetryPressed", &LevelFail::OnRetryPressed)
        .method("LoadMenu", &LevelFail::LoadMenu);
}

PH_DEFINE_COMPONENT(PauseScreen) {
    c.field("hintObj", &PauseScreen::hintObj)
        .field("hudItem", &PauseScreen::hudItem)
        .field("waitBG", &PauseScreen::waitBG)
        .field("joystick", &PauseScreen::joystick)
        .field("BGsound", &PauseScreen::BGsound)
        .method("OnResumePressed", &PauseScreen::OnResumePressed)
        .method("OnHomePressed", &PauseScreen::OnHomePressed)
        .method("LoadMenu", &PauseScreen::LoadMenu);
}

PH_DEFINE_COMPONENT(SoundSwitch) {
    c.field("music", &SoundSwitch::music)
        .field("label", &SoundSwitch::label)
        .method("Toggle", &SoundSwitch::Toggle);
}

namespace {

void SetActiveAll(const std::vector<ph::Ref<ph::GameObject>>& objects, bool active) {
    for (const auto& g : objects) SetActive(g, active);
}

// Skips references whose object is gone and objects without an audio source. The objects stay
// active, unlike with SetActiveAll, so only their loudness changes.
void SetVolumeAll(const std::vector<ph::Ref<ph::GameObject>>& objects, float volume) {
    for (const auto& g : objects)
        if (ph::GameObject* object = g.get())
            if (auto* source = object->GetComponent<ph::AudioSource>()) source->volume = volume;
}

// The danger sound (the chase music) stops for the rest of the level.
void SilenceDanger(const ph::World& world) {
    if (ph::GameObject* danger = world.FindWithTag("DangerSound"))
        if (auto* source = danger->GetComponent<ph::AudioSource>()) source->setEnabled(false);
}

// Does nothing in a world without AmbientSounds. The screens pair a mute in OnEnable with an
// unmute in OnDisable.
void Ambient(const ph::World& world, bool mute) {
    if (AmbientSounds* sounds = FindPart<AmbientSounds>(world)) {
        if (mute)
            sounds->MuteAllSound();
        else
            sounds->UnMuteAllSound();
    }
}

// The level just played, for a retry that builds it again.
void ReplayThisLevel() {
    Constant::ReplayLevel = LevelSpawner::currentLevel;
}

// Whether the episode has a level after the one just played: its last template, or the store's
// cap on an episode, ends it.
bool HasNextLevel(const ph::World& world) {
    // The cap is tested first and holds whatever the spawner offers.
    if (Constant::CurrLevel >= UserPrefs::totalLevels) return false;
    // CurrLevel is compared with the template count as a number that starts at 1: with 10
    // templates, level 9 has a successor (9 < 10) and level 10 has none.
    if (const auto* spawner = world.FindObjectOfType<LevelSpawner>())
        return Constant::CurrLevel < static_cast<int>(spawner->episodeLevels().size());
    // Without a spawner in the world only the cap can end the episode.
    return true;
}

}  // namespace

// ---------------------------------------------------------------- level complete

void LevelComplete::OnEnable() {
    ph::World& world = gameObject().world();
    LoadInterstitialNow();
    if (!HasNextLevel(world)) SetActive(nextBtn, false);
    // The list is kept in the field because the next and retry handlers switch these same objects
    // on again.
    BGsound = TaggedObjects(world, "BGsound");
    SilenceDanger(world);
    SetActiveAll(BGsound, false);
    for (const char* tag : {"Enemy", "Player"})
        if (ph::GameObject* g = world.FindWithTag(tag))
            if (auto* source = g->GetComponent<ph::AudioSource>()) source->volume = 0;
    // The next level opens when the highest open one is won.
    Constant::levelValue = PreferenceManager::getLevelLockingIndex();
    // With level 3 the highest open one, winning 3 stores 4, while winning 2 again changes
    // nothing. Enabling the panel a second time after that win finds 3 below 4, so the value moves
    // up one step per newly won level.
    if (Constant::CurrLevel >= Constant::levelValue) {
        ++Constant::levelValue;
        PreferenceManager::setLevelLockingIndex(Constant::levelValue);
    }
    if (ph::GameObject* img = world.FindWithTag("EnabledImg")) img->SetActive(false);
    // Written on each win, also when an older level was replayed, whereas the unlocking above
    // depends on the comparison.
    PreferenceManager::setCurrentLevel(Constant::CurrLevel + 1);
    if (HUD* hud = TheHud()) hud->disableCountrols();
    Ambient(world, true);
}

// Also reached through LoadGamePlay, which switches the panel off before it loads the scene.
void LevelComplete::OnDisable() {
    Ambient(gameObject().world(), false);
}

void LevelComplete::OnHomePressed() {
    AfterInterstitial(*this, [this] {
        SetActive(waitHome, true);
        Constant::Count = 1;
        Invoke("LoadMenu", 2);
    });
}

void LevelComplete::OnNextPressed() {
    SetActiveAll(BGsound, true);
    AfterInterstitial(*this, [this] {
        // The time scale is global and is set to 1 here before the gameplay scene is loaded.
        ph::Time::setTimeScale(1);
        SetActive(waitBG, true);
        Constant::Count = 1;
        Invoke("LoadGamePlay", 0);
    });
}

void LevelComplete::OnRetryPressed() {
    SetActiveAll(BGsound, true);
    AfterInterstitial(*this, [this] {
        // This is what tells a retry from a next: both end in LoadGamePlay, so the level to replay
        // has to be stored before that call.
        ReplayThisLevel();
        SetActive(waitBG, true);
        Invoke("LoadGamePlay", 0);
    });
}

void LevelComplete::LoadMenu() {
    gameObject().world().LoadScene(Constant::SCENE::MAIN_MENU);
}

void LevelComplete::LoadGamePlay() {
    gameObject().SetActive(false);
    gameObject().world().LoadScene(Constant::SCENE::GAME_PLAY);
}

// ---------------------------------------------------------------- level failed

void LevelFail::OnEnable() {
    ph::World& world = gameObject().world();
    LoadInterstitialNow();
    // The reason is read once, as the panel opens, so it must be set before the panel is
    // activated. "Drown" and "Hungry" have their own pictures; any other text, an empty one
    // included, gets the default.
    if (ph::Image* image = messageImage.get()) {
        const std::string& reason = HUD::levelFailReason;
        image->sprite = reason == "Drown"    ? drownedSprite
                        : reason == "Hungry" ? dogHungrySprite
                                             : defaultSprite;
    }
    BGsound = TaggedObjects(world, "BGsound");
    SetActiveAll(BGsound, false);
    SilenceDanger(world);
    Ambient(world, true);
}

void LevelFail::OnDisable() {
    Ambient(gameObject().world(), false);
}

void LevelFail::OnHomePressed() {
    SetActiveAll(BGsound, true);
    AfterInterstitial(*this, [this] {
        SetActive(waitBG, true);
        Invoke("LoadMenu", 2);
    });
}

// Loads the scene straight from the callback instead of through a delayed call, so the replay
// level is stored first and the panel is switched off last.
void LevelFail::OnRetryPressed() {
    AfterInterstitial(*this, [this] {
        SetActive(SimpleUI, true);
        ReplayThisLevel();
        SetActive(waitBG, true);
        gameObject().world().LoadScene(Constant::SCENE::GAME_PLAY);
        gameObject().SetActive(false);
    });
}

void LevelFail::LoadMenu() {
    gameObject().world().LoadScene(Constant::SCENE::MAIN_MENU);
}

// ---------------------------------------------------------------- pause

void PauseScreen::OnEnable() {
    ph::World& world = gameObject().world();
    BGsound = TaggedObjects(world, "BGsound");
    // Pausing turns the volume down and leaves the objects active, so resuming needs only the
    // volume back. The danger sound is disabled instead, and resuming does not enable it.
    SetVolumeAll(BGsound, 0);
    SilenceDanger(world);
    world.setTimeScale(0);
    SetActive(hudItem, false);
    Ambient(world, true);
}

// Runs however the panel closes, so time and ambience come back even when the resume button was
// not the cause. The background volume and the gameplay controls are restored in OnResumePressed
// alone.
void PauseScreen::OnDisable() {
    ph::World& world = gameObject().world();
    world.setTimeScale(1);
    Ambient(world, false);
}

void PauseScreen::OnResumePressed() {
    ph::World& world = gameObject().world();
    if (ph::GameObject* hint = world.FindWithTag(Constant::TAG::HINT))
        hint->SendMessage("ShowHintBar");
    world.setTimeScale(1);
    // Sets full volume outright; no earlier volume is remembered.
    SetVolumeAll(BGsound, 1);
    SetActive(hintObj, true);
    SetActive(joystick, true);
    SetActive(hudItem, true);
    // Comes last because it closes the panel this handler runs on, and OnDisable then unmutes the
    // ambience and sets the time scale to 1 once more.
    gameObject().SetActive(false);
}

void PauseScreen::OnHomePressed() {
    AfterInterstitial(*this, [this] {
        // Time runs again before the delayed menu load is requested, so the wait does not begin
        // under the pause's time scale of 0.
        gameObject().world().setTimeScale(1);
        SetActive(waitBG, true);
        Invoke("LoadMenu", 2);
    });
}

void PauseScreen::LoadMenu() {
    gameObject().world().LoadScene(Constant::SCENE::MAIN_MENU);
}

// ---------------------------------------------------------------- sound switches

void SoundSwitch::OnEnable() {
    // The label is rebuilt at each enable because the flag lives in UserPrefs and may have changed
    // while the switch was hidden.
    show();
}

void SoundSwitch::Toggle() {
    // A reference, so the flip below writes the shared flag itself. With music set and isMusic
    // true, one press makes it false, mutes the music and turns the label to "Music: Off".
    bool& on = music ? UserPrefs::isMusic : UserPrefs::isSound;
    on = !on;
    // The flag has already changed at this point, so without a sound manager the choice is still
    // kept and shown.
    if (Vellum::SoundManager* sound = Vellum::SoundManager::Instance.get()) {
        if (music)
            on ? sound->UnMuteMusic() : sound->MuteMusic();
        else
            on ? sound->UnMuteSound() : sound->MuteSound();
    }
    gameObject()
        .world()
        .trace()
        .event("sound_switch")
        .str("switch", music ? "music" : "sound")
        .boolean("on", on);
    show();
}

// Reads the flags rather than taking a parameter, so it must run after the flip in Toggle.
void SoundSwitch::show() {
    if (ph::Text* text = label.get())
        text->text = std::string(music ? "Music" : "Sound") +
                     ((music ? UserPrefs::isMusic : UserPrefs::isSound) ? ": On" : ": Off");
}
