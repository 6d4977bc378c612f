// The grounding countdown.
#include "game/ui/ShowRemainigTime.h"

#include <cstdio>
#include <cstdlib>

#include "engine/ui/Graphics.h"
#include "game/core/GameHelpers.h"
#include "game/core/PreferenceManager.h"

PH_DEFINE_COMPONENT(ShowRemainigTime) {
    c.field("RewardedPanel", &ShowRemainigTime::RewardedPanel);
}

void ShowRemainigTime::OnEnable() {
    // Read once per enable: an end time stored while the countdown runs shows only after the panel
    // is enabled again.
    groundedTime = PreferenceManager::getGroundedTime();
    StartCoroutine("Countdown", Countdown());
}

void ShowRemainigTime::OnDisable() {
    // The name must match the one given to StartCoroutine in OnEnable.
    StopCoroutine("Countdown");
}

ph::Routine ShowRemainigTime::Countdown() {
    while (true) {
        const ph::DateTime now = gameObject().world().clock().Now();
        // The comparison is strict, so at the exact end the label still shows 00:00:00 and the
        // panel closes on a later pass.
        if (groundedTime < now) {
            // Over: nothing stays stored, and the panel (this countdown with it) closes.
            PreferenceManager::setGroundedTime(ph::DateTime::MinValue());
            SetActive(RewardedPanel, false);
        }
        if (auto* label = GetComponent<ph::Text>())
            label->text = FormatRemaining(groundedTime - now);
        co_await ph::Wait(1.0f);
    }
}

std::string ShowRemainigTime::FormatRemaining(ph::TimeSpan span) {
    // The sign is taken from the ticks before the fraction is dropped, as whole seconds alone
    // would lose it for spans under one second.
    const bool negative = span.ticks < 0;
    // Whole seconds toward zero: the fraction is never shown.
    const int64_t seconds = std::llabs(span.ticks) / ph::TimeSpan::TicksPerSecond;
    // 86,399 s gives 23:59:59, while 90,000 s gives just "1".
    const int64_t days = seconds / 86'400;
    std::string out = negative ? "-" : "";
    if (days > 0) return out + std::to_string(days);
    // Spans of a day or more have returned already, so the hours end at 23 and the text takes 8
    // characters plus the terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return out + buffer;
}
