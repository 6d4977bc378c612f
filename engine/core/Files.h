// Reading whole files of data (content, scenarios, settings) without trusting what the path names:
// a directory, a FIFO or a device is refused before any read, and the size is capped.
#pragma once

#include <cstddef>
#include <string>

namespace ph {

// Files of data we read whole are a few hundred kilobytes at most; anything near this is a mistake.
constexpr size_t kMaxDataFileBytes = size_t{64} << 20;  // bytes

// Reads the regular file at `path` into `out`. False with `error` saying why ("is a directory",
// "is not a regular file", "cannot open: No such file or directory", "is larger than 64 MiB")
// without blocking: a FIFO is opened non-blocking and refused, never read.
bool ReadRegularFile(const std::string& path, std::string& out, std::string& error,
                     size_t maxBytes = kMaxDataFileBytes);

}  // namespace ph
