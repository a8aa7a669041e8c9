#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "layerscope/gcode_file.h"
#include "layerscope/toolpath.h"

namespace layerscope {

// How readGcodeFile splits a file: pieces of pieceSize bytes, read and taken
// apart by `workers` threads while the calling thread follows the nozzle
// through them in order. workers 0 reads piece by piece on the calling
// thread alone, as it does for anything but a regular file.
struct PieceReading {
    size_t pieceSize = size_t(1) << 20;
    unsigned workers = 0;
};

// The split readGcodeFile uses for a regular file of the size given.
PieceReading defaultPieceReading(unsigned long long fileSize);

// readGcodeFile on an open descriptor; `name` is the path for messages.
Toolpath readGcodeDescriptor(int fd, const std::string& name, const PieceReading& reading,
                             const ReadProgress& progress, const std::atomic<bool>* cancel);

}  // namespace layerscope
