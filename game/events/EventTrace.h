// The trace lines of the level scripts whose effect no engine event already shows:
// {"kind":"script","op":OP,"object":NAME,...}.
#pragma once

#include <string_view>

#include "engine/core/Trace.h"
#include "engine/core/World.h"

// Starts a "script" line for `op` on `object`; the caller adds the op's own fields.
inline ph::TraceEvent TraceScript(const ph::GameObject& object, std::string_view op) {
    ph::TraceEvent line = object.world().trace().event("script");
    line.str("op", op).str("object", object.name());
    return line;
}
