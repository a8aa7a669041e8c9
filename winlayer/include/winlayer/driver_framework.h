#pragma once

#include <functional>
#include <string>
#include <vector>

#include <winlayer/guid.h>
#include <winlayer/registry.h>
#include <winlayer/types.h>

// The calls a kernel-mode framework driver makes, played in user space:
// framework objects (driver, devices, strings, registry keys), device
// initialisation for filter and child devices, the devices' hardware keys
// (the key store's, as DeviceRegistry names them), device interfaces
// (published in DeviceRegistry) and the system clock. DriverFramework is
// the Plug-and-Play manager around it: it loads a driver, plugs printers in
// and out, and runs the driver's callbacks as the framework would.

using NTSTATUS = int32_t;
using USHORT = uint16_t;

constexpr NTSTATUS STATUS_SUCCESS = 0;
constexpr NTSTATUS STATUS_BUFFER_OVERFLOW = static_cast<NTSTATUS>(0x80000005u);
constexpr NTSTATUS STATUS_UNSUCCESSFUL = static_cast<NTSTATUS>(0xC0000001u);
constexpr NTSTATUS STATUS_INVALID_PARAMETER = static_cast<NTSTATUS>(0xC000000Du);
constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = static_cast<NTSTATUS>(0xC0000023u);
constexpr NTSTATUS STATUS_OBJECT_TYPE_MISMATCH = static_cast<NTSTATUS>(0xC0000024u);
constexpr NTSTATUS STATUS_OBJECT_NAME_NOT_FOUND = static_cast<NTSTATUS>(0xC0000034u);
constexpr NTSTATUS STATUS_INSUFFICIENT_RESOURCES = static_cast<NTSTATUS>(0xC000009Au);

constexpr bool NT_SUCCESS(NTSTATUS status) { return status >= 0; }

struct UNICODE_STRING {
    USHORT Length;         // bytes, without a terminator
    USHORT MaximumLength;  // bytes of the buffer
    char16_t* Buffer;
};

// A constant counted string over a literal.
#define DECLARE_CONST_UNICODE_STRING(name, text)                                       \
    const UNICODE_STRING name = {static_cast<USHORT>(sizeof(text) - sizeof(char16_t)), \
                                 static_cast<USHORT>(sizeof(text)), const_cast<char16_t*>(text)}

// A counted string over a caller's buffer of `bytes` bytes, empty.
#define DECLARE_UNICODE_STRING_SIZE_BUFFER(name, buffer) \
    UNICODE_STRING name = {0, static_cast<USHORT>(sizeof(buffer)), buffer}

struct LARGE_INTEGER {
    LONGLONG QuadPart;
};

// 100-nanosecond intervals since 1 January 1601 (UTC).
void KeQuerySystemTime(LARGE_INTEGER* time);

// Formats into the counted string's buffer: %s, %ls and %ws take a
// char16_t text, %lld a LONGLONG, %d an int, %% a percent sign. The result
// is terminated when there is room; STATUS_BUFFER_OVERFLOW when it was cut.
NTSTATUS RtlUnicodeStringPrintf(UNICODE_STRING* destination, const char16_t* format, ...);

struct WdfObjectRecord;
using WDFOBJECT = WdfObjectRecord*;
using WDFDRIVER = WdfObjectRecord*;
using WDFDEVICE = WdfObjectRecord*;
using WDFSTRING = WdfObjectRecord*;
using WDFKEY = WdfObjectRecord*;
struct WDFDEVICE_INIT;
using PWDFDEVICE_INIT = WDFDEVICE_INIT*;
struct DRIVER_OBJECT {
    int reserved;
};
using PDRIVER_OBJECT = DRIVER_OBJECT*;

using PFN_WDF_DRIVER_DEVICE_ADD = NTSTATUS (*)(WDFDRIVER driver, PWDFDEVICE_INIT init);
using PFN_WDF_OBJECT_CONTEXT_CLEANUP = void (*)(WDFOBJECT object);
using PFN_WDF_DEVICE_SELF_MANAGED_IO_INIT = NTSTATUS (*)(WDFDEVICE device);

struct WDF_DRIVER_CONFIG {
    ULONG Size;
    PFN_WDF_DRIVER_DEVICE_ADD EvtDriverDeviceAdd;
    void* EvtDriverUnload;
    ULONG DriverInitFlags;
    ULONG DriverPoolTag;
};
void WDF_DRIVER_CONFIG_INIT(WDF_DRIVER_CONFIG* config, PFN_WDF_DRIVER_DEVICE_ADD deviceAdd);

enum WDF_EXECUTION_LEVEL {
    WdfExecutionLevelInvalid = 0,
    WdfExecutionLevelInheritFromParent,
    WdfExecutionLevelPassive,
    WdfExecutionLevelDispatch
};
enum WDF_SYNCHRONIZATION_SCOPE {
    WdfSynchronizationScopeInvalid = 0,
    WdfSynchronizationScopeInheritFromParent,
    WdfSynchronizationScopeDevice,
    WdfSynchronizationScopeQueue,
    WdfSynchronizationScopeNone
};

struct WDF_OBJECT_ATTRIBUTES {
    ULONG Size;
    PFN_WDF_OBJECT_CONTEXT_CLEANUP EvtCleanupCallback;
    void* EvtDestroyCallback;
    WDF_EXECUTION_LEVEL ExecutionLevel;
    WDF_SYNCHRONIZATION_SCOPE SynchronizationScope;
    WDFOBJECT ParentObject;
    std::size_t ContextSizeOverride;
    std::size_t ContextSize;  // bytes of the object's context, zero-filled
};
void WDF_OBJECT_ATTRIBUTES_INIT(WDF_OBJECT_ATTRIBUTES* attributes);
#define WDF_OBJECT_ATTRIBUTES_INIT_CONTEXT_TYPE(attributes, type) \
    do {                                                          \
        WDF_OBJECT_ATTRIBUTES_INIT(attributes);                   \
        (attributes)->ContextSize = sizeof(type);                 \
    } while (0)
// The object's context (null without one, or one of another size).
void* WdfObjectGetContext(WDFOBJECT object, std::size_t size);
#define WDF_DECLARE_CONTEXT_TYPE_WITH_NAME(type, accessor)                    \
    inline type* accessor(WDFOBJECT object) {                                 \
        return static_cast<type*>(WdfObjectGetContext(object, sizeof(type))); \
    }
#define WDF_NO_HANDLE nullptr
constexpr WDF_OBJECT_ATTRIBUTES* WDF_NO_OBJECT_ATTRIBUTES = nullptr;

NTSTATUS WdfDriverCreate(PDRIVER_OBJECT driverObject, const UNICODE_STRING* registryPath,
                         WDF_OBJECT_ATTRIBUTES* attributes, WDF_DRIVER_CONFIG* config,
                         WDFDRIVER* driver);

void WdfFdoInitSetFilter(PWDFDEVICE_INIT init);
// Consumes the initialisation object on success (*init becomes null).
NTSTATUS WdfDeviceCreate(PWDFDEVICE_INIT* init, WDF_OBJECT_ATTRIBUTES* attributes,
                         WDFDEVICE* device);
void WdfObjectDelete(WDFOBJECT object);

NTSTATUS WdfStringCreate(const UNICODE_STRING* text, WDF_OBJECT_ATTRIBUTES* attributes,
                         WDFSTRING* string);
void WdfStringGetUnicodeString(WDFSTRING string, UNICODE_STRING* text);

constexpr ULONG PLUGPLAY_REGKEY_DEVICE = 1;
constexpr ULONG PLUGPLAY_REGKEY_DRIVER = 2;
NTSTATUS WdfDeviceOpenRegistryKey(WDFDEVICE device, ULONG keyType, ACCESS_MASK access,
                                  WDF_OBJECT_ATTRIBUTES* attributes, WDFKEY* key);
// STATUS_OBJECT_NAME_NOT_FOUND for a value that is missing,
// STATUS_OBJECT_TYPE_MISMATCH for one that is not a string.
NTSTATUS WdfRegistryQueryString(WDFKEY key, const UNICODE_STRING* valueName, WDFSTRING string);
NTSTATUS WdfRegistryAssignString(WDFKEY key, const UNICODE_STRING* valueName, WDFSTRING string);
void WdfRegistryClose(WDFKEY key);

// A child device's initialisation object; null when there is no room.
PWDFDEVICE_INIT WdfPdoInitAllocate(WDFDEVICE parent);
NTSTATUS WdfPdoInitAddHardwareID(PWDFDEVICE_INIT init, const UNICODE_STRING* hardwareId);
NTSTATUS WdfPdoInitAssignDeviceID(PWDFDEVICE_INIT init, const UNICODE_STRING* deviceId);
NTSTATUS WdfPdoInitAssignRawDevice(PWDFDEVICE_INIT init, const GUID* deviceClass);
void WdfDeviceInitFree(PWDFDEVICE_INIT init);

struct WDF_PNPPOWER_EVENT_CALLBACKS {
    ULONG Size;
    void* EvtDeviceD0Entry;
    void* EvtDeviceD0Exit;
    void* EvtDevicePrepareHardware;
    void* EvtDeviceReleaseHardware;
    PFN_WDF_DEVICE_SELF_MANAGED_IO_INIT EvtDeviceSelfManagedIoInit;
    void* EvtDeviceSelfManagedIoCleanup;
};
void WDF_PNPPOWER_EVENT_CALLBACKS_INIT(WDF_PNPPOWER_EVENT_CALLBACKS* callbacks);
void WdfDeviceInitSetPnpPowerEventCallbacks(PWDFDEVICE_INIT init,
                                            WDF_PNPPOWER_EVENT_CALLBACKS* callbacks);

NTSTATUS WdfFdoAddStaticChild(WDFDEVICE fdo, WDFDEVICE child);
// Publishes the interface on the device (DeviceRegistry::enableInterface).
NTSTATUS WdfDeviceCreateDeviceInterface(WDFDEVICE device, const GUID* interfaceClass,
                                        const UNICODE_STRING* referenceString);

namespace winlayer {

class DriverFramework {
public:
    using DriverEntryFunction = NTSTATUS (*)(PDRIVER_OBJECT driverObject,
                                             const UNICODE_STRING* registryPath);
    enum class Call {
        DriverCreate,
        DeviceCreate,
        PdoInitAllocate,
        StringCreate,
        OpenRegistryKey,
        AddStaticChild,
        CreateDeviceInterface
    };

    struct Child {
        std::string instanceId;
        std::string deviceId;
        std::vector<std::string> hardwareIds;
        bool raw = false;
        GUID rawClass{};
        bool started = false;
        NTSTATUS startStatus = STATUS_SUCCESS;
    };

    // Unloads the driver, unplugs every printer, forgets scripted failures
    // and the clock.
    static void reset();
    static void failNext(Call call, NTSTATUS status);

    // Runs the driver's entry; the framework keeps its callbacks.
    static NTSTATUS loadDriver(DriverEntryFunction entry);
    // Unplugs every printer, then runs the driver's cleanup.
    static void unloadDriver();

    // The printer's installation: its device under `instanceId`
    // ("USB\VID_23C1&PID_B016\SERIAL1") with the value "PrinterHwidToUse"
    // in its hardware key (none when `hardwareId` is empty).
    static void installPrinter(const std::string& instanceId, const std::string& hardwareId);
    // Device add on the printer's stack, then the start of each of its
    // children. Returns the device add's status.
    static NTSTATUS plugIn(const std::string& instanceId);
    // Stops and removes the children (their interfaces go), then the
    // printer's device. Installed devices and their keys stay.
    static void unplug(const std::string& instanceId);
    static std::vector<Child> children(const std::string& instanceId);

    // Replaces the system clock (null: the real one).
    static void setSystemTime(std::function<LONGLONG()> clock);
    // Framework objects and initialisation objects not yet freed.
    static int liveObjects();
    static int liveInits();
};

}  // namespace winlayer
