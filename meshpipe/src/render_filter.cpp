/*
 * Converts one print job: a package is read from the pipeline, its model and ticket become a thing
 * file and a settings file in a handoff folder, and the thing file's path is the only output sent
 * to the writer. InitializeFilter obtains the streams and the property bag, which StartOperation
 * then uses through convert. Failures inside convert are thrown and reach the caller as an
 * HRESULT. The filter owns one reference to each interface it keeps and gives it back in the
 * destructor.
 */
#include "render_filter.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <json/json.h>
#include <zaziv/zaziv.h>

#include <winlayer/opc.h>
#include <winlayer/stream.h>
#include <winlayer/variant.h>

#include "filtertypes.h"
#include "handoff_folder.h"
#include "payload_parser.h"
#include "print_ticket_parser.h"
#include "pt_handler.h"
#include "settings_file.h"
#include "trace.h"

namespace MS3DPrintDriver_Render_Filter {

using winlayer::ComPtr;

RenderFilter::RenderFilter() : liveness_(new FilterLiveness()) {}

RenderFilter::~RenderFilter() {
    if (reader_) reader_->Release();
    if (writer_) writer_->Release();
    if (propertyBag_) propertyBag_->Release();
    liveness_->Release();
}

IXpsRasterizerNotificationCallback* RenderFilter::liveness() const {
    // The caller gets a reference of its own, so the object can outlive the filter.
    liveness_->AddRef();
    return liveness_;
}

HRESULT RenderFilter::InitializeFilter(IInterFilterCommunicator* communicator,
                                       IPrintPipelinePropertyBag* propertyBag,
                                       IPrintPipelineManagerControl* control) {
    MESHPIPE_TRACE_ENTRY();
    if (!communicator || !propertyBag || !control) return E_POINTER;
    return MESHPIPE_GUARDED([&]() -> HRESULT {
        ComPtr<IUnknown> reader;
        ComPtr<IUnknown> writer;
        MESHPIPE_THROW_IF_FAILED(communicator->RequestReader(reader.putVoid()));
        MESHPIPE_THROW_IF_FAILED(communicator->RequestWriter(writer.putVoid()));
        if (!reader || !writer) MESHPIPE_THROW(E_POINTER);
        ComPtr<IPrintReadStream> readStream;
        ComPtr<IPrintWriteStream> writeStream;
        MESHPIPE_THROW_IF_FAILED(
            reader->QueryInterface(IPrintReadStream::iid, readStream.putVoid()));
        MESHPIPE_THROW_IF_FAILED(
            writer->QueryInterface(IPrintWriteStream::iid, writeStream.putVoid()));
        // The requests above work on local pointers, so a call that fails there leaves the members
        // as they were. Interfaces from an earlier call are released only now, which keeps a
        // repeated call from leaking them.
        if (reader_) reader_->Release();
        if (writer_) writer_->Release();
        if (propertyBag_) propertyBag_->Release();
        reader_ = readStream.detach();
        writer_ = writeStream.detach();
        propertyBag->AddRef();
        propertyBag_ = propertyBag;
        return S_OK;
    });
}

HRESULT RenderFilter::ShutdownOperation() {
    MESHPIPE_TRACE_ENTRY();
    liveness_->cancel();
    return S_OK;
}

HRESULT RenderFilter::StartOperation() {
    MESHPIPE_TRACE_ENTRY();
    const HRESULT hr = MESHPIPE_GUARDED([this]() -> HRESULT {
        convert();
        return S_OK;
    });
    // Closed after a failed conversion too, so that the reading side sees the end of the stream.
    // writer_ is null if InitializeFilter never succeeded.
    if (writer_) writer_->Close();
    return hr;
}

namespace {

constexpr ULONG kCopyBlock = 10240;

// The job's package in a memory stream, positioned at its start.
ComPtr<IStream> copyJob(IPrintReadStream* reader) {
    ComPtr<IStream> memory;
    MESHPIPE_THROW_IF_FAILED(CreateStreamOnHGlobal(nullptr, TRUE, memory.put()));
    std::vector<char> buffer(kCopyBlock, 0);
    for (;;) {
        ULONG read = 0;
        BOOL endOfFile = FALSE;
        MESHPIPE_THROW_IF_FAILED(reader->ReadBytes(buffer.data(), kCopyBlock, &read, &endOfFile));
        // Checked before the write, which would otherwise read beyond the buffer.
        if (read > kCopyBlock) MESHPIPE_THROW(E_UNEXPECTED);
        if (read > 0) {
            ULONG written = 0;
            MESHPIPE_THROW_IF_FAILED(memory->Write(buffer.data(), read, &written));
            if (written != read) MESHPIPE_THROW(E_UNEXPECTED);
        }
        // The last block may carry data and the end mark together, so the test follows the write.
        // A job of 25000 bytes can arrive as 10240, 10240 and 4520.
        if (endOfFile || read == 0) break;
    }
    MESHPIPE_THROW_IF_FAILED(memory->Seek(0, STREAM_SEEK_SET, nullptr));
    return memory;
}

// The first relationship of that type from the source, or null.
const winlayer::OpcRelationship* firstOfType(
    const std::vector<winlayer::OpcRelationship>& relationships, const char* type) {
    for (const winlayer::OpcRelationship& relationship : relationships) {
        if (relationship.type == type) return &relationship;
    }
    return nullptr;
}

}  // namespace

void RenderFilter::convert() {
    if (!reader_ || !writer_ || !propertyBag_) MESHPIPE_THROW(E_UNEXPECTED);
    ComPtr<IStream> job = copyJob(reader_);

    std::shared_ptr<winlayer::OpcPackage> package;
    MESHPIPE_THROW_IF_FAILED(winlayer::OpcPackage::read(job.get(), {}, &package));

    // The model part.
    std::vector<winlayer::OpcRelationship> relationships;
    MESHPIPE_THROW_IF_FAILED(package->relationships("/", &relationships));
    // model points into relationships, which the query for modelPart below fills anew, so its
    // target is resolved before that.
    const winlayer::OpcRelationship* model = firstOfType(relationships, kModelRelationshipType);
    if (!model) MESHPIPE_THROW(E_INVALIDARG);
    std::string modelPart;
    MESHPIPE_THROW_IF_FAILED(winlayer::OpcPackage::combinePartUri("/", model->target, &modelPart));
    ComPtr<IStream> modelStream;
    MESHPIPE_THROW_IF_FAILED(package->contentStream(modelPart, modelStream.put()));

    // The job ticket, merged into the user's.
    MESHPIPE_THROW_IF_FAILED(package->relationships(modelPart, &relationships));
    const winlayer::OpcRelationship* ticketRelationship =
        firstOfType(relationships, kPrintTicketRelationshipType);
    // Created even without a job ticket, because the user's ticket is then the only source of
    // settings.
    std::unique_ptr<PrintTicketHandler> handler = PrintTicketHandler::create(propertyBag_);
    ComPtr<IStream> ticket;
    if (ticketRelationship) {
        std::string ticketPart;
        MESHPIPE_THROW_IF_FAILED(winlayer::OpcPackage::combinePartUri(
            modelPart, ticketRelationship->target, &ticketPart));
        ComPtr<IStream> jobTicket;
        MESHPIPE_THROW_IF_FAILED(package->contentStream(ticketPart, jobTicket.put()));
        MESHPIPE_THROW_IF_FAILED(handler->mergeJobTicket(jobTicket.get(), ticket.put()));
    } else {
        ticket = ComPtr<IStream>::attach(handler->userTicket());
    }

    Json::Value settings;
    // The settings must be complete before the model is parsed: the raft choice sets the build
    // volume, and the centring choice decides whether the instances are shifted.
    PrintTicketParser().parse(ticket.get(), settings);

    LibZaziv::Zaziv thing;
    {
        // The block drops the parser with its vertex and triangle lists before the archive is
        // written; thing keeps the placed instances.
        PayloadParser parser;
        parser.parse(modelStream.get(), thing, settings);
    }
    modelStream.reset();
    job.reset();
    package.reset();

    const std::string folder = createHandoffFolder();
    const std::string thingPath = folder + kThingFileName;
    // Both files are written before the path goes out, so whoever receives the path can open them
    // at once.
    thing.writeZaziv(thingPath);
    writeSettingsFile(folder + kSettingsFileName, settings);

    // The port data: the thing file's path in UTF-16LE, without terminator.
    const std::u16string path = winlayer::toUtf16(thingPath);
    std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[path.size() * 2]);
    if (!bytes) MESHPIPE_THROW(E_OUTOFMEMORY);
    // Low byte first, whatever the machine's byte order: U+0043 gives 43 00 and U+20AC gives AC
    // 20. A character beyond U+FFFF is two units and takes four bytes.
    for (std::size_t i = 0; i < path.size(); ++i) {
        bytes[2 * i] = static_cast<BYTE>(path[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<BYTE>(path[i] >> 8);
    }
    ULONG written = 0;
    MESHPIPE_THROW_IF_FAILED(
        writer_->WriteBytes(bytes.get(), static_cast<ULONG>(path.size() * 2), &written));
    // A shortened path would name a different file, so a partial write fails the job.
    if (written != path.size() * 2) MESHPIPE_THROW(E_UNEXPECTED);
}

}  // namespace MS3DPrintDriver_Render_Filter
