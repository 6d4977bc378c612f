// The reminder's scheduling and the simple notification wrappers.
#include "game/services/MobileNotificationManager.h"

#include "game/core/GameHelpers.h"

#include <limits>

#include "engine/core/AppInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/GameStore.h"
#include "game/core/UserPrefs.h"

ph::Ref<MobileNotificationManager> MobileNotificationManager::Instance;

PH_DEFINE_COMPONENT(MobileNotificationManager) {
    c.field("messages", &MobileNotificationManager::messages)
        .method("SetDefaultNotification", &MobileNotificationManager::SetDefaultNotification);
}

void MobileNotificationManager::Awake() {
    if (!ClaimServiceInstance(*this, Instance)) {
        duplicate_ = true;
        return;
    }
}

void MobileNotificationManager::OnDestroy() {
    ReleaseServiceInstance(*this, Instance);
}

void MobileNotificationManager::SetDefaultNotification() {
    // Without a text there is nothing to remind with: scheduling an empty one helps nobody.
    if (messages.empty()) {
        ph::Log::Warning("GT>> no reminder texts in 'messages'; nothing scheduled");
        return;
    }
    // The result indexes the list unchecked, so the upper bound has to be exclusive: three texts
    // give 0, 1 or 2. The draw comes before the time check, so even a call that schedules nothing
    // advances the world's random sequence.
    const std::string& text = messages[static_cast<size_t>(
        gameObject().world().random().Range(0, static_cast<int>(messages.size())))];
    ph::Log::Info("GT>> sending notification call: " + text);
    // A missing or unreadable stored time reads as zero elapsed, which schedules (and rewrites
    // the time) below.
    const double elapsed = Userprefs::GetGameTime(kTimeKey, true, false).totalSeconds();
    // An hour after the last scheduling (3600 s) the call stops here; at exactly 86500 s it goes
    // on. A negative result, from a device clock set back, also goes on and stores a new time.
    if (elapsed > 0 && elapsed < kWindowSeconds) {
        ph::Log::Info("GT>> sending notification return");
        return;
    }
    // Opens the next window; without it the stored time would stay old and later calls would
    // schedule again.
    Userprefs::SetGameTime(kTimeKey);
    // The earlier reminder repeats by itself, so leaving it would give the player two a day.
    ph::NotificationCenter::CancelAllScheduledNotifications();
    // The channel is registered before the send, and its id has to match the one given to
    // SendNotification.
    ph::NotificationCenter::RegisterNotificationChannel(
        {"channel_id", "Default Channel", "Generic notifications", 4});
    ph::LocalNotification n;
    n.title = ph::AppInfo::productName;
    n.text = text;
    n.color = {255, 68, 68, 255};
    n.smallIcon = "app_icon";
    n.largeIcon = "app_icon";
    // First after 86500 s, then each 86400 s. A call 90000 s after the last one therefore replaces
    // a reminder that was already due once, and the new one is due 86500 s from that call.
    n.fireTime = game::Now().addSeconds(kWindowSeconds);
    n.repeatSeconds = kRepeatSeconds;
    ph::NotificationCenter::SendNotification(n, "channel_id");
}

void LocalPushNotificationHandler::DefaultNotification(float delay, const std::string& Title,
                                                       const std::string& Msg,
                                                       ph::NotificationColor smallIconColer,
                                                       const std::string& notificationIconSmall) {
    // The id, ticker, sound, vibration and lights keep the defaults of SimpleNotification;
    // ScheduleCustom sets them itself.
    ph::SimpleNotification n;
    n.delaySeconds = delay;
    n.title = Title;
    n.message = Msg;
    n.smallIconColor = smallIconColer;
    n.smallIcon = notificationIconSmall;
    n.largeIcon = "app_icon";
    ph::SimpleNotificationService::Send(n);
}

void LocalPushNotificationHandler::ScheduleCustom(float delay, const std::string& Title,
                                                  const std::string& Msg, bool, bool, bool,
                                                  const std::string&, ph::NotificationColor,
                                                  const std::string& ticker) {
    ph::SimpleNotification n;
    ph::World* w = ph::World::current();
    // Without a current world the id is 0, so notifications sent that way share one id. With a
    // world, the draw advances its shared random sequence.
    n.id = w ? w->random().Range(0, std::numeric_limits<int>::max()) : 0;
    n.delaySeconds = delay;
    n.title = Title;
    n.message = Msg;
    n.ticker = ticker;
    n.sound = n.vibrate = n.lights = true;
    n.smallIcon = "heart";  // the built-in icon set's third
    n.smallIconColor = {0, 128, 0, 255};
    n.largeIcon = "app_icon";
    ph::SimpleNotificationService::Send(n);
}

void LocalPushNotificationHandler::CancelAll() {
    ph::SimpleNotificationService::CancelAll();
}
