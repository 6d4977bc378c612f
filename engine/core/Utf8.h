// UTF-8 checks for text that comes from outside (command lines, stored settings, file bytes quoted
// in messages) before it goes into JSON, which holds only valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ph {

// Bytes of the well-formed UTF-8 sequence starting at s[i] (1 to 4), or 0 when the bytes there
// are not one: a stray continuation byte, a truncated sequence, an overlong form, a surrogate or a
// code point above U+10FFFF.
size_t Utf8SequenceLength(std::string_view s, size_t i);

bool IsValidUtf8(std::string_view s);

// The replacement character U+FFFD, as UTF-8.
inline constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";

// `s` with each byte that does not start a well-formed sequence replaced by U+FFFD; valid text
// comes back unchanged.
std::string ReplaceInvalidUtf8(std::string_view s);

}  // namespace ph
