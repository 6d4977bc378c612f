// Every object of a world with its components and their field values, for comparing what two
// content folders build (a rewrite of the content that must build the same objects) and for
// reading what a template copy turned into.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "engine/core/World.h"

namespace phsim {

// One entry per object, keyed by its path (a repeated path gets "#2", "#3"...): tag, layer,
// active flag, local pose, and its components in order with every registered field. References
// are written as the path of their target (and the component's class), never as ids.
nlohmann::ordered_json DumpObjects(ph::World& world);

// Every registered component class: its base and its fields (kind, list or not, the value names
// of an enumeration, the class a component reference wants), for tools that read or rewrite
// content.
nlohmann::ordered_json DumpClasses();
// Writes DumpClasses() to `path` ("-": `out`); the exit status of the run (2 when not written).
int WriteClasses(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace phsim
