// Runs the crash-durability trials: start the writer, read its acknowledgements, kill it, then
// check the file it leaves against a replay of the writes it acknowledged.
#include "tests/durability/Durability.h"

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "engine/store/SqliteStore.h"
#include "tests/durability/BurstPlan.h"

namespace ph::durability {
namespace {

using Clock = std::chrono::steady_clock;

bool SameEntry(const StoreEntry& a, const StoreEntry& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case StoreType::Int:
            return a.i == b.i;
        case StoreType::Float:
            return a.f == b.f || (std::isnan(a.f) && std::isnan(b.f));
        case StoreType::String:
            return a.s == b.s;
    }
    return false;
}

std::string Show(const StoreEntry& e) {
    switch (e.type) {
        case StoreType::Int:
            return "int " + std::to_string(e.i);
        case StoreType::Float:
            return "float " + std::to_string(e.f);
        case StoreType::String:
            return "string of " + std::to_string(e.s.size()) + " bytes";
    }
    return "?";
}

// Empty when the two agree; else the first key on which they differ.
std::string Difference(const Model& file, const Model& expected) {
    for (const auto& [key, want] : expected) {
        const auto it = file.find(key);
        if (it == file.end()) return key + " (" + Show(want) + ") is missing";
        if (!SameEntry(it->second, want))
            return key + " is " + Show(it->second) + ", not " + Show(want);
    }
    for (const auto& [key, got] : file) {
        if (!expected.count(key)) return key + " (" + Show(got) + ") was never written";
    }
    return {};
}

// The rows of the file as the killed writer left them, read without writing (no checkpoint, no
// cleanup), after SQLite's own integrity check. False with `problem` set when it is damaged.
bool ReadFile(const std::string& path, Model& rows, std::string& problem) {
    rows.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;  // killed before it was created
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        problem = std::string("cannot be opened: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return false;
    }
    bool ok = true;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (verdict == nullptr || std::string(verdict) != "ok") {
            problem = std::string("integrity check: ") + (verdict ? verdict : "no answer");
            ok = false;
        }
    } else {
        problem = std::string("integrity check did not run: ") + sqlite3_errmsg(db);
        ok = false;
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;
    // No settings table yet: the first writer was killed while creating the file.
    if (ok && sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &stmt, nullptr) ==
                  SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            StoreEntry e;
            e.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
            switch (sqlite3_column_int(stmt, 1)) {
                case 0:
                    e.type = StoreType::Int;
                    e.i = sqlite3_column_int64(stmt, 2);
                    break;
                case 1:
                    e.type = StoreType::Float;
                    e.f = sqlite3_column_double(stmt, 2);
                    break;
                default: {
                    e.type = StoreType::String;
                    const auto* text = sqlite3_column_text(stmt, 2);
                    if (text) {
                        e.s.assign(reinterpret_cast<const char*>(text),
                                   static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
                    }
                    break;
                }
            }
            std::string key = e.key;
            rows.emplace(std::move(key), std::move(e));
        }
        if (rc != SQLITE_DONE) {
            problem = std::string("reading the rows failed: ") + sqlite3_errmsg(db);
            ok = false;
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ok;
}

struct Writer {
    pid_t pid = -1;
    int out = -1;  // its stdout
};

bool Start(const std::string& program, const std::string& file, uint64_t seed, Writer& w) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string seedText = std::to_string(seed);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(program.c_str(), program.c_str(), file.c_str(), seedText.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    w.pid = pid;
    w.out = fds[0];
    return true;
}

// What one writer said before it died.
struct Session {
    std::string openLine;  // "open <status>", if it got that far
    int acknowledged = 0;  // writes 0 .. acknowledged-1
    std::string problem;   // anything it said out of turn
    int status = 0;        // from waitpid
};

// Reads the writer's lines, kills it once `killAfter` writes are acknowledged (plus `lingerUs`
// microseconds), or at `earlyUs` microseconds after the start when killAfter is 0, then reads
// what is left in the pipe.
Session Supervise(Writer& w, int killAfter, int lingerUs, int earlyUs) {
    Session s;
    const auto started = Clock::now();
    bool killed = false;
    std::string pending;
    char buffer[4096];
    auto killNow = [&] {
        if (!killed) kill(w.pid, SIGKILL);
        killed = true;
    };
    for (;;) {
        int timeoutMs = -1;
        if (!killed && killAfter == 0) {
            const auto due = started + std::chrono::microseconds(earlyUs);
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(due - Clock::now()).count();
            if (left <= 0) {
                killNow();
            } else {
                timeoutMs = static_cast<int>((left + 999) / 1000);
            }
        }
        pollfd p{w.out, POLLIN, 0};
        const int ready = poll(&p, 1, killed ? -1 : timeoutMs);
        if (ready == 0) continue;
        const ssize_t n = read(w.out, buffer, sizeof buffer);
        if (n <= 0) break;  // the writer is gone and the pipe is drained
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line.rfind("open ", 0) == 0) {
                s.openLine = line;
            } else if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos &&
                       std::stoll(line) == s.acknowledged) {
                ++s.acknowledged;
                if (!killed && killAfter > 0 && s.acknowledged >= killAfter) {
                    const auto until = Clock::now() + std::chrono::microseconds(lingerUs);
                    while (Clock::now() < until) {
                    }
                    killNow();
                }
            } else if (s.problem.empty()) {
                s.problem = "the writer said \"" + line + "\" after " +
                            std::to_string(s.acknowledged) + " acknowledged writes";
            }
        }
    }
    close(w.out);
    waitpid(w.pid, &s.status, 0);
    return s;
}

}  // namespace

TrialReport RunTrials(const TrialSettings& settings) {
    TrialReport report;
    Model base;  // what the file holds before the trial
    for (int t = 0; t < settings.trials; ++t) {
        const uint64_t seed = settings.seed * 1000003ull + static_cast<uint64_t>(t);
        Rng choose(seed ^ 0x5eed5eed5eed5eedull);
        // One kill in ten is timed from the start instead, to land while the writer is starting,
        // opening (perhaps recovering) the file, or in its first writes.
        const bool early = choose.below(10) == 0;
        const int killAfter = early ? 0
                                    : 1 + static_cast<int>(choose.below(
                                              static_cast<uint64_t>(settings.maxAcksBeforeKill)));
        const int lingerUs = static_cast<int>(choose.below(500));
        const int earlyUs = static_cast<int>(choose.below(20000));
        const bool reopen = choose.below(2) == 0;
        auto failed = [&](const std::string& what) {
            report.failures.push_back("trial " + std::to_string(t) + " (seed " +
                                      std::to_string(seed) + ", " + std::to_string(killAfter) +
                                      " writes before the kill): " + what);
        };
        ++report.trials;
        if (early) ++report.earlyKills;

        Writer w;
        if (!Start(settings.writer, settings.file, seed, w)) {
            failed("cannot start " + settings.writer);
            break;
        }
        const Session s = Supervise(w, killAfter, lingerUs, earlyUs);
        if (settings.onTrial) settings.onTrial(t);
        if (WIFSIGNALED(s.status) && WTERMSIG(s.status) == SIGKILL) {
            ++report.killed;
        } else {
            failed("the writer ended on its own (status " + std::to_string(s.status) + ")" +
                   (s.problem.empty() ? "" : ": " + s.problem));
            break;
        }
        if (!s.problem.empty()) failed(s.problem);
        if (!s.openLine.empty() && s.openLine != "open opened" && s.openLine != "open created")
            failed("the writer's store said \"" + s.openLine + "\"");
        report.acknowledged += s.acknowledged;
        if (s.acknowledged == 0) ++report.killedBeforeFirstAck;

        // Every acknowledged write, and then perhaps the one under way.
        BurstPlan plan(seed);
        Model acknowledged = base;
        for (int n = 0; n < s.acknowledged; ++n) Apply(acknowledged, plan.next());
        Model withInFlight = acknowledged;
        Apply(withInFlight, plan.next());

        Model file;
        std::string problem;
        if (!ReadFile(settings.file, file, problem)) {
            ++report.damaged;
            failed("the file is damaged: " + problem);
            break;
        }
        const std::string difference = Difference(file, acknowledged);
        if (difference.empty()) {
            base = std::move(acknowledged);
        } else if (Difference(file, withInFlight).empty()) {
            ++report.inFlightLanded;
            base = std::move(withInFlight);
        } else {
            ++report.lost;
            failed("after " + std::to_string(s.acknowledged) +
                   " acknowledged writes: " + difference);
            break;
        }

        // Half the time the game starts next, not another writer: open it as the game would
        // (recovering the log and checkpointing it on close), and read it back through the store.
        if (reopen) {
            ++report.reopened;
            auto opened = SqliteStore::Open(settings.file);
            const bool usable = opened.status == SqliteStore::OpenStatus::Opened ||
                                opened.status == SqliteStore::OpenStatus::Created;
            if (!usable || opened.readOnly) {
                failed("reopening it: " + opened.report);
                break;
            }
            Model seen;
            for (StoreEntry& e : opened.store->entries()) {
                std::string key = e.key;
                seen.emplace(std::move(key), std::move(e));
            }
            if (const std::string d = Difference(seen, base); !d.empty()) {
                ++report.lost;
                failed("read back through the store: " + d);
                break;
            }
        }
    }
    return report;
}

std::string Summary(const TrialReport& r) {
    std::ostringstream out;
    out << r.trials << " trials, " << r.killed << " writers killed by SIGKILL (" << r.earlyKills
        << " timed from the start; " << r.killedBeforeFirstAck
        << " before their first acknowledged write)\n"
        << r.acknowledged << " acknowledged writes, " << r.lost
        << " trials with a lost or phantom write; the write under way at the kill was in the file "
        << r.inFlightLanded << " times\n"
        << r.damaged << " files failed the integrity check; " << r.reopened
        << " were also reopened and read back through the store\n";
    for (const std::string& f : r.failures) out << "FAILED " << f << "\n";
    return out.str();
}

}  // namespace ph::durability
