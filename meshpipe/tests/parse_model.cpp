/*
 * Writes a model document into a memory stream, runs the payload parser over it and turns an
 * exception from it into a result code.
 */
#include "parse_model.h"

#include <winlayer/stream.h>

#include "payload_parser.h"
#include "trace.h"

namespace meshpipe_tests {

HRESULT parseModel(const std::string& xml, LibZaziv::Zaziv* thing, const Json::Value& settings) {
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    ULONG written = 0;
    stream->Write(xml.data(), static_cast<ULONG>(xml.size()), &written);
    // Writing leaves the position at the end, where the parser would find nothing.
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    const HRESULT hr = MESHPIPE_GUARDED([&]() -> HRESULT {
        MS3DPrintDriver_Render_Filter::PayloadParser().parse(stream, *thing, settings);
        return S_OK;
    });
    stream->Release();
    return hr;
}

}  // namespace meshpipe_tests
