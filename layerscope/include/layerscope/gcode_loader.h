#pragma once

#include <functional>
#include <memory>
#include <string>

#include "layerscope/gcode_file.h"
#include "layerscope/toolpath.h"

namespace layerscope {

// Reads one G-code file on a thread of its own (see readGcodeFile). The
// callbacks run on that thread: progress after every piece read, then
// finished once, with the toolpath, or with a null toolpath and the error's
// text when the file could not be read.
class GcodeLoader {
public:
    using Finished =
        std::function<void(std::shared_ptr<const Toolpath> toolpath, const std::string& error)>;

    GcodeLoader(std::string path, ReadProgress progress, Finished finished);
    // Stops the reading and waits for the thread: no callback runs once the
    // destructor has returned, and finished is not called after a stop.
    ~GcodeLoader();
    GcodeLoader(const GcodeLoader&) = delete;
    GcodeLoader& operator=(const GcodeLoader&) = delete;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace layerscope
