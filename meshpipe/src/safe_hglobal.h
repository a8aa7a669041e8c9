#pragma once

#include <cstddef>

#include <winlayer/stream.h>

namespace MS3DPrintDriver_Render_Filter {

// Owns a fixed memory block until it is handed to a stream.
class SafeHGlobal {
public:
    // Throws hr_error E_OUTOFMEMORY when there is no room.
    explicit SafeHGlobal(std::size_t size);
    virtual ~SafeHGlobal();
    SafeHGlobal(const SafeHGlobal&) = delete;
    SafeHGlobal& operator=(const SafeHGlobal&) = delete;

    // The block's bytes; throws the Windows error when it cannot be locked.
    void* lock();
    // Undoes one lock; a failure is only traced.
    void unlock();
    // A stream over the block that frees it on release; the block is then
    // the stream's.
    IStream* toStream();

private:
    HGLOBAL block_;
};

}  // namespace MS3DPrintDriver_Render_Filter
