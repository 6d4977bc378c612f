// The props the child plays with to win a level: the games console, the pool table, the
// television.
#pragma once

#include <string>
#include <vector>

#include "game/props/UsableProps.h"

// A prop the child plays with once he holds the item it needs (the pad, the balls, the remote;
// none when DependencyObjectId is None). Its button reads `label`; a tap switches `playing` on
// (the game on the screen, the shot across the table) and wins the level
// waitTimeForLevelComplete s later, unless an adult has caught the child in the meantime.
// Without the item, a tap does nothing.
class PlayWithProp : public ControlTerminal {
    PH_COMPONENT(PlayWithProp, ControlTerminal)
  public:
    std::string label = "Play";
    std::vector<ph::Ref<ph::GameObject>> playing;
    bool played = false;

    void onCollection() override;
    // The win at the end of the play; reached by a timed call by name.
    void PlayedOut();
    const char* interactionLabel() const override { return label.c_str(); }
};
