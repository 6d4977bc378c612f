// Timeline assets: clip weights, reading timeline files, the mixer registry and the asset cache.
#include "engine/timeline/Timeline.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/timeline/PlayableDirector.h"

namespace ph {

using json = Json;
namespace fs = std::filesystem;

// Turns timeline files or code-built assets into sorted, validated tracks of clips, and answers
// the weight and data queries made on a clip while it plays. Text from a file or a string goes
// through ReadTimeline, which gathers every problem it can reach and gives an asset only when
// there was none; finish then sorts the clips and derives the cross-fades. TimelineLibrary caches
// results by name, failures included. Custom track types must be in the mixer registry before a
// file using them is read, since unknown types are errors. At start-up the code also registers a
// check over all timeline content.
float TimelineClip::weightAt(double t) const {
    if (t < start || t >= end()) return 0;
    double w = 1;
    double in = std::max(easeIn, blendIn);
    double out = std::max(easeOut, blendOut);
    if (in > 0) w = std::min(w, (t - start) / in);
    if (out > 0) w = std::min(w, (end() - t) / out);
    return static_cast<float>(std::clamp(w, 0.0, 1.0));
}

// Returns a reference to the stored text or to the caller's fallback, so the result lives no
// longer than that source. A defaulted fallback is a temporary that ends with the calling
// expression: copy the text to keep it.
const std::string& TimelineClip::text(std::string_view key, const std::string& fallback) const {
    auto it = data.find(key);
    return it != data.end() && !it->second.isNumber ? it->second.text : fallback;
}

// A key that holds text gives the fallback, even when the text looks like a number. True and false
// in a file are stored as 1 and 0, so they are read here and not through text().
double TimelineClip::number(std::string_view key, double fallback) const {
    auto it = data.find(key);
    return it != data.end() && it->second.isNumber ? it->second.number : fallback;
}

void TimelineAsset::finish(bool keepDuration) {
    double last = 0;
    for (auto& track : tracks) {
        auto& clips = track.clips;
        // The overlap sums below compare only neighbours, so the clips must be in start order
        // first. The stable sort keeps clips with equal starts in their written order.
        std::stable_sort(
            clips.begin(), clips.end(),
            [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
        for (size_t i = 0; i < clips.size(); ++i) {
            // Resetting first makes finish repeatable: ramps from an earlier call do not survive
            // after clips have been moved.
            clips[i].blendIn = clips[i].blendOut = 0;
            // With clip A at 0 to 3 s and B at 2 to 6 s, A.blendOut and B.blendIn both become 1 s.
            // At 2.5 s weightAt then gives 0.5 for each, so the pair sums to 1. Clips with a gap
            // between them give a negative overlap, which becomes 0.
            if (i > 0) clips[i].blendIn = std::max(0.0, clips[i - 1].end() - clips[i].start);
            if (i + 1 < clips.size())
                clips[i].blendOut = std::max(0.0, clips[i].end() - clips[i + 1].start);
            // An overlap never ramps longer than the clip itself.
            clips[i].blendIn = std::min(clips[i].blendIn, clips[i].length);
            clips[i].blendOut = std::min(clips[i].blendOut, clips[i].length);
            last = std::max(last, clips[i].end());
        }
    }
    // A duration from the file wins, even one shorter than the last clip's end. Otherwise it is
    // the latest end over all tracks, or 0 without clips.
    if (!keepDuration) duration = last;
}

// ---------------------------------------------------------------- files

namespace {

// Reads one non-negative number. False means that the field was absent or was reported as an
// error; an absent optional field leaves `out` at its default and reports nothing.
bool Number(const json& j, const char* key, double& out, const std::string& field,
            const std::string& file, std::vector<DataError>& errors, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) errors.push_back({file, "", field, "missing"});
        return false;
    }
    if (!it->is_number()) {
        errors.push_back({file, "", field, "expected a number, got " + DescribeJson(*it)});
        return false;
    }
    out = it->get<double>();
    if (out < 0) {
        errors.push_back({file, "", field, "must be 0 or more"});
        return false;
    }
    return true;
}

// A timeline from its parsed file; `problem` is what reading or parsing the file reported.
std::shared_ptr<const TimelineAsset> ReadTimeline(const std::string& name,
                                                  const std::string& problem, const json& root,
                                                  const std::string& file,
                                                  std::vector<DataError>& errors) {
    // The list may already hold errors from other files, as in CheckTimelines, so success is
    // judged by growth from this point and not by emptiness.
    size_t before = errors.size();
    if (!problem.empty()) {
        errors.push_back({file, "", "", problem});
        return nullptr;
    }
    if (!root.is_object()) {
        errors.push_back({file, "", "", "expected an object at the top"});
        return nullptr;
    }
    auto asset = std::make_shared<TimelineAsset>();
    asset->name = name;
    asset->file = file;
    // True when the file gives a valid duration, 0 included; finish then leaves it alone.
    bool hasDuration = Number(root, "duration", asset->duration, "duration", file, errors, false);
    auto tracks = root.find("tracks");
    if (tracks == root.end() || !tracks->is_array()) {
        errors.push_back({file, "", "tracks", "expected a list of tracks"});
        return nullptr;
    }
    for (size_t i = 0; i < tracks->size(); ++i) {
        const json& tj = (*tracks)[i];
        std::string at = "tracks[" + std::to_string(i) + "]";
        if (!tj.is_object()) {
            errors.push_back({file, "", at, "expected an object"});
            // Errors inside a track or clip do not end the read, so one pass reports them all. The
            // partly filled asset is dropped at the end.
            continue;
        }
        TimelineTrack track;
        track.name = tj.value("name", std::string());
        auto type = tj.find("type");
        if (type == tj.end() || !type->is_string()) {
            errors.push_back({file, "", at + ".type", "expected a track type"});
        } else {
            track.type = type->get<std::string>();
            // Activation tracks are built in and have no registered mixer, so that name is let
            // through before the registry is asked.
            if (track.type != "activation" && !TimelineMixerRegistry::has(track.type))
                errors.push_back(
                    {file, "", at + ".type", "unknown track type '" + track.type + "'"});
        }
        if (auto pp = tj.find("postPlayback"); pp != tj.end()) {
            // A value that is not a string becomes empty text and so ends in the error branch
            // below. Without the field the track keeps its default, Revert.
            std::string v = pp->is_string() ? pp->get<std::string>() : "";
            if (v == "revert")
                track.postPlayback = ActivationPostPlayback::Revert;
            else if (v == "active")
                track.postPlayback = ActivationPostPlayback::Active;
            else if (v == "inactive")
                track.postPlayback = ActivationPostPlayback::Inactive;
            else if (v == "leaveAsIs")
                track.postPlayback = ActivationPostPlayback::LeaveAsIs;
            else
                errors.push_back({file, "", at + ".postPlayback",
                                  "expected revert, active, inactive or leaveAsIs"});
        }
        // A track may leave out its clips and stays empty; only a value of the wrong kind is an
        // error.
        auto clips = tj.find("clips");
        if (clips != tj.end() && !clips->is_array())
            errors.push_back({file, "", at + ".clips", "expected a list of clips"});
        if (clips != tj.end() && clips->is_array()) {
            for (size_t k = 0; k < clips->size(); ++k) {
                const json& cj = (*clips)[k];
                std::string cf = at + ".clips[" + std::to_string(k) + "]";
                if (!cj.is_object()) {
                    errors.push_back({file, "", cf, "expected an object"});
                    continue;
                }
                TimelineClip clip;
                Number(cj, "start", clip.start, cf + ".start", file, errors, true);
                // The check against 0 runs only after a successful read, so a missing or negative
                // length is not reported twice.
                if (Number(cj, "length", clip.length, cf + ".length", file, errors, true) &&
                    clip.length <= 0)
                    errors.push_back({file, "", cf + ".length", "must be more than 0 s"});
                Number(cj, "easeIn", clip.easeIn, cf + ".easeIn", file, errors, false);
                Number(cj, "easeOut", clip.easeOut, cf + ".easeOut", file, errors, false);
                // The slack absorbs rounding: 0.1 + 0.2 comes out slightly above 0.3 in doubles,
                // yet must fit a clip of 0.3 s.
                if (clip.easeIn + clip.easeOut > clip.length + 1e-9)
                    errors.push_back({file, "", cf, "easeIn + easeOut is longer than the clip"});
                // Every field other than the four timing ones becomes clip data for the mixer. A
                // text `name` is stored twice, as the clip's name and under the key "name".
                for (auto it = cj.begin(); it != cj.end(); ++it) {
                    const std::string& key = it.key();
                    if (key == "start" || key == "length" || key == "easeIn" || key == "easeOut")
                        continue;
                    if (key == "name" && it->is_string()) clip.name = it->get<std::string>();
                    TimelineValue v;
                    if (it->is_number()) {
                        v.isNumber = true;
                        v.number = it->get<double>();
                    } else if (it->is_string()) {
                        v.text = it->get<std::string>();
                    } else if (it->is_boolean()) {
                        v.isNumber = true;
                        v.number = it->get<bool>() ? 1 : 0;
                    } else {
                        // Null, lists and nested objects have no form in TimelineValue.
                        errors.push_back({file, "", cf + "." + key,
                                          "clip data must be a number, a string or true/false"});
                        continue;
                    }
                    clip.data[key] = std::move(v);
                }
                track.clips.push_back(std::move(clip));
            }
        }
        asset->tracks.push_back(std::move(track));
    }
    // One error anywhere rejects the whole timeline, so callers get a complete asset or null.
    if (errors.size() != before) return nullptr;
    asset->finish(hasDuration);
    return asset;
}

// Every file of `content`/timelines, and every timeline the scenes and templates name.
std::vector<DataError> CheckTimelines(const ContentLibrary& content) {
    std::vector<DataError> errors;
    std::set<std::string, std::less<>> names;
    const fs::path dir = fs::path(content.directory()) / "timelines";
    for (const std::string& file : JsonFilesIn(dir.string())) {
        const std::string name = fs::path(file).stem().string();
        json root;
        const std::string problem = ReadJsonFile(file, root);
        ReadTimeline(name, problem, root, file, errors);
        // Recorded even when reading failed, so that objects naming this timeline are not also
        // reported as pointing to a missing file.
        names.insert(name);  // a broken one is reported above
    }
    // An empty field means that no timeline was chosen and is accepted.
    for (const FieldUse& use : content.textFieldUses(PlayableDirector::StaticClass(), "timeline"))
        if (!use.value.empty() && !names.count(use.value))
            errors.push_back({use.file, use.objectPath, use.field,
                              "no timeline '" + use.value + "' (no file " +
                                  (dir / (use.value + ".json")).string() + ")"});
    return errors;
}

// The variable exists only so that its initialiser registers the check during static
// initialisation; the comma expression drops the call's result and yields true.
[[maybe_unused]] const bool kTimelinesChecked = (AddContentCheck(CheckTimelines), true);

}  // namespace

// Gives null on failure, with the reasons appended to `errors`; entries already there are kept.
std::shared_ptr<const TimelineAsset> ParseTimeline(const std::string& name, const std::string& text,
                                                   const std::string& file,
                                                   std::vector<DataError>& errors) {
    json root;
    const std::string problem = ParseJson(text, root);
    return ReadTimeline(name, problem, root, file, errors);
}

// ---------------------------------------------------------------- mixers

namespace {
// The map is a local static because PH_TIMELINE_MIXER adds to it from static initialisers in other
// source files, whose order is not fixed. It is built on first use, whichever file comes first.
std::map<std::string, TimelineMixerRegistry::Factory, std::less<>>& Mixers() {
    static std::map<std::string, TimelineMixerRegistry::Factory, std::less<>> map;
    return map;
}
}  // namespace

// Adding a type a second time replaces its factory.
void TimelineMixerRegistry::add(std::string trackType, Factory factory) {
    Mixers()[std::move(trackType)] = std::move(factory);
}

bool TimelineMixerRegistry::has(std::string_view trackType) {
    return Mixers().find(trackType) != Mixers().end();
}

// Runs the factory on each call; an unregistered type gives null, which callers must handle.
std::unique_ptr<TimelineMixer> TimelineMixerRegistry::create(std::string_view trackType) {
    auto it = Mixers().find(trackType);
    return it == Mixers().end() ? nullptr : it->second();
}

// ---------------------------------------------------------------- library

std::vector<DataError> TimelineLibrary::add(const std::string& name, const std::string& text,
                                            const std::string& file) {
    // On failure nothing is stored, so an earlier timeline of this name stays in use. Without a
    // file, the name stands in for it in error texts.
    std::vector<DataError> errors;
    if (auto a = ParseTimeline(name, text, file.empty() ? name : file, errors))
        assets_[name] = std::move(a);
    return errors;
}

// Stores the asset as it is: finish must have been called already. Null is ignored, and an
// existing entry of the same name is replaced while directors holding the old one keep it alive.
void TimelineLibrary::add(std::shared_ptr<const TimelineAsset> asset) {
    if (asset) assets_[asset->name] = std::move(asset);
}

std::shared_ptr<const TimelineAsset> TimelineLibrary::find(const std::string& name) {
    if (auto it = assets_.find(name); it != assets_.end()) return it->second;
    std::shared_ptr<const TimelineAsset> asset;
    // The name becomes a single file name inside the timelines folder, so an empty one or one with
    // a slash is refused before any path is built.
    if (name.empty() || name.find('/') != std::string::npos) {
        Log::Error("Timeline '" + name + "' is not a valid name");
    } else {
        std::string dir;
        // The world's content need not be a ContentLibrary; the cast then gives null and the
        // default folder is used.
        if (auto* lib = dynamic_cast<ContentLibrary*>(world_.content())) dir = lib->directory();
        if (dir.empty()) dir = DefaultContentDir();
        std::string path = dir + "/timelines/" + name + ".json";
        json root;
        const std::string problem = ReadJsonFile(path, root);
        std::vector<DataError> errors;
        asset = ReadTimeline(name, problem, root, path, errors);
        for (const auto& e : errors) Log::Error(e.text());
    }
    // Failures are cached as null too, so a bad or missing file is read and logged once, not at
    // each lookup. A later add under the same name replaces the null.
    assets_[name] = asset;
    return asset;
}

}  // namespace ph
