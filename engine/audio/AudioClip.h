// AudioClip (a named sound: mono samples in memory and its length) and AudioLibrary, the world's
// table of clips by name, read from content/audio/clips.json.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Content.h"

namespace ph {

class AudioClip;
// Clips are shared assets: sources, one-shots and backends hold them by this pointer.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
  public:
    // A clip from mono samples in -1..1 at `frequency` Hz.
    static AudioClipPtr FromSamples(std::string name, std::vector<float> samples, int frequency,
                                    float volume = 1.0f, std::string path = "");
    // A clip of known length without sample data (headless stand-ins); it sounds silent.
    static AudioClipPtr Silent(std::string name, float lengthSeconds, int frequency = 22050);
    // Reads a PCM WAV file (8 or 16 bit, mono or stereo, mixed down to mono); nullptr with
    // `error` set when the file is missing or not such a WAV.
    static AudioClipPtr LoadWav(std::string name, const std::string& path, float volume,
                                std::string* error);
    // The clip of that name in the current world's library, or nullptr.
    static AudioClipPtr Find(std::string_view name);

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }  // the file it came from, if any
    float length() const { return length_; }           // s
    int frequency() const { return frequency_; }       // Hz
    size_t sampleCount() const { return sampleCount_; }
    const std::vector<float>& samples() const { return samples_; }  // empty for silent clips
    float volume() const { return volume_; }  // 0..1, the clip table's gain for this clip

    // Loudness around `time` (s): the RMS of the samples over `window` seconds centred there,
    // 0..1; 0 outside the clip or without sample data.
    float envelope(float time, float window = 0.05f) const;

  private:
    AudioClip() = default;
    std::string name_, path_;
    std::vector<float> samples_;
    size_t sampleCount_ = 0;
    int frequency_ = 22050;
    float length_ = 0;
    float volume_ = 1;
};

// The world's clips by name. Loads `audio/clips.json` from the world's content folder on first
// look-up; tests and tools add tables or clips directly.
//
//   {"clips": {"FootStep": "footstep.wav", "DoorOpen": {"file": "door_creak.wav", "volume": 0.8}}}
//
// File names are relative to the table's folder. Every error names the file and the field.
class AudioLibrary final : public WorldSubsystem {
  public:
    explicit AudioLibrary(World& world) : world_(world) {}

    // Reads `contentDir`/audio/clips.json and the clips it names. A missing table is no error
    // (a game without sounds); the returned errors are also logged.
    std::vector<DataError> load(const std::string& contentDir);
    // Adds the clips of a table given as JSON text; `file` names it in errors and `baseDir` is
    // where its WAV files are. Good rows are kept even when others fail.
    std::vector<DataError> addTable(const std::string& json, const std::string& file,
                                    const std::string& baseDir);
    // Adds or replaces one clip under its own name.
    void add(AudioClipPtr clip);

    AudioClipPtr find(std::string_view name);
    std::vector<std::string> names() const;
    size_t size() const { return clips_.size(); }

  private:
    void ensureLoaded();

    World& world_;
    bool triedContent_ = false;
    std::map<std::string, AudioClipPtr, std::less<>> clips_;
};

}  // namespace ph
