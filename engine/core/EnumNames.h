// An enumeration's names: one table per enumeration, row v naming the value v. The data fields
// that take the enumeration, its trace lines and its dumps all read the same table.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ph {

// The name of `value` in `names` (row v names the value v); "?" for a value the table lacks.
template <class E>
const char* EnumName(const std::vector<std::string>& names, E value) {
    const auto v = static_cast<long long>(value);
    return v >= 0 && static_cast<size_t>(v) < names.size() ? names[static_cast<size_t>(v)].c_str()
                                                           : "?";
}

}  // namespace ph
