/*
 * Answers the spooler's calls to the driver's user-interface plug-in, most of them with E_NOTIMPL
 * or a plain S_OK. The real work starts in DriverEvent: on initialization it first installs and
 * starts the service, then registers the port monitor, and it stops at the first failure. Service
 * handles live in a Handles object, so early returns close them. Nothing is carried from one call
 * to the next.
 */
#include "oem_ui.h"

#include <cstring>
#include <vector>

#include <winlayer/service_manager.h>
#include <winlayer/spooler.h>

#include "trace.h"

namespace MS3DPrintDriver_Render_Filter {

namespace {

constexpr char16_t kServiceName[] = u"Vantrell Brindlex Service";
constexpr char16_t kServiceExecutable[] =
    u"C:\\Program Files\\Vantrell\\Loomstead\\brindlex-svc.exe";
constexpr char16_t kServiceDescription[] = u"Vantrell Job Dispatch Engine for Desktop 3D Devices";
constexpr char16_t kMonitorName[] = u"Vantrell Port Monitor";
constexpr char16_t kMonitorDll[] = u"spoolgate.dll";
constexpr DWORD kSignature = 0x4D534654;
// Milliseconds, as Sleep takes them.
constexpr DWORD kReinstallWait = 2000;

// The service's registration: its own process, started with the system,
// run as LocalSystem. The executable is handed over as an argument vector,
// so the spaces in its path never split it.
SC_HANDLE createService(SC_HANDLE manager) {
    const ServiceCommand command{kServiceExecutable};
    return CreateServiceW(manager, kServiceName, kServiceName, SERVICE_ALL_ACCESS,
                          SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                          command, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Closes the handles it holds when it goes.
struct Handles {
    SC_HANDLE manager = nullptr;
    SC_HANDLE service = nullptr;
    // Null handles are skipped, so code that closes one early has to reset its field to null, or
    // it would be closed twice.
    ~Handles() {
        if (service) CloseServiceHandle(service);
        if (manager) CloseServiceHandle(manager);
    }
};

// Compares exactly, including case. A null text equals nothing, not even another null.
bool sameText(const char16_t* a, const char16_t* b) {
    if (!a || !b) return false;
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

}  // namespace

// Failures are reported in two parts: E_FAIL as the result and the reason through SetLastError.
HRESULT IOemUI::GetInfo(DWORD mode, void* buffer, DWORD size, DWORD* needed) {
    if (!needed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return E_FAIL;
    }
    switch (mode) {
        case OEMGI_GETSIGNATURE:
        case OEMGI_GETVERSION:
        case OEMGI_GETPUBLISHERINFO: {
            *needed = sizeof(DWORD);
            // A caller may ask for the size first: with a null buffer, `needed` holds 4, the size
            // of a DWORD, and the error is ERROR_INSUFFICIENT_BUFFER.
            if (!buffer || size < sizeof(DWORD)) {
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return E_FAIL;
            }
            if (mode == OEMGI_GETPUBLISHERINFO) {
                *needed = 0;
                SetLastError(ERROR_NOT_SUPPORTED);
                return E_FAIL;
            }
            const DWORD value = mode == OEMGI_GETSIGNATURE ? kSignature : 1;
            // Copied bytewise because the caller's buffer is untyped and need not be aligned for a
            // DWORD.
            std::memcpy(buffer, &value, sizeof value);
            return S_OK;
        }
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return E_FAIL;
    }
}

HRESULT IOemUI::DevMode(DWORD, void*) { return E_NOTIMPL; }
HRESULT IOemUI::PublishDriverInterface(IUnknown*) { return S_OK; }
HRESULT IOemUI::CommonUIProp(DWORD, void*) { return E_NOTIMPL; }
HRESULT IOemUI::DocumentPropertySheets(void*, LPARAM) { return E_NOTIMPL; }
HRESULT IOemUI::DevicePropertySheets(void*, LPARAM) { return E_NOTIMPL; }
HRESULT IOemUI::DevQueryPrintEx(void*, void*, void*, void*) { return E_NOTIMPL; }
HRESULT IOemUI::DeviceCapabilities(void*, HANDLE, const char16_t*, WORD, void*, void*, void*, DWORD,
                                   DWORD*) {
    return E_NOTIMPL;
}
HRESULT IOemUI::UpgradePrinter(DWORD, BYTE*) { return E_NOTIMPL; }
HRESULT IOemUI::PrinterEvent(const char16_t*, INT, DWORD, LPARAM) { return S_OK; }
HRESULT IOemUI::QueryColorProfile(HANDLE, void*, void*, void*, ULONG, void*, ULONG*, ULONG*) {
    return E_NOTIMPL;
}
HRESULT IOemUI::FontInstallerDlgProc(HANDLE, UINT, WPARAM, LPARAM) { return E_NOTIMPL; }
HRESULT IOemUI::UpdateExternalFonts(HANDLE, HANDLE, const char16_t*) { return E_NOTIMPL; }

HRESULT IOemUI::DriverEvent(DWORD driverEvent, DWORD, BYTE*, LPARAM) {
    if (driverEvent != DRIVER_EVENT_INITIALIZE) return S_OK;
    const HRESULT hr = installService();
    if (FAILED(hr)) return hr;
    return registerPortMonitor();
}

HRESULT IOemUI::installService() {
    Handles handles;
    handles.manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!handles.manager) return MESHPIPE_TRACE_HR(E_FAIL);
    handles.service = createService(handles.manager);
    if (!handles.service) {
        // Read at once, since a later system call may overwrite the last error.
        const DWORD error = GetLastError();
        if (error != ERROR_SERVICE_EXISTS && error != ERROR_DUPLICATE_SERVICE_NAME) {
            return MESHPIPE_TRACE_HR(E_FAIL);
        }
        handles.service = OpenServiceW(handles.manager, kServiceName, SERVICE_ALL_ACCESS);
        if (!handles.service) return MESHPIPE_TRACE_HR(E_FAIL);
        SERVICE_STATUS status;
        // When the stop request is refused, as for a service that is not running, the existing
        // registration is kept and just configured and started below.
        if (ControlService(handles.service, SERVICE_CONTROL_STOP, &status)) {
            // The service ran: it is registered anew, so that the
            // registration is this driver's.
            DeleteService(handles.service);
            // Windows removes a deleted service once it has stopped and its last handle is closed.
            // An open handle would keep the name occupied, so this close has to come before the
            // wait and the new registration.
            CloseServiceHandle(handles.service);
            handles.service = nullptr;
            Sleep(kReinstallWait);
            handles.service = createService(handles.manager);
            // The old registration is gone: a failure here leaves no
            // service, and the installation has failed.
            if (!handles.service) return MESHPIPE_TRACE_HR(E_FAIL);
        }
    }
    SERVICE_DESCRIPTIONW description;
    description.lpDescription = kServiceDescription;
    ChangeServiceConfig2W(handles.service, SERVICE_CONFIG_DESCRIPTION, &description);
    SC_ACTION restart;
    restart.Type = SC_ACTION_RESTART;
    restart.Delay = 500;
    SERVICE_FAILURE_ACTIONSW actions;
    // The failure count is never reset. With a single action listed, Windows repeats it for every
    // further failure, so each crash leads to a restart after 500 milliseconds.
    actions.dwResetPeriod = INFINITE;
    actions.lpRebootMsg = nullptr;
    actions.lpCommand = nullptr;
    actions.cActions = 1;
    actions.lpsaActions = &restart;
    ChangeServiceConfig2W(handles.service, SERVICE_CONFIG_FAILURE_ACTIONS, &actions);
    // By convention the first service argument is the service's own name.
    const char16_t* arguments[] = {kServiceName};
    StartServiceW(handles.service, 1, arguments);
    return S_OK;
}

HRESULT IOemUI::registerPortMonitor() {
    DWORD needed = 0;
    DWORD returned = 0;
    // The first call passes no buffer and just learns the size in `needed`.
    EnumMonitorsW(nullptr, 2, nullptr, 0, &needed, &returned);
    // The extra element keeps the vector non-empty, and its data pointer valid, even when `needed`
    // is 0.
    std::vector<BYTE> buffer(needed + sizeof(MONITOR_INFO_2W));
    if (!EnumMonitorsW(nullptr, 2, buffer.data(), needed, &needed, &returned)) {
        return MESHPIPE_TRACE_HR(E_FAIL);
    }
    const auto* monitors = reinterpret_cast<const MONITOR_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) {
        // The DLL decides, not the monitor's name: an entry under another name that uses this DLL
        // counts as registered. The strings lie inside `buffer`, which has to outlive the loop.
        if (sameText(monitors[i].pDLLName, kMonitorDll)) return S_OK;
    }
    MONITOR_INFO_2W monitor;
    monitor.pName = const_cast<char16_t*>(kMonitorName);
    monitor.pEnvironment = nullptr;
    monitor.pDLLName = const_cast<char16_t*>(kMonitorDll);
    if (!AddMonitorW(nullptr, 2, reinterpret_cast<const BYTE*>(&monitor))) {
        return MESHPIPE_TRACE_HR(E_FAIL);
    }
    return S_OK;
}

}  // namespace MS3DPrintDriver_Render_Filter
