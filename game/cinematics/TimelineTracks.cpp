// The audio and subtitle tracks' mixers, registered with the timeline under their track names.
#include "game/cinematics/TimelineTracks.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Graphics.h"

// The timeline makes each track's mixer through its track kind, by the track's type name.
[[maybe_unused]] static const bool kTracksRegistered =
    (ph::TimelineMixerRegistry::add(TimelineAudioTrack::kType,
                                    &TimelineAudioTrack::CreateTrackMixer),
     ph::TimelineMixerRegistry::add(SubtitleTrack::kType, &SubtitleTrack::CreateTrackMixer), true);

// ---------------------------------------------------------------- audio

AudioBehaviour TimelineAudioClip::CreatePlayable(ph::World& world) const {
    AudioBehaviour behaviour;
    behaviour.clip = world.subsystem<ph::AudioLibrary>().find(clip);
    // An unknown name still yields a behaviour, with a null clip. The mixer depends on that, since
    // it pairs behaviours with the track's clips by index and a gap would shift the later ones.
    if (!behaviour.clip) ph::Log::Warning("TimelineAudioClip: no sound named '" + clip + "'");
    return behaviour;
}

std::unique_ptr<ph::TimelineMixer> TimelineAudioTrack::CreateTrackMixer() {
    return std::make_unique<TimelineAudioTrackMixer>();
}

// Builds the behaviours once, then for each input with weight puts its clip on the bound source
// and keeps that source playing.
void TimelineAudioTrackMixer::ProcessFrame(const ph::TimelineFrame& frame) {
    auto* source = frame.binding.get<ph::AudioSource>();
    // Returning before the build leaves built_ false, so the list is made on the first frame that
    // has a source, whose world is needed to find the sounds.
    if (!source) return;
    if (!built_) {
        built_ = true;
        inputs_.clear();
        for (const ph::TimelineClip& clip : frame.track.clips)
            inputs_.push_back(
                TimelineAudioClip{clip.text("clip")}.CreatePlayable(source->gameObject().world()));
    }
    // Input i belongs to behaviour i; checking both sizes keeps the index inside the shorter list.
    for (size_t i = 0; i < frame.inputs.size() && i < inputs_.size(); ++i) {
        if (frame.inputs[i].weight <= 0) continue;
        // Setting the clip only when it changes keeps a playing clip playing.
        if (source->clip != inputs_[i].clip) source->clip = inputs_[i].clip;
        // A sound that runs out while its input still has weight is started again.
        if (!source->isPlaying()) source->Play();
    }
}

// ---------------------------------------------------------------- subtitles

std::unique_ptr<ph::TimelineMixer> SubtitleTrack::CreateTrackMixer() {
    return std::make_unique<SubtitleTrackMixer>();
}

namespace {

// The trace event is written only when the words change, so a fade over many frames gives one
// event while the colour is updated on each call.
void ShowSubtitle(ph::Text& text, const std::string& subtitle, float weight) {
    if (text.text != subtitle) {
        text.text = subtitle;
        text.gameObject()
            .world()
            .trace()
            .event("subtitle")
            .str("object", text.gameObject().name())
            .str("text", subtitle);
    }
    // The weight becomes the alpha of plain white: 0.5 shows the text half transparent, 0 hides
    // it. A colour set on the text beforehand is replaced.
    text.color = ph::Color{1, 1, 1, weight};
}

}  // namespace

void SubtitleTrackMixer::ProcessFrame(const ph::TimelineFrame& frame) {
    auto* text = frame.binding.get<ph::Text>();
    if (!text) return;
    if (!built_) {
        built_ = true;
        for (const ph::TimelineClip& clip : frame.track.clips)
            inputs_.push_back(SubtitleClip{clip.text("subtitleText")}.CreatePlayable());
    }
    // A named empty string, because chosen points at it until the call at the end and a temporary
    // would be gone by then.
    const std::string none;
    const std::string* chosen = &none;
    float weight = 0;
    for (size_t i = 0; i < frame.inputs.size() && i < inputs_.size(); ++i)
        if (frame.inputs[i].weight > 0) {
            // The last input with weight wins: for weights 0.7 and 0.3 the second subtitle is
            // shown, at alpha 0.3. With none above zero the text is emptied.
            chosen = &inputs_[i].subtitleText;
            weight = frame.inputs[i].weight;
        }
    ShowSubtitle(*text, *chosen, weight);
}

void SubtitleTrackMixer::OnGraphStop(ph::PlayableDirector& /*director*/, ph::TrackBinding binding) {
    // Going through ShowSubtitle means that clearing a visible subtitle is traced like any other
    // change.
    if (auto* text = binding.get<ph::Text>()) ShowSubtitle(*text, "", 0);
}
