// Patrol sounds at random moments.
#include "game/sound/RandomSounds.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

// FNV-1a: the same value for the same text on every platform.
uint64_t TextHash(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    // Unsigned bytes matter for text outside ASCII: 0xC3 enters as 195, while a signed char would
    // give -61 and flip the upper bits of the hash too.
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

PH_DEFINE_COMPONENT(RandomSounds) {
    c.field("duringPatroling", &RandomSounds::duringPatroling)
        .field("Target", &RandomSounds::Target)
        .field("randomMusic", &RandomSounds::randomMusic)
        .field("randomTime", &RandomSounds::randomTime)
        .field("timeCounter", &RandomSounds::timeCounter)
        .method("PlayPatrolSound", &RandomSounds::PlayPatrolSound);
}

void RandomSounds::Awake() {
    // The path sets the emitters apart under one seed. Two with the same path draw the same
    // sequence, and renaming or moving an object in the hierarchy changes its timing.
    random_.seed(gameObject().world().seed() ^ TextHash(gameObject().path()));
}

void RandomSounds::Update() {
    // Returning here skips the counting as well, so the time waited so far is kept. Without a
    // target the timer runs freely.
    if (const ph::GameObject* target = Target.get())
        if (ph::Distance(target->transform().position(), transform().position()) < kQuietDistance)
            return;
    // With the defaults the first sound comes once the counter has passed 12 s; the next wait is
    // drawn before the sound plays.
    if (randomTime < timeCounter) {
        randomTime = random_.Range(kMinInterval, kMaxInterval);
        timeCounter = 0;
        PlayPatrolSound();
    }
    timeCounter += static_cast<float>(gameObject().world().deltaTime());
}

void RandomSounds::PlayPatrolSound() {
    // One clip plays every time; none plays nothing.
    const size_t choices = std::min<size_t>(duringPatroling.size(), 2);
    if (choices == 0) return;
    // With five clips listed the index is still 0 or 1. A single clip takes no draw, leaving the
    // sequence to the waits alone.
    randomMusic = choices == 2 ? random_.Range(0, 2) : 0;
    const std::string& name = duringPatroling[static_cast<size_t>(randomMusic)];
    ph::AudioClipPtr clip = ph::AudioClip::Find(name);
    if (!clip) {
        ph::Log::Warning("RandomSounds " + gameObject().path() + ": duringPatroling[" +
                         std::to_string(randomMusic) + "]: no clip '" + name + "'");
        return;
    }
    ph::AudioSource::PlayClipAtPoint(clip, transform().position());
}
