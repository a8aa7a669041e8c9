#pragma once

#include <winlayer/print_oem.h>

#include "module_count.h"
#include "unknown_base.h"

namespace MS3DPrintDriver_Render_Filter {

// The driver's user-interface plug-in. It shows nothing of its own; when the
// driver is installed it installs and starts the background service and
// registers the port monitor with the spooler.
class IOemUI final : public UnknownBase<IPrintOemUI> {
public:
    HRESULT GetInfo(DWORD mode, void* buffer, DWORD size, DWORD* needed) override;
    HRESULT DevMode(DWORD mode, void* param) override;
    HRESULT PublishDriverInterface(IUnknown* driverInterface) override;
    HRESULT CommonUIProp(DWORD mode, void* param) override;
    HRESULT DocumentPropertySheets(void* sheet, LPARAM param) override;
    HRESULT DevicePropertySheets(void* sheet, LPARAM param) override;
    HRESULT DevQueryPrintEx(void* oemUiObject, void* info, void* publicDevMode,
                            void* oemDevMode) override;
    HRESULT DeviceCapabilities(void* oemUiObject, HANDLE printer, const char16_t* deviceName,
                               WORD capability, void* output, void* publicDevMode, void* oemDevMode,
                               DWORD old, DWORD* result) override;
    HRESULT UpgradePrinter(DWORD level, BYTE* driverUpgradeInfo) override;
    HRESULT PrinterEvent(const char16_t* printerName, INT driverEvent, DWORD flags,
                         LPARAM param) override;
    HRESULT DriverEvent(DWORD driverEvent, DWORD level, BYTE* driverInfo, LPARAM param) override;
    HRESULT QueryColorProfile(HANDLE printer, void* oemUiObject, void* publicDevMode,
                              void* oemDevMode, ULONG queryMode, void* profileData,
                              ULONG* profileSize, ULONG* profileDataType) override;
    HRESULT FontInstallerDlgProc(HANDLE window, UINT message, WPARAM wParam,
                                 LPARAM lParam) override;
    HRESULT UpdateExternalFonts(HANDLE printer, HANDLE heap, const char16_t* cartridges) override;

    // Installs (or reinstalls) and starts the background service.
    HRESULT installService();
    // Adds the port monitor unless the spooler has it.
    HRESULT registerPortMonitor();

private:
    ModuleObject live_;
};

}  // namespace MS3DPrintDriver_Render_Filter
