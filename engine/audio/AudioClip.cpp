// Clip creation, the WAV reader, loudness envelopes and the clip table.
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"

namespace ph {

using json = Json;
namespace fs = std::filesystem;

namespace {

// Assembles the value byte by byte with the lowest byte first, so the result depends neither on
// the machine's byte order nor on the alignment of p. Each byte is widened before shifting because
// a top byte of 128 or more, shifted by 24, would not fit a signed int. The caller must have
// checked that four bytes are there.
uint32_t ReadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
// Little-endian like ReadU32: bytes 0x22 0x56 give 0x5622, which is 22050.
uint16_t ReadU16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

// ---------------------------------------------------------------- clips

AudioClipPtr AudioClip::FromSamples(std::string name, std::vector<float> samples, int frequency,
                                    float volume, std::string path) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = std::move(name);
    clip->path_ = std::move(path);
    // A zero or negative rate falls back to 22050, which also keeps the division for the length
    // valid.
    clip->frequency_ = frequency > 0 ? frequency : 22050;
    clip->sampleCount_ = samples.size();
    clip->samples_ = std::move(samples);
    // The length follows from the sample count: 44100 samples at 22050 Hz make 2 s.
    clip->length_ = static_cast<float>(static_cast<double>(clip->sampleCount_) / clip->frequency_);
    clip->volume_ = std::clamp(volume, 0.0f, 1.0f);
    return clip;
}

// Makes a clip with a length and a sample count but no sample buffer, so envelope() returns 0 for
// it at any time. 0.5 s at 22050 Hz counts as 11025 samples.
AudioClipPtr AudioClip::Silent(std::string name, float lengthSeconds, int frequency) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = std::move(name);
    clip->frequency_ = frequency > 0 ? frequency : 22050;
    // NaN, infinite and negative lengths become 0, so the rounding below never sees a value that
    // cannot be converted.
    float len = std::isfinite(lengthSeconds) ? std::max(lengthSeconds, 0.0f) : 0.0f;
    clip->sampleCount_ =
        static_cast<size_t>(std::llround(static_cast<double>(len) * clip->frequency_));
    clip->length_ = len;
    return clip;
}

// Reads the whole file, walks its chunks for the format and the data, then mixes the frames down
// to one channel of floats. Failures return null, with the reason in *error if the caller passed
// one.
AudioClipPtr AudioClip::LoadWav(std::string name, const std::string& path, float volume,
                                std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return AudioClipPtr{};
    };
    std::string file, why;
    if (!ReadRegularFile(path, file, why)) return fail("'" + path + "': " + why);
    std::vector<unsigned char> bytes(file.begin(), file.end());
    // The size test comes first because the comparisons read up to byte 12. The size field at
    // bytes 4 to 7 is not checked.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("'" + path + "' is not a WAV file");

    int channels = 0, rate = 0, bits = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // A chunk header takes 8 bytes. The condition keeps body within the buffer, so the subtraction
    // for avail cannot wrap below zero.
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        size_t size = ReadU32(chunk + 4);
        size_t body = pos + 8;
        // A chunk may claim more bytes than the file holds. Clamping lets a cut-off data chunk
        // still yield the samples that are present.
        size_t avail = std::min(size, bytes.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
            uint16_t format = ReadU16(chunk + 8);
            if (format != 1)
                return fail("'" + path + "' is not PCM (format " + std::to_string(format) + ")");
            channels = ReadU16(chunk + 10);
            rate = static_cast<int>(ReadU32(chunk + 12));
            bits = ReadU16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Points into bytes, which must stay alive and unchanged until the samples are
            // converted. If there are several data chunks, the last one counts.
            data = chunk + 8;
            dataSize = avail;
        }
        // Chunks are padded to an even size: one of 5 bytes occupies 6. Steps by the claimed size,
        // not avail, so an oversized claim ends the loop.
        pos = body + size + (size & 1);
    }
    if (channels == 0) return fail("'" + path + "' has no format chunk");
    if (!data) return fail("'" + path + "' has no data chunk");
    if (bits != 8 && bits != 16)
        return fail("'" + path + "' has " + std::to_string(bits) +
                    "-bit samples; 8 or 16 are supported");
    // A rate too large for int turns negative in the cast above and is refused here by the lower
    // limit.
    if (channels < 1 || channels > 2 || rate < 1000 || rate > 192000)
        return fail("'" + path + "' has " + std::to_string(channels) + " channels at " +
                    std::to_string(rate) + " Hz; mono or stereo, 1000..192000 Hz are supported");

    const size_t bytesPerSample = static_cast<size_t>(bits / 8);
    // Rounds down to whole frames: 4410 bytes of 16-bit stereo, at 4 bytes a frame, give 1102
    // frames and the last 2 bytes are ignored.
    const size_t frames = dataSize / (bytesPerSample * static_cast<size_t>(channels));
    std::vector<float> samples(frames);
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
            const unsigned char* s =
                data +
                (f * static_cast<size_t>(channels) + static_cast<size_t>(c)) * bytesPerSample;
            if (bits == 8) {
                // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 about
                // 0.992.
                sum += (static_cast<float>(s[0]) - 128.0f) / 128.0f;
            } else {
                // 16-bit samples are signed, hence the cast before scaling: -32768 becomes -1.
                sum += static_cast<float>(static_cast<int16_t>(ReadU16(s))) / 32768.0f;
            }
        }
        // Averaging rather than summing keeps a stereo mix within -1..1.
        samples[f] = sum / static_cast<float>(channels);
    }
    return FromSamples(std::move(name), std::move(samples), rate, volume, path);
}

AudioClipPtr AudioClip::Find(std::string_view name) {
    World* world = World::current();
    if (!world) return nullptr;
    return world->subsystem<AudioLibrary>().find(name);
}

// Root mean square of the samples in a window centred on time, without the clip's volume. At 1 s
// with a 0.1 s window and 22050 Hz it covers samples 20947 up to 23152. Near either end the window
// is cut short and the mean is taken over the samples left.
float AudioClip::envelope(float time, float window) const {
    // Written as !(time >= 0) so that NaN is refused too.
    if (samples_.empty() || !(time >= 0) || time > length_) return 0;
    // The window is at least one sample period wide, even when the caller passes 0.
    const double half = std::max(window, 1.0f / static_cast<float>(frequency_)) * 0.5;
    auto index = [&](double t) {
        return static_cast<size_t>(
            std::clamp(t * frequency_, 0.0, static_cast<double>(samples_.size())));
    };
    size_t from = index(time - half), to = index(time + half);
    // Both ends can truncate to the same index; returning here avoids dividing by zero.
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples_[i]) * samples_[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

// ---------------------------------------------------------------- library

namespace {

// The clips of a parsed table (`problem`: what reading or parsing it reported, empty when
// fine); every problem goes to `errors`, and the good rows are kept.
std::map<std::string, AudioClipPtr, std::less<>> ReadClipTable(const std::string& problem,
                                                               const json& doc,
                                                               const std::string& file,
                                                               const std::string& baseDir,
                                                               std::vector<DataError>& errors) {
    std::map<std::string, AudioClipPtr, std::less<>> clips;
    auto error = [&](std::string field, std::string message) {
        errors.push_back({file, "", std::move(field), std::move(message)});
    };
    // On a read or parse problem doc is not looked at, and the table comes back empty.
    if (!problem.empty()) {
        error("", problem);
        return clips;
    }
    if (!doc.is_object() || !doc.contains("clips")) {
        error("clips", "missing: the table is an object with a \"clips\" object");
        return clips;
    }
    const json& rows = doc["clips"];
    if (!rows.is_object()) {
        error("clips", std::string("expected an object of name to file, got ") + rows.type_name());
        return clips;
    }
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const std::string field = "clips." + it.key();
        if (it.key().empty()) {
            error(field, "a clip needs a name");
            continue;
        }
        std::string relPath;
        float volume = 1.0f;
        const json& row = it.value();
        if (row.is_string()) {
            relPath = row.get<std::string>();
        } else if (row.is_object()) {
            if (!row.contains("file") || !row["file"].is_string()) {
                error(field + ".file", "expected the clip's file name as a string");
                continue;
            }
            relPath = row["file"].get<std::string>();
            if (row.contains("volume")) {
                const json& v = row["volume"];
                if (!v.is_number()) {
                    error(field + ".volume",
                          std::string("expected a number, got ") + v.type_name());
                    continue;
                }
                double d = v.get<double>();
                // A bad volume drops the row instead of loading the clip at full volume.
                if (!(d >= 0.0 && d <= 1.0)) {
                    error(field + ".volume", "must be within 0..1, got " + v.dump());
                    continue;
                }
                volume = static_cast<float>(d);
            }
            // Unknown fields are reported but do not drop the row, so the clip still loads.
            for (auto f = row.begin(); f != row.end(); ++f)
                if (f.key() != "file" && f.key() != "volume")
                    error(field + "." + f.key(), "unknown field (a clip has file and volume)");
        } else {
            error(field, std::string("expected a file name or {\"file\", \"volume\"}, got ") +
                             row.type_name());
            continue;
        }
        // Joined to baseDir, an empty name would point at the folder itself.
        if (relPath.empty()) {
            error(field + ".file", "the file name is empty");
            continue;
        }
        std::string why;
        AudioClipPtr clip =
            AudioClip::LoadWav(it.key(), (fs::path(baseDir) / relPath).string(), volume, &why);
        if (!clip) {
            error(field + ".file", why);
            continue;
        }
        clips[it.key()] = std::move(clip);
    }
    return clips;
}

// Runs the same reader as AudioLibrary, decoding each listed WAV, but keeps only the errors and
// throws the clips away. Nothing is logged here; the caller gets the list.
std::vector<DataError> CheckClipTable(const ContentLibrary& content) {
    std::vector<DataError> errors;
    const fs::path dir = fs::path(content.directory()) / "audio";
    const fs::path table = dir / "clips.json";
    std::error_code ec;
    if (!fs::exists(table, ec)) return errors;  // a game without sounds
    json doc;
    const std::string problem = ReadJsonFile(table.string(), doc);
    ReadClipTable(problem, doc, table.string(), dir.string(), errors);
    return errors;
}

// Registers the check during static initialisation; the comma expression only supplies a value for
// the constant.
[[maybe_unused]] const bool kClipTableChecked = (AddContentCheck(CheckClipTable), true);

}  // namespace

std::vector<DataError> AudioLibrary::load(const std::string& contentDir) {
    // Set before anything can fail, so an explicit load, even one that finds no table, keeps
    // ensureLoaded() from loading again.
    triedContent_ = true;
    fs::path dir = fs::path(contentDir) / "audio";
    fs::path table = dir / "clips.json";
    std::error_code ec;
    if (!fs::exists(table, ec)) return {};
    std::string text, why;
    if (!ReadRegularFile(table.string(), text, why)) {
        DataError e{table.string(), "", "", "cannot read the clip table: " + why};
        // Logged here because this path never reaches addTable(), which logs its own errors.
        Log::Error(e.text());
        return {e};
    }
    return addTable(text, table.string(), dir.string());
}

// Good rows are added even when others fail, and a clip replaces an earlier one of the same name.
std::vector<DataError> AudioLibrary::addTable(const std::string& text, const std::string& file,
                                              const std::string& baseDir) {
    std::vector<DataError> errors;
    json doc;
    const std::string problem = ParseJson(text, doc);
    for (auto& [name, clip] : ReadClipTable(problem, doc, file, baseDir, errors))
        clips_[name] = std::move(clip);
    for (const DataError& e : errors) Log::Error(e.text());
    return errors;
}

void AudioLibrary::add(AudioClipPtr clip) {
    if (!clip) return;
    // std::move is only a cast, so name() is still read through the pointer before the assignment
    // empties it.
    clips_[clip->name()] = std::move(clip);
}

void AudioLibrary::ensureLoaded() {
    if (triedContent_) return;
    auto* lib = dynamic_cast<ContentLibrary*>(world_.content());
    if (!lib) return;  // no content yet: try again on a later look-up
    // Set even when the directory is empty, so later look-ups skip the check.
    triedContent_ = true;
    if (!lib->directory().empty()) load(lib->directory());
}

// The first look-up may read and decode the whole clip table. An unknown name gives nullptr
// without a log entry.
AudioClipPtr AudioLibrary::find(std::string_view name) {
    ensureLoaded();
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

// Lists what has been added so far; unlike find(), it does not trigger loading.
std::vector<std::string> AudioLibrary::names() const {
    std::vector<std::string> out;
    for (auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

}  // namespace ph
