// The daily reminder: one repeating notification, scheduled at most once per 86500 s against the
// device clock, each scheduling cancelling the one before. Also the static wrappers over the
// second, simpler notification service, which nothing in the game calls.
#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/Notifications.h"

class MobileNotificationManager : public ph::Behaviour {
    PH_COMPONENT(MobileNotificationManager, ph::Behaviour)
  public:
    static ph::Ref<MobileNotificationManager> Instance;

    std::vector<std::string> messages;  // the reminder texts, one chosen at random

    static constexpr const char* kTimeKey = "NotificationTime";
    static constexpr double kWindowSeconds = 86500;  // first firing, and the re-scheduling window
    static constexpr double kRepeatSeconds = 86400;  // one day

    void Awake() override;
    void OnDestroy() override;
    void SetDefaultNotification();

  private:
    bool duplicate_ = false;
};

class LocalPushNotificationHandler {
  public:
    static void DefaultNotification(float delay, const std::string& Title, const std::string& Msg,
                                    ph::NotificationColor smallIconColer,
                                    const std::string& notificationIconSmall);
    // The sound, vibration, light, icon and colour arguments are not consulted: sound,
    // vibration and light are on, the icon is the built-in heart, the colour green.
    static void ScheduleCustom(float delay, const std::string& Title, const std::string& Msg,
                               bool sound, bool viberate, bool light,
                               const std::string& notificationIconSmall,
                               ph::NotificationColor smallIconColer, const std::string& ticker);
    static void CancelAll();
};
