// A diagnostic: collects the active objects that carry a tag, or that sit on a layer.
#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"

class DebugFindObjectWithTag : public ph::Behaviour {
    PH_COMPONENT(DebugFindObjectWithTag, ph::Behaviour)
  public:
    bool searchTagOrLayer = false;                    // true: search by layer; false: by tag
    int layer = 0;                                    // layer searched for (0..31)
    std::vector<ph::Ref<ph::GameObject>> allObjects;  // the result of the last search
    std::string _myTag;                               // tag searched for

    // Replaces allObjects with what is active now; a layer search logs one error line per hit.
    void SearchGOB();
};
