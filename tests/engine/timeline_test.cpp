// Timeline playback: clip weights fed to custom mixers (ramps, overlaps, outside clips),
// activation tracks, director play/stop/wrap and timeline data errors.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/World.h"
#include "engine/timeline/PlayableDirector.h"

using namespace ph;

namespace {

// Plays timelines frame by frame in a small world and checks what clips, tracks and the director
// do. Each fixture registers a JSON timeline, binds its tracks to objects and leaves the cinematic
// object inactive; activating it starts playback, and each step then moves the timeline on by this
// 0.1 s. The engine passes clip weights to a mixer that writes them to one static log, which the
// tests read afterwards. Every new fixture clears that log, so log checks must come before another
// fixture is built.
constexpr double kFrame = 0.1;

// A text element stand-in that a track can be bound to.
class CaptionBox : public Behaviour {
    PH_COMPONENT(CaptionBox, Behaviour)
  public:
    std::string text;
};
PH_DEFINE_COMPONENT(CaptionBox) {}

// What the mixer saw, kept outside it because the tests hold no pointer to the mixer itself. The
// two pointers lead into the current fixture's world, so read them only while that fixture is
// alive.
struct MixerLog {
    std::map<int, std::vector<float>> weights;  // by frame time in tenths of a second
    std::map<int, std::string> labels;          // the last clip with weight, by time
    GameObject* boundObject = nullptr;
    CaptionBox* boundCaption = nullptr;
    int stops = 0;
};
MixerLog& MixLog() {
    static MixerLog log;
    return log;
}

// Records each frame's weights; writes the heaviest-last clip's "line" into a bound caption.
class RecordingMixer : public TimelineMixer {
  public:
    // The frame time is a sum of 0.1 steps and may be slightly off, so it is rounded to whole
    // tenths: about 1.8 s becomes key 18.
    void ProcessFrame(const TimelineFrame& frame) override {
        int key = static_cast<int>(std::lround(frame.time * 10));
        auto& w = MixLog().weights[key];
        // A time that is reached again, as in a looping timeline, replaces its old weights instead
        // of adding to them.
        w.clear();
        std::string label;
        for (const auto& in : frame.inputs) {
            w.push_back(in.weight);
            // A later input overwrites an earlier one whatever their sizes: at 1.6 s, with A at
            // 0.8 and B at 0.2, the label is B.
            if (in.weight > 0) label = in.clip->text("line");
        }
        MixLog().labels[key] = label;
        MixLog().boundObject = frame.binding.object;
        MixLog().boundCaption = frame.binding.get<CaptionBox>();
        // The binding may lead to no caption, in which case only the log is written.
        if (MixLog().boundCaption) MixLog().boundCaption->text = label;
    }
    void OnGraphStop(PlayableDirector&, TrackBinding) override { ++MixLog().stops; }
};
// Ties the mixer to the track type name used in the JSON, so the parser accepts "RecordingTrack"
// and playback reaches this class.
PH_TIMELINE_MIXER("RecordingTrack", RecordingMixer);

// A ramps in over 0.5 s, B overlaps A's last 0.5 s, C ramps out over its last 0.5 s.
constexpr const char* kCutscene = R"({"duration": 7, "tracks": [
  {"name": "Lines", "type": "RecordingTrack", "clips": [
    {"start": 0, "length": 2, "easeIn": 0.5, "line": "A"},
    {"start": 1.5, "length": 2, "line": "B"},
    {"start": 5, "length": 1, "easeOut": 0.5, "line": "C"}]},
  {"name": "Camera", "type": "activation", "clips": [{"start": 1, "length": 2}]}
]})";

struct TimelineFixture {
    World world;
    GameObject* cinematic;
    GameObject* caption;
    GameObject* camera;
    PlayableDirector* director;

    explicit TimelineFixture(const char* json = kCutscene) {
        // The log is static and would otherwise carry weights and stop counts over from the
        // previous test.
        MixLog() = {};
        world.trace().setKeepLines(true);
        EXPECT_TRUE(TimelineLibrary::of(world).add("Cutscene", json).empty());
        caption = world.CreateGameObject("Subtitle");
        caption->AddComponent<CaptionBox>();
        camera = world.CreateGameObject("CineCamera", nullptr, false);
        // Created inactive so that adding the director does not start playback; tests can still
        // change its asset, bindings or wrap mode before they activate the object.
        cinematic = world.CreateGameObject("Cinematic", nullptr, false);
        director = cinematic->AddComponent<PlayableDirector>();
        director->timeline = "Cutscene";
        // Bindings match tracks by position: the caption goes to track 0, "Lines", and the camera
        // to track 1, "Camera".
        director->bindings = {caption, camera};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
};

TEST(TimelineWeights, RampsOverlapsAndOutsideClips) {
    struct Case {
        int tenths;  // timeline time
        std::vector<float> weights;
        const char* shown;
    };
    // The ramps are linear over 0.5 s. At 0.2 s A has 0.2 / 0.5 = 0.4; at 1.8 s A has (2 - 1.8) /
    // 0.5 = 0.4 and B has (1.8 - 1.5) / 0.5 = 0.6; at 5.8 s C has (6 - 5.8) / 0.5 = 0.4.
    const std::vector<Case> cases = {
        {2, {0.4f, 0, 0}, "A"},      // ease-in of A
        {10, {1, 0, 0}, "A"},        //
        {18, {0.4f, 0.6f, 0}, "B"},  // overlap: A blends out while B blends in
        {30, {0, 1, 0}, "B"},        // past A's end
        {45, {0, 0, 0}, ""},         // between clips
        {58, {0, 0, 0.4f}, "C"},     // ease-out of C
    };
    TimelineFixture f;
    f.cinematic->SetActive(true);  // plays on enable
    f.frames(60);
    for (const auto& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.tenths / 10.0));
        // Checked first because the indexing below would insert an empty entry for a time that was
        // never recorded.
        ASSERT_EQ(MixLog().weights.count(c.tenths), 1u);
        const auto& w = MixLog().weights[c.tenths];
        // Must stop the test on a mismatch, since the loop below indexes both vectors with the
        // same i.
        ASSERT_EQ(w.size(), c.weights.size());
        for (size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(w[i], c.weights[i], 1e-4) << i;
        EXPECT_EQ(MixLog().labels[c.tenths], c.shown);
    }
    EXPECT_EQ(MixLog().boundObject, f.caption);
    ASSERT_NE(MixLog().boundCaption, nullptr);
    EXPECT_EQ(MixLog().boundCaption->text, "C");
}

TEST(TimelineWeights, OverlappingClipsAlwaysSumToOne) {
    TimelineFixture f;
    // Reads the parsed clips directly, without playing anything. Neither clip has an ease in the
    // JSON where they meet, so the cross-fade comes from the overlap alone: at 1.75 s both weigh
    // 0.5.
    const TimelineTrack& lines = TimelineLibrary::of(f.world).find("Cutscene")->tracks[0];
    for (double t = 1.5; t < 2.0; t += 0.05)
        EXPECT_NEAR(lines.clips[0].weightAt(t) + lines.clips[1].weightAt(t), 1.0, 1e-5) << t;
    EXPECT_EQ(lines.clips[1].weightAt(3.5), 0.0f) << "a clip's end is outside it";
}

// The camera starts inactive and its clip covers 1 s to 3 s. All three checks fall before the 7 s
// end, so the last switch-off comes from the clip ending and not from the director stopping.
TEST(TimelineActivation, TrackSwitchesItsObjectDuringClips) {
    TimelineFixture f;
    f.cinematic->SetActive(true);
    f.frames(5);
    EXPECT_FALSE(f.camera->activeSelf());
    f.frames(10);  // t = 1.5
    EXPECT_TRUE(f.camera->activeSelf());
    f.frames(20);  // t = 3.5
    EXPECT_FALSE(f.camera->activeSelf());
}

TEST(TimelineActivation, AfterPlaybackTheObjectFollowsThePostPlaybackSetting) {
    struct Case {
        const char* postPlayback;
        bool startActive;
        bool afterEnd;
    };
    // "revert" is tried from both starting states and must give back each one. The two fixed
    // settings start from the opposite state, so merely restoring the old state would fail them.
    const std::vector<Case> cases = {
        {"revert", false, false},
        {"revert", true, true},
        {"active", false, true},
        {"inactive", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.postPlayback) + (c.startActive ? ", active" : ", inactive"));
        // No duration is given, so the timeline ends with its clip, at 0.5 + 2 = 2.5 s.
        std::string json = std::string(R"({"tracks": [{"type": "activation", "postPlayback": ")") +
                           c.postPlayback + R"(", "clips": [{"start": 0.5, "length": 2}]}]})";
        TimelineFixture f(json.c_str());
        // This timeline has a single track, so the camera has to be the first binding. Bindings
        // and the starting state are set before activation, which begins playback.
        f.director->bindings = {f.camera};
        f.camera->SetActive(c.startActive);
        f.cinematic->SetActive(true);
        // Leads to 1.0 s, inside the clip, where the camera is on whichever state it started in.
        f.frames(10);
        EXPECT_TRUE(f.camera->activeSelf());
        f.frames(20);  // past the end (2.5 s): the director stops by itself
        EXPECT_EQ(f.director->state(), PlayState::Paused);
        EXPECT_EQ(f.camera->activeSelf(), c.afterEnd);
    }
}

TEST(TimelineDirector, PlaysWhileActiveOnScaledTime) {
    TimelineFixture f;
    EXPECT_EQ(f.director->state(), PlayState::Paused) << "inactive objects do not play";
    f.cinematic->SetActive(true);
    EXPECT_EQ(f.director->state(), PlayState::Playing);
    EXPECT_DOUBLE_EQ(f.director->duration(), 7.0);
    f.frames(10);
    EXPECT_NEAR(f.director->time(), 1.0, 1e-9);
    // The world is still stepped, but scaled time does not advance, so the director stays Playing
    // at the same time.
    f.world.setTimeScale(0);
    f.frames(10);
    EXPECT_NEAR(f.director->time(), 1.0, 1e-9) << "frozen at time scale 0";
    f.world.setTimeScale(1);
    // Deactivating stops the director: its time goes back to exactly 0, the one recording mixer
    // gets one stop call, and the camera returns to its inactive state.
    f.cinematic->SetActive(false);
    EXPECT_EQ(f.director->state(), PlayState::Paused);
    EXPECT_EQ(f.director->time(), 0.0);
    EXPECT_EQ(MixLog().stops, 1) << "the mixer hears the stop";
    EXPECT_FALSE(f.camera->activeSelf()) << "the activation track is reverted";
}

TEST(TimelineDirector, HoldKeepsTheLastFrameLoopWraps) {
    TimelineFixture hold;
    hold.director->wrapMode = DirectorWrapMode::Hold;
    hold.cinematic->SetActive(true);
    // 80 frames make 8 s, one more than the duration. Hold pins the time to exactly 7 and keeps
    // the state Playing, unlike the default mode, which pauses at the end.
    hold.frames(80);
    EXPECT_EQ(hold.director->state(), PlayState::Playing);
    EXPECT_DOUBLE_EQ(hold.director->time(), 7.0);

    TimelineFixture loop;
    loop.director->wrapMode = DirectorWrapMode::Loop;
    loop.cinematic->SetActive(true);
    // 7.5 s wraps once and leaves 7.5 - 7 = 0.5 s. The tolerance allows for the error gathered
    // over 75 additions.
    loop.frames(75);
    EXPECT_NEAR(loop.director->time(), 0.5, 1e-6);
}

TEST(TimelineDirector, ComponentBindingAndAssetsBuiltInCode) {
    TimelineFixture f;
    auto asset = std::make_shared<TimelineAsset>();
    asset->name = "InCode";
    TimelineTrack track;
    track.name = "Lines";
    track.type = "RecordingTrack";
    TimelineClip clip;
    clip.start = 0;
    clip.length = 1;
    // The first value is the text that the mixer reads back through text("line").
    clip.data["line"] = {"Hello", 0, false};
    track.clips.push_back(clip);
    asset->tracks.push_back(track);
    // Called once the tracks are filled in. The duration of 1.0 checked below comes from the clip,
    // as none is set here.
    asset->finish();
    f.director->setAsset(asset);
    // Without the fixture's positional bindings, the text can reach the box only through the
    // binding made by name.
    f.director->bindings.clear();
    GameObject* other = f.world.CreateGameObject("Other");
    auto* box = other->AddComponent<CaptionBox>();
    // Finds the track by its name and takes a component where the fixture passes whole objects; an
    // unknown track name gives false.
    EXPECT_TRUE(f.director->SetGenericBinding("Lines", box));
    EXPECT_FALSE(f.director->SetGenericBinding("NoSuchTrack", f.camera));
    f.cinematic->SetActive(true);
    f.frames(2);
    EXPECT_EQ(box->text, "Hello");
    EXPECT_DOUBLE_EQ(f.director->duration(), 1.0);
}

TEST(TimelineData, BadFilesNameTheField) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Each file breaks one rule. In the ease case 0.8 + 0.8 = 1.6 exceeds the clip length of 1,
    // and 1e999 is beyond the range of a double, so the JSON reader itself rejects it and the
    // message names no field.
    const std::vector<Case> cases = {
        {R"({"tracks": 3})", "tracks"},
        {R"({"tracks": [{"type": "Karaoke"}]})", "tracks[0].type"},
        {R"({"tracks": [{"type": "activation", "clips": [{"start": 1}]}]})",
         "tracks[0].clips[0].length: missing"},
        {R"({"tracks": [{"type": "activation", "clips": [{"start": -1, "length": 1}]}]})",
         "tracks[0].clips[0].start"},
        {R"({"tracks": [{"type": "RecordingTrack", "clips": [{"start": 0, "length": 1,
             "easeIn": 0.8, "easeOut": 0.8}]}]})",
         "tracks[0].clips[0]: easeIn + easeOut"},
        {R"({"tracks": [{"type": "activation", "postPlayback": "maybe"}]})",
         "tracks[0].postPlayback"},
        {R"({"duration": 1e999, "tracks": []})", "invalid JSON: number overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<DataError> errors;
        // A bad file yields no timeline at all, and at least one error. The first error must hold
        // the file path followed by the place of the fault.
        EXPECT_EQ(ParseTimeline("Bad", c.json, "timelines/Bad.json", errors), nullptr);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].text().find("timelines/Bad.json: " + std::string(c.field)),
                  std::string::npos)
            << errors[0].text();
    }
}

}  // namespace
