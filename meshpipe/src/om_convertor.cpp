#include "om_convertor.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "filtertypes.h"
#include "safe_hglobal.h"
#include "trace.h"

namespace MS3DPrintDriver_Render_Filter {

IStream* copyStreamToMemory(IPrintReadStream* stream) {
    if (!stream) MESHPIPE_THROW(E_POINTER);
    ULONGLONG end = 0;
    MESHPIPE_THROW_IF_FAILED(stream->Seek(0, STREAM_SEEK_END, &end));
    if (end > std::numeric_limits<uint32_t>::max()) MESHPIPE_THROW(E_ARITHMETIC_OVERFLOW);
    const ULONG size = static_cast<ULONG>(end);
    MESHPIPE_THROW_IF_FAILED(stream->Seek(0, STREAM_SEEK_SET, nullptr));
    SafeHGlobal block(size);
    char* bytes = static_cast<char*>(block.lock());
    ULONG done = 0;
    for (;;) {
        ULONG read = 0;
        BOOL endOfFile = FALSE;
        const HRESULT hr = stream->ReadBytes(bytes + done, size - done, &read, &endOfFile);
        if (FAILED(hr)) {
            block.unlock();
            MESHPIPE_THROW(hr);
        }
        done += std::min(read, size - done);
        if (endOfFile || read == 0) break;
    }
    // A stream shorter than it said leaves no stale memory behind its end.
    std::memset(bytes + done, 0, size - done);
    block.unlock();
    IStream* memory = block.toStream();
    const HRESULT hr = memory->Seek(0, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) {
        memory->Release();
        MESHPIPE_THROW(hr);
    }
    return memory;
}

}  // namespace MS3DPrintDriver_Render_Filter
