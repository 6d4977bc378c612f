// prankhouse-sim --check-content: loads every scene, template, level, animator, clip table and
// atlas of a content folder and checks the wiring the engine otherwise resolves only when it is
// used: methods bound by name, references and scene paths, named assets, the desktop key table,
// each level's end conditions walked to on the navigation mesh, tags and layers.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/data/Content.h"

namespace phcheck {

// Every finding (file, object path, field, message), in the order the checks find them; empty
// when the content is clean.
std::vector<ph::DataError> CheckContent(const std::string& dir);

// Runs the check on `dir` (the default content folder when empty): each finding on its own line
// of `err`, a one-line summary on `out`. Returns 0 when clean, 2 otherwise.
int RunContentCheck(const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace phcheck
