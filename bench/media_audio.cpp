// Audio and lip-sync frame costs: a frame with N playing sources (a looping clip and a one-shot
// each, null backend), a frame with N talking faces, and one loudness sample of a clip.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/LipSync.h"
#include "engine/render/Renderer.h"

namespace {

using namespace ph;

constexpr double kFrame = 1.0 / 60.0;

AudioClipPtr Tone(float seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.125f) *
               (0.5f + 0.5f * std::sin(static_cast<float>(i) * 0.0005f));
    return AudioClip::FromSamples("Tone", std::move(s), 22050);
}

// Items per second are sources advanced (and their changes sent to the backend) per frame.
void BM_FramePlayingSources(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    auto loop = Tone(1.0f), blip = Tone(0.25f);
    for (int i = 0; i < n; ++i) {
        auto* src = world.CreateGameObject("S")->AddComponent<AudioSource>();
        src->clip = loop;
        src->loop = true;
        src->Play();
    }
    auto sources = world.FindObjectsOfType<AudioSource>();
    int frame = 0;
    for (auto _ : state) {
        // A one-shot on every source about four times a second, and a volume change each frame.
        for (int i = 0; i < n; ++i) {
            if ((i + frame) % 15 == 0) sources[static_cast<size_t>(i)]->PlayOneShot(blip);
            sources[static_cast<size_t>(i)]->volume = (frame % 2) ? 0.9f : 1.0f;
        }
        world.step(kFrame);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FramePlayingSources)->Arg(100)->Arg(1000);

// Items per second are faces updated (loudness sample, three shapes blended) per frame.
void BM_FrameLipSync(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    auto voice = Tone(4.0f);
    for (int i = 0; i < n; ++i) {
        GameObject* go = world.CreateGameObject("Face");
        auto* src = go->AddComponent<AudioSource>();
        auto* face = go->AddComponent<SkinnedMeshRenderer>();
        face->blendShapeNames = {"Small", "Medium", "Large"};
        auto* lips = go->AddComponent<LipSync>();
        lips->smallShape = 0;
        lips->mediumShape = 1;
        lips->largeShape = 2;
        lips->audioUpdateDelay = 0;  // sample every frame: the worst case
        src->clip = voice;
        src->loop = true;
        src->Play();
    }
    for (auto _ : state) world.step(kFrame);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameLipSync)->Arg(100);

// One loudness sample over a 0.08 s window (1764 samples at 22050 Hz).
void BM_ClipEnvelope(benchmark::State& state) {
    auto clip = Tone(2.0f);
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(clip->envelope(t, 0.08f));
        t = t > 1.9f ? 0 : t + 0.01f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClipEnvelope);

}  // namespace
