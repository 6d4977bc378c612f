// Voice-over record fields.
#include "game/characters/VoiceOver.h"

PH_DEFINE_COMPONENT(VoiceOver) {
    c.field("clip", &VoiceOver::clip, std::string())
        .field("happy", &VoiceOver::happy, 0.0f)
        .field("angry", &VoiceOver::angry, 0.0f)
        .field("saySmallTrigger", &VoiceOver::saySmallTrigger, 0.0f)
        .field("sayMediumTrigger", &VoiceOver::sayMediumTrigger, 0.0f)
        .field("sayLargeTrigger", &VoiceOver::sayLargeTrigger, 0.0f)
        .field("audioUpdateDelay", &VoiceOver::audioUpdateDelay, 0.0f)
        .field("blendSpeed", &VoiceOver::blendSpeed, 0.0f)
        .field("rangeOfMotion", &VoiceOver::rangeOfMotion, 0.0f);
}
