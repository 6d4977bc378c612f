// Clicks and keys given on the command line (--click, --key): parsed, then pushed into SDL's
// event queue once their game time comes, so they meet the same handling as real ones (a click:
// the UI first, then a tap on the 3D object under the pointer).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace phdesk {

// A left click given on the command line, pushed as SDL mouse events once the game time comes.
struct ScriptedClick {
    float x = 0, y = 0;  // px, window, origin top-left
    double after = 0;    // s of game time
};

// Parses "X,Y,AFTER"; false, with `error` set, on anything else.
bool ParseClick(const std::string& text, ScriptedClick& click, std::string& error);

// A key press given on the command line, pushed as SDL key events once the game time comes.
struct ScriptedKey {
    int32_t key = 0;   // SDL key code
    double after = 0;  // s of game time before it goes down
    double hold = 0;   // s of game time it stays down
};

// Parses "KEY,AFTER,HOLD" with SDL's key name ("E", "Left Shift"); false, with `error` set, on
// an unknown key or bad numbers.
bool ParseKey(const std::string& text, ScriptedKey& key, std::string& error);

class ScriptedInput {
  public:
    // Parses the options' texts, in the order given; false at the first bad one, reported on
    // `err` as "prankhouse: --click ..." or "prankhouse: --key ...".
    bool parse(const std::vector<std::string>& clicks, const std::vector<std::string>& keys,
               std::ostream& err);
    // Pushes what is due by `gameSeconds` of game time to the window `windowId`: each click
    // once (down and up), each key down once and up once its hold has run.
    void pushDue(double gameSeconds, uint32_t windowId);

  private:
    struct PendingKey {
        ScriptedKey key;
        bool down = false;  // its press has been pushed
    };
    std::vector<ScriptedClick> clicks_;  // until pushed
    std::vector<PendingKey> keys_;       // until its release has been pushed
};

}  // namespace phdesk
