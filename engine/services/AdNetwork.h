// The advertising network stand-in, shaped like a mobile ad SDK: an initialisation whose
// completion carries a status per mediation adapter, interstitial and rewarded advertisement
// objects with load, is-loaded, show and destroy, and their events. Like a real SDK's, every event
// and the initialisation's completion are called on a worker thread of the network's own, never
// on the main thread; callers hand their work to the main thread through ExecuteInUpdate.
//
// Its behaviour is scripted and seeded (AdScript): fill rate, latencies, failure codes, show
// failures, no network, an advertisement that never closes. Latencies count frames of the world,
// and every frame waits at a barrier for the worker to deliver what is due, so a run gives its
// reports on the same frames, in the same order, every time. Nothing leaves the machine.
//
// Trace: "ad_call" for each call the game makes, "ad_report" for each event the network delivers
// (written on the main thread, in delivery order, in the frame it is delivered).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace ph {

// Error codes of a failed load or show.
enum class AdErrorCode : int {
    InternalError = 0,
    InvalidRequest = 1,
    NetworkError = 2,
    NoFill = 3
};

struct AdError {
    int code = 0;
    std::string message;
};

// Revenue of one shown advertisement. precision: 0 unknown, 1 estimated, 2 publisher-provided,
// 3 precise.
struct AdValue {
    int64_t valueMicros = 0;  // in millionths of the currency unit
    std::string currencyCode;
    int precision = 0;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

struct AdapterStatus {
    bool ready = false;
    std::string description;
};
// The mediation adapters by class name, in the network's order.
using AdInitStatus = std::vector<std::pair<std::string, AdapterStatus>>;

// An empty ad request: the stand-in takes no targeting.
struct AdRequest {};

struct AdRequestConfiguration {
    int tagForChildDirectedTreatment = -1;  // -1 unspecified, 0 no, 1 yes
    std::vector<std::string> testDeviceIds;
};

enum class AdFormat { Interstitial, Rewarded };
const char* AdFormatName(AdFormat format);  // "interstitial", "rewarded"

// What one load gives.
enum class AdLoadOutcome { Fill, NoFill, NetworkError, InternalError, InvalidRequest };
// What one show gives: shown (and closed when the viewer closes it), a failure to show, or shown
// and never closed by the scripted viewer.
enum class AdShowOutcome { Shown, Fail, NeverClose };

// The network's scripted behaviour. Frames are the world's frames.
struct AdScript {
    enum class Init { Ready, NotReady, Never };

    double fill = 1.0;      // chance a load fills, 0 to 1 (drawn from the network's seeded random)
    double showFail = 0.0;  // chance a show fails, 0 to 1
    Init init = Init::Ready;  // adapters ready, none ready, or no completion at all
    bool network = true;      // false: the device reports no reachability and loads fail
    int initFrames = 30;      // from Initialize to its completion
    int loadFrames = 60;      // from LoadAd to loaded or failed to load
    int showFrames = 1;       // from Show to opening or failed to show
    int watchFrames = 180;    // from opening to the end of a rewarded one (the reward is earned)
    int closeFrames = 240;    // from opening until the scripted viewer closes it; -1: never
    // Outcomes for the next loads of each format and the next shows, before the random draws.
    std::deque<AdLoadOutcome> nextInterstitial, nextRewarded;
    std::deque<AdShowOutcome> nextShow;
};

// One KEY=VALUE setting into the script (keys in AdSettingKeys()). Empty when applied, else a
// message naming the key and what it expects.
std::string ApplyAdSetting(AdScript& script, std::string_view key, std::string_view value);
// A JSON object of settings, as a file or a scenario step gives them: {"fill": 0.5,
// "next_rewarded": ["no_fill", "fill"], "close_frames": "never"}. Errors name the field.
std::string ApplyAdSettings(AdScript& script, std::string_view jsonText);
// "KEY=VALUE", or else the path of a JSON file of settings; errors name the file or the setting.
std::string ApplyAdOption(AdScript& script, const std::string& option);
// Every key with what it takes, one line each (for --help and the README).
const std::vector<std::pair<std::string, std::string>>& AdSettingKeys();

class AdNetwork;

namespace detail {
struct AdSlot;
}

// Common to both formats: an advertisement object for one ad unit. Set the events before
// LoadAd; they are called on the network's worker thread.
class AdObject {
  public:
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;
    virtual ~AdObject();

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;  // any thread
    void Show();
    // No event is called after this; the object can no longer load or show.
    void Destroy();
    const std::string& adUnitId() const { return unitId_; }

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const AdError&)> OnAdFailedToShow;
    std::function<void()> OnAdClosed;
    std::function<void(const AdValue&)> OnPaidEvent;

  protected:
    AdObject(AdNetwork& network, AdFormat format, std::string unitId);
    virtual std::function<void(const AdReward&)> earnedHandler() const { return {}; }
    AdNetwork& network_;
    std::string unitId_;
    std::shared_ptr<detail::AdSlot> slot_;
};

class InterstitialAd : public AdObject {
  public:
    InterstitialAd(AdNetwork& network, std::string unitId);
};

class RewardedAd : public AdObject {
  public:
    RewardedAd(AdNetwork& network, std::string unitId);
    std::function<void(const AdReward&)> OnUserEarnedReward;

  protected:
    std::function<void(const AdReward&)> earnedHandler() const override {
        return OnUserEarnedReward;
    }
};

// The network of one world: World::subsystem<AdNetwork>().
class AdNetwork : public WorldSubsystem {
  public:
    explicit AdNetwork(World& world);
    ~AdNetwork() override;

    // The script; change it between frames (main thread). `network` is also the device's
    // reachability (AppInfo::internetReachability), applied by applyScript().
    AdScript& script() { return script_; }
    void applyScript();

    // ---- the SDK's calls (main thread) ----
    void Initialize(std::function<void(const AdInitStatus&)> onComplete);
    void SetiOSAppPauseOnBackground(bool pause);
    void SetRequestConfiguration(const AdRequestConfiguration& config);
    // Thread-safe: runs `work` on the main thread during a later frame's dispatcher drain.
    void ExecuteInUpdate(std::function<void()> work);

    // ---- the viewer (main thread) ----
    struct Screen {
        bool showing = false;
        AdFormat format = AdFormat::Interstitial;
        int framesShown = 0;   // frames since it opened
        int watchFrames = 0;   // frames to watch (a rewarded one pays only then)
        bool watched = false;  // a rewarded one has been watched to its end
    };
    const Screen& screen() const { return screen_; }
    // The viewer closes the advertisement on screen: closed on the next frame; a rewarded one
    // closed before its end pays nothing. False when none is showing.
    bool closeAdOnScreen();

    // The adapters the network reports, for tests.
    static const std::vector<std::string>& AdapterNames();

  private:
    friend class AdObject;
    enum class Kind {
        InitComplete,
        Loaded,
        FailedToLoad,
        Opening,
        FailedToShow,
        Closed,
        Earned,
        Paid
    };
    struct Pending {
        uint64_t due = 0;
        uint64_t seq = 0;
        Kind kind = Kind::Loaded;
        std::shared_ptr<detail::AdSlot> slot;  // none for the initialisation
        AdError error;
        std::function<void(const AdInitStatus&)> onInit;  // the initialisation's completion
        AdInitStatus status;
    };
    struct Delivered {
        Kind kind;
        AdFormat format;
        AdError error;
        int readyAdapters = 0;
    };

    void load(const std::shared_ptr<detail::AdSlot>& slot);
    void show(const std::shared_ptr<detail::AdSlot>& slot);
    void destroy(const std::shared_ptr<detail::AdSlot>& slot);
    void schedule(Pending p);
    void tick();    // main thread, each frame: the barrier
    void worker();  // the network's thread
    void deliver(const Pending& p, std::vector<Delivered>& out);
    void traceDelivered(const Delivered& d);

    World& world_;
    AdScript script_;
    Random random_;
    Screen screen_;
    std::shared_ptr<detail::AdSlot> screenSlot_;  // main thread
    uint64_t screenOpensAt_ = 0;                  // the frame it opens

    // Shared with the worker, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<Pending> pending_;
    uint64_t nextSeq_ = 1;
    uint64_t frame_ = 0;      // the frame the worker is to deliver up to
    uint64_t tickAsked_ = 0;  // ticks asked for
    uint64_t tickDone_ = 0;   // ticks the worker has finished
    std::vector<Delivered> delivered_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace ph
