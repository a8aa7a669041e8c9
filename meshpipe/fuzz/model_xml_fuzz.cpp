// Feeds arbitrary bytes to the model reader as a job's model part. Every
// refusal must come as a result code, within bounded memory and time.
#include <cstddef>
#include <cstdint>

#include <json/value.h>
#include <zaziv/zaziv.h>

#include <winlayer/stream.h>

#include "payload_parser.h"
#include "trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return 0;
    ULONG written = 0;
    stream->Write(data, static_cast<ULONG>(size), &written);
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    // The first byte chooses the settings, so the raft and centring paths
    // are reached too.
    Json::Value settings;
    if (size > 0 && (data[0] & 1)) settings["psk3d:Job3DRaft"] = "psk3d:RaftIncluded";
    if (size > 0 && (data[0] & 2)) settings["vwk3d:JobVWKAutoCentering"] = "vwk3d:AutoCenterNo";
    LibZaziv::Zaziv thing;
    MESHPIPE_GUARDED([&]() -> HRESULT {
        MS3DPrintDriver_Render_Filter::PayloadParser().parse(stream, thing, settings);
        return S_OK;
    });
    stream->Release();
    return 0;
}
