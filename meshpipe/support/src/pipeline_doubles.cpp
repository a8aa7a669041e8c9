/*
 * Plays the pipeline's side of a print job in memory. PipelineJob creates the doubles and fills
 * the property bag; run hands them to a filter, which can then request the streams and properties.
 * What it writes collects in the write stream, and portDataPath decodes it. An object starts with
 * one reference owned by its creator, and the getters give out a further one that the caller must
 * release.
 */
#include <meshpipe_support/pipeline_doubles.h>

#include <algorithm>
#include <cstring>

#include <winlayer/print_ticket_services.h>

namespace meshpipe_support {

TestReadStream::TestReadStream(std::string bytes, ULONG piece)
    : bytes_(std::move(bytes)), piece_(piece) {}

HRESULT TestReadStream::Seek(LONGLONG move, DWORD origin, ULONGLONG* position) {
    // An origin that is neither the start nor the current position counts from the end.
    const LONGLONG base = origin == STREAM_SEEK_SET   ? 0
                          : origin == STREAM_SEEK_CUR ? static_cast<LONGLONG>(position_)
                                                      : static_cast<LONGLONG>(bytes_.size());
    if (base + move < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::size_t>(base + move);
    if (position) *position = position_;
    return S_OK;
}

HRESULT TestReadStream::ReadBytes(void* buffer, ULONG size, ULONG* read, BOOL* endOfFile) {
    // The code is not cleared here, so reads go on failing until it is set back to S_OK.
    if (failReadWith != S_OK) return failReadWith;
    // Seek allows a position behind the end, where nothing is left to read. Ten bytes in pieces of
    // 4 arrive as 4, 4 and 2, and the end flag comes with the last piece, not with an extra empty
    // read.
    const std::size_t left = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const std::size_t count = std::min<std::size_t>({size, piece_, left});
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    *read = static_cast<ULONG>(count);
    *endOfFile = position_ >= bytes_.size() ? TRUE : FALSE;
    return S_OK;
}

HRESULT TestWriteStream::WriteBytes(const void* buffer, ULONG size, ULONG* written) {
    ++writes;
    bytes.append(static_cast<const char*>(buffer), size);
    if (written) *written = size;
    return S_OK;
}

void TestWriteStream::Close() { ++closes; }

TestStreamFactory::TestStreamFactory(std::string bytes) : bytes_(std::move(bytes)) {}

HRESULT TestStreamFactory::GetStream(IPrintReadStream** stream) {
    *stream = new TestReadStream(bytes_);
    return S_OK;
}

TestPropertyBag::~TestPropertyBag() {
    for (auto& entry : values_) VariantClear(&entry.second);
}

HRESULT TestPropertyBag::GetProperty(const char16_t* name, VARIANT* value) {
    auto found = values_.find(name);
    if (found == values_.end()) return E_INVALIDARG;
    *value = found->second;
    // The plain copy shares the bag's string. The caller gets its own, so both sides can clear
    // their value; the reference below is doubled for the same reason.
    if (value->vt == VT_BSTR) value->bstrVal = SysAllocString(found->second.bstrVal);
    if (value->vt == VT_UNKNOWN && value->punkVal) value->punkVal->AddRef();
    return S_OK;
}

void TestPropertyBag::set(const std::u16string& name, const VARIANT& value) {
    // Clears the old value first; overwriting it would leak its string or reference.
    remove(name);
    values_[name] = value;
}

// Takes over the caller's reference without adding one; a caller that goes on using the object
// must add its own first.
void TestPropertyBag::setUnknown(const std::u16string& name, IUnknown* object) {
    VARIANT value;
    value.vt = VT_UNKNOWN;
    value.punkVal = object;
    set(name, value);
}

void TestPropertyBag::setString(const std::u16string& name, const std::string& text) {
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(winlayer::toUtf16(text).c_str());
    set(name, value);
}

void TestPropertyBag::setHandle(const std::u16string& name, void* handle) {
    VARIANT value;
    // Marks the handle as borrowed: clearing such a value does not free what it points to.
    value.vt = VT_BYREF;
    value.byref = handle;
    set(name, value);
}

void TestPropertyBag::remove(const std::u16string& name) {
    auto found = values_.find(name);
    if (found == values_.end()) return;
    VariantClear(&found->second);
    values_.erase(found);
}

TestCommunicator::TestCommunicator(IUnknown* reader, IUnknown* writer)
    : reader_(reader), writer_(writer) {
    // Own references, given back in the destructor, so the streams outlive the creator's release.
    reader_->AddRef();
    writer_->AddRef();
}

TestCommunicator::~TestCommunicator() {
    reader_->Release();
    writer_->Release();
}

HRESULT TestCommunicator::RequestReader(void** reader) {
    reader_->AddRef();
    *reader = reader_;
    return S_OK;
}

HRESULT TestCommunicator::RequestWriter(void** writer) {
    writer_->AddRef();
    *writer = writer_;
    return S_OK;
}

HRESULT TestManagerControl::RequestShutdown(HRESULT) { return S_OK; }
HRESULT TestManagerControl::FilterFinished() { return S_OK; }

namespace {
// Only the address is used, as a token value that is not null.
int userTokenStorage;
}

// Members are initialized in the order of their declaration, so reader and writer must stay
// declared before communicator, which uses both.
PipelineJob::PipelineJob(const std::string& package, const std::string& userTicket)
    : reader(new TestReadStream(package)),
      writer(new TestWriteStream()),
      propertyBag(new TestPropertyBag()),
      communicator(new TestCommunicator(reader, writer)),
      control(new TestManagerControl()),
      userToken(&userTokenStorage) {
    winlayer::PrintTicketServices::addPrinter(kPrinterName);
    auto* factory = new TestStreamFactory(userTicket);
    propertyBag->setUnknown(u"PerUserPrintTicket", factory);  // takes the reference
    // Must be the name registered above, so that the filter's printer is known to the ticket
    // services.
    propertyBag->setString(u"PrinterName", kPrinterName);
    propertyBag->setHandle(u"UserSecurityToken", userToken);
}

PipelineJob::~PipelineJob() {
    // Gives back only the job's own references; an object that a filter still holds lives on.
    control->Release();
    communicator->Release();
    propertyBag->Release();
    writer->Release();
    reader->Release();
}

HRESULT PipelineJob::run(IPrintPipelineFilter* filter) {
    const HRESULT hr = filter->InitializeFilter(communicator, propertyBag, control);
    if (FAILED(hr)) return hr;
    return filter->StartOperation();
}

std::string PipelineJob::portDataPath() const {
    std::u16string path;
    // Takes the low byte first and ignores an odd last byte. The casts stop sign extension where
    // char is signed: E9 00 must become 0x00E9, not 0xFFE9.
    for (std::size_t i = 0; i + 1 < writer->bytes.size(); i += 2) {
        path.push_back(
            static_cast<char16_t>(static_cast<unsigned char>(writer->bytes[i]) |
                                  (static_cast<unsigned char>(writer->bytes[i + 1]) << 8)));
    }
    return winlayer::toUtf8(path);
}

}  // namespace meshpipe_support
