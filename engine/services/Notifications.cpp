// Recording local-notification stand-ins.
#include "engine/services/Notifications.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ph {
namespace {

// Keeps the state of two independent local-notification services in function-local statics, so
// what is pending outlives the callers and is shared by the whole process. Registrations, sends
// and cancellations change that state first and then go on the current world's trace through Note.
// The channel-based service needs a channel registered before a send that names it; the simple one
// has no such step. Reading the pending lists and resetting trace nothing.
struct CenterState {
    std::vector<NotificationChannel> channels;
    std::vector<PendingNotification> pending;
    int nextId = 1;
};
CenterState& Center() {
    static CenterState s;
    return s;
}

struct SimpleState {
    std::vector<SimpleNotification> pending;
};
SimpleState& Simple() {
    static SimpleState s;
    return s;
}

// The world is looked up on each call, so no pointer to an earlier world is kept; with none
// running, the event gets a null trace.
TraceEvent Note(std::string_view service, std::string_view op) {
    World* w = World::current();
    TraceEvent e(w ? &w->trace() : nullptr, "notification");
    e.str("service", service).str("op", op);
    return e;
}

}  // namespace

void NotificationCenter::RegisterNotificationChannel(const NotificationChannel& channel) {
    auto& channels = Center().channels;
    // Registering an id again replaces the earlier channel, so ids stay unique; notifications
    // already pending keep theirs.
    std::erase_if(channels, [&](const NotificationChannel& c) { return c.id == channel.id; });
    channels.push_back(channel);
    Note("local", "channel").str("channel", channel.id).str("name", channel.name);
}

int NotificationCenter::SendNotification(const LocalNotification& n, const std::string& channelId) {
    CenterState& s = Center();
    if (std::none_of(s.channels.begin(), s.channels.end(),
                     [&](const NotificationChannel& c) { return c.id == channelId; })) {
        Log::Error("Notification refused: no channel '" + channelId + "' is registered");
        // A refusal uses up no identifier and leaves no trace event.
        return -1;
    }
    const int id = s.nextId++;
    s.pending.push_back({id, channelId, n});
    Note("local", "schedule")
        .integer("id", id)
        .str("channel", channelId)
        .str("title", n.title)
        .str("text", n.text)
        .str("fire", FormatRoundTrip(n.fireTime))
        .num("repeat", n.repeatSeconds);
    return id;
}

void NotificationCenter::CancelAllScheduledNotifications() {
    // Counted before the clear, which would make it 0. Channels and nextId stay, so identifiers
    // are not reused after a cancellation.
    const auto count = static_cast<int64_t>(Center().pending.size());
    Center().pending.clear();
    Note("local", "cancel_all").integer("count", count);
}

const std::vector<PendingNotification>& NotificationCenter::pending() {
    return Center().pending;
}

void NotificationCenter::Reset() {
    // Unlike a cancellation, this also drops the channels and restarts identifiers at 1.
    Center() = CenterState{};
}

void SimpleNotificationService::Send(const SimpleNotification& n) {
    // The caller's id is kept without a duplicate check: two sends with id 5 leave two entries.
    Simple().pending.push_back(n);
    Note("simple", "send")
        .integer("id", n.id)
        .str("title", n.title)
        .str("text", n.message)
        .num("delay", n.delaySeconds);
}

void SimpleNotificationService::CancelAll() {
    const auto count = static_cast<int64_t>(Simple().pending.size());
    Simple().pending.clear();
    Note("simple", "cancel_all").integer("count", count);
}

const std::vector<SimpleNotification>& SimpleNotificationService::pending() {
    return Simple().pending;
}

void SimpleNotificationService::Reset() {
    Simple() = SimpleState{};
}

}  // namespace ph
