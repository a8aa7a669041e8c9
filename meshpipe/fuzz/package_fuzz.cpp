// Feeds arbitrary bytes to the package reader as a print job: the package's
// relationships, the model part and its ticket are read as the filter reads
// them. Every refusal must come as a result code, within the reader's
// limits.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include <winlayer/opc.h>
#include <winlayer/stream.h>

#include "print_ticket_parser.h"
#include "trace.h"

namespace {

// Reads a part whole, as the model reader would, and gives its size.
uint64_t drain(IStream* stream) {
    char chunk[65536];
    uint64_t total = 0;
    for (;;) {
        ULONG read = 0;
        if (FAILED(stream->Read(chunk, sizeof chunk, &read))) return total;
        total += read;
        if (read < sizeof chunk) return total;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    winlayer::ComPtr<IStream> job;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, job.put()))) return 0;
    ULONG written = 0;
    job->Write(data, static_cast<ULONG>(size), &written);
    job->Seek(0, STREAM_SEEK_SET, nullptr);
    // Smaller limits than a printer's, so that the fuzzer reaches them.
    winlayer::OpcReadLimits limits;
    limits.maxPartSize = 16u << 20;
    limits.maxTotalSize = 32u << 20;
    std::shared_ptr<winlayer::OpcPackage> package;
    if (FAILED(winlayer::OpcPackage::read(job.get(), limits, &package))) return 0;
    std::vector<winlayer::OpcRelationship> relationships;
    if (FAILED(package->relationships("/", &relationships))) return 0;
    for (const winlayer::OpcRelationship& model : relationships) {
        std::string modelPart;
        if (FAILED(winlayer::OpcPackage::combinePartUri("/", model.target, &modelPart))) continue;
        winlayer::ComPtr<IStream> stream;
        if (SUCCEEDED(package->contentStream(modelPart, stream.put()))) drain(stream.get());
        std::vector<winlayer::OpcRelationship> tickets;
        if (FAILED(package->relationships(modelPart, &tickets))) continue;
        for (const winlayer::OpcRelationship& ticket : tickets) {
            std::string ticketPart;
            if (FAILED(
                    winlayer::OpcPackage::combinePartUri(modelPart, ticket.target, &ticketPart))) {
                continue;
            }
            winlayer::ComPtr<IStream> ticketStream;
            if (FAILED(package->contentStream(ticketPart, ticketStream.put()))) continue;
            Json::Value settings;
            MESHPIPE_GUARDED([&]() -> HRESULT {
                MS3DPrintDriver_Render_Filter::PrintTicketParser().parse(ticketStream.get(),
                                                                         settings);
                return S_OK;
            });
        }
    }
    return 0;
}
