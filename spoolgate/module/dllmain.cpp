// The library's load hook: the monitor starts when the spooler loads the
// library and stops when it unloads (the monitor's destructor). When the
// start fails, InitializePrintMonitor2 gives the spooler no table.
#include <cstdio>

#include "monitor_entry.h"

namespace {

__attribute__((constructor)) void onLoad() {
    if (theMonitor().start(nullptr) != 1) {
        std::fputs("spoolgate: the monitor could not start\n", stderr);
    }
}

}  // namespace
