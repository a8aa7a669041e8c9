/*
 * Keeps the count in one atomic, so objects made and destroyed on different threads need no lock.
 */
#include "module_count.h"

#include <atomic>

namespace MS3DPrintDriver_Render_Filter {

namespace {
std::atomic<LONG> count{0};
}

LONG moduleCount() { return count.load(); }

void incrementModuleCount() { ++count; }

void decrementModuleCount() { --count; }

}  // namespace MS3DPrintDriver_Render_Filter
