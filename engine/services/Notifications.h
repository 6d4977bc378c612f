// Stand-ins for the device's two local-notification services: the channel-based one the daily
// reminder uses and a simpler one with delays in seconds. They record what is pending and put
// every registration, scheduling and cancellation on the trace ("notification"); nothing is
// shown and nothing leaves the machine.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Clock.h"

namespace ph {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 0;  // 4: the service's high level
};

struct NotificationColor {
    int r = 0, g = 0, b = 0, a = 255;
};

struct LocalNotification {
    std::string title;
    std::string text;
    NotificationColor color;
    std::string smallIcon;
    std::string largeIcon;
    DateTime fireTime;         // the first firing, on the device clock
    double repeatSeconds = 0;  // 0: fires once
};

struct PendingNotification {
    int id = 0;
    std::string channel;
    LocalNotification notification;
};

// The channel-based service.
class NotificationCenter {
  public:
    static void RegisterNotificationChannel(const NotificationChannel& channel);
    // Schedules on a registered channel; the new notification's identifier (-1 refused: no such
    // channel, logged).
    static int SendNotification(const LocalNotification& notification,
                                const std::string& channelId);
    static void CancelAllScheduledNotifications();
    static const std::vector<PendingNotification>& pending();
    static void Reset();  // tests, a new simulated device
};

// The simpler service: notifications after a delay in seconds.
struct SimpleNotification {
    int id = 0;
    double delaySeconds = 0;
    std::string title, message, ticker;
    bool sound = false, vibrate = false, lights = false;
    NotificationColor smallIconColor;
    std::string smallIcon;  // a built-in icon's name, or the application icon
    std::string largeIcon;
};

class SimpleNotificationService {
  public:
    static void Send(const SimpleNotification& notification);
    static void CancelAll();
    static const std::vector<SimpleNotification>& pending();
    static void Reset();
};

}  // namespace ph
