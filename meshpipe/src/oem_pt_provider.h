#pragma once

#include <libxml/tree.h>

#include <winlayer/print_oem.h>

#include "module_count.h"
#include "unknown_base.h"

namespace MS3DPrintDriver_Render_Filter {

// The driver's print-ticket provider: advertises the printer's 3D
// capabilities, adds the slice height to tickets and repairs keyword names
// that arrive with another prefix.
class IOEMPTProvider final : public UnknownBase<IPrintOemPrintTicketProvider> {
public:
    HRESULT GetSupportedVersions(HANDLE printer, INT** versions, INT* count) override;
    HRESULT BindPrinter(HANDLE printer, INT version, OEMPTOPTS* options, INT* namespaceCount,
                        BSTR** namespaces) override;
    HRESULT PublishDriverInterface(IUnknown* driverInterface) override;
    HRESULT QueryDeviceNamespace(BSTR* deviceNamespace) override;
    HRESULT ConvertPrintTicketToDevMode(_xmlDoc* ticket, ULONG* devModeSize,
                                        void** devMode) override;
    HRESULT ConvertDevModeToPrintTicket(ULONG devModeSize, void* devMode, _xmlDoc* ticket) override;
    HRESULT CompletePrintCapabilities(_xmlDoc* ticket, _xmlDoc* capabilities) override;
    HRESULT ExpandIntentOptions(_xmlDoc* ticket) override;
    HRESULT ValidatePrintTicket(_xmlDoc* ticket) override;
    ~IOEMPTProvider() override;

    // Gives every keyword name below `node` its proper prefix.
    virtual void fixKeywordPrefixes(xmlNode* node);
    virtual void fixPublicKeywords(xmlNode* node);
    virtual void fixOwnKeywords(xmlNode* node);

    // Adds the keyword namespaces and, on a document that did not declare
    // the 3D keywords yet, the capabilities (or the ticket's slice height).
    HRESULT writeCapabilities(xmlDoc* document, bool raft);
    // Whether the ticket includes the raft.
    static bool raftChoice(xmlDoc* ticket);

    HANDLE printer() const { return printer_; }
    IPrintCoreHelperUni* coreHelper() const { return coreHelper_; }

private:
    ModuleObject live_;
    HANDLE printer_ = nullptr;
    IPrintCoreHelperUni* coreHelper_ = nullptr;
};

}  // namespace MS3DPrintDriver_Render_Filter
