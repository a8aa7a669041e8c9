/*
 * Attaches to a device as a filter and gives it a raw child device, which receives a port name in
 * its registry key and a device interface. DriverEntry registers PortwardEvtDeviceAdd, which the
 * framework calls for each device and which builds the child through PortwardCreateRawChild. Name
 * and interface follow later, when the framework starts the child and calls
 * PortwardEvtRawChildSelfManagedIoInit. The trace provider and lastStamp are shared by all devices
 * of the driver.
 */
#include "portward.h"

#include <atomic>
#include <cstdio>
#include <string>

#include <winlayer/trace.h>

const GUID GUID_DEVCLASS_3DPRINTER_RAW = {
    0xC12B4DCE, 0x19E1, 0x475F, {0xB1, 0xFA, 0x49, 0xA4, 0xE2, 0xBC, 0x6A, 0x71}};
const GUID GUID_DEVINTERFACE_3DPRINTER = {
    0x77267826, 0xFF06, 0x4142, {0xA5, 0x49, 0x8B, 0xBD, 0xE3, 0x18, 0xF4, 0x5F}};
const GUID PORTWARD_TRACE_CONTROL = {
    0x6B806AFA, 0x0F6F, 0x40F6, {0xB6, 0x17, 0xAB, 0x7D, 0x1F, 0x19, 0x01, 0xCC}};

namespace {

constexpr uint32_t kTraceError = 0x1;
constexpr uint32_t kTraceVerbose = 0x2;
// 200 bytes.
constexpr std::size_t kPortNameUnits = 100;

DECLARE_CONST_UNICODE_STRING(kHardwareIdValue, u"PrinterHwidToUse");
DECLARE_CONST_UNICODE_STRING(kPortNameValue, u"PortName");

// The local static is built on the first call, so no trace call can meet an unconstructed
// provider, whatever the order of static initialisation.
winlayer::TraceProvider& tracing() {
    static winlayer::TraceProvider provider("portward", PORTWARD_TRACE_CONTROL, "PORTWARD_TRACE");
    return provider;
}

void traceEntry(const char* function) {
    if (tracing().enabled(kTraceVerbose))
        tracing().write(kTraceVerbose, std::string("--> ") + function);
}

void traceExit(const char* function, NTSTATUS status) {
    if (tracing().enabled(kTraceVerbose)) {
        tracing().write(kTraceVerbose,
                        std::string("<-- ") + function + " status " + std::to_string(status));
    }
}

void traceError(const char* what, NTSTATUS status) {
    if (tracing().enabled(kTraceError)) {
        // "0x", eight digits and the terminating null need 11 of the 16 bytes.
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(status));
        tracing().write(kTraceError, std::string(what) + " failed with status " + code);
    }
}

// The last number a port name was made with, so the next is larger.
std::atomic<LONGLONG> lastStamp{0};

}  // namespace

extern "C" NTSTATUS DriverEntry(PDRIVER_OBJECT driverObject, const UNICODE_STRING* registryPath) {
    tracing().registerProvider();
    traceEntry(__func__);
    WDF_DRIVER_CONFIG config;
    WDF_DRIVER_CONFIG_INIT(&config, PortwardEvtDeviceAdd);
    WDF_OBJECT_ATTRIBUTES attributes;
    WDF_OBJECT_ATTRIBUTES_INIT(&attributes);
    attributes.EvtCleanupCallback = PortwardEvtDriverContextCleanup;
    const NTSTATUS status =
        WdfDriverCreate(driverObject, registryPath, &attributes, &config, WDF_NO_HANDLE);
    if (!NT_SUCCESS(status)) {
        traceError("WdfDriverCreate", status);
        // The cleanup callback belongs to the driver object, which does not exist after this
        // failure, so tracing has to be unregistered here.
        tracing().unregisterProvider();
        return status;
    }
    traceExit(__func__, status);
    return status;
}

void PortwardEvtDriverContextCleanup(WDFOBJECT) {
    traceEntry(__func__);
    tracing().unregisterProvider();
}

NTSTATUS PortwardEvtDeviceAdd(WDFDRIVER, PWDFDEVICE_INIT deviceInit) {
    traceEntry(__func__);
    // Has to precede WdfDeviceCreate, which consumes deviceInit; the filter role cannot be set on
    // the finished device.
    WdfFdoInitSetFilter(deviceInit);
    WDF_OBJECT_ATTRIBUTES attributes;
    WDF_OBJECT_ATTRIBUTES_INIT_CONTEXT_TYPE(&attributes, DEVICE_CONTEXT);
    attributes.EvtCleanupCallback = PortwardEvtDeviceCleanup;
    WDFDEVICE device = nullptr;
    NTSTATUS status = WdfDeviceCreate(&deviceInit, &attributes, &device);
    if (!NT_SUCCESS(status)) {
        traceError("WdfDeviceCreate", status);
        return status;
    }
    DeviceGetContext(device)->RawChild = nullptr;
    status = PortwardCreateRawChild(device);
    // The failure is also returned, so a device whose child cannot be made fails to be added.
    if (!NT_SUCCESS(status)) traceError("PortwardCreateRawChild", status);
    traceExit(__func__, status);
    return status;
}

void PortwardEvtDeviceCleanup(WDFOBJECT) { traceEntry(__func__); }

// Each step runs only while status is a success, so the first failure skips the rest and control
// still reaches the shared cleanup at the end. childInit and child start as null because that
// cleanup tests them.
NTSTATUS PortwardCreateRawChild(WDFDEVICE device) {
    traceEntry(__func__);
    PWDFDEVICE_INIT childInit = nullptr;
    WDFDEVICE child = nullptr;
    WDFSTRING hardwareId = nullptr;
    WDFKEY key = nullptr;
    UNICODE_STRING hardwareIdText{};

    WDF_OBJECT_ATTRIBUTES attributes;
    WDF_OBJECT_ATTRIBUTES_INIT(&attributes);
    // With the device as parent, the string is deleted along with it at the latest; the explicit
    // delete at the end merely releases it sooner.
    attributes.ParentObject = device;
    NTSTATUS status = WdfStringCreate(nullptr, &attributes, &hardwareId);
    if (!NT_SUCCESS(status)) {
        traceError("WdfStringCreate", status);
        return status;
    }
    status = WdfDeviceOpenRegistryKey(device, PLUGPLAY_REGKEY_DEVICE, GENERIC_READ,
                                      WDF_NO_OBJECT_ATTRIBUTES, &key);
    if (NT_SUCCESS(status)) {
        // The child's hardware ID comes from the device's own registry key. There is no default,
        // so a missing value ends the creation of the child.
        status = WdfRegistryQueryString(key, &kHardwareIdValue, hardwareId);
        WdfRegistryClose(key);
        if (!NT_SUCCESS(status)) traceError("WdfRegistryQueryString PrinterHwidToUse", status);
    } else {
        traceError("WdfDeviceOpenRegistryKey", status);
    }

    if (NT_SUCCESS(status)) {
        childInit = WdfPdoInitAllocate(device);
        if (!childInit) {
            status = STATUS_INSUFFICIENT_RESOURCES;
            traceError("WdfPdoInitAllocate", status);
        }
    }
    if (NT_SUCCESS(status)) {
        // hardwareIdText refers to the buffer inside hardwareId and owns nothing, so the string
        // object must not be deleted before the ID has been added.
        WdfStringGetUnicodeString(hardwareId, &hardwareIdText);
        status = WdfPdoInitAddHardwareID(childInit, &hardwareIdText);
        if (!NT_SUCCESS(status)) traceError("WdfPdoInitAddHardwareID", status);
    }
    if (NT_SUCCESS(status)) {
        const std::u16string deviceId = kRawChildDeviceId;
        // UNICODE_STRING lengths count bytes without the terminator, hence two per UTF-16 unit.
        // The local deviceId must live until the call below returns.
        const UNICODE_STRING deviceIdText{static_cast<USHORT>(deviceId.size() * 2),
                                          static_cast<USHORT>(deviceId.size() * 2),
                                          const_cast<char16_t*>(deviceId.c_str())};
        status = WdfPdoInitAssignDeviceID(childInit, &deviceIdText);
        if (!NT_SUCCESS(status)) traceError("WdfPdoInitAssignDeviceID", status);
    }
    if (NT_SUCCESS(status)) {
        status = WdfPdoInitAssignRawDevice(childInit, &GUID_DEVCLASS_3DPRINTER_RAW);
        if (!NT_SUCCESS(status)) traceError("WdfPdoInitAssignRawDevice", status);
    }
    if (NT_SUCCESS(status)) {
        WDF_PNPPOWER_EVENT_CALLBACKS callbacks;
        WDF_PNPPOWER_EVENT_CALLBACKS_INIT(&callbacks);
        // Callbacks are set on childInit, so they must be in place before WdfDeviceCreate turns it
        // into a device.
        callbacks.EvtDeviceSelfManagedIoInit = PortwardEvtRawChildSelfManagedIoInit;
        WdfDeviceInitSetPnpPowerEventCallbacks(childInit, &callbacks);
        status = WdfDeviceCreate(&childInit, WDF_NO_OBJECT_ATTRIBUTES, &child);
        if (!NT_SUCCESS(status)) traceError("WdfDeviceCreate (raw child)", status);
    }
    if (NT_SUCCESS(status)) {
        DeviceGetContext(device)->RawChild = child;
        status = WdfFdoAddStaticChild(device, child);
        if (!NT_SUCCESS(status)) traceError("WdfFdoAddStaticChild", status);
    }
    // The initialisation object is the framework's once the child exists.
    if (childInit && !child) WdfDeviceInitFree(childInit);
    // Reached on success and failure alike once the string exists.
    WdfObjectDelete(hardwareId);
    traceExit(__func__, status);
    return status;
}

NTSTATUS PortwardFormatPortName(UNICODE_STRING* name) {
    LARGE_INTEGER now;
    KeQuerySystemTime(&now);
    LONGLONG stamp = now.QuadPart;
    LONGLONG last = lastStamp.load();
    // Two children started in the same tick still get different names.
    do {
        // Keeps the stamps strictly increasing while the driver is loaded. With last at 1000, a
        // clock of 1005 gives 1005, but a clock of 1000, or one set back to 900, gives 1001. When
        // another thread stores first, the exchange fails and reloads last, and the stamp is
        // worked out again.
        stamp = now.QuadPart > last ? now.QuadPart : last + 1;
    } while (!lastStamp.compare_exchange_weak(last, stamp));
    return RtlUnicodeStringPrintf(name, u"%s.%s.%lld", u"Vantrell", u"3dPrinterPort",
                                  static_cast<long long>(stamp));
}

NTSTATUS PortwardEvtRawChildSelfManagedIoInit(WDFDEVICE child) {
    traceEntry(__func__);
    // The fixed text with its two dots takes 23 units and a positive 64-bit number at most 19
    // digits, so 42 of the 100 units are the most a name needs.
    char16_t buffer[kPortNameUnits] = {};
    UNICODE_STRING portNameText{0, static_cast<USHORT>(sizeof buffer), buffer};
    NTSTATUS status = PortwardFormatPortName(&portNameText);
    if (!NT_SUCCESS(status) || status == STATUS_BUFFER_OVERFLOW) {
        status = STATUS_BUFFER_OVERFLOW;
        traceError("RtlUnicodeStringPrintf", status);
        return status;
    }
    WDFSTRING portName = nullptr;
    WDF_OBJECT_ATTRIBUTES attributes;
    WDF_OBJECT_ATTRIBUTES_INIT(&attributes);
    attributes.ParentObject = child;
    status = WdfStringCreate(&portNameText, &attributes, &portName);
    if (!NT_SUCCESS(status)) {
        traceError("WdfStringCreate", status);
        return status;
    }
    WDFKEY key = nullptr;
    status =
        WdfDeviceOpenRegistryKey(child, PLUGPLAY_REGKEY_DEVICE, KEY_QUERY_VALUE | KEY_SET_VALUE,
                                 WDF_NO_OBJECT_ATTRIBUTES, &key);
    if (NT_SUCCESS(status)) {
        WDFSTRING stored = nullptr;
        WDF_OBJECT_ATTRIBUTES storedAttributes;
        WDF_OBJECT_ATTRIBUTES_INIT(&storedAttributes);
        storedAttributes.ParentObject = child;
        status = WdfStringCreate(nullptr, &storedAttributes, &stored);
        if (NT_SUCCESS(status)) {
            // A name given at an earlier start stays the printer's name.
            if (!NT_SUCCESS(WdfRegistryQueryString(key, &kPortNameValue, stored))) {
                // The name formatted above is used only here. When the query finds a stored name,
                // the new one is dropped and the registry stays unchanged.
                status = WdfRegistryAssignString(key, &kPortNameValue, portName);
                if (!NT_SUCCESS(status)) traceError("WdfRegistryAssignString PortName", status);
            }
            // Only the success of the query matters; the text read into stored is not used.
            WdfObjectDelete(stored);
        }
        WdfRegistryClose(key);
    } else {
        traceError("WdfDeviceOpenRegistryKey (raw child)", status);
    }
    if (NT_SUCCESS(status)) {
        // Comes after the registry step, so the interface does not appear before a port name is
        // stored, and a failure there leaves the child without one.
        status = WdfDeviceCreateDeviceInterface(child, &GUID_DEVINTERFACE_3DPRINTER, nullptr);
        if (!NT_SUCCESS(status)) traceError("WdfDeviceCreateDeviceInterface", status);
    }
    WdfObjectDelete(portName);
    traceExit(__func__, status);
    return status;
}
