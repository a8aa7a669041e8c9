/*
 * Declares the abstract interfaces through which the print system calls a driver's plug-ins, with
 * the codes passed to or returned from them. The ticket provider derives straight from IUnknown,
 * while the user-interface plug-in builds on a common base that also answers information and
 * device-mode queries. Both receive the driver's helper as a plain IUnknown through
 * PublishDriverInterface. Callers and implementers share the order of the virtual methods, so
 * reordering or inserting one means rebuilding both sides.
 */
#pragma once

#include <winlayer/unknown.h>
#include <winlayer/variant.h>

// The plug-in interfaces a print driver offers the print system: the
// print-ticket provider and the driver's user-interface plug-in. Documents
// are libxml2 trees.

struct _xmlDoc;

// The core driver's helper, handed to plug-ins; nothing of it is called.
struct IPrintCoreHelperUni : IUnknown {
    static constexpr GUID iid{
        0x343BFC02, 0x5E1A, 0x4DD6, {0xAD, 0xAE, 0x49, 0x1A, 0xA9, 0xC7, 0x0D, 0xCB}};

protected:
    // Protected and not virtual: deleting through an interface pointer does not compile, so an
    // object's lifetime stays with its reference count.
    ~IPrintCoreHelperUni() = default;
};

using OEMPTOPTS = DWORD;
// Both codes have the top bit clear and so count as success, yet neither equals S_OK (0). A caller
// comparing with S_OK would take them for failures.
constexpr HRESULT S_PT_NO_CONFLICT = 0x00040001;
constexpr HRESULT S_PT_CONFLICT_RESOLVED = 0x00040002;

struct IPrintOemPrintTicketProvider : IUnknown {
    static constexpr GUID iid{
        0x2A8F8A87, 0x3E23, 0x4E18, {0x87, 0xC5, 0x2F, 0x64, 0xEE, 0x5C, 0x16, 0x72}};
    // The double pointer lets the provider hand back a whole array, with its length in `count`;
    // BindPrinter then takes a single version by value.
    virtual HRESULT GetSupportedVersions(HANDLE printer, INT** versions, INT* count) = 0;
    virtual HRESULT BindPrinter(HANDLE printer, INT version, OEMPTOPTS* options,
                                INT* namespaceCount, BSTR** namespaces) = 0;
    virtual HRESULT PublishDriverInterface(IUnknown* driverInterface) = 0;
    virtual HRESULT QueryDeviceNamespace(BSTR* deviceNamespace) = 0;
    // The provider produces the block here and returns its address and size; the reverse
    // conversion below gets an existing block and fills the caller's ticket.
    virtual HRESULT ConvertPrintTicketToDevMode(_xmlDoc* ticket, ULONG* devModeSize,
                                                void** devMode) = 0;
    virtual HRESULT ConvertDevModeToPrintTicket(ULONG devModeSize, void* devMode,
                                                _xmlDoc* ticket) = 0;
    // Both trees come as single pointers, so the provider can only edit `capabilities` in place,
    // not swap in another document.
    virtual HRESULT CompletePrintCapabilities(_xmlDoc* ticket, _xmlDoc* capabilities) = 0;
    virtual HRESULT ExpandIntentOptions(_xmlDoc* ticket) = 0;
    virtual HRESULT ValidatePrintTicket(_xmlDoc* ticket) = 0;

protected:
    ~IPrintOemPrintTicketProvider() = default;
};

// GetInfo's modes.
constexpr DWORD OEMGI_GETSIGNATURE = 1;
constexpr DWORD OEMGI_GETINTERFACEVERSION = 2;
constexpr DWORD OEMGI_GETVERSION = 3;
constexpr DWORD OEMGI_GETPUBLISHERINFO = 4;
// DriverEvent's events.
constexpr DWORD DRIVER_EVENT_INITIALIZE = 1;
constexpr DWORD DRIVER_EVENT_DELETE = 2;

// What every driver plug-in answers.
struct IPrintOemCommon : IUnknown {
    static constexpr GUID iid{
        0xE07A2BE2, 0x7A16, 0x4852, {0x84, 0xF7, 0xD9, 0xE2, 0x0D, 0xAF, 0x69, 0x96}};
    // `mode` takes an OEMGI_ code and decides what `buffer` holds; being untyped, the buffer is
    // bounded by `size` alone.
    virtual HRESULT GetInfo(DWORD mode, void* buffer, DWORD size, DWORD* needed) = 0;
    virtual HRESULT DevMode(DWORD mode, void* param) = 0;

protected:
    ~IPrintOemCommon() = default;
};

// The driver's user-interface plug-in. The dialog and device operations
// take the print system's records, which this layer passes untyped.
struct IPrintOemUI : IPrintOemCommon {
    // Hides the inherited iid; without it IPrintOemUI::iid would silently name IPrintOemCommon's
    // identifier.
    static constexpr GUID iid{
        0xD59B113F, 0xA96A, 0x4B6A, {0xB0, 0x85, 0x72, 0x78, 0xBE, 0x06, 0xDD, 0x39}};
    virtual HRESULT PublishDriverInterface(IUnknown* driverInterface) = 0;
    virtual HRESULT CommonUIProp(DWORD mode, void* param) = 0;
    virtual HRESULT DocumentPropertySheets(void* sheet, LPARAM param) = 0;
    virtual HRESULT DevicePropertySheets(void* sheet, LPARAM param) = 0;
    virtual HRESULT DevQueryPrintEx(void* oemUiObject, void* info, void* publicDevMode,
                                    void* oemDevMode) = 0;
    // The capability's answer travels through `result`, because the return value carries only the
    // HRESULT.
    virtual HRESULT DeviceCapabilities(void* oemUiObject, HANDLE printer,
                                       const char16_t* deviceName, WORD capability, void* output,
                                       void* publicDevMode, void* oemDevMode, DWORD old,
                                       DWORD* result) = 0;
    virtual HRESULT UpgradePrinter(DWORD level, BYTE* driverUpgradeInfo) = 0;
    virtual HRESULT PrinterEvent(const char16_t* printerName, INT driverEvent, DWORD flags,
                                 LPARAM param) = 0;
    // `driverEvent` takes the DRIVER_EVENT_ codes, and `level` tells which record layout
    // `driverInfo` points to.
    virtual HRESULT DriverEvent(DWORD driverEvent, DWORD level, BYTE* driverInfo, LPARAM param) = 0;
    virtual HRESULT QueryColorProfile(HANDLE printer, void* oemUiObject, void* publicDevMode,
                                      void* oemDevMode, ULONG queryMode, void* profileData,
                                      ULONG* profileSize, ULONG* profileDataType) = 0;
    virtual HRESULT FontInstallerDlgProc(HANDLE window, UINT message, WPARAM wParam,
                                         LPARAM lParam) = 0;
    virtual HRESULT UpdateExternalFonts(HANDLE printer, HANDLE heap,
                                        const char16_t* cartridges) = 0;

protected:
    ~IPrintOemUI() = default;
};
