// The one player of music and sound effects: a clip table keyed by sound name, four sources
// (music, one-shot effects, a looping sound, pop-up sounds), the mute switches, the gameplay
// scene's ambient sources muted under pop-ups, and the silence around an advertisement.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/script/Routine.h"
#include "game/core/GameManager.h"
#include "game/core/GameParts.h"

namespace ph {
class AudioSource;
}

namespace Vellum {

enum class SoundNames : int {
    NONE = 0,
    MenuBG = 1,
    GamePlayBG = 2,
    LevelComplete = 3,
    LevelFail = 4,
    ButtonClick = 5,
    PopupAppear = 6,
    ButtonAppear = 7,
    UpgradeButtonClick = 8,
    ButtonLock = 9,
    CoinCollect = 10,
    FootStep = 11,
    Scream = 12,
    DoorOpen = 13,
    DoorClose = 14,
    Hide = 15,
    UnHide = 16,
    Grave = 17,
    CardCollection = 18,
    DoorLock = 19,
    Running = 20,
    UnlockWithKey = 21,
    StunGun = 22,
    MissTPin = 23,
    beeper = 24,
    MainGate = 25,
    Breath = 26,
    WaterSplash = 27,
    SwimingSplash = 28,
};

// The member's name as text ("DoorOpen"); empty for a value outside the list.
std::string_view SoundNameText(SoundNames name);
// The member named so, if any.
std::optional<SoundNames> SoundNameFromText(std::string_view text);

// How a clip plays: one-shots overlap on the effects source; the others loop on the looping
// source (or on the pop-up source for pop-up requests).
enum class SoundType : int { OneShot = 0, Loop = 1, BG = 2 };

// The names of the sound names and of the sound types, by value (as the clip table writes them).
const std::vector<std::string>& SoundNameList();
const std::vector<std::string>& SoundTypeList();

// One row of the clip table.
struct SoundClip {
    SoundNames name = SoundNames::NONE;
    ph::AudioClipPtr clip;
    SoundType type = SoundType::OneShot;
};

class SoundManager : public ph::Behaviour, public SoundEffects, public AmbientSounds {
    PH_COMPONENT(SoundManager, ph::Behaviour)
  public:
    static ph::Ref<SoundManager> Instance;
    static constexpr float kStopGameDelay = 0.3f;  // s after an advertisement shows

    ph::Ref<ph::AudioSource> backgroundMusic;
    ph::Ref<ph::AudioSource> soundEffect;
    ph::Ref<ph::AudioSource> popupSounds;
    ph::Ref<ph::AudioSource> loopingSounds;

    // The clip table. Data fills it through three lists read at wake, row i from entry i of
    // each: clipNames (sound names), clipFiles (clips of the audio library), clipTypes.
    std::vector<SoundClip> clips;
    std::vector<SoundNames> clipNames;
    std::vector<std::string> clipFiles;
    std::vector<SoundType> clipTypes;
    // The lookup index, built on the first frame: row i's name as text.
    std::vector<std::string> audioClipsNames;

    bool soundPreviousStatus = false;
    bool musicPreviousStatus = false;
    bool isAdDisplayed = false;
    bool isAssigned = false;
    bool isMusic = false;
    bool isSound = false;
    bool isAdShowing = false;

    void PlaySoundEffect(SoundNames clipName);
    void PlaySoundEffect(SoundNames clipName, bool isPopup);
    void PlaySoundEffect(SoundNames clipName, float delay);
    void PlaySoundEffect(SoundNames clipName, bool isPopup, float delay);
    void PlayBGMusic(SoundNames clipName);
    void PlayBGMusic(const ph::AudioClipPtr& clip);
    ph::AudioClipPtr GetAudioClip(SoundNames clipName) const;
    // Stops the looping source whatever it plays.
    void StopLoopingSound(SoundNames soundName);

    void MuteMusic();
    void UnMuteMusic();
    void MuteSound();
    void UnMuteSound();
    void MuteSoundAndMusicOtherThanPopup();
    void UnmuteSoundAndMusicOtherThanPopup();
    void MuteAllSound() override;
    void UnMuteAllSound() override;

    void OnAdIsShowing();
    void OnAdIsClose();
    void StopGame();
    void OnAdDisplay();
    void OnAdClose();
    void OnStateChangeAction(GameState state);

    // SoundEffects: a sound by its name as text; an unknown name plays nothing.
    void PlaySound(const std::string& soundName) override;
    void StopLoopingSound() override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    const SoundClip* find(SoundNames clipName) const;
    void setMute(const ph::Ref<ph::AudioSource>& source, bool muted, bool stop = false);
    void muteAmbient(bool muted);
    ph::Routine DelayedPlay(SoundNames clipName, bool isPopup, float delay);

    bool duplicate_ = false;  // another manager was there first: this one removes itself
    ph::CallbackToken stateToken_{};
};

}  // namespace Vellum
