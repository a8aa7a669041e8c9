/*
 * Holds one global memory block from its allocation until it is either freed by the destructor or
 * handed over to a stream.
 */
#include "safe_hglobal.h"

#include "trace.h"

namespace MS3DPrintDriver_Render_Filter {

SafeHGlobal::SafeHGlobal(std::size_t size) : block_(GlobalAlloc(GMEM_FIXED, size)) {
    if (!block_) MESHPIPE_THROW(E_OUTOFMEMORY);
}

SafeHGlobal::~SafeHGlobal() {
    if (block_) GlobalFree(block_);
}

void* SafeHGlobal::lock() {
    void* bytes = GlobalLock(block_);
    if (!bytes) MESHPIPE_THROW(HRESULT_FROM_WIN32(GetLastError()));
    return bytes;
}

void SafeHGlobal::unlock() {
    if (!GlobalUnlock(block_) && GetLastError() != ERROR_SUCCESS) {
        MESHPIPE_TRACE_HR(HRESULT_FROM_WIN32(GetLastError()));
    }
}

IStream* SafeHGlobal::toStream() {
    IStream* stream = nullptr;
    MESHPIPE_THROW_IF_FAILED(CreateStreamOnHGlobal(block_, TRUE, &stream));
    // The stream now frees the block, as TRUE asked; without this the destructor would free it a
    // second time.
    block_ = nullptr;
    return stream;
}

}  // namespace MS3DPrintDriver_Render_Filter
