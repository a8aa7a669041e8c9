#pragma once

#include <winlayer/stream.h>
#include <winlayer/unknown.h>
#include <winlayer/variant.h>

// What the print pipeline hands a filter: the job's read stream, the write
// stream of its output, the property bag and the pipeline's control.

// The job's data, read from the start.
struct IPrintReadStream : IUnknown {
    static constexpr GUID iid{
        0x1D515376, 0xD0B6, 0x4F6F, {0xA6, 0xFC, 0x9E, 0x8E, 0xE7, 0x21, 0x12, 0xB5}};
    virtual HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* position) = 0;
    // Reads up to `size` bytes; `*endOfFile` turns TRUE once the data has
    // ended.
    virtual HRESULT ReadBytes(void* buffer, ULONG size, ULONG* read, BOOL* endOfFile) = 0;

protected:
    ~IPrintReadStream() = default;
};

// The filter's output, handed on to the next stage (the port monitor).
struct IPrintWriteStream : IUnknown {
    static constexpr GUID iid{
        0x3F4D5C03, 0x9C53, 0x4D03, {0xB3, 0x05, 0x0E, 0xCD, 0x4D, 0x4B, 0x7F, 0x3A}};
    virtual HRESULT WriteBytes(const void* buffer, ULONG size, ULONG* written) = 0;
    virtual void Close() = 0;

protected:
    ~IPrintWriteStream() = default;
};

// Makes a read stream over data held by the pipeline (the per-user ticket).
struct IPrintReadStreamFactory : IUnknown {
    static constexpr GUID iid{
        0xD84CC4C1, 0x0BAF, 0x420A, {0x9B, 0x8B, 0x6E, 0xA0, 0xD2, 0x4B, 0xC0, 0x97}};
    virtual HRESULT GetStream(IPrintReadStream** stream) = 0;

protected:
    ~IPrintReadStreamFactory() = default;
};

// Hands a filter its reader and its writer.
struct IInterFilterCommunicator : IUnknown {
    static constexpr GUID iid{
        0x1A38CF04, 0x08D4, 0x4DC0, {0xA1, 0x29, 0x64, 0xC5, 0x71, 0x51, 0xFD, 0xEA}};
    virtual HRESULT RequestReader(void** reader) = 0;
    virtual HRESULT RequestWriter(void** writer) = 0;

protected:
    ~IInterFilterCommunicator() = default;
};

// Named values of the job: the printer's name, the user's token, tickets.
struct IPrintPipelinePropertyBag : IUnknown {
    static constexpr GUID iid{
        0x6587595E, 0x82FE, 0x4970, {0xBD, 0xC0, 0xE1, 0x68, 0x5B, 0x76, 0x93, 0x17}};
    // A copy of the value (the caller clears it); E_INVALIDARG for a name
    // the bag does not hold.
    virtual HRESULT GetProperty(const char16_t* name, VARIANT* value) = 0;

protected:
    ~IPrintPipelinePropertyBag() = default;
};

// The pipeline manager, as a filter may tell it about the job.
struct IPrintPipelineManagerControl : IUnknown {
    static constexpr GUID iid{
        0x99F15BC9, 0x6988, 0x4709, {0x8E, 0xD7, 0xBA, 0xF3, 0x1D, 0xDE, 0xBE, 0x74}};
    virtual HRESULT RequestShutdown(HRESULT reason) = 0;
    virtual HRESULT FilterFinished() = 0;

protected:
    ~IPrintPipelineManagerControl() = default;
};

// One filter of the pipeline.
struct IPrintPipelineFilter : IUnknown {
    static constexpr GUID iid{
        0x8772D51D, 0x0E14, 0x490B, {0xAF, 0xE4, 0x63, 0x2B, 0xA3, 0xA5, 0x02, 0xA9}};
    virtual HRESULT InitializeFilter(IInterFilterCommunicator* communicator,
                                     IPrintPipelinePropertyBag* propertyBag,
                                     IPrintPipelineManagerControl* control) = 0;
    virtual HRESULT ShutdownOperation() = 0;
    virtual HRESULT StartOperation() = 0;

protected:
    ~IPrintPipelineFilter() = default;
};

// Asked during long work whether the job may go on.
struct IXpsRasterizerNotificationCallback : IUnknown {
    static constexpr GUID iid{
        0xF548376C, 0x350C, 0x4F4B, {0xAF, 0xD1, 0x0F, 0x69, 0x1C, 0x48, 0x09, 0x5D}};
    virtual HRESULT Continue() = 0;

protected:
    ~IXpsRasterizerNotificationCallback() = default;
};
