// Crash-durability trials for the settings store: a writer process (store_burst_writer) makes
// bursts of writes and is SIGKILLed at a random point; then the file must pass SQLite's integrity
// check and hold every write the writer acknowledged, plus at most the one it was making. The
// trials share one file, so each starts from what the last kill left behind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ph::durability {

struct TrialSettings {
    std::string writer;                // path of the store_burst_writer program
    std::string file;                  // the settings file every trial writes (need not exist)
    int trials = 36;                   // how many writers to start and kill
    uint64_t seed = 1;                 // picks each trial's writes and kill point
    int maxAcksBeforeKill = 300;       // writes acknowledged, at most, before the kill is sent
    std::function<void(int)> onTrial;  // called after each trial with its number (optional)
};

struct TrialReport {
    int trials = 0;                // trials run
    int killed = 0;                // writers that died of the SIGKILL (not on their own)
    long long acknowledged = 0;    // writes acknowledged over every trial
    int earlyKills = 0;            // kills timed from the start (0..20 ms) instead of by writes
    int killedBeforeFirstAck = 0;  // kills that landed before the first acknowledged write
    int inFlightLanded = 0;        // trials whose file also held the write under way at the kill
    int reopened = 0;              // trials whose file was also opened through SqliteStore
    int lost = 0;                  // trials whose file missed an acknowledged write (or held
                                   // anything else that was never written)
    int damaged = 0;               // trials whose file failed the integrity check
    std::vector<std::string> failures;  // what went wrong, one line per failed trial
    bool ok() const { return failures.empty(); }
};

TrialReport RunTrials(const TrialSettings& settings);

// A few lines with every figure of the report.
std::string Summary(const TrialReport& report);

}  // namespace ph::durability
