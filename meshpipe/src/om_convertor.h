#pragma once

#include <winlayer/print_pipeline.h>
#include <winlayer/stream.h>

namespace MS3DPrintDriver_Render_Filter {

// All bytes of a read stream in a memory stream positioned at its start (a
// new reference). Throws hr_error: 0x80070216 for a stream past 4 GiB, and
// the code of a failing call.
IStream* copyStreamToMemory(IPrintReadStream* stream);

}  // namespace MS3DPrintDriver_Render_Filter
