// Voice-over record fields.
#include "game/characters/VoiceOver.h"

// Binds each field of the spoken-line record to the name that scene or level data uses for it; no
// behaviour lives here, so the strings must match that data.
PH_DEFINE_COMPONENT(VoiceOver) {
    c.field("clip", &VoiceOver::clip)
        .field("happy", &VoiceOver::happy)
        .field("angry", &VoiceOver::angry)
        .field("saySmallTrigger", &VoiceOver::saySmallTrigger)
        .field("sayMediumTrigger", &VoiceOver::sayMediumTrigger)
        .field("sayLargeTrigger", &VoiceOver::sayLargeTrigger)
        .field("audioUpdateDelay", &VoiceOver::audioUpdateDelay)
        .field("blendSpeed", &VoiceOver::blendSpeed)
        .field("rangeOfMotion", &VoiceOver::rangeOfMotion);
}
