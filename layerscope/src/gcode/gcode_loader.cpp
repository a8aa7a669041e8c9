/*
 * Reads a G-code file on a thread of its own and calls finished() there, with the toolpath or with
 * a null pointer and the error text.
 */
#include "layerscope/gcode_loader.h"

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

namespace layerscope {

class GcodeLoader::Private {
public:
    std::atomic<bool> stop{false};
    std::thread thread;
};

GcodeLoader::GcodeLoader(std::string path, ReadProgress progress, Finished finished)
    : d(std::make_unique<Private>()) {
    Private* const p = d.get();
    d->thread = std::thread([p, path = std::move(path), progress = std::move(progress),
                             finished = std::move(finished)] {
        std::shared_ptr<const Toolpath> toolpath;
        std::string error;
        try {
            toolpath = std::make_shared<const Toolpath>(readGcodeFile(path, progress, &p->stop));
        } catch (const std::exception& e) {
            error = e.what();
        }
        // A stopped read returns what it has so far without throwing, so that partial toolpath is
        // dropped here.
        if (p->stop.load()) return;
        if (finished) finished(std::move(toolpath), error);
    });
}

GcodeLoader::~GcodeLoader() {
    d->stop.store(true);
    // The thread uses *d until it ends, so the join must come before d is freed.
    d->thread.join();
}

}  // namespace layerscope
