#include <sys/mman.h>

#include "layerscope/chunked_array.h"

namespace layerscope {

void populateBlock(void* p, size_t size) {
#ifdef MADV_HUGEPAGE
    ::madvise(p, size, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    // Fails harmlessly on kernels before 5.14: the pages then come one fault
    // at a time.
    ::madvise(p, size, MADV_POPULATE_WRITE);
#endif
    (void)p;
    (void)size;
}

}  // namespace layerscope
