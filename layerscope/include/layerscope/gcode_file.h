#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "layerscope/toolpath.h"

namespace layerscope {

// Bytes read so far and the file's size.
using ReadProgress = std::function<void(uint64_t done, uint64_t total)>;

// Reads a G-code file piece by piece into a toolpath (see GcodeParser),
// calling progress after every piece. When *cancel turns true the reading
// stops and the toolpath holds what was read until then. Throws
// std::runtime_error "Cannot read <path>: <reason>" when the file cannot be
// opened or read.
Toolpath readGcodeFile(const std::string& path, const ReadProgress& progress = {},
                       const std::atomic<bool>* cancel = nullptr);

}  // namespace layerscope
