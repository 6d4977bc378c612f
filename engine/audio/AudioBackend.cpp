// The null audio backend: voices as plain records.
#include "engine/audio/AudioBackend.h"

namespace ph {

VoiceId NullAudioBackend::play(const AudioClipPtr& clip, const VoiceParams& params, float offset) {
    VoiceId id = next_++;
    voices_[id] = Voice{clip ? clip->name() : std::string(), params, offset};
    return id;
}

void NullAudioBackend::update(VoiceId voice, const VoiceParams& params) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.params = params;
}

}  // namespace ph
