// Audio: sources on real time (play, one-shots, stop, mute, loop, pitch, disabling), the
// listener's switches, free-standing one-shots, the clip table and its errors, and the SDL2_mixer
// backend heard through SDL's disk driver.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/data/Content.h"
#include "tests/ScratchDir.h"
#include "tests/TraceCount.h"

using namespace ph;
using phtest::Logged;
namespace fs = std::filesystem;

namespace {

// Sixty frames a second; RunFor turns seconds into whole frames of this length.
constexpr double kFrame = 1.0 / 60.0;

// Builds a 440 Hz tone in memory. At amplitude 0.5 its peaks come to about 16384 in 16-bit output,
// far above the 1000 that loud() asks for.
AudioClipPtr Sine(std::string name, float seconds, float amplitude = 0.5f, int rate = 22050) {
    // Rounded to the nearest sample, because the float product can land just below a whole number:
    // 0.4 s at 22050 Hz should give 8820 samples, not 8819.
    std::vector<float> s(static_cast<size_t>(std::lround(seconds * static_cast<float>(rate))));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude *
               std::sin(2.0f * kPi * 440.0f * static_cast<float>(i) / static_cast<float>(rate));
    return AudioClip::FromSamples(std::move(name), std::move(s), rate);
}

// Rounding matters here too: a quotient such as 29.999 cut down to 29 would leave a run one frame
// short and a clip not yet ended. 0.25 s gives 15 frames, 2.25 s gives 135.
void RunFor(World& w, double seconds) {
    for (long i = std::lround(seconds / kFrame); i > 0; --i) w.step(kFrame);
}

// The "sound" events of a trace, parsed.
std::vector<nlohmann::json> Sounds(World& w) {
    // Works only if the world was told to keep its trace lines. The events come back in the order
    // they were written, which the tests use to check sequences.
    std::vector<nlohmann::json> out;
    for (const auto& line : w.trace().lines()) {
        auto j = nlohmann::json::parse(line);
        if (j["kind"] == "sound") out.push_back(j);
    }
    return out;
}

// A world with one object "Radio" carrying a source whose clip lasts one second.
class AudioSourceTest : public ::testing::Test {
  protected:
    // The clip is set after the component is added, so the source starts nothing by itself
    // although playOnAwake is on; each test makes its own first Play.
    void SetUp() override {
        w.trace().setKeepLines(true);
        radio = w.CreateGameObject("Radio");
        src = radio->AddComponent<AudioSource>();
        src->clip = AudioClip::Silent("Song", 1.0f);
    }
    // An unchecked cast: it holds as long as the world keeps its default back end, which none of
    // the tests on this fixture replaces.
    NullAudioBackend& backend() {
        return static_cast<NullAudioBackend&>(w.subsystem<AudioSystem>().backend());
    }

    World w;
    GameObject* radio = nullptr;
    AudioSource* src = nullptr;
};

// ---------------------------------------------------------------- playing on real time

struct RunCase {
    // Used as the test's name suffix, so letters, digits and underscores only.
    const char* name;
    bool loop;
    float pitch;
    float timeScale;
    bool mute;
    bool listenerPaused;
    double runFor;   // s of frames after Play
    bool playing;    // expected isPlaying
    float position;  // expected time, s
};

class AudioRun : public AudioSourceTest, public ::testing::WithParamInterface<RunCase> {};

// Time scale, mute and a listener pause are each combined with a source that would otherwise just
// run. Only the pause holds the position still, and even then the source counts as playing.
TEST_P(AudioRun, PositionAndIsPlayingFollowRealTime) {
    const RunCase& c = GetParam();
    src->loop = c.loop;
    src->pitch = c.pitch;
    src->mute = c.mute;
    w.setTimeScale(c.timeScale);
    // Paused before Play, so the position has no frame in which to move off zero.
    if (c.listenerPaused) AudioListener::setPause(true);
    src->Play();
    RunFor(w, c.runFor);
    EXPECT_EQ(src->isPlaying(), c.playing);
    // A clip that has ended reports time 0, which is why the "Ends" cases expect 0 and not the
    // clip's length.
    EXPECT_NEAR(src->time(), c.position, 1e-3);
}

// Positions are run time times pitch, wrapped by the 1 s length when looping: 2.25 s gives 0.25,
// 3.5 s gives 0.5, and 0.25 s at pitch 2 gives 0.5. The runs of exactly 1.0 s also check that a
// clip counts as ended on the frame that reaches its length.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioRun,
    ::testing::Values(
        RunCase{"Halfway", false, 1, 1, false, false, 0.5, true, 0.5f},
        RunCase{"EndsAfterItsLength", false, 1, 1, false, false, 1.0, false, 0},
        RunCase{"TimeScaleZeroStillRuns", false, 1, 0, false, false, 0.5, true, 0.5f},
        RunCase{"TimeScaleZeroStillEnds", false, 1, 0, false, false, 1.0, false, 0},
        RunCase{"SlowMotionDoesNotStretch", false, 1, 0.25f, false, false, 1.0, false, 0},
        RunCase{"MutedKeepsAdvancing", false, 1, 1, true, false, 0.5, true, 0.5f},
        RunCase{"MutedStillEnds", false, 1, 1, true, false, 1.0, false, 0},
        RunCase{"LoopWraps", true, 1, 1, false, false, 2.25, true, 0.25f},
        RunCase{"LoopAtTimeScaleZero", true, 1, 0, false, false, 3.5, true, 0.5f},
        RunCase{"DoublePitchRunsTwiceAsFast", false, 2, 1, false, false, 0.25, true, 0.5f},
        RunCase{"DoublePitchEndsAtHalfTheLength", false, 2, 1, false, false, 0.5, false, 0},
        RunCase{"ListenerPauseHoldsThePosition", false, 1, 1, false, true, 3.0, true, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- one-shots, stop, disabling

TEST_F(AudioSourceTest, OneShotsOverlapAndStopEndsEverything) {
    // The blips start at 0 s and 0.25 s. By 0.55 s the first has ended at 0.5 s, the second has
    // 0.2 s left, and the 1 s song is still going.
    auto blip = AudioClip::Silent("Blip", 0.5f);
    src->Play();
    src->PlayOneShot(blip);
    RunFor(w, 0.25);
    src->PlayOneShot(blip, 0.5f);
    EXPECT_EQ(src->oneShotCount(), 2u) << "one-shots overlap";
    // One voice for the clip and one for each one-shot.
    EXPECT_EQ(backend().voices().size(), 3u);
    RunFor(w, 0.3);
    EXPECT_EQ(src->oneShotCount(), 1u) << "the first one-shot ended after its own length";
    EXPECT_TRUE(src->clipPlaying()) << "one-shots never cut the source's clip";

    src->Play();  // restarts the clip; the one-shot goes on
    EXPECT_NEAR(src->time(), 0.0f, 1e-6);
    EXPECT_EQ(src->oneShotCount(), 1u);

    // A single Stop covers the clip and the remaining one-shot, and the back end holds no voice
    // afterwards.
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->oneShotCount(), 0u);
    EXPECT_TRUE(backend().voices().empty());

    // Five events for the whole run: the blip that ended by itself left no event, and playing the
    // clip again left no "stop" before its "play".
    auto sounds = Sounds(w);
    // Fatal, because the loop below reads one entry of actions for each event.
    ASSERT_EQ(sounds.size(), 5u);
    const char* actions[] = {"play", "oneshot", "oneshot", "play", "stop"};
    for (size_t i = 0; i < sounds.size(); ++i) {
        EXPECT_EQ(sounds[i]["action"], actions[i]) << i;
        EXPECT_EQ(sounds[i]["object"], "Radio");
        EXPECT_EQ(sounds[i]["muted"], false);
    }
    EXPECT_EQ(sounds[1]["clip"], "Blip");
    EXPECT_EQ(sounds[2]["scale"], 0.5);
    src->Stop();
    EXPECT_EQ(Sounds(w).size(), 5u) << "stopping a silent source is no event";
}

// No frame is run in this test, so each change of enabled or active state has to take effect
// within the call itself.
TEST_F(AudioSourceTest, DisablingStopsAndPlayOnAwakeStartsAgainOnEnable) {
    src->loop = true;
    src->Play();
    src->PlayOneShot(AudioClip::Silent("Blip", 0.5f));
    src->setEnabled(false);
    EXPECT_FALSE(src->isPlaying()) << "disabling stops the clip and its one-shots";
    EXPECT_EQ(Sounds(w).back()["action"], "stop");

    // A disabled source refuses Play with a warning in the log, and does not remember the request
    // for later.
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(Logged(w, "warning", "disabled audio source"));

    src->setEnabled(true);  // playOnAwake is on by default
    EXPECT_TRUE(src->isPlaying());
    radio->SetActive(false);
    EXPECT_FALSE(src->isPlaying()) << "deactivating the object stops it too";
    // Cleared while the object is inactive, so that switching it on again has nothing to start.
    src->playOnAwake = false;
    radio->SetActive(true);
    EXPECT_FALSE(src->isPlaying());
}

struct VolumeCase {
    const char* name;
    // These multiply together, with the source volume limited to 1 first; mute turns the product
    // into 0.
    float volume, clipVolume, listener, scale;
    bool mute;
    // Includes the one-shot's scale. The clip's own expectation is this value divided by the
    // scale, so a case must not use a scale of 0.
    float expected;  // what the backend hears
};

class AudioVolume : public AudioSourceTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(AudioVolume, EffectiveVolumeReachesTheBackend) {
    const VolumeCase& c = GetParam();
    // 22050 samples at 22050 Hz last 1 s, so both voices are still alive after the single frame
    // below.
    src->clip =
        AudioClip::FromSamples("Quiet", std::vector<float>(22050, 0.1f), 22050, c.clipVolume);
    // Both voices start at the default settings, and the case's values come afterwards; the test
    // therefore checks that a change reaches a sounding voice, not just a new one.
    src->Play();
    src->PlayOneShot(src->clip, c.scale);
    // Changes made while playing reach the backend by the end of the frame.
    src->volume = c.volume;
    src->mute = c.mute;
    AudioListener::setVolume(c.listener);
    w.step(kFrame);
    ASSERT_EQ(backend().voices().size(), 2u);
    // Relies on the voices being ordered by when they started, the clip first and the one-shot
    // second.
    auto it = backend().voices().begin();
    // In the "Product" case the clip should be at 0.5 * 0.8 * 0.5 = 0.2, which is 0.1 / 0.5, and
    // the one-shot at 0.1.
    EXPECT_NEAR(it->second.params.volume, c.expected / c.scale, 1e-5) << "the clip";
    ++it;
    EXPECT_NEAR(it->second.params.volume, c.expected, 1e-5) << "the one-shot";
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioVolume,
                         ::testing::Values(VolumeCase{"Full", 1, 1, 1, 1, false, 1},
                                           VolumeCase{"Product", 0.5f, 0.8f, 0.5f, 0.5f, false,
                                                      0.1f},
                                           VolumeCase{"MuteIsSilence", 1, 1, 1, 1, true, 0},
                                           VolumeCase{"ListenerOff", 1, 1, 0, 1, false, 0},
                                           VolumeCase{"VolumeClampedToOne", 3, 1, 1, 1, false, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AudioSourceTest, PlayClipAtPointIsATemporaryObjectGoneWhenTheClipEnds) {
    // The caller gets no handle back, so the test looks the object up by the name it is given.
    AudioSource::PlayClipAtPoint(AudioClip::Silent("Splash", 0.5f), Vec3{1, 2, 3}, 0.7f);
    GameObject* temp = w.Find("One shot audio");
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_TRUE(temp->GetComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(Sounds(w).back()["clip"], "Splash");
    // 27 frames, 0.45 s of the 0.5 s clip, so the object must still be there. The next six frames
    // take it to 0.55 s, past the end.
    RunFor(w, 0.45);
    EXPECT_NE(w.Find("One shot audio"), nullptr);
    RunFor(w, 0.1);
    EXPECT_EQ(w.Find("One shot audio"), nullptr);
    EXPECT_TRUE(backend().voices().empty());
}

// ---------------------------------------------------------------- the clip table

void WriteWav(const fs::path& path, int bits, int channels, const std::vector<int>& samples) {
    // Binary mode keeps the stream from changing bytes that look like line ends.
    std::ofstream f(path, std::ios::binary);
    // The bytes go out in the machine's own order. WAV is little-endian, so the helpers give a
    // right file on little-endian machines.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // Counts single samples, not stereo frames: the 8 values of good.wav at 2 bytes each make 16
    // bytes.
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * static_cast<size_t>(bits / 8));
    f.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM.
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(22050);
    // Bytes per second, then bytes per frame below. For 16-bit stereo that is 88200 and 4.
    u32(static_cast<uint32_t>(22050 * channels * bits / 8));
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(static_cast<uint16_t>(bits));
    f.write("data", 4);
    u32(bytes);
    for (int s : samples) {
        // 8-bit WAV samples are unsigned with silence at 128, so callers pass 0 to 255 here and
        // signed values for the wider formats.
        if (bits == 8) {
            f.put(static_cast<char>(s));
        } else if (bits == 16) {
            u16(static_cast<uint16_t>(s));
        } else {
            // Writes the low three bytes of the int for 24-bit, which again needs a little-endian
            // machine.
            f.write(reinterpret_cast<const char*>(&s), bits / 8);
        }
    }
}

// A folder with good.wav (stereo, 16-bit), low.wav (8-bit), deep.wav (24-bit) and junk.wav.
class ClipTable : public ::testing::Test {
  protected:
    // The audio folder has to exist first, since opening a file for writing does not create its
    // parent folders.
    void SetUp() override {
        fs::create_directories(dir / "audio");
        // The values are left and right in turn, so these eight make four frames: (16384, 0),
        // (-32768, -32768) and two silent ones.
        WriteWav(dir / "audio/good.wav", 16, 2, {16384, 0, -32768, -32768, 0, 0, 0, 0});
        WriteWav(dir / "audio/low.wav", 8, 1, {192, 64});
        WriteWav(dir / "audio/deep.wav", 24, 1, {0, 0});
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test reads it.
        std::ofstream(dir / "audio/junk.wav") << "not audio at all";
    }
    phtest::ScratchDir dir{"ph-clips"};
};

TEST_F(ClipTable, WavFilesAreReadAsMonoWithTheirLength) {
    World w;
    AudioLibrary lib(w);
    // A row can be an object with a file and a volume, or just the file name; both forms are
    // loaded here.
    auto errors = lib.addTable(R"({"clips": {"Good": {"file": "good.wav", "volume": 0.25},
                                             "Low": "low.wav"}})",
                               "clips.json", (dir / "audio").string());
    // The message is built only when the check fails, so errors[0] is not read from an empty list.
    ASSERT_TRUE(errors.empty()) << errors[0].text();
    auto good = lib.find("Good");
    ASSERT_NE(good, nullptr);
    // Counted after the mix to mono: eight stored values, four samples.
    EXPECT_EQ(good->sampleCount(), 4u);
    EXPECT_EQ(good->frequency(), 22050);
    EXPECT_FLOAT_EQ(good->length(), 4.0f / 22050.0f);
    // 16384 / 32768 is 0.5, and averaged with the silent right channel it gives 0.25. The row's
    // volume is also 0.25 but is kept apart, in volume(), and not multiplied into the samples.
    EXPECT_FLOAT_EQ(good->samples()[0], 0.25f) << "stereo frames are averaged";
    EXPECT_FLOAT_EQ(good->samples()[1], -1.0f);
    EXPECT_FLOAT_EQ(good->volume(), 0.25f);
    auto low = lib.find("Low");
    ASSERT_NE(low, nullptr);
    // (192 - 128) / 128 gives 0.5, and 64 gives -0.5 in the same way.
    EXPECT_FLOAT_EQ(low->samples()[0], 0.5f);
    EXPECT_FLOAT_EQ(low->samples()[1], -0.5f);
    EXPECT_EQ(lib.find("Missing"), nullptr);
}

struct TableError {
    const char* name;
    const char* json;
    // Empty when the fault lies in the text as a whole and no field can be named.
    const char* field;     // expected DataError::field
    const char* fragment;  // part of the message
};

class ClipTableErrors : public ClipTable, public ::testing::WithParamInterface<TableError> {};

// Each table here must give exactly one error, found both in the returned list and in the log.
TEST_P(ClipTableErrors, NameTheFileAndTheFieldAndKeepTheGoodRows) {
    const TableError& c = GetParam();
    World w;
    w.trace().setKeepLines(true);
    AudioLibrary lib(w);
    // The name used in messages is passed apart from the folder the WAV files are read from, so
    // the errors carry this label and not the scratch path.
    auto errors = lib.addTable(c.json, "content/audio/clips.json", (dir / "audio").string());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "content/audio/clips.json");
    EXPECT_EQ(errors[0].field, c.field);
    EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].message;
    EXPECT_TRUE(Logged(w, "error", errors[0].text()));
    // The quotes and the capital matter: this picks the tables with a row called "Good", not those
    // that merely use good.wav.
    if (std::string(c.json).find("\"Good\"") != std::string::npos) {
        EXPECT_NE(lib.find("Good"), nullptr) << "a bad row does not lose the good ones";
    }
}

// Faults are covered from the outside in: the JSON text, the "clips" object, a row's type, its
// fields, and last the WAV file itself. A file that is missing or cannot be read is blamed on the
// row's "file" field.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipTableErrors,
    ::testing::Values(
        TableError{"BadJson", R"({"clips": )", "", "invalid JSON"},
        TableError{"NumberTooLargeForADouble",
                   R"({"clips": {"Door": {"file": "good.wav", "volume": 1e999}}})", "",
                   "invalid JSON: number overflow"},
        TableError{"NoClips", R"({"sounds": {}})", "clips", "missing"},
        TableError{"ClipsNotAnObject", R"({"clips": ["good.wav"]})", "clips", "got array"},
        TableError{"RowIsANumber", R"({"clips": {"Good": "good.wav", "Door": 3}})", "clips.Door",
                   "got number"},
        TableError{"NoFile", R"({"clips": {"Good": "good.wav", "Door": {"volume": 1}}})",
                   "clips.Door.file", "file name"},
        TableError{"EmptyFile", R"({"clips": {"Door": ""}})", "clips.Door.file", "empty"},
        TableError{"VolumeNotANumber",
                   R"({"clips": {"Door": {"file": "good.wav", "volume": "loud"}}})",
                   "clips.Door.volume", "got string"},
        TableError{"VolumeOutOfRange", R"({"clips": {"Door": {"file": "good.wav", "volume": 2}}})",
                   "clips.Door.volume", "0..1"},
        TableError{"UnknownKey", R"({"clips": {"Door": {"file": "good.wav", "loop": true}}})",
                   "clips.Door.loop", "unknown field"},
        TableError{"MissingFile", R"({"clips": {"Good": "good.wav", "Door": "gone.wav"}})",
                   "clips.Door.file", "cannot open"},
        TableError{"NotAWav", R"({"clips": {"Door": "junk.wav"}})", "clips.Door.file", "not a WAV"},
        TableError{"TwentyFourBit", R"({"clips": {"Door": "deep.wav"}})", "clips.Door.file",
                   "24-bit"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ClipTable, SourcesFindTheirClipsThroughTheWorldsContentFolder) {
    // The content folder is built by hand: build.json lists the scenes, each has its file under
    // scenes, and the clip table goes into the audio folder made by SetUp.
    std::ofstream(dir / "build.json") << R"({"scenes": ["Room"]})";
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/Room.json") << R"({"objects": [
        {"name": "Radio", "components": [{"type": "AudioSource", "clip": "Good", "loop": true}]},
        {"name": "Broken", "components": [{"type": "AudioSource", "clip": "Nothing"}]}]})";
    std::ofstream(dir / "audio/clips.json") << R"({"clips": {"Good": "good.wav"}})";
    auto content = std::make_shared<ContentLibrary>();
    auto errors = content->load(dir.string());
    ASSERT_TRUE(errors.empty()) << errors[0].text();
    World w;
    w.trace().setKeepLines(true);
    // Content has to be set before the scene loads, since both the scene and its clips are looked
    // up in it.
    w.setContent(content);
    ASSERT_TRUE(w.loadSceneNow("Room"));
    auto* radio = w.Find("Radio")->GetComponent<AudioSource>();
    // Fatal, as the name is read through this pointer next.
    ASSERT_NE(radio->clip, nullptr);
    EXPECT_EQ(radio->clip->name(), "Good");
    EXPECT_TRUE(radio->isPlaying()) << "playOnAwake";
    // An unknown clip leaves the source in place with no clip, and the scene load still succeeds.
    EXPECT_EQ(w.Find("Broken")->GetComponent<AudioSource>()->clip, nullptr);
    EXPECT_TRUE(Logged(w, "warning", "'Broken': no clip named 'Nothing'"));
    // The static lookup takes no world, yet it finds the clip that this world's content supplied.
    EXPECT_NE(AudioClip::Find("Good"), nullptr);
}

TEST(ShippedClips, TheGamesClipTableLoadsCleanly) {
    World w;
    AudioLibrary lib(w);
    // The path is a macro set by the build, so this test reads the real content folder and not a
    // scratch copy.
    auto errors = lib.load(PH_SOURCE_CONTENT_DIR);
    ASSERT_TRUE(errors.empty()) << errors[0].text();
    for (const char* name : {"FootStep", "DoorOpen", "WaterSplash", "Scream", "Laugh",
                             "ButtonClick", "Whoosh", "GamePlayBG"}) {
        auto clip = lib.find(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->frequency(), 22050) << name;
        EXPECT_GT(clip->length(), 0.03f) << name;
        EXPECT_LT(clip->length(), 1.0f) << name;
        // Takes the level around a quarter of the way in, so a file that has the right length but
        // holds silence fails.
        EXPECT_GT(clip->envelope(clip->length() * 0.25f, 0.05f), 0.01f) << name << " is audible";
    }
}

// ---------------------------------------------------------------- SDL2_mixer, disk driver

// Mixed output goes to a raw file (mono, 16-bit, 22050 Hz). Everything is checked "eventually":
// the world is stepped with the real time that passed until the condition holds or 5 s run out.
class SdlDisk : public ::testing::Test {
  protected:
    // The driver and its output file are chosen through the environment, so both variables must be
    // set before the back end opens the device. If the open fails, the test body is skipped but
    // TearDown still runs and puts the variables back.
    void SetUp() override {
        file = scratch / "mixed.raw";
        // Saves the old values before they are overwritten; a variable that was not set stays an
        // empty optional.
        for (auto& [name, saved] : env_)
            if (const char* v = getenv(name)) saved = v;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.string().c_str(), 1);
        std::string error;
        // Rate and channel count must agree with how samples() and the tests read the raw file:
        // one 16-bit value per sample, 22050 to the second.
        auto backend = SdlMixerBackend::open({22050, 1, 512, 8}, &error);
        // The disk driver is part of every SDL the setup installs: a back end that cannot open
        // on it is broken, and a broken back end must not pass as a skipped test.
        ASSERT_NE(backend, nullptr) << "SDL's disk audio driver cannot open: " << error;
        // A plain pointer is kept because ownership moves to the audio system on the next line. It
        // is good until TearDown replaces the back end.
        sdl = backend.get();
        w.subsystem<AudioSystem>().setBackend(std::move(backend));
        src = w.CreateGameObject("Speaker")->AddComponent<AudioSource>();
        src->playOnAwake = false;
    }
    void TearDown() override {
        w.subsystem<AudioSystem>().setBackend(nullptr);  // closes the device
        // Later tests in this process get the audio driver they would have had.
        for (auto& [name, saved] : env_) {
            if (saved) {
                setenv(name, saved->c_str(), 1);
            } else {
                // Removing the variable is not the same as setting it to empty text, so a variable
                // that was unset before is unset again.
                unsetenv(name);
            }
        }
    }

    // Reads the whole file anew on each call, so the sizes only grow while the device writes. A
    // file that is not there yet gives an empty list.
    std::vector<int16_t> samples() const {
        std::ifstream f(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(f)),
                                std::istreambuf_iterator<char>());
        // Halving drops an odd last byte, which can occur when the file is read in the middle of a
        // write.
        std::vector<int16_t> out(bytes.size() / 2);
        if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }
    // Steps the world on real time until `done` holds; false after 5 s.
    bool eventually(const std::function<bool()>& done) {
        // The device runs on real time, so fixed frames would let the world's clock drift away
        // from what is being written.
        auto start = std::chrono::steady_clock::now(), last = start;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            auto now = std::chrono::steady_clock::now();
            // Each step gets the time actually measured since the last one, including any delay
            // from reading the file inside `done`.
            w.step(std::chrono::duration<double>(now - last).count());
            last = now;
            // Tested after a step, so a condition is not accepted before the world has run at
            // least once.
            if (done()) return true;
        }
        return false;
    }
    // Looks at the half-open range from `from` up to `to`, cut at the end of the data, so SIZE_MAX
    // means "to the end". One sample above 1000, about 3% of full scale, is enough.
    static bool loud(const std::vector<int16_t>& s, size_t from, size_t to) {
        for (size_t i = from; i < to && i < s.size(); ++i)
            if (std::abs(s[i]) > 1000) return true;
        return false;
    }
    // Asks for exact zeros. An empty range also counts as silent, so a caller must first make sure
    // that enough output has been written.
    static bool silent(const std::vector<int16_t>& s, size_t from, size_t to) {
        for (size_t i = from; i < to && i < s.size(); ++i)
            if (s[i] != 0) return false;
        return true;
    }

    std::pair<const char*, std::optional<std::string>> env_[2] = {{"SDL_AUDIODRIVER", {}},
                                                                  {"SDL_DISKAUDIOFILE", {}}};
    // Declared before the world, so the world is destroyed first and the folder outlasts whatever
    // still uses it.
    phtest::ScratchDir scratch{"ph-disk-audio"};
    fs::path file;
    World w;
    SdlMixerBackend* sdl = nullptr;
    AudioSource* src = nullptr;
};

TEST_F(SdlDisk, APlayedClipIsHeard) {
    src->clip = Sine("Tone", 1.0f);
    // Output is written even before anything plays, so the search starts at the length reached so
    // far.
    size_t from = samples().size();
    src->Play();
    EXPECT_TRUE(eventually([&] { return loud(samples(), from, SIZE_MAX); }));
}

TEST_F(SdlDisk, AMutedClipIsSilentYetPlaysOnAndIsHeardWhenUnmuted) {
    // Shorter than the second that is waited for below, so the muted clip has to loop to be still
    // playing by then.
    src->clip = Sine("Tone", 0.4f);
    src->loop = true;
    src->mute = true;
    size_t from = samples().size();
    src->Play();
    const size_t halfSecond = 11025;
    // Waits for more than 22050 new samples, 1 s of output; without this the silence check could
    // pass on an empty range.
    ASSERT_TRUE(eventually([&] { return samples().size() > from + 2 * halfSecond; }));
    EXPECT_TRUE(silent(samples(), from, SIZE_MAX));
    EXPECT_TRUE(src->isPlaying());
    // Taken before the switch, so a loud sample found after this point is output written since the
    // mute was still on.
    size_t unmutedAt = samples().size();
    src->mute = false;
    EXPECT_TRUE(eventually([&] { return loud(samples(), unmutedAt, SIZE_MAX); }));
}

TEST_F(SdlDisk, StopEndsOneShots) {
    auto tone = Sine("Tone", 3.0f);
    size_t from = samples().size();
    src->PlayOneShot(tone);
    src->PlayOneShot(tone, 0.5f);
    // The tone must be heard first, or the silence from before it started could pass for the
    // silence after the stop.
    ASSERT_TRUE(eventually([&] { return loud(samples(), from, SIZE_MAX); }));
    src->Stop();
    // After the stop, the output falls silent: a fifth of a second of pure zeros at the end.
    EXPECT_TRUE(eventually([&] {
        auto s = samples();
        // 4410 samples are a fifth of a second at 22050 Hz. The size check comes first because the
        // unsigned subtraction would wrap on a shorter list.
        return s.size() > 4410 && silent(s, s.size() - 4410, s.size());
    }));
    // Silence in the file alone could come from voices playing at zero volume; this checks that
    // the mixer has let them go.
    EXPECT_EQ(sdl->soundingVoices(), 0);
}

}  // namespace
