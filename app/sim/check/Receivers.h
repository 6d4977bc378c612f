// Whether the components on an object answer a method called by name, and how to say who they
// are in a finding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassInfo.h"

namespace phcheck {

// Empty when one of `classes` registers `method` (no arguments, as SendMessage, buttons and
// animation events call it); otherwise why not, naming the object and its components.
std::string MissingMethod(const std::vector<const ph::ClassInfo*>& classes, std::string_view method,
                          std::string_view objectPath);

}  // namespace phcheck
