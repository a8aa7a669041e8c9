/*
 * Obtains the user's print ticket and an open provider for the printer, and merges a job's ticket
 * into the user's. create reads the property bag and does the work that can fail before the
 * handler exists, so a handler starts with both members set. mergeJobTicket and userTicket share
 * the one stream in userTicket_ and rewind it before use.
 */
#include "pt_handler.h"

#include <winlayer/variant.h>

#include "filtertypes.h"
#include "om_convertor.h"
#include "trace.h"

namespace MS3DPrintDriver_Render_Filter {

using winlayer::ComPtr;

namespace {

// A property-bag value, cleared when it goes.
struct Property {
    VARIANT value;
    Property(IPrintPipelinePropertyBag* bag, const char16_t* name, VARTYPE type) {
        VariantInit(&value);
        MESHPIPE_THROW_IF_FAILED(bag->GetProperty(name, &value));
        if (value.vt != type) {
            // A constructor that throws gets no destructor call, so the value is cleared by hand
            // here.
            VariantClear(&value);
            MESHPIPE_THROW(E_PROPERTY_TYPE_MISMATCH);
        }
    }
    ~Property() { VariantClear(&value); }
    // A copy would clear the same value a second time.
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
};

}  // namespace

PrintTicketHandler::PrintTicketHandler(std::unique_ptr<SafeHPTProvider> provider,
                                       ComPtr<IStream> userTicket)
    : provider_(std::move(provider)), userTicket_(std::move(userTicket)) {}

PrintTicketHandler::~PrintTicketHandler() = default;

std::unique_ptr<PrintTicketHandler> PrintTicketHandler::create(
    IPrintPipelinePropertyBag* propertyBag) {
    if (!propertyBag) MESHPIPE_THROW(E_POINTER);

    ComPtr<IStream> userTicket;
    {
        Property ticket(propertyBag, u"PerUserPrintTicket", VT_UNKNOWN);
        if (!ticket.value.punkVal) MESHPIPE_THROW(E_POINTER);
        ComPtr<IPrintReadStreamFactory> factory;
        MESHPIPE_THROW_IF_FAILED(
            ticket.value.punkVal->QueryInterface(IPrintReadStreamFactory::iid, factory.putVoid()));
        ComPtr<IPrintReadStream> stream;
        MESHPIPE_THROW_IF_FAILED(factory->GetStream(stream.put()));
        if (!stream) MESHPIPE_THROW(E_POINTER);
        // The copy is kept because later calls rewind and read it again; attach takes over the
        // reference that copyStreamToMemory returns.
        userTicket = ComPtr<IStream>::attach(copyStreamToMemory(stream.get()));
    }

    Property printer(propertyBag, u"PrinterName", VT_BSTR);
    Property token(propertyBag, u"UserSecurityToken", VT_BYREF);

    HPTPROVIDER provider = nullptr;
    {
        // The block limits asUser to the two provider calls. The version found by the first is
        // passed to the second both as the highest and as the preferred one.
        ThreadTokenScope asUser(token.value.byref);
        DWORD version = 0;
        MESHPIPE_THROW_IF_FAILED(PTQuerySchemaVersionSupport(printer.value.bstrVal, &version));
        DWORD used = 0;
        MESHPIPE_THROW_IF_FAILED(
            PTOpenProviderEx(printer.value.bstrVal, version, version, &provider, &used));
    }
    auto owner = std::make_unique<SafeHPTProvider>(provider, token.value.byref);
    // The constructor is private and so out of reach of std::make_unique.
    return std::unique_ptr<PrintTicketHandler>(
        new PrintTicketHandler(std::move(owner), std::move(userTicket)));
}

HRESULT PrintTicketHandler::mergeJobTicket(IStream* jobTicket, IStream** merged) {
    if (!jobTicket || !merged) return E_INVALIDARG;
    *merged = nullptr;
    // Either stream may stand at its end after an earlier read, and the merge would then find no
    // ticket text.
    MESHPIPE_THROW_IF_FAILED(userTicket_->Seek(0, STREAM_SEEK_SET, nullptr));
    MESHPIPE_THROW_IF_FAILED(jobTicket->Seek(0, STREAM_SEEK_SET, nullptr));
    ComPtr<IStream> result;
    MESHPIPE_THROW_IF_FAILED(CreateStreamOnHGlobal(nullptr, TRUE, result.put()));
    provider_->mergeAndValidate(userTicket_.get(), jobTicket, kPTJobScope, result.get());
    MESHPIPE_THROW_IF_FAILED(result->Seek(0, STREAM_SEEK_SET, nullptr));
    *merged = result.detach();
    return S_OK;
}

IStream* PrintTicketHandler::userTicket() {
    MESHPIPE_THROW_IF_FAILED(userTicket_->Seek(0, STREAM_SEEK_SET, nullptr));
    // The caller gets the same stream, not a copy, so its reading moves the position for this
    // object too.
    return ComPtr<IStream>::share(userTicket_.get()).detach();
}

}  // namespace MS3DPrintDriver_Render_Filter
