/*
 * Plays sound effects, looping sounds, popup sounds and background music through four audio
 * sources, picking clips by name from a table. Awake builds the table from three parallel lists;
 * Start builds the name index that lookups use, then applies the music and sound switches of
 * UserPrefs. A play request checks its switch, finds a row and hands the clip to a source, while
 * the mute methods work on the sources directly. OnAdIsShowing saves the switches, turns them off,
 * mutes the sources and sets up the stop of game time; OnAdIsClose ends that state.
 */
#include "game/sound/SoundManager.h"

#include "game/core/GameHelpers.h"

#include <algorithm>
#include <array>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/References.h"
#include "game/core/UserPrefs.h"

namespace Vellum {

namespace {

// The position is the SoundNames value: "MenuBG" is 1 and "SwimingSplash" 28. A name added in the
// middle shifts the later ones, so the enum has to change with it. The spelling is also a key,
// since PlaySound and the scene data look names up by this text.
constexpr std::array<std::string_view, 29> kNames = {
    "NONE",        "MenuBG",        "GamePlayBG",   "LevelComplete",      "LevelFail",
    "ButtonClick", "PopupAppear",   "ButtonAppear", "UpgradeButtonClick", "ButtonLock",
    "CoinCollect", "FootStep",      "Scream",       "DoorOpen",           "DoorClose",
    "Hide",        "UnHide",        "Grave",        "CardCollection",     "DoorLock",
    "Running",     "UnlockWithKey", "StunGun",      "MissTPin",           "beeper",
    "MainGate",    "Breath",        "WaterSplash",  "SwimingSplash"};

}  // namespace

const std::vector<std::string>& SoundNameList() {
    // Built on the first call and kept for the rest of the run, so callers may hold the reference.
    static const std::vector<std::string> names(kNames.begin(), kNames.end());
    return names;
}

const std::vector<std::string>& SoundTypeList() {
    // Listed in the order of the SoundType values, for the same reason as the names above.
    static const std::vector<std::string> names{"OneShot", "Loop", "BG"};
    return names;
}

std::string_view SoundNameText(SoundNames name) {
    const auto i = static_cast<size_t>(name);
    // A value outside the table, such as 40, gives an empty text; a negative one becomes a huge
    // size_t and fails the same test.
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::optional<SoundNames> SoundNameFromText(std::string_view text) {
    // The match is exact and case-sensitive: "MenuBG" gives value 1, "menubg" gives nothing.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == text) return static_cast<SoundNames>(i);
    return std::nullopt;
}

ph::Ref<SoundManager> SoundManager::Instance;

PH_DEFINE_COMPONENT(SoundManager) {
    c.field("backgroundMusic", &SoundManager::backgroundMusic)
        .field("soundEffect", &SoundManager::soundEffect)
        .field("popupSounds", &SoundManager::popupSounds)
        .field("loopingSounds", &SoundManager::loopingSounds)
        .enumField("clipNames", &SoundManager::clipNames, SoundNameList())
        .field("clipFiles", &SoundManager::clipFiles)
        .enumField("clipTypes", &SoundManager::clipTypes, SoundTypeList())
        .method("StopGame", &SoundManager::StopGame)
        .method("MuteMusic", &SoundManager::MuteMusic)
        .method("UnMuteMusic", &SoundManager::UnMuteMusic)
        .method("MuteSound", &SoundManager::MuteSound)
        .method("UnMuteSound", &SoundManager::UnMuteSound)
        .method("MuteSoundAndMusicOtherThanPopup", &SoundManager::MuteSoundAndMusicOtherThanPopup)
        .method("UnmuteSoundAndMusicOtherThanPopup",
                &SoundManager::UnmuteSoundAndMusicOtherThanPopup)
        .method("MuteAllSound", &SoundManager::MuteAllSound)
        .method("UnMuteAllSound", &SoundManager::UnMuteAllSound)
        .method("OnAdIsShowing", &SoundManager::OnAdIsShowing)
        .method("OnAdIsClose", &SoundManager::OnAdIsClose)
        .method("OnAdDisplay", &SoundManager::OnAdDisplay)
        .method("OnAdClose", &SoundManager::OnAdClose);
}

// ---------------------------------------------------------------- lifecycle

void SoundManager::Awake() {
    if (!ClaimServiceInstance(*this, Instance)) {
        duplicate_ = true;
        return;
    }

    // The table's rows, from the three parallel lists.
    if (clipNames.size() != clipFiles.size() || clipNames.size() != clipTypes.size())
        ph::Log::Error("SoundManager " + gameObject().path() + ": clipNames has " +
                       std::to_string(clipNames.size()) + " entries, clipFiles " +
                       std::to_string(clipFiles.size()) + ", clipTypes " +
                       std::to_string(clipTypes.size()) + "; only complete rows are used");
    // With 5 names, 5 files and 4 types, four rows are made and the fifth name and file are
    // ignored.
    const size_t rows = std::min({clipNames.size(), clipFiles.size(), clipTypes.size()});
    ph::AudioLibrary& library = gameObject().world().subsystem<ph::AudioLibrary>();
    clips.clear();
    for (size_t i = 0; i < rows; ++i) {
        ph::AudioClipPtr clip = library.find(clipFiles[i]);
        if (!clip)
            ph::Log::Warning("SoundManager " + gameObject().path() + ": clipFiles[" +
                             std::to_string(i) + "]: no clip '" + clipFiles[i] +
                             "' in the audio library; its row plays nothing");
        // A row whose clip was not found is kept with a null clip, so a lookup by its name still
        // succeeds and the caller gets the null.
        clips.push_back({clipNames[i], std::move(clip), clipTypes[i]});
    }
}

void SoundManager::OnEnable() {
    // Awake has set the flag by now; a duplicate stays off the state list, so one manager answers
    // each change.
    if (duplicate_) return;
    stateToken_ =
        GameManager::onStateChange.add([this](GameState s) { OnStateChangeAction(s); }, this);
}

void SoundManager::OnDisable() {
    // The callback holds a bare `this`, so it must not stay on the list after the manager is gone.
    GameManager::onStateChange.remove(stateToken_);
}

void SoundManager::OnDestroy() {
    ReleaseServiceInstance(*this, Instance);
}

void SoundManager::Start() {
    if (duplicate_) return;
    // Entry i here names row i of `clips`; find relies on both having the same order.
    audioClipsNames.clear();
    for (const SoundClip& row : clips) audioClipsNames.emplace_back(SoundNameText(row.name));
    // Applied once the sources are there, so a player who turned music or sound off starts in
    // silence.
    if (!UserPrefs::isMusic) MuteMusic();
    if (!UserPrefs::isSound) MuteSound();
}

void SoundManager::OnStateChangeAction(GameState /*state*/) {}

// ---------------------------------------------------------------- playing

const SoundClip* SoundManager::find(SoundNames clipName) const {
    // The index exists from the first frame on: earlier requests find nothing.
    const std::string_view text = SoundNameText(clipName);
    // The first matching row wins, so a second row with the same name is never reached.
    for (size_t i = 0; i < audioClipsNames.size() && i < clips.size(); ++i)
        if (audioClipsNames[i] == text) return &clips[i];
    return nullptr;
}

ph::AudioClipPtr SoundManager::GetAudioClip(SoundNames clipName) const {
    const SoundClip* row = find(clipName);
    // Null has two meanings for the caller: no such row, or a row whose file was missing.
    return row ? row->clip : nullptr;
}

void SoundManager::PlaySoundEffect(SoundNames clipName) {
    if (!UserPrefs::isSound) return;
    const SoundClip* row = find(clipName);
    if (!row) return;
    // The row's type picks the source: OneShot goes to soundEffect, while Loop and BG both go on
    // to the looping source.
    if (row->type == SoundType::OneShot) {
        if (ph::AudioSource* s = soundEffect.get()) s->PlayOneShot(row->clip);
        return;
    }
    // A second looping request while one loops is dropped: the first goes on.
    ph::AudioSource* s = loopingSounds.get();
    // While "FootStep" loops, a request for a looping "Running" has no effect; StopLoopingSound
    // has to come first. The loop setting is not touched here, so the repeat depends on the
    // source's own setup.
    if (s && !s->isPlaying()) {
        s->clip = row->clip;
        s->Play();
    }
}

void SoundManager::PlaySoundEffect(SoundNames clipName, bool isPopup) {
    if (!isPopup) {
        // Without the popup flag the plain overload decides, including its check of the sound
        // switch.
        PlaySoundEffect(clipName);
        return;
    }
    if (!UserPrefs::isSound) return;
    const SoundClip* row = find(clipName);
    ph::AudioSource* s = popupSounds.get();
    if (!row || !s) return;
    // A looping popup takes over the popup source at once, unlike the looping source above, where
    // the running sound wins.
    if (row->type != SoundType::OneShot) {
        s->clip = row->clip;
        s->loop = true;
        s->Play();
        return;
    }
    // The flag may be left from an earlier looping popup that is still running; it is cleared and
    // the clip stopped so that the one-shot is not heard over an endless sound.
    if (s->loop) {
        s->loop = false;
        s->Stop();
    }
    s->PlayOneShot(row->clip);
}

void SoundManager::PlaySoundEffect(SoundNames clipName, float delay) {
    // Write the delay as a float, 0.5f: a plain 0.5 is a double, which converts equally well to
    // the bool of the popup overload, and the call does not compile.
    PlaySoundEffect(clipName, false, delay);
}

void SoundManager::PlaySoundEffect(SoundNames clipName, bool isPopup, float delay) {
    StartCoroutine("DelayedPlay", DelayedPlay(clipName, isPopup, delay));
}

ph::Routine SoundManager::DelayedPlay(SoundNames clipName, bool isPopup, float delay) {
    co_await ph::Wait(delay);  // scaled time: a paused game holds it
    // The switch and the table are consulted when the wait is over, so sound turned off in the
    // meantime silences the request.
    PlaySoundEffect(clipName, isPopup);
}

void SoundManager::PlayBGMusic(SoundNames clipName) {
    const SoundClip* row = find(clipName);
    if (!row) return;
    // The row's type is not looked at: whatever clip is asked for plays on the music source.
    PlayBGMusic(row->clip);
}

void SoundManager::PlayBGMusic(const ph::AudioClipPtr& clip) {
    // A request made while music is off is dropped and not remembered; the source keeps its former
    // clip, and that is what UnMuteMusic can start later.
    if (!UserPrefs::isMusic) return;
    if (ph::AudioSource* s = backgroundMusic.get()) {
        s->clip = clip;
        s->Play();
    }
}

void SoundManager::StopLoopingSound(SoundNames /*soundName*/) {
    // One source carries the looping sounds, so the name makes no difference: asking to stop
    // "Running" also stops a looping "FootStep".
    StopLoopingSound();
}

void SoundManager::StopLoopingSound() {
    if (ph::AudioSource* s = loopingSounds.get()) s->Stop();
}

void SoundManager::PlaySound(const std::string& soundName) {
    // Text that matches no name is ignored without a log.
    if (std::optional<SoundNames> name = SoundNameFromText(soundName)) PlaySoundEffect(*name);
}

// ---------------------------------------------------------------- mute switches

void SoundManager::setMute(const ph::Ref<ph::AudioSource>& source, bool muted, bool stop) {
    ph::AudioSource* s = source.get();
    if (!s) return;
    // Stopping comes before the early return, so a source that is already muted is still halted.
    if (stop) s->Stop();
    // Keeps the trace to real changes: muting twice writes one event.
    if (s->mute == muted) return;
    s->mute = muted;
    gameObject()
        .world()
        .trace()
        .event("sound")
        .str("object", s->gameObject().name())
        .str("clip", s->clip ? s->clip->name() : std::string())
        .str("action", muted ? "mute" : "unmute")
        .boolean("muted", muted);
}

void SoundManager::MuteMusic() {
    setMute(backgroundMusic, true);  // it keeps playing, silent
}

void SoundManager::UnMuteMusic() {
    setMute(backgroundMusic, false);
    // Music that was stopped along with the mute has to be started again; music that was only
    // muted has kept running and is left at its place.
    ph::AudioSource* s = backgroundMusic.get();
    if (s && !s->isPlaying()) s->Play();
}

void SoundManager::MuteSound() {
    // Effects and loops are ended, not just silenced, so none of them comes back half-way through
    // when sound returns.
    setMute(soundEffect, true, true);
    setMute(popupSounds, true, true);
    setMute(loopingSounds, true, true);
}

void SoundManager::UnMuteSound() {
    // Only the mute is lifted: a loop that MuteSound stopped needs a new PlaySoundEffect.
    setMute(soundEffect, false);
    setMute(popupSounds, false);
    setMute(loopingSounds, false);
}

void SoundManager::MuteSoundAndMusicOtherThanPopup() {
    // The popup source is left out, so a popup can be heard over a silent game.
    setMute(backgroundMusic, true, true);
    setMute(soundEffect, true, true);
    setMute(loopingSounds, true, true);
}

void SoundManager::UnmuteSoundAndMusicOtherThanPopup() {
    ph::AudioSource* music = backgroundMusic.get();
    // Music comes back only if the player's switch allows it and it was muted; music already
    // audible is not touched.
    if (UserPrefs::isMusic && music && music->mute) {
        setMute(backgroundMusic, false);
        if (!music->isPlaying()) music->Play();
    }
    if (UserPrefs::isSound) {
        setMute(soundEffect, false);
        setMute(loopingSounds, false);
    }
}

void SoundManager::muteAmbient(bool muted) {
    // Only the gameplay scene has a registry; elsewhere there is nothing to mute.
    References* refs = References::Instance.get();
    if (!refs) return;
    for (const ph::Ref<ph::AudioSource>* source :
         {&refs->BG, &refs->BG_Birds, &refs->HeartBeat, &refs->Walk})
        setMute(*source, muted);
}

void SoundManager::MuteAllSound() {
    // Reaches the four ambient sources of the References registry, not the manager's own; those
    // are handled by MuteMusic and MuteSound.
    muteAmbient(true);
}

void SoundManager::UnMuteAllSound() {
    muteAmbient(false);
}

// ---------------------------------------------------------------- advertisements

void SoundManager::OnAdIsShowing() {
    isAdShowing = true;
    // A second show before the close keeps the switches saved at the first.
    if (!isAssigned) {
        isMusic = UserPrefs::isMusic;
        isSound = UserPrefs::isSound;
        isAssigned = true;
    }
    // With both switches off, play requests made during the advertisement return early instead of
    // loading clips into muted sources.
    UserPrefs::isMusic = false;
    UserPrefs::isSound = false;
    MuteMusic();
    MuteSound();
    // Drops the timer of an earlier show, so a repeated call leaves one pending stop, counted from
    // the latest.
    CancelInvoke("StopGame");
    // Invoke finds the method by its registered name, so "StopGame" has to stay in the component's
    // method list.
    Invoke("StopGame", kStopGameDelay);
    ph::Log::Info("GT >> Shop Sound ON AD SHOW");
    MuteAllSound();
}

void SoundManager::StopGame() {
    // Waits in scaled time stand still from here, among them those of DelayedPlay, until
    // OnAdIsClose sets the scale again.
    gameObject().world().setTimeScale(0);
    ph::Log::Info("GT >> Set TimeScale Zero");
}

void SoundManager::OnAdIsClose() {
    // An advertisement closed before the delay is over would otherwise have its StopGame fire
    // afterwards and freeze the running game.
    CancelInvoke("StopGame");
    isAdShowing = false;
    // A close without a show before it leaves the switches as they are. After a show with music on
    // and sound off, both read false in between, and here they return to true and false.
    if (isAssigned) {
        isAssigned = false;
        UserPrefs::isMusic = isMusic;
        UserPrefs::isSound = isSound;
    }
    // The scale becomes 1 whatever it was before the advertisement.
    gameObject().world().setTimeScale(1);
    UnMuteMusic();
    UnMuteSound();
    ph::Log::Info("GT >> Play Sound ON AD SHOW");
    UnMuteAllSound();
}

void SoundManager::OnAdDisplay() {
    isAdDisplayed = true;
    // These copies are separate from the ones OnAdIsShowing keeps, and this pair only saves and
    // restores the switches: it mutes no source and leaves game time alone.
    soundPreviousStatus = UserPrefs::isSound;
    musicPreviousStatus = UserPrefs::isMusic;
}

void SoundManager::OnAdClose() {
    // Without a display before it there is nothing saved, and going on would overwrite the
    // player's switches with old values.
    if (!isAdDisplayed) return;
    isAdDisplayed = false;
    UserPrefs::isSound = soundPreviousStatus;
    UserPrefs::isMusic = musicPreviousStatus;
}

}  // namespace Vellum
