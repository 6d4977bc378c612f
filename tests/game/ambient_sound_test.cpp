// The situation and ambient sounds: patrol sounds at random moments (held near the player, the
// seed deciding when), an adult's voice lines, the zones that switch the ambience or sound once,
// and the small components that play a source or ask the sound manager.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Content.h"
#include "game/core/UserPrefs.h"
#include "game/sound/RandomSounds.h"

namespace {

using gametest::CaseName;
using gametest::kFrame;
using gametest::PrintTo;

// These names are shared by the scenes below. Tests tell sounds apart by clip name in the trace,
// so what the words mean is of no importance.
constexpr const char* kClips[] = {"Hum",   "Whistle", "Third", "Ouch", "Yell",
                                  "Night", "Tick",    "Chime", "Moan"};

void AddClips(ph::World& world) {
    // Half a second of silence is enough, as the tests read the trace and not the audio. It is
    // also far shorter than the 6 s that at least lie between two patrol sounds.
    auto& library = world.subsystem<ph::AudioLibrary>();
    for (const char* name : kClips) library.add(ph::AudioClip::Silent(name, 0.5f));
}

// The player, far from everything, and the sound manager with a one-shot "Grave".
std::string Scene(const std::string& extra) {
    // `extra` follows the last object directly and so must begin with a comma. The manager maps
    // the name "Grave" to the clip "Moan" and plays it through its child, so the trace shows it as
    // Moan on the object Effects.
    return R"({"objects": [
  {"name": "Player", "tag": "Player", "layer": "Player", "position": [0, 0, -20],
   "components": [{"type": "CharacterController", "radius": 0.3, "height": 1.5, "center": [0, 0.75, 0]}]},
  {"name": "Sound", "components": [{"type": "SoundManager", "soundEffect": {"ref": "Sound/Effects"},
     "clipNames": ["Grave"], "clipFiles": ["Moan"], "clipTypes": ["OneShot"]}],
   "children": [{"name": "Effects", "components": [{"type": "AudioSource", "playOnAwake": false}]}]})" +
           extra + "]}";
}

// A patrol-sound emitter at the origin listening for the player.
std::string Emitter(const std::string& clips) {
    // `clips` is the text of a JSON array, brackets included, so "[]" gives an emitter with
    // nothing to play.
    return R"(, {"name": "Emitter", "components": [{"type": "RandomSounds", "duringPatroling": )" +
           clips + R"(, "Target": {"ref": "Player"}}]})";
}

// Game times and clips of the one-shots played at a point, in order.
struct Played {
    // The two lists run side by side: times[i] and clips[i] describe the same sound.
    std::vector<double> times;
    std::vector<std::string> clips;
};
Played PointPlays(const std::vector<std::string>& lines) {
    Played p;
    for (const std::string& line : lines) {
        const auto j = nlohmann::json::parse(line);
        // The kind is tested first, so lines of other kinds are never asked for an object or
        // action they may not have. Sounds played at a point appear under the object name "One
        // shot audio", which separates them from those of a named source.
        if (j["kind"] == "sound" && j["object"] == "One shot audio" && j["action"] == "play") {
            p.times.push_back(j["t"].get<double>());
            p.clips.push_back(j["clip"].get<std::string>());
        }
    }
    return p;
}

// Base of the sound tests. It registers the clips before any scene is loaded and gives the tests
// ways to move the player and to count traced sounds.
class AmbientSound : public gametest::GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        UserPrefs::isSound = true;
        AddClips(w);
    }
    void TearDown() override {
        // The switch is static and outlives the world, so a test that turned it off must not pass
        // that on to the next.
        UserPrefs::isSound = true;
        GameWorld::TearDown();
    }
    void start(const std::string& extra) {
        load(Scene(extra));
        // One frame lets the components start. It belongs to the game time, so the expected times
        // below are slightly above the round figures.
        run(kFrame);
    }
    void placePlayer(ph::Vec3 at) {
        find("Player")->transform().setPosition(at);
        // These three frames take 0.05 s of game time, which counts in the waits measured by the
        // tests.
        run(3 * kFrame);  // a physics step sees the move
    }
    Played plays() { return PointPlays(w.trace().lines()); }
    int sounds(const std::string& object, const std::string& clip, const std::string& action) {
        return count({"\"kind\":\"sound\"", "\"object\":\"" + object + "\"",
                      "\"clip\":\"" + clip + "\"", "\"action\":\"" + action + "\""});
    }
};

// ---------------------------------------------------------------- patrol sounds

struct NearCase {
    const char* name;
    float distance;  // m from the emitter
    bool sounds;     // the first sound comes about 12 s in
};

class RandomSoundsNear : public AmbientSound, public ::testing::WithParamInterface<NearCase> {};

// Distances of 2.4 m and 2.6 m lie on either side of the 2.5 m limit. Within it the timer stands
// still, so no sound comes however long the run.
TEST_P(RandomSoundsNear, ThePlayerWithinTwoAndAHalfMetresHoldsTheTimer) {
    const NearCase& c = GetParam();
    start(Emitter(R"(["Hum", "Whistle"])"));
    placePlayer({c.distance, 0, 0});
    // With the start frame and the move this ends just before the first wait of 12 s is over.
    run(11.9);
    EXPECT_TRUE(plays().times.empty());
    run(8);
    const Played p = plays();
    if (!c.sounds) {
        EXPECT_TRUE(p.times.empty());
        return;
    }
    ASSERT_EQ(p.times.size(), 1u);
    // 12 s plus a frame or two; the tolerance of 0.05 s is three frames.
    EXPECT_NEAR(p.times[0], 12.03, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Distances, RandomSoundsNear,
                         ::testing::Values(NearCase{"At2_4m", 2.4f, false},
                                           NearCase{"At2_6m", 2.6f, true}),
                         CaseName{});

TEST_F(AmbientSound, WalkingAwayResumesTheWaitWhereItStopped) {
    start(Emitter(R"(["Hum"])"));
    run(6);
    placePlayer({1, 0, 0});
    // Longer than what is left of the wait. A timer that only muted the sound and kept counting
    // would run out here.
    run(20);
    placePlayer({0, 0, -20});
    // About 6 s had passed before the hold, so 5.8 s more stay just under 12 s and the next 0.4 s
    // go over it. A timer started afresh would still have more than 5 s to go.
    run(5.8);
    EXPECT_TRUE(plays().times.empty());
    run(0.4);
    EXPECT_EQ(plays().times.size(), 1u);
}

struct ClipListCase {
    const char* name;
    const char* clips;
    std::vector<std::string> heard;  // every clip that sounds over the run, none other
};

class RandomSoundsClips : public AmbientSound,
                          public ::testing::WithParamInterface<ClipListCase> {};

// Plays a long run for each list and checks which clips are heard, how far apart they are and that
// the component's last choice agrees with the last sound.
TEST_P(RandomSoundsClips, PlaysWhatTheFirstTwoEntriesHoldEveryWait) {
    const ClipListCase& c = GetParam();
    start(Emitter(c.clips));
    run(200);
    const Played p = plays();
    if (c.heard.empty()) {
        EXPECT_TRUE(p.times.empty());
        // The waits still run out and restart: the timer never stalls on the empty list.
        EXPECT_LT(find("Emitter")->GetComponent<RandomSounds>()->timeCounter, 18.1f);
        return;
    }
    // The first wait is 12 s, and the remaining 188 s hold at least ten more waits of up to 18 s,
    // which makes 11 sounds.
    ASSERT_GE(p.times.size(), 11u);  // 200 s over waits of at most 18 s
    std::vector<std::string> heard;
    for (const std::string& clip : p.clips)
        if (std::find(heard.begin(), heard.end(), clip) == heard.end()) heard.push_back(clip);
    // Sorted because the order of the draws is random; the lists in the cases therefore have to be
    // in alphabetical order.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, c.heard);
    for (size_t i = 1; i < p.times.size(); ++i) {
        // The waits lie between 6 and 18 s. The 0.02 s on either side is a little more than a
        // frame, as a sound can only start on one.
        EXPECT_GE(p.times[i] - p.times[i - 1], 6.0 - 0.02);
        EXPECT_LE(p.times[i] - p.times[i - 1], 18.0 + 0.02);
    }
    const auto* emitter = find("Emitter")->GetComponent<RandomSounds>();
    // randomMusic holds the latest draw between the first two entries: true stands for the second,
    // Whistle, and false for the first, Hum. With a single entry the draw makes no difference.
    EXPECT_EQ(p.clips.back(), c.heard.size() == 1
                                  ? c.heard[0]
                                  : std::string(emitter->randomMusic ? "Whistle" : "Hum"));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RandomSoundsClips,
    ::testing::Values(
        ClipListCase{"None", "[]", {}}, ClipListCase{"One", R"(["Hum"])", {"Hum"}},
        ClipListCase{"Two", R"(["Hum", "Whistle"])", {"Hum", "Whistle"}},
        ClipListCase{"ThirdNeverChosen", R"(["Hum", "Whistle", "Third"])", {"Hum", "Whistle"}}),
    CaseName{});

// The shipped sound yard (its scene file and the clip table) run in a world of its own with `seed`
// for 120 s: its whole trace.
std::vector<std::string> SoundYardRun(uint64_t seed) {
    ph::WorldSettings settings;
    settings.seed = seed;
    ph::World world(settings);
    // Switched on before anything runs, so that the returned trace begins with the loading of the
    // scene.
    world.trace().setKeepLines(true);
    const auto clipErrors = world.subsystem<ph::AudioLibrary>().load(PH_SOURCE_CONTENT_DIR);
    // The message after the check is evaluated only when the check fails, so taking the first
    // error is valid there although the list is normally empty.
    EXPECT_TRUE(clipErrors.empty()) << clipErrors[0].text();
    std::ifstream file(std::string(PH_SOURCE_CONTENT_DIR) + "/scenes/SoundYard.json");
    const std::string json((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    auto library = std::make_shared<ph::ContentLibrary>();
    const auto errors = library->addScene("SoundYard", json, "SoundYard.json");
    EXPECT_TRUE(errors.empty()) << errors[0].text();
    library->setBuildList({"SoundYard"});
    world.setContent(library);
    EXPECT_TRUE(world.loadSceneNow("SoundYard"));
    // 120 s at 60 frames a second. The step is fixed, so the wall clock has no part in the result.
    for (int i = 0; i < 120 * 60; ++i) world.step(kFrame);
    return world.trace().lines();
}

TEST(RandomSoundsSeed, TheSeedDecidesWhenAndARepeatRunTracesTheSame) {
    const std::vector<std::string> first = SoundYardRun(1), again = SoundYardRun(1),
                                   other = SoundYardRun(2);
    // Compares the full traces line by line, not just the sounds, so any difference between two
    // runs with the same seed is noticed.
    EXPECT_EQ(first, again);
    const Played a = PointPlays(first), b = PointPlays(other);
    // One wait of 12 s and six of at most 18 s add up to 120 s, so six sounds fit even when each
    // wait is as long as it can be.
    ASSERT_GE(a.times.size(), 6u);
    ASSERT_GE(b.times.size(), 6u);
    // The first wait is the 12 s every emitter starts with; the seed picks the ones after.
    EXPECT_NEAR(a.times[0], b.times[0], 1e-9);
    // Only the times are compared, since two seeds could well draw the same order from just two
    // clips.
    EXPECT_NE(a.times, b.times);
    for (const std::string& clip : a.clips)
        EXPECT_TRUE(clip == "Whistle" || clip == "Birds") << clip;
}

// ---------------------------------------------------------------- voice lines

struct LineCase {
    const char* name;
    const char* method;
    const char* clip;
};

class SituationLines : public AmbientSound, public ::testing::WithParamInterface<LineCase> {};

// All lines share one source. Each method replaces the clip of that source, so a new line ends the
// one before it and does not sound over it.
TEST_P(SituationLines, EachLineCutsOffTheOneBefore) {
    const LineCase& c = GetParam();
    // Each field gets a clip of its own, so a method that plays the wrong field shows up by name.
    start(
        R"(, {"name": "Mom", "components": [{"type": "SituationSounds", "mAudioSource": {"ref": "Mom/Voice"},
        "pinReaction": "Ouch", "shoutBeforeLeave": "Yell", "shoutInFear": "Hum", "snoring": "Night",
        "missTScreem": "Tick", "animalTrap": "Chime", "animalTrapAfter": "Whistle", "mouseTrap": "Third",
        "mouseTrapAfter": "Moan"}],
      "children": [{"name": "Voice", "components": [{"type": "AudioSource", "playOnAwake": false}]}]})");
    ph::GameObject* mom = find("Mom");
    // Another line first, then the one under test by name, as an animation event sends it.
    mom->SendMessage(std::string_view(c.method) == "playPinReaction" ? "ShoutInFear"
                                                                     : "playPinReaction");
    mom->SendMessage(c.method);
    auto* voice = find("Voice")->GetComponent<ph::AudioSource>();
    ASSERT_TRUE(voice->clip);
    EXPECT_EQ(voice->clip->name(), c.clip);
    EXPECT_TRUE(voice->clipPlaying());
    // No one-shots: those would be mixed over the current clip and could not cut it off.
    EXPECT_EQ(voice->oneShotCount(), 0u);
    EXPECT_EQ(sounds("Voice", c.clip, "play"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SituationLines,
    ::testing::Values(LineCase{"Pin", "playPinReaction", "Ouch"},
                      LineCase{"BeforeLeave", "ShoutBeforeleave", "Yell"},
                      LineCase{"Fear", "ShoutInFear", "Hum"}, LineCase{"Snore", "Snoring", "Night"},
                      LineCase{"MissT", "MissTScreem", "Tick"},
                      LineCase{"AnimalTrap", "AnimalTrap", "Chime"},
                      LineCase{"AnimalTrapAfter", "AnimalTrapAfter", "Whistle"},
                      LineCase{"MouseTrap", "MouseTrap", "Third"},
                      LineCase{"MouseTrapAfter", "MouseTrapAfter", "Moan"}),
    CaseName{});

// ---------------------------------------------------------------- zones

// A zone at (10, 0, 0), 2 m a side, with `components` after its trigger volume.
std::string Zone(const std::string& name, const std::string& components,
                 const std::string& children = "") {
    // `components` must hold at least one entry, since a comma already stands before it. The
    // player starts 20 m off at z = -20, so the first entry happens only when a test moves him in.
    return R"(, {"name": ")" + name + R"(", "position": [10, 0, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]}, )" +
           components + R"(], "children": [)" + children + "]}";
}

TEST_F(AmbientSound, TheDoorwaySwitchesOutdoorAndIndoorAmbienceBothWays) {
    start(
        R"(, {"name": "Out", "components": [{"type": "AudioSource", "clip": "Night", "loop": true}]},
               {"name": "In", "active": false, "components": [{"type": "AudioSource", "clip": "Tick", "loop": true}]})" +
        Zone(
            "House",
            R"({"type": "EnvironmentSoundChange", "exteriorSound": {"ref": "Out"}, "interiorSound": {"ref": "In"}})"));
    ph::GameObject* out = find("Out");
    ph::GameObject* in = find("In");
    placePlayer({10, 0, 0});
    EXPECT_FALSE(out->activeSelf());
    EXPECT_TRUE(in->activeSelf());
    // Switching the object on is what starts its looping source, so one entry gives one play.
    EXPECT_EQ(sounds("In", "Tick", "play"), 1);
    placePlayer({0, 0, -20});
    EXPECT_TRUE(out->activeSelf());
    EXPECT_FALSE(in->activeSelf());
    // The outdoor source has played twice: once when the scene started and once when leaving the
    // house switched its object on again.
    EXPECT_EQ(sounds("Out", "Night", "play"), 2);
}

TEST_F(AmbientSound, TheWayInFromTheNightWorksOnceThenSwitchesItselfOff) {
    start(
        R"(, {"name": "Night", "components": [{"type": "AudioSource", "clip": "Night", "loop": true}]},
               {"name": "WayOut", "active": false})" +
        Zone(
            "WayIn",
            R"({"type": "SoundChange", "nightSound": {"ref": "Night"}, "internalSound": "Chime", "exitCollider": {"ref": "WayOut"}})"));
    // A single entry does three things: it stops the night sound, switches on the object for the
    // way out and plays the inner sound at a point.
    placePlayer({10, 0, 0});
    EXPECT_FALSE(find("Night")->GetComponent<ph::AudioSource>()->isPlaying());
    EXPECT_TRUE(find("WayOut")->activeSelf());
    EXPECT_EQ(sounds("One shot audio", "Chime", "play"), 1);
    placePlayer({0, 0, -20});
    // A true second entry, as the player was outside in between. The count staying at 1 shows that
    // the zone no longer reacts.
    placePlayer({10, 0, 0});
    EXPECT_EQ(sounds("One shot audio", "Chime", "play"), 1);
}

TEST_F(AmbientSound, AnAdultWalkingInBringsTheLineHalfASecondLater) {
    start(Zone("Spot", R"({"type": "AudioSource", "clip": "Chime", "playOnAwake": false},
                          {"type": "SoundOnTrigger", "welldoneSound": {"ref": "Spot"}})") +
          R"(, {"name": "Dad", "tag": "Enemy", "position": [0, 0, 20],
                "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}]})");
    placePlayer({10, 0, 0});
    // Twice the half-second delay, so a line wrongly set off by the player would have been heard
    // by now.
    run(1);
    EXPECT_EQ(sounds("Spot", "Chime", "play"), 0);  // the player is not an adult
    find("Dad")->transform().setPosition({10, 0, 0});
    run(0.45);
    EXPECT_EQ(sounds("Spot", "Chime", "play"), 0);
    // 0.45 s and 0.55 s after Dad is moved in bracket the half second.
    run(0.1);
    EXPECT_EQ(sounds("Spot", "Chime", "play"), 1);
}

struct SwitchCase {
    const char* name;
    bool isSound;  // the sound manager's switch
};

class SoundSwitch : public AmbientSound, public ::testing::WithParamInterface<SwitchCase> {};

// The grave and the on-enable clip go through the sound manager, the snore and the plain player
// through their own sources: only the first two follow the manager's switch.
TEST_P(SoundSwitch, TheManagerSwitchSilencesOnlyWhatGoesThroughIt) {
    // Set before the scene starts, so that no sound can be asked for under the other setting.
    UserPrefs::isSound = GetParam().isSound;
    start(
        Zone("Grave", R"({"type": "GraveSoundEffect"})") +
        R"(, {"name": "Bell", "active": false, "components": [{"type": "PlaySoundEffect", "playSoundOnEnable": true, "clipName": "Grave"}]},
               {"name": "Radio", "active": false, "components": [{"type": "AudioSource", "clip": "Hum", "playOnAwake": false}, {"type": "SoundPlayer"}]},
               {"name": "Snore", "active": false, "components": [{"type": "AudioSource", "clip": "Night", "loop": true}]},
               {"name": "Sleeper", "components": [{"type": "SnoringSound", "snoring": {"ref": "Snore"}}]})");
    // Used as a factor below: what goes through the manager is counted once for each request when
    // the switch is on and not at all when it is off.
    const int expected = GetParam().isSound ? 1 : 0;
    placePlayer({10, 0, 0});
    // The trace shows Moan on Effects because the manager looks up "Grave" and plays it through
    // its own source.
    EXPECT_EQ(sounds("Effects", "Moan", "oneshot"), expected);
    EXPECT_FALSE(find("Grave")->activeSelf());
    placePlayer({0, 0, -20});
    find("Grave")->SetActive(true);  // even switched on again, its volume is off
    placePlayer({10, 0, 0});
    EXPECT_EQ(sounds("Effects", "Moan", "oneshot"), expected);

    for (int i = 0; i < 2; ++i) {  // each enable asks again
        find("Bell")->SetActive(true);
        find("Bell")->SetActive(false);
        find("Radio")->SetActive(true);
        find("Radio")->SetActive(false);
    }
    // One request from the grave and two from the bell make three; with the switch off the total
    // is zero.
    EXPECT_EQ(sounds("Effects", "Moan", "oneshot"), 3 * expected);
    // The radio plays through its own source, so both enables are heard with either setting.
    EXPECT_EQ(sounds("Radio", "Hum", "play"), 2);

    // The snore starts 2.5 s after the first frame, whatever the switch.
    run(3);
    EXPECT_TRUE(find("Snore")->activeSelf());
    EXPECT_EQ(sounds("Snore", "Night", "play"), 1);
    // The tolerance of 0.04 s allows about two frames of 1/60 s around the expected start.
    EXPECT_NEAR(timeOf({"\"object\":\"Snore\"", "\"action\":\"play\""}), 2.5 + kFrame, 0.04);
}

INSTANTIATE_TEST_SUITE_P(Switch, SoundSwitch,
                         ::testing::Values(SwitchCase{"SoundOn", true},
                                           SwitchCase{"SoundOff", false}),
                         CaseName{});

}  // namespace
