/*
 * Asks the kernel to back a memory range with huge pages where MADV_HUGEPAGE exists.
 */
#include <sys/mman.h>

#include "layerscope/chunked_array.h"

namespace layerscope {

void adviseHugePagesFor(void* p, size_t size) {
#ifdef MADV_HUGEPAGE
    ::madvise(p, size, MADV_HUGEPAGE);
#else
    (void)p;
    (void)size;
#endif
}

}  // namespace layerscope
