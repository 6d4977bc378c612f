// The advertising network stand-in: its script, its advertisement objects, and the worker thread
// that delivers their events frame by frame behind a barrier.
#include "engine/services/AdNetwork.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/AppInfo.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace ph {

namespace detail {
// One advertisement object's state, shared by the object (main thread) and the worker.
struct AdSlot {
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    // Atomic because IsLoaded() and show() read it without taking the mutex, while the worker may
    // be setting it.
    std::atomic<bool> loaded{false};
    // Under the network's mutex:
    bool destroyed = false;
    // Set by load() and cleared when its result is delivered; a load asked for in between is
    // ignored.
    bool loading = false;
    bool closed = false;  // a reward not earned by its close is never earned
    // Copies of the object's handlers, taken at LoadAd(), so the worker never reads the public
    // fields the game may be assigning.
    std::function<void()> onLoaded, onOpening, onClosed;
    std::function<void(const AdError&)> onFailedToLoad, onFailedToShow;
    std::function<void(const AdValue&)> onPaid;
    std::function<void(const AdReward&)> onEarned;
};
}  // namespace detail

namespace {

constexpr int kMaxFrames = 216000;  // an hour at 60 frames per second
constexpr uint64_t kSeedSalt = 0xad5eedULL;

// Parsing, error messages and help text all use this table, so a new outcome needs its name added
// here only once.
const std::vector<std::pair<std::string, AdLoadOutcome>>& LoadOutcomes() {
    static const std::vector<std::pair<std::string, AdLoadOutcome>> v{
        {"fill", AdLoadOutcome::Fill},
        {"no_fill", AdLoadOutcome::NoFill},
        {"network_error", AdLoadOutcome::NetworkError},
        {"internal_error", AdLoadOutcome::InternalError},
        {"invalid_request", AdLoadOutcome::InvalidRequest}};
    return v;
}

const std::vector<std::pair<std::string, AdShowOutcome>>& ShowOutcomes() {
    static const std::vector<std::pair<std::string, AdShowOutcome>> v{
        {"shown", AdShowOutcome::Shown},
        {"fail", AdShowOutcome::Fail},
        {"never_close", AdShowOutcome::NeverClose}};
    return v;
}

// Joins the names in table order for messages: the show outcomes give "shown, fail, never_close".
template <class E>
std::string Choices(const std::vector<std::pair<std::string, E>>& table) {
    std::string out;
    for (const auto& [name, value] : table) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// `out` is left unchanged when the name is not in the table.
template <class E>
bool Lookup(const std::vector<std::pair<std::string, E>>& table, std::string_view name, E& out) {
    for (const auto& [n, v] : table)
        if (n == name) {
            out = v;
            return true;
        }
    return false;
}

// The whole text must be a number: "0.5" passes, "0.5x" fails because parsing stops before the
// end, and "nan" fails the finite test. `out` is written only on success, so callers can pass a
// live setting.
bool ReadRate(std::string_view text, double& out) {
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() ||
        !std::isfinite(v) || v < 0 || v > 1)
        return false;
    out = v;
    return true;
}

// Accepts whole numbers from 0 to 216000. "1.5" fails because parsing stops at the point, and "-1"
// is refused, so a negative value cannot come in as text.
bool ReadFrames(std::string_view text, int& out) {
    int v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v < 0 ||
        v > kMaxFrames)
        return false;
    out = v;
    return true;
}

AdError ErrorFor(AdLoadOutcome outcome) {
    switch (outcome) {
        case AdLoadOutcome::NoFill:
            return {static_cast<int>(AdErrorCode::NoFill), "No fill."};
        case AdLoadOutcome::NetworkError:
            return {static_cast<int>(AdErrorCode::NetworkError), "Network error."};
        case AdLoadOutcome::InvalidRequest:
            return {static_cast<int>(AdErrorCode::InvalidRequest), "Invalid request."};
        // Fill is no error and load() does not ask for one; it shares the internal error so that
        // each outcome yields a value.
        case AdLoadOutcome::InternalError:
        case AdLoadOutcome::Fill:
            break;
    }
    return {static_cast<int>(AdErrorCode::InternalError), "Internal error."};
}

const char* KindName(int kind) {
    static const char* names[] = {"init_complete",  "loaded", "failed_to_load", "opening",
                                  "failed_to_show", "closed", "earned_reward",  "paid"};
    // The kind's integer value is the index, so the table must stay in the order of the Kind
    // values, and a new kind needs a name here.
    return names[kind];
}

// Calls a handler the game gave; whatever it throws stays on the worker.
template <class F, class... A>
void Call(const F& f, const A&... args) {
    // An empty std::function throws when called, so handlers the game left unset are skipped.
    if (!f) return;
    // An exception that escaped a thread's function would end the whole program.
    try {
        f(args...);
    } catch (...) {
    }
}

}  // namespace

const char* AdFormatName(AdFormat format) {
    return format == AdFormat::Rewarded ? "rewarded" : "interstitial";
}

// Gives each setting's key with its help text. ApplyAdSetting() tests the keys by itself and uses
// this list only to name the known ones, so a new setting must be added in both places.
const std::vector<std::pair<std::string, std::string>>& AdSettingKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys{
        {"fill", "chance a load fills, 0 to 1 (default 1)"},
        {"show_fail", "chance a show fails, 0 to 1 (default 0)"},
        {"init", "ready, not_ready (no adapter ready) or never (no completion); default ready"},
        {"network", "on or off (no reachability: loads fail with a network error); default on"},
        {"init_frames", "frames from initialising to its completion (default 30)"},
        {"load_frames", "frames from a load to its report (default 60)"},
        {"show_frames", "frames from a show to its opening or failure (default 1)"},
        {"watch_frames", "frames a rewarded one must stay open to pay (default 180)"},
        {"close_frames", "frames from opening until the viewer closes it, or never (default 240)"},
        {"next_interstitial", "the next interstitial load: " + Choices(LoadOutcomes())},
        {"next_rewarded", "the next rewarded load: " + Choices(LoadOutcomes())},
        {"next_show", "the next show: " + Choices(ShowOutcomes())},
    };
    return keys;
}

// Returns an empty text on success, otherwise a message, in which case the script is unchanged.
// Outcomes for the next loads and shows are appended to queues; the other settings overwrite the
// old value.
std::string ApplyAdSetting(AdScript& s, std::string_view key, std::string_view value) {
    const std::string k(key), v(value);
    // Builds messages such as "fill: expected a chance from 0 to 1, got '2'".
    auto expected = [&](const std::string& what) {
        return k + ": expected " + what + ", got '" + v + "'";
    };
    if (key == "fill" || key == "show_fail") {
        if (!ReadRate(value, key == "fill" ? s.fill : s.showFail))
            return expected("a chance from 0 to 1");
        return {};
    }
    if (key == "init") {
        if (value == "ready")
            s.init = AdScript::Init::Ready;
        else if (value == "not_ready")
            s.init = AdScript::Init::NotReady;
        else if (value == "never")
            s.init = AdScript::Init::Never;
        else
            return expected("ready, not_ready or never");
        return {};
    }
    if (key == "network") {
        if (value != "on" && value != "off") return expected("on or off");
        s.network = value == "on";
        return {};
    }
    // Picks the field a frame-count key sets; null means the key is not one of these and the tests
    // go on below.
    int* frames = key == "init_frames"    ? &s.initFrames
                  : key == "load_frames"  ? &s.loadFrames
                  : key == "show_frames"  ? &s.showFrames
                  : key == "watch_frames" ? &s.watchFrames
                  : key == "close_frames" ? &s.closeFrames
                                          : nullptr;
    if (frames) {
        if (key == "close_frames" && value == "never") {
            // -1 stands for never: show() schedules a close only when this value is 0 or more.
            s.closeFrames = -1;
            return {};
        }
        if (!ReadFrames(value, *frames))
            return expected(std::string("frames from 0 to ") + std::to_string(kMaxFrames) +
                            (key == "close_frames" ? ", or never" : ""));
        return {};
    }
    if (key == "next_interstitial" || key == "next_rewarded") {
        // Each use queues one more outcome and each load takes one. Setting next_rewarded to
        // no_fill and then to fill makes the first rewarded load fail and the second succeed.
        AdLoadOutcome o{};
        if (!Lookup(LoadOutcomes(), value, o)) return expected(Choices(LoadOutcomes()));
        (key == "next_rewarded" ? s.nextRewarded : s.nextInterstitial).push_back(o);
        return {};
    }
    if (key == "next_show") {
        AdShowOutcome o{};
        if (!Lookup(ShowOutcomes(), value, o)) return expected(Choices(ShowOutcomes()));
        s.nextShow.push_back(o);
        return {};
    }
    // Reached only when no branch above recognised the key.
    std::string known;
    for (const auto& [name, help] : AdSettingKeys()) known += (known.empty() ? "" : ", ") + name;
    return k + ": unknown setting (known: " + known + ")";
}

// Feeds each member of a JSON object through ApplyAdSetting(), so a file and a KEY=VALUE option
// obey the same checks. The first bad entry ends the work with its message and leaves `s` as it
// was.
std::string ApplyAdSettings(AdScript& s, std::string_view jsonText) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(jsonText);
    } catch (const std::exception& e) {
        return std::string("not JSON: ") + e.what();
    }
    if (!j.is_object()) return "expected an object of ad settings";
    AdScript out = s;  // nothing applies unless everything does
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string key = it.key();
        std::vector<nlohmann::json> values;
        // An array under a queue key is unrolled into one setting per element, in order. Under
        // another key it stays whole and is refused below as neither number nor text.
        if (it->is_array() &&
            (key == "next_interstitial" || key == "next_rewarded" || key == "next_show")) {
            values.assign(it->begin(), it->end());
        } else {
            values.push_back(*it);
        }
        for (const nlohmann::json& v : values) {
            // Values go back to text so that the option parser can read them: 0.25 becomes "0.25"
            // and 60 becomes "60". A frame count written as 60.0 becomes "60.0" and is refused.
            // True and false are taken for `network` alone.
            std::string text;
            if (v.is_string())
                text = v.get<std::string>();
            else if (v.is_number())
                text = v.dump();
            else if (v.is_boolean() && key == "network")
                text = v.get<bool>() ? "on" : "off";
            else
                return key + ": expected a number or a text, got " + v.dump();
            if (std::string e = ApplyAdSetting(out, key, text); !e.empty()) return e;
        }
    }
    s = std::move(out);
    return {};
}

// An option with an equals sign is a setting, split at the first one, so the value may contain
// more. Without one, it names a JSON settings file. A path that contains an equals sign is
// therefore read as a setting.
std::string ApplyAdOption(AdScript& s, const std::string& option) {
    const auto eq = option.find('=');
    if (eq != std::string::npos) {
        // Nothing stands before the equals sign, so there is no key to look up.
        if (eq == 0) return "'" + option + "': expected KEY=VALUE or a JSON file";
        return ApplyAdSetting(s, std::string_view(option).substr(0, eq),
                              std::string_view(option).substr(eq + 1));
    }
    std::string text, error;
    if (!ReadRegularFile(option, text, error)) return option + ": " + error;
    // The file name goes in front, so the message shows which file was wrong.
    if (std::string e = ApplyAdSettings(s, text); !e.empty()) return option + ": " + e;
    return {};
}

// ---------------------------------------------------------------- objects

AdObject::AdObject(AdNetwork& network, AdFormat format, std::string unitId)
    : network_(network), unitId_(std::move(unitId)), slot_(std::make_shared<detail::AdSlot>()) {
    // The slot is shared because scheduled events hold it as well; it outlives this object until
    // the last of them is gone.
    slot_->format = format;
    slot_->unitId = unitId_;
}

AdObject::~AdObject() {
    // Marks the slot so that events still pending no longer reach the handlers. After an explicit
    // Destroy() this second call does nothing.
    Destroy();
}

void AdObject::LoadAd(const AdRequest&) {
    {
        // deliver() reads the handlers under this mutex, so they are replaced under it. A handler
        // assigned after this call takes effect only at the next LoadAd(). The lock must end
        // before network_.load(), which takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(network_.mutex_);
        slot_->onLoaded = OnAdLoaded;
        slot_->onFailedToLoad = OnAdFailedToLoad;
        slot_->onOpening = OnAdOpening;
        slot_->onFailedToShow = OnAdFailedToShow;
        slot_->onClosed = OnAdClosed;
        slot_->onPaid = OnPaidEvent;
        slot_->onEarned = earnedHandler();
    }
    network_.load(slot_);
}

bool AdObject::IsLoaded() const {
    return slot_->loaded.load();
}

void AdObject::Show() {
    network_.show(slot_);
}

void AdObject::Destroy() {
    network_.destroy(slot_);
}

InterstitialAd::InterstitialAd(AdNetwork& network, std::string unitId)
    : AdObject(network, AdFormat::Interstitial, std::move(unitId)) {}

RewardedAd::RewardedAd(AdNetwork& network, std::string unitId)
    : AdObject(network, AdFormat::Rewarded, std::move(unitId)) {}

// ---------------------------------------------------------------- network

const std::vector<std::string>& AdNetwork::AdapterNames() {
    static const std::vector<std::string> names{"PrankHouse.Ads.prankads.PrankAdsAdapter",
                                                "PrankHouse.Ads.Mediation.applovin.Adapter",
                                                "PrankHouse.Ads.Mediation.ironsource.Adapter"};
    return names;
}

// The network draws from its own sequence, so a run's other random draws stay as they were.
AdNetwork::AdNetwork(World& world) : world_(world), random_(world.seed() ^ kSeedSalt) {
    // tick() runs in each frame's Animate phase, so events come out at that fixed point of the
    // frame.
    world_.addSystem(FramePhase::Animate, [this] { tick(); });
    // Started in the body, when all the members the worker uses have been constructed.
    thread_ = std::thread([this] { worker(); });
}

AdNetwork::~AdNetwork() {
    {
        // Setting the flag under the mutex means the worker cannot miss it between testing its
        // wait condition and going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // A std::thread destroyed while joinable ends the program. The worker finishes a batch it has
    // begun, but events still pending are dropped.
    thread_.join();
}

// Passes the script's network switch on to AppInfo. load() and Initialize() read the script
// directly and do not depend on this call.
void AdNetwork::applyScript() {
    AppInfo::internetReachability = script_.network ? NetworkReachability::ReachableViaLocalArea
                                                    : NetworkReachability::NotReachable;
}

void AdNetwork::schedule(Pending p) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The sequence number orders events due in the same frame, so the order of schedule() calls is
    // the order of delivery.
    p.seq = nextSeq_++;
    pending_.push_back(std::move(p));
}

void AdNetwork::Initialize(std::function<void(const AdInitStatus&)> onComplete) {
    world_.trace().event("ad_call").str("op", "init");
    // The handler is dropped here and no completion comes.
    if (script_.init == AdScript::Init::Never) return;
    Pending p;
    // With 30 frames set, a call made in frame 100 completes in frame 130.
    p.due = world_.frameCount() + static_cast<uint64_t>(script_.initFrames);
    p.kind = Kind::InitComplete;
    p.onInit = std::move(onComplete);
    // Readiness is settled now, not at completion, and is the same for every adapter; switching
    // the network later does not change the status already on its way.
    const bool ready = script_.init == AdScript::Init::Ready && script_.network;
    for (const std::string& name : AdapterNames())
        p.status.push_back({name,
                            {ready, ready             ? "Ready."
                                    : script_.network ? "Adapter failed to start."
                                                      : "Network unreachable."}});
    schedule(std::move(p));
}

void AdNetwork::SetiOSAppPauseOnBackground(bool) {}

void AdNetwork::SetRequestConfiguration(const AdRequestConfiguration&) {}

void AdNetwork::ExecuteInUpdate(std::function<void()> work) {
    // Handlers run on the worker thread; posting to the dispatcher is how they get work back onto
    // the main thread.
    world_.dispatcher().post(std::move(work));
}

// The outcome is decided at the call, and only its report is delayed by loadFrames. The call is
// traced even if it is then ignored.
void AdNetwork::load(const std::shared_ptr<detail::AdSlot>& slot) {
    world_.trace()
        .event("ad_call")
        .str("op", "load")
        .str("format", AdFormatName(slot->format))
        .str("unit", slot->unitId);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A destroyed object, or one whose load is still on its way, gets no second load and no
        // report for this call.
        if (slot->destroyed || slot->loading) return;
        slot->loading = true;
    }
    // A network that is off decides first and leaves the scripted queue unused; next comes a
    // scripted outcome, and last the random chance.
    AdLoadOutcome outcome = AdLoadOutcome::Fill;
    auto& queue =
        slot->format == AdFormat::Rewarded ? script_.nextRewarded : script_.nextInterstitial;
    if (!script_.network) {
        outcome = AdLoadOutcome::NetworkError;
    } else if (!queue.empty()) {
        outcome = queue.front();
        queue.pop_front();
    } else if (random_.value() >= script_.fill && script_.fill < 1.0) {
        // With a fill of 0.25, a draw of 0.3 ends here. The draw is made before the fill is
        // compared with 1, so the random sequence advances by one either way.
        outcome = AdLoadOutcome::NoFill;
    }
    Pending p;
    // With 60 frames set, a load in frame 200 reports in frame 260.
    p.due = world_.frameCount() + static_cast<uint64_t>(script_.loadFrames);
    p.slot = slot;
    if (outcome == AdLoadOutcome::Fill) {
        p.kind = Kind::Loaded;
    } else {
        p.kind = Kind::FailedToLoad;
        p.error = ErrorFor(outcome);
    }
    schedule(std::move(p));
}

// Plans the whole life of a showing at the call: opening, payment, reward and close are scheduled
// with their frames now, or a single failure is.
void AdNetwork::show(const std::shared_ptr<detail::AdSlot>& slot) {
    world_.trace().event("ad_call").str("op", "show").str("format", AdFormatName(slot->format));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (slot->destroyed) return;
    }
    const uint64_t now = world_.frameCount();
    const uint64_t opens = now + static_cast<uint64_t>(script_.showFrames);
    // A scripted outcome is taken from the queue even if the show then fails for another reason.
    // The random draw is made only when showFail is above 0, so a script without show failures
    // uses none.
    AdShowOutcome outcome = AdShowOutcome::Shown;
    if (!script_.nextShow.empty()) {
        outcome = script_.nextShow.front();
        script_.nextShow.pop_front();
    } else if (script_.showFail > 0 && random_.value() < script_.showFail) {
        outcome = AdShowOutcome::Fail;
    }
    Pending p;
    p.slot = slot;
    p.due = opens;
    if (!slot->loaded.load() || screenSlot_ || outcome == AdShowOutcome::Fail) {
        p.kind = Kind::FailedToShow;
        // The reasons are tested in a fixed order: not loaded first, then the screen being taken,
        // and the scripted or random failure last.
        p.error =
            !slot->loaded.load() ? AdError{static_cast<int>(AdErrorCode::InternalError),
                                           "The ad is not ready to be shown."}
            : screenSlot_
                ? AdError{static_cast<int>(AdErrorCode::InternalError), "Another ad is showing."}
                : AdError{static_cast<int>(AdErrorCode::InternalError), "The ad failed to show."};
        // An advertisement refused because another one is on screen stays loaded and can be shown
        // later.
        if (!screenSlot_) slot->loaded = false;  // a failed show uses the advertisement up
        schedule(std::move(p));
        return;
    }
    slot->loaded = false;  // an advertisement shows once
    screenSlot_ = slot;    // taken now, so a second show in the meantime fails
    screenOpensAt_ = opens;
    // Clears what the previous showing left. The screen is marked as showing only when the opening
    // is reported, in traceDelivered().
    screen_ = {};
    // schedule() takes a copy, so one Pending is reused. Opening and payment fall in the same
    // frame, and their sequence numbers put the opening first.
    p.kind = Kind::Opening;
    schedule(p);
    p.kind = Kind::Paid;
    schedule(p);
    if (slot->format == AdFormat::Rewarded) {
        p.kind = Kind::Earned;
        // If the ad opens at frame 101 with 180 watch frames, the reward is due at 281. A close
        // after 100 frames comes at 201, and deliver() then drops the reward. When both fall in
        // one frame the reward is scheduled first and still counts.
        p.due = opens + static_cast<uint64_t>(script_.watchFrames);
        schedule(p);
    }
    // With a never_close outcome or a closeFrames of -1 no close is scheduled, and the ad keeps
    // the screen until closeAdOnScreen() is called.
    if (outcome == AdShowOutcome::Shown && script_.closeFrames >= 0) {
        p.kind = Kind::Closed;
        p.due = opens + static_cast<uint64_t>(script_.closeFrames);
        schedule(p);
    }
}

bool AdNetwork::closeAdOnScreen() {
    // The slot is held from show() on, so an ad can be closed even before it has opened.
    if (!screenSlot_) return false;
    world_.trace()
        .event("ad_call")
        .str("op", "close")
        .str("format", AdFormatName(screenSlot_->format));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto same = screenSlot_;
        // The scripted close gives way to this one; a reward not yet earned is not.
        std::erase_if(pending_, [&](const Pending& p) {
            // Matching on the slot spares other objects' events, and this one's opening and
            // payment are kept too. Calling again before the close is delivered replaces the
            // earlier close.
            return p.slot == same && (p.kind == Kind::Closed || p.kind == Kind::Earned);
        });
    }
    Pending p;
    p.slot = screenSlot_;
    p.kind = Kind::Closed;
    // Never before it has opened: the close always follows the opening.
    p.due = std::max(world_.frameCount() + 1, screenOpensAt_);
    // For an ad shown in frame 100 that opens at 101, a close asked for in frame 100 is also due
    // at 101; its higher sequence number places it after the opening.
    schedule(std::move(p));
    return true;
}

// Only marks the slot; pending events stay queued and deliver() discards them when they fall due,
// apart from the close. A repeated call returns before tracing anything.
void AdNetwork::destroy(const std::shared_ptr<detail::AdSlot>& slot) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (slot->destroyed) return;
        slot->destroyed = true;
        slot->loaded = false;
    }
    world_.trace().event("ad_call").str("op", "destroy").str("format", AdFormatName(slot->format));
}

// The main thread blocks until the worker has delivered this frame's events, so the handlers have
// run, on the other thread, by the time this returns. That keeps the events tied to frames and not
// to thread timing.
void AdNetwork::tick() {
    std::vector<Delivered> delivered;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The worker compares due frames with this copy, which is guarded by the mutex, and does
        // not read the world's frame count.
        frame_ = world_.frameCount();
        // The worker is woken only for a frame that has something due: a frame with nothing to
        // deliver costs no round trip between the threads.
        const bool due = std::any_of(pending_.begin(), pending_.end(),
                                     [&](const Pending& p) { return p.due <= frame_; });
        if (due) {
            const uint64_t ticket = ++tickAsked_;
            wake_.notify_all();
            // Waiting releases the mutex, which the worker needs for the batch. The ticket test
            // guards against spurious wake-ups.
            done_.wait(lock, [&] { return tickDone_ >= ticket; });
        }
        // The reports are taken over so that tracing and the screen state are handled here on the
        // main thread, without the lock.
        delivered.swap(delivered_);
    }
    // Counted before this frame's reports are applied, so the frame of the opening is not counted
    // and the frame after it makes 1.
    if (screen_.showing) ++screen_.framesShown;
    for (const Delivered& d : delivered) traceDelivered(d);
}

void AdNetwork::traceDelivered(const Delivered& d) {
    // A completion belongs to no advertisement, so it is traced with the number of ready adapters
    // and without a format.
    if (d.kind == Kind::InitComplete) {
        world_.trace()
            .event("ad_report")
            .str("event", KindName(static_cast<int>(d.kind)))
            .integer("ready", d.readyAdapters);
        return;
    }
    TraceEvent e = world_.trace().event("ad_report");
    e.str("format", AdFormatName(d.format)).str("event", KindName(static_cast<int>(d.kind)));
    if (d.kind == Kind::FailedToLoad || d.kind == Kind::FailedToShow)
        e.integer("code", d.error.code).str("message", d.error.message);
    if (d.kind == Kind::Opening) {
        screen_.showing = true;
        screen_.format = d.format;
        screen_.watchFrames = script_.watchFrames;
    }
    if (d.kind == Kind::Earned) screen_.watched = true;
    if (d.kind == Kind::Closed) {
        screen_ = {};
        // Giving up the slot frees the screen: from here on show() no longer fails with another ad
        // showing.
        screenSlot_.reset();
    }
}

void AdNetwork::worker() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // The condition is tested before sleeping, so a tick asked for before the worker got here
        // is not lost.
        wake_.wait(lock, [&] { return stop_ || tickAsked_ > tickDone_; });
        // Stopping takes precedence over a tick that is waiting.
        if (stop_) return;
        const uint64_t ticket = tickAsked_;
        std::vector<Pending> due;
        // Later events move to the front and due ones to the tail, which is then cut off. In frame
        // 10, events due at 9, 12 and 10 become 12 | 9, 10.
        auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                           [&](const Pending& p) { return p.due > frame_; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
        pending_.erase(split, pending_.end());
        // Delivery order depends only on the due frame and the sequence number, not on the
        // position in pending_.
        std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        std::vector<Delivered> out;
        // deliver() takes the mutex itself, and a handler may call LoadAd(), which does too.
        // Events scheduled by a handler are not in this batch and wait for a later tick.
        lock.unlock();
        for (const Pending& p : due) deliver(p, out);
        lock.lock();
        // The reports go in before tickDone_ is raised, because tick() collects them as soon as it
        // sees its ticket done.
        delivered_.insert(delivered_.end(), out.begin(), out.end());
        tickDone_ = ticket;
        done_.notify_all();
    }
}

// On the worker: the event's state change, then the game's handler.
void AdNetwork::deliver(const Pending& p, std::vector<Delivered>& out) {
    // This kind carries no slot, so it must be dealt with before p.slot is dereferenced. The
    // format in its report is a filler that traceDelivered() does not read.
    if (p.kind == Kind::InitComplete) {
        int ready = 0;
        for (const auto& [name, status] : p.status) ready += status.ready ? 1 : 0;
        out.push_back({p.kind, AdFormat::Interstitial, {}, ready});
        Call(p.onInit, p.status);
        return;
    }
    detail::AdSlot& slot = *p.slot;
    // Handlers are copied under the lock and called after it is released, since a handler that
    // calls back into the network would otherwise deadlock.
    std::function<void()> plain;
    std::function<void(const AdError&)> withError;
    std::function<void(const AdValue&)> onPaid;
    std::function<void(const AdReward&)> onEarned;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared for success and failure alike, and before the handler runs, so a handler may
        // start the next load at once.
        if (p.kind == Kind::Loaded || p.kind == Kind::FailedToLoad) slot.loading = false;
        // A destroyed object reports nothing more; the advertisement it showed still leaves the
        // screen (the viewer sees it close).
        if (slot.destroyed && p.kind != Kind::Closed) return;
        if (p.kind == Kind::Loaded) slot.loaded = true;
        // An object can load and show again, so the mark left by its previous close is removed.
        if (p.kind == Kind::Opening) slot.closed = false;
        // The viewer left before the watch time was up, so neither a report nor a handler call
        // follows.
        if (p.kind == Kind::Earned && slot.closed) return;
        if (p.kind == Kind::Closed) slot.closed = true;
        switch (p.kind) {
            case Kind::Loaded:
                plain = slot.onLoaded;
                break;
            case Kind::Opening:
                plain = slot.onOpening;
                break;
            case Kind::Closed:
                // The close of a destroyed object is still reported, which frees the screen, but
                // the game's handler is not called.
                if (!slot.destroyed) plain = slot.onClosed;
                break;
            case Kind::FailedToLoad:
                withError = slot.onFailedToLoad;
                break;
            case Kind::FailedToShow:
                withError = slot.onFailedToShow;
                break;
            case Kind::Paid:
                onPaid = slot.onPaid;
                break;
            case Kind::Earned:
                onEarned = slot.onEarned;
                break;
            case Kind::InitComplete:
                break;
        }
    }
    // Added whether or not the game set a handler, so the trace and the screen state do not depend
    // on the game listening.
    out.push_back({p.kind, slot.format, p.error, 0});
    switch (p.kind) {
        case Kind::Paid:
            Call(onPaid, AdValue{slot.format == AdFormat::Rewarded ? 12000 : 4000, "USD", 1});
            break;
        case Kind::Earned:
            Call(onEarned, AdReward{"coins", 1});
            break;
        case Kind::FailedToLoad:
        case Kind::FailedToShow:
            Call(withError, p.error);
            break;
        // Covers loading, opening and closing. `plain` is empty for a destroyed object's close,
        // and Call() then does nothing.
        default:
            Call(plain);
            break;
    }
}

}  // namespace ph
