#pragma once

#include <atomic>
#include <map>
#include <string>

#include <winlayer/print_pipeline.h>

// What the print pipeline hands the render filter, played by the tests: the
// job's read stream, the output stream, the property bag and the
// communicator. Every object counts its references, so tests can check that
// the filter gives back what it took.
namespace meshpipe_support {

template <class I>
class Counted : public I {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (riid == IUnknown::iid || riid == I::iid) {
            *object = static_cast<I*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    ULONG references() const { return references_; }
    virtual ~Counted() = default;

private:
    std::atomic<ULONG> references_{1};
};

// Hands out bytes in pieces of at most `piece` bytes.
class TestReadStream final : public Counted<IPrintReadStream> {
public:
    explicit TestReadStream(std::string bytes, ULONG piece = 4096);
    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* position) override;
    HRESULT ReadBytes(void* buffer, ULONG size, ULONG* read, BOOL* endOfFile) override;
    // The next read fails with this code (S_OK: none).
    HRESULT failReadWith = S_OK;

private:
    std::string bytes_;
    ULONG piece_;
    std::size_t position_ = 0;
};

class TestWriteStream final : public Counted<IPrintWriteStream> {
public:
    HRESULT WriteBytes(const void* buffer, ULONG size, ULONG* written) override;
    void Close() override;
    std::string bytes;
    int writes = 0;
    int closes = 0;
};

class TestStreamFactory final : public Counted<IPrintReadStreamFactory> {
public:
    explicit TestStreamFactory(std::string bytes);
    HRESULT GetStream(IPrintReadStream** stream) override;

private:
    std::string bytes_;
};

class TestPropertyBag final : public Counted<IPrintPipelinePropertyBag> {
public:
    ~TestPropertyBag() override;
    HRESULT GetProperty(const char16_t* name, VARIANT* value) override;
    // Takes over the value (a reference, a string).
    void set(const std::u16string& name, const VARIANT& value);
    void setUnknown(const std::u16string& name, IUnknown* object);
    void setString(const std::u16string& name, const std::string& text);
    void setHandle(const std::u16string& name, void* handle);
    void remove(const std::u16string& name);

private:
    std::map<std::u16string, VARIANT> values_;
};

class TestCommunicator final : public Counted<IInterFilterCommunicator> {
public:
    TestCommunicator(IUnknown* reader, IUnknown* writer);
    ~TestCommunicator() override;
    HRESULT RequestReader(void** reader) override;
    HRESULT RequestWriter(void** writer) override;

private:
    IUnknown* reader_;
    IUnknown* writer_;
};

class TestManagerControl final : public Counted<IPrintPipelineManagerControl> {
public:
    HRESULT RequestShutdown(HRESULT reason) override;
    HRESULT FilterFinished() override;
};

// One job through a filter: the package as the job's data, the user's
// ticket and the printer's name in the property bag (the printer is added
// to the print-ticket services).
class PipelineJob {
public:
    static constexpr const char* kPrinterName = "Vantrell Corvela";

    PipelineJob(const std::string& package, const std::string& userTicket);
    ~PipelineJob();
    PipelineJob(const PipelineJob&) = delete;
    PipelineJob& operator=(const PipelineJob&) = delete;

    // InitializeFilter, then StartOperation; the first failure.
    HRESULT run(IPrintPipelineFilter* filter);

    TestReadStream* reader;
    TestWriteStream* writer;
    TestPropertyBag* propertyBag;
    TestCommunicator* communicator;
    TestManagerControl* control;
    // The token the bag hands over as the user's.
    void* userToken;

    // The output decoded from UTF-16LE (empty when none was written).
    std::string portDataPath() const;
};

}  // namespace meshpipe_support
