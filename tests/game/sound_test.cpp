// The sound manager: the clip table's routing to its four sources, the mute switches, the
// gameplay scene's ambient sources, and the silence and freeze around an advertisement.
#include <string>

#include "GameFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/core/UserPrefs.h"
#include "game/sound/SoundManager.h"

using Vellum::SoundManager;
using Vellum::SoundNames;

namespace {

using gametest::CaseName;
using gametest::PrintTo;

// The manager with its four sources and a table of a one-shot, two loops and a background
// tune; `extra` adds objects (the registry and its ambient sources).
std::string Scene(const std::string& extra = "") {
    // `extra` is pasted straight after the Sound object, so it must begin with a comma when it is
    // not empty. DoorOpen has two rows, Creak and Thump, to show which one wins, and Scream has
    // none, to stand for a missing name.
    return R"({"objects": [
  {"name": "Sound", "components": [{"type": "SoundManager",
     "backgroundMusic": {"ref": "Sound/Music"}, "soundEffect": {"ref": "Sound/Effects"},
     "popupSounds": {"ref": "Sound/Popup"}, "loopingSounds": {"ref": "Sound/Looping"},
     "clipNames": ["DoorOpen", "Running", "Breath", "GamePlayBG", "DoorOpen"],
     "clipFiles": ["Creak", "Steps", "Puff", "Tune", "Thump"],
     "clipTypes": ["OneShot", "Loop", "Loop", "BG", "OneShot"]}],
   "children": [
     {"name": "Music", "components": [{"type": "AudioSource", "playOnAwake": false, "loop": true}]},
     {"name": "Effects", "components": [{"type": "AudioSource", "playOnAwake": false}]},
     {"name": "Popup", "components": [{"type": "AudioSource", "playOnAwake": false}]},
     {"name": "Looping", "components": [{"type": "AudioSource", "playOnAwake": false, "loop": true}]}]})" +
           extra + "]}";
}

// Tests read two things: the sources' present state, and the trace, which keeps the history of
// what was played and stopped.
class Sound : public gametest::GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        // The switches are static and the manager looks at them in its first frame, so they are
        // set before a scene is loaded.
        UserPrefs::isMusic = true;
        UserPrefs::isSound = true;
        auto& clips = w.subsystem<ph::AudioLibrary>();
        // The clips last two seconds, longer than the one second of music the mute test measures,
        // so its position is read before the loop wraps round.
        for (const char* name : {"Creak", "Steps", "Puff", "Tune", "Thump", "Wind"})
            clips.add(ph::AudioClip::Silent(name, 2));
    }
    // Several tests end with a switch off; without this the value would carry over to tests
    // outside this fixture.
    void TearDown() override {
        UserPrefs::isMusic = true;
        UserPrefs::isSound = true;
        GameWorld::TearDown();
    }
    // Runs one frame because the manager plays nothing before it, then clears the trace so that
    // counts begin with the test's own calls. A switch that should be off at start-up must be set
    // before this call.
    void start(const std::string& extra = "") {
        load(Scene(extra));
        run(gametest::kFrame);
        w.trace().clearLines();
    }
    // Valid only after a scene with a manager has been loaded.
    SoundManager& manager() { return *SoundManager::Instance; }
    ph::AudioSource& source(const char* name) {
        return *find(name)->GetComponent<ph::AudioSource>();
    }
    // Counts the trace lines that hold all four fragments, so it tells how often a clip was
    // started or stopped, not whether it is playing now.
    int played(const char* object, const char* clip, const char* action) {
        return count({"\"kind\":\"sound\"", std::string("\"object\":\"") + object + "\"",
                      std::string("\"clip\":\"") + clip + "\"",
                      std::string("\"action\":\"") + action + "\""});
    }
};

// ---------------------------------------------------------------- routing

TEST_F(Sound, OneShotsOverlapOnTheEffectsSourceAndTheFirstRowOfANameWins) {
    start();
    // The enum and the string form reach the same row, so together they give two overlapping
    // one-shots of Creak and none of Thump.
    manager().PlaySoundEffect(SoundNames::DoorOpen);
    manager().PlaySound("DoorOpen");
    EXPECT_EQ(played("Effects", "Creak", "oneshot"), 2);
    EXPECT_EQ(played("Effects", "Thump", "oneshot"), 0);
    EXPECT_EQ(source("Effects").oneShotCount(), 2u);
}

// The loops share one source, so the first keeps it until it is stopped.
TEST_F(Sound, ASecondLoopWhileOneLoopsIsDroppedAndTheStopEndsIt) {
    start();
    manager().PlaySoundEffect(SoundNames::Running);
    manager().PlaySoundEffect(SoundNames::Breath);
    EXPECT_EQ(played("Looping", "Steps", "play"), 1);
    EXPECT_EQ(played("Looping", "Puff", "play"), 0);
    manager().StopLoopingSound(SoundNames::NONE);  // whatever is named, the loop stops
    EXPECT_FALSE(source("Looping").isPlaying());
    // The earlier Breath was dropped, not queued: Puff's count is still 0 after the stop and
    // reaches 1 only with this new request.
    manager().PlaySoundEffect(SoundNames::Breath);
    EXPECT_EQ(played("Looping", "Puff", "play"), 1);
}

struct SilentCase {
    const char* name;
    bool soundOn;
    // The sound is asked for after the load but before a frame has run.
    bool beforeFirstFrame;
    SoundNames sound;
};

class SoundSilent : public Sound, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SoundSilent, PlaysNothingAndSaysNothing) {
    const SilentCase& c = GetParam();
    // Loads by hand in place of start(), which would run the first frame that one of the cases has
    // to do without.
    load(Scene());
    if (!c.beforeFirstFrame) run(gametest::kFrame);
    // Switched after the first frame, so it is the check at the moment of playing that is tested,
    // not the muting at start-up.
    UserPrefs::isSound = c.soundOn;
    w.trace().clearLines();
    manager().PlaySoundEffect(c.sound);
    // The second argument sends the sound to the popup source, so both routes are covered.
    manager().PlaySoundEffect(c.sound, true);
    EXPECT_EQ(count({"\"kind\":\"sound\""}), 0);
    // A name without a row is passed over without a log line, unlike a table whose lists differ in
    // length.
    EXPECT_EQ(count({"\"kind\":\"log\""}), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sound, SoundSilent,
    ::testing::Values(SilentCase{"SoundSwitchedOff", false, false, SoundNames::DoorOpen},
                      SilentCase{"BeforeTheFirstFrame", true, true, SoundNames::DoorOpen},
                      SilentCase{"NameWithoutARow", true, false, SoundNames::Scream}),
    CaseName());

// The Popup source is built without looping. The manager turns `loop` on for Breath and has to
// stop it and turn `loop` off again before the one-shot, or Puff would run on beneath it.
TEST_F(Sound, APopupOneShotStopsALoopingPopupFirst) {
    start();
    manager().PlaySoundEffect(SoundNames::Breath, true);
    EXPECT_EQ(played("Popup", "Puff", "play"), 1);
    EXPECT_TRUE(source("Popup").loop);
    manager().PlaySoundEffect(SoundNames::DoorOpen, true);
    EXPECT_FALSE(source("Popup").loop);
    EXPECT_EQ(played("Popup", "Puff", "stop"), 1);
    EXPECT_EQ(played("Popup", "Creak", "oneshot"), 1);
    EXPECT_EQ(played("Effects", "Creak", "oneshot"), 0);
}

// The 0.5 s delay counts 0.3 s, nothing during the frozen second, then 0.25 s more: 0.55 s of
// scaled time, so the sound comes only in the last run.
TEST_F(Sound, ADelayedSoundWaitsScaledTimeAndAPauseHoldsIt) {
    start();
    manager().PlaySoundEffect(SoundNames::DoorOpen, 0.5f);
    run(0.3);
    w.setTimeScale(0);
    run(1);
    EXPECT_EQ(played("Effects", "Creak", "oneshot"), 0);
    w.setTimeScale(1);
    run(0.25);
    EXPECT_EQ(played("Effects", "Creak", "oneshot"), 1);
}

// The switch is read at each call; music refused while it was off does not start by itself, it has
// to be asked for again.
TEST_F(Sound, BackgroundMusicPlaysOnlyWithTheMusicSwitchOn) {
    start();
    UserPrefs::isMusic = false;
    manager().PlayBGMusic(SoundNames::GamePlayBG);
    EXPECT_FALSE(source("Music").isPlaying());
    UserPrefs::isMusic = true;
    manager().PlayBGMusic(SoundNames::GamePlayBG);
    EXPECT_EQ(played("Music", "Tune", "play"), 1);
    EXPECT_EQ(manager().GetAudioClip(SoundNames::GamePlayBG)->name(), "Tune");
    // A name without a row gives null, so callers must check before using the clip.
    EXPECT_EQ(manager().GetAudioClip(SoundNames::Scream), nullptr);
}

// ---------------------------------------------------------------- mute switches

TEST_F(Sound, MutedMusicRunsOnSilentlyAndComesBackWhereItIs) {
    start();
    manager().PlayBGMusic(SoundNames::GamePlayBG);
    run(0.5);
    manager().MuteMusic();
    EXPECT_TRUE(source("Music").mute);
    EXPECT_TRUE(source("Music").isPlaying());
    run(0.5);
    manager().UnMuteMusic();
    EXPECT_FALSE(source("Music").mute);
    EXPECT_EQ(played("Music", "Tune", "play"), 1) << "not restarted";
    // 0.5 s heard and 0.5 s muted make 1.0 s: the mute leaves the position running. The tolerance
    // covers whole frames.
    EXPECT_NEAR(source("Music").time(), 1.0, 0.05);
    // With the source stopped, unmuting has to start the tune itself, which brings the count of
    // plays to 2.
    source("Music").Stop();
    manager().MuteMusic();
    manager().UnMuteMusic();
    EXPECT_EQ(played("Music", "Tune", "play"), 2) << "started when it was not playing";
}

TEST_F(Sound, MuteSoundStopsTheEffectsAndEveryOtherSwitchKeepsThePopupAlone) {
    start();
    manager().PlayBGMusic(SoundNames::GamePlayBG);
    manager().PlaySoundEffect(SoundNames::Running);
    manager().MuteSound();
    // The loop is stopped as well as muted, whereas MuteMusic leaves the music running.
    EXPECT_FALSE(source("Looping").isPlaying());
    for (const char* s : {"Effects", "Popup", "Looping"}) EXPECT_TRUE(source(s).mute) << s;
    manager().UnMuteSound();
    for (const char* s : {"Effects", "Popup", "Looping"}) EXPECT_FALSE(source(s).mute) << s;

    // The music is playing here, so this call's effect on it can be seen; the popup source stays
    // audible.
    manager().MuteSoundAndMusicOtherThanPopup();
    for (const char* s : {"Music", "Effects", "Looping"}) EXPECT_TRUE(source(s).mute) << s;
    EXPECT_FALSE(source("Popup").mute);
    UserPrefs::isSound = false;  // the switch keeps the effects silent on the way back
    manager().UnmuteSoundAndMusicOtherThanPopup();
    EXPECT_FALSE(source("Music").mute);
    EXPECT_TRUE(source("Music").isPlaying()) << "stopped by the mute, started again";
    EXPECT_EQ(played("Music", "Tune", "play"), 2);
    // Unmuting goes by each switch: music is on and comes back, sound is off and its source stays
    // muted.
    EXPECT_TRUE(source("Effects").mute);
}

// Both switches go off before start(), since it is the manager's first frame that applies them.
TEST_F(Sound, TheSwitchesOffAtTheFirstFrameMuteTheirSources) {
    UserPrefs::isMusic = false;
    UserPrefs::isSound = false;
    start();
    for (const char* s : {"Music", "Effects", "Popup", "Looping"}) EXPECT_TRUE(source(s).mute) << s;
}

TEST_F(Sound, AmbientSourcesOfTheGameplaySceneAreMutedAndTheManagersLeftAlone) {
    // Wind starts by itself and Steps does not, so the pair covers a playing and an idle ambient
    // source. The leading comma joins the registry to the Sound object.
    start(R"(,
  {"name": "Registry", "components": [{"type": "References", "BG": {"ref": "Registry/Wind"},
     "Walk": {"ref": "Registry/Steps"}}],
   "children": [{"name": "Wind", "components": [{"type": "AudioSource", "clip": "Wind"}]},
                {"name": "Steps", "components": [{"type": "AudioSource", "playOnAwake": false}]}]})");
    manager().MuteAllSound();
    EXPECT_TRUE(source("Wind").mute);
    EXPECT_TRUE(source("Steps").mute);
    // Ambient sources are muted, not stopped, so Wind goes on from where it has got to.
    EXPECT_TRUE(source("Wind").isPlaying());
    for (const char* s : {"Music", "Effects", "Popup", "Looping"})
        EXPECT_FALSE(source(s).mute) << s;
    manager().UnMuteAllSound();
    EXPECT_FALSE(source("Wind").mute);
    EXPECT_FALSE(source("Steps").mute);
}

TEST_F(Sound, WithoutARegistryTheAmbientSwitchDoesNothing) {
    start();
    // The call has to cope with there being no References object to take the ambient sources from.
    manager().MuteAllSound();
    EXPECT_EQ(count({"\"kind\":\"sound\""}), 0);
}

// ---------------------------------------------------------------- advertisements

TEST_F(Sound, AnAdvertisementSilencesEverythingAndFreezesTheGameAfterAMoment) {
    start();
    manager().PlayBGMusic(SoundNames::GamePlayBG);
    // The switches and the mutes change at once, while the freeze waits 0.3 s; the checks at 0.25
    // and 0.35 s lie on either side of it.
    manager().OnAdIsShowing();
    EXPECT_FALSE(UserPrefs::isMusic);
    EXPECT_FALSE(UserPrefs::isSound);
    EXPECT_TRUE(source("Music").mute);
    EXPECT_TRUE(source("Effects").mute);
    run(0.25);
    EXPECT_FLOAT_EQ(w.timeScale(), 1);
    run(0.1);
    EXPECT_FLOAT_EQ(w.timeScale(), 0);
    EXPECT_EQ(count({"GT >> Set TimeScale Zero"}), 1);
    // Closing undoes everything in the same call, with no frame run in between: time, switches and
    // mutes.
    manager().OnAdIsClose();
    EXPECT_FLOAT_EQ(w.timeScale(), 1);
    EXPECT_TRUE(UserPrefs::isMusic);
    EXPECT_TRUE(UserPrefs::isSound);
    EXPECT_FALSE(source("Music").mute);
    EXPECT_TRUE(source("Music").isPlaying());
    EXPECT_EQ(played("Music", "Tune", "play"), 1) << "silent through the advertisement";
}

// The switches at the first show are music off, sound on. A second save would record both as off,
// and the close would then leave the sound off for good.
TEST_F(Sound, TwoShowsAndOneCloseRestoreTheFirstSavedSwitchesAndNoFreezeFollows) {
    start();
    UserPrefs::isMusic = false;  // the player's music was off
    manager().OnAdIsShowing();
    run(0.1);
    manager().OnAdIsShowing();  // both switches are off now; the first saved values stay
    run(0.1);
    // It comes 0.2 s after the first show and 0.1 s after the second, so both freezes are still
    // waiting and both must be dropped; one left over would stop the game with no close to follow.
    manager().OnAdIsClose();  // within 0.3 s of either show
    EXPECT_FALSE(UserPrefs::isMusic);
    EXPECT_TRUE(UserPrefs::isSound);
    run(1);
    EXPECT_FLOAT_EQ(w.timeScale(), 1);
    EXPECT_EQ(count({"GT >> Set TimeScale Zero"}), 0);
}

// With nothing saved, the close must not write the switches, or it would turn on a sound the
// player had switched off. Time is given back all the same.
TEST_F(Sound, ACloseWithoutAShowRestoresNoSwitchButUnfreezes) {
    start();
    UserPrefs::isSound = false;
    w.setTimeScale(0);
    manager().OnAdIsClose();
    EXPECT_FLOAT_EQ(w.timeScale(), 1);
    EXPECT_FALSE(UserPrefs::isSound);
}

TEST_F(Sound, TheSavingPairRestoresTheSwitchesOnlyAfterADisplay) {
    start();
    manager().OnAdClose();
    EXPECT_TRUE(UserPrefs::isMusic);
    manager().OnAdDisplay();
    // Switched off by hand, so the values that return can only be the ones saved by OnAdDisplay.
    UserPrefs::isMusic = false;
    UserPrefs::isSound = false;
    manager().OnAdClose();
    EXPECT_TRUE(UserPrefs::isMusic);
    EXPECT_TRUE(UserPrefs::isSound);
}

// ---------------------------------------------------------------- one manager

TEST_F(Sound, ASecondManagerRemovesItselfAndTheFirstSurvivesTheLoad) {
    start();
    // Kept as a plain pointer to compare identity after the load.
    SoundManager* first = SoundManager::Instance.get();
    load(Scene());  // the next scene brings its own manager
    // The newcomer needs a frame to be gone before the managers are counted.
    run(gametest::kFrame);
    EXPECT_EQ(SoundManager::Instance.get(), first);
    EXPECT_EQ(w.FindObjectsOfType<SoundManager>().size(), 1u);
}

// DoorOpen has an entry in all three lists and DoorClose lacks a type, so the table ends with one
// row: it is as long as its shortest list.
TEST_F(Sound, ARowMissingFromTheParallelListsIsSaidAndTheCompleteRowsWork) {
    load(R"({"objects": [{"name": "Sound", "components": [{"type": "SoundManager",
       "soundEffect": {"ref": "Sound/Effects"},
       "clipNames": ["DoorOpen", "DoorClose"], "clipFiles": ["Creak", "Gone"],
       "clipTypes": ["OneShot"]}],
     "children": [{"name": "Effects", "components": [{"type": "AudioSource", "playOnAwake": false}]}]}]})");
    run(gametest::kFrame);
    EXPECT_EQ(count({"clipNames has 2 entries, clipFiles 2, clipTypes 1"}), 1);
    EXPECT_EQ(manager().clips.size(), 1u);
    manager().PlaySoundEffect(SoundNames::DoorOpen);
    EXPECT_EQ(played("Effects", "Creak", "oneshot"), 1);
}

}  // namespace
