#pragma once

#include <string>
#include <vector>

#include <winlayer/guid.h>
#include <winlayer/registry.h>
#include <winlayer/types.h>

// The machine's Plug-and-Play devices as programs see them: the devices
// installed under each enumerator (attached or not), each with a hardware
// key in the key store, and the device interfaces they publish. Interface
// arrivals and removals reach the registered callbacks on a thread of the
// registry's own, one at a time, as the Configuration Manager's do. Held in
// memory for the whole process; the driver framework's simulator and tests
// change it through DeviceRegistry.

struct DeviceInfoSet;
using HDEVINFO = DeviceInfoSet*;
// What SetupDiGetClassDevsW gives when it fails.
extern const HDEVINFO INVALID_DEVINFO_SET;
// What SetupDiOpenDevRegKey gives when it fails.
extern const HKEY INVALID_KEY_HANDLE;

struct SP_DEVINFO_DATA {
    DWORD cbSize;
    GUID ClassGuid;
    DWORD DevInst;
    uintptr_t Reserved;
};

constexpr DWORD DIGCF_PRESENT = 0x2;
constexpr DWORD DIGCF_ALLCLASSES = 0x4;
constexpr DWORD DIGCF_DEVICEINTERFACE = 0x10;
constexpr DWORD DICS_FLAG_GLOBAL = 0x1;
constexpr DWORD DIREG_DEV = 0x1;
constexpr DWORD DIREG_DRV = 0x2;

// Every device of the enumerator (attached or not; DIGCF_PRESENT: attached
// only). Without DIGCF_ALLCLASSES only devices of the class are given.
HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, const char16_t* enumerator, HANDLE window,
                              DWORD flags);
// FALSE with ERROR_NO_MORE_ITEMS past the last device.
BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* device);
// The device's hardware key (DIREG_DEV); INVALID_KEY_HANDLE with the last
// error set when it cannot be opened.
HKEY SetupDiOpenDevRegKey(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD scope, DWORD profile,
                          DWORD keyType, REGSAM access);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);

using CONFIGRET = DWORD;
constexpr CONFIGRET CR_SUCCESS = 0;
constexpr CONFIGRET CR_INVALID_POINTER = 0x3;
constexpr CONFIGRET CR_INVALID_DATA = 0x1F;
constexpr CONFIGRET CR_FAILURE = 0x13;

struct NotificationRecord;
using HCMNOTIFICATION = NotificationRecord*;

enum CM_NOTIFY_FILTER_TYPE {
    CM_NOTIFY_FILTER_TYPE_DEVICEINTERFACE = 0,
    CM_NOTIFY_FILTER_TYPE_DEVICEHANDLE = 1,
    CM_NOTIFY_FILTER_TYPE_DEVICEINSTANCE = 2
};

enum CM_NOTIFY_ACTION {
    CM_NOTIFY_ACTION_DEVICEINTERFACEARRIVAL = 0,
    CM_NOTIFY_ACTION_DEVICEINTERFACEREMOVAL = 1,
    CM_NOTIFY_ACTION_DEVICEQUERYREMOVE = 2,
    CM_NOTIFY_ACTION_DEVICEINSTANCEENUMERATED = 6,
    CM_NOTIFY_ACTION_DEVICEINSTANCESTARTED = 7,
    CM_NOTIFY_ACTION_DEVICEINSTANCEREMOVED = 8
};

struct CM_NOTIFY_FILTER {
    DWORD cbSize;
    DWORD Flags;
    CM_NOTIFY_FILTER_TYPE FilterType;
    DWORD Reserved;
    union {
        struct {
            GUID ClassGuid;
        } DeviceInterface;
        struct {
            char16_t InstanceId[200];
        } DeviceInstance;
    } u;
};

struct CM_NOTIFY_EVENT_DATA {
    CM_NOTIFY_FILTER_TYPE FilterType;
    DWORD Reserved;
    struct {
        GUID ClassGuid;
        char16_t SymbolicLink[256];
    } DeviceInterface;
};

using PCM_NOTIFY_CALLBACK = DWORD (*)(HCMNOTIFICATION notification, void* context,
                                      CM_NOTIFY_ACTION action, CM_NOTIFY_EVENT_DATA* data,
                                      DWORD size);

// Interface filters only (one class). The callback runs on the registry's
// notification thread.
CONFIGRET CM_Register_Notification(const CM_NOTIFY_FILTER* filter, void* context,
                                   PCM_NOTIFY_CALLBACK callback, HCMNOTIFICATION* notification);
// Waits for a callback of this registration that is running, unless called
// from that callback; none runs afterwards.
CONFIGRET CM_Unregister_Notification(HCMNOTIFICATION notification);

namespace winlayer {

class DeviceRegistry {
public:
    enum class Call { GetClassDevs, OpenDevRegKey, RegisterNotification };

    // Forgets every device and scripted failure (registrations stay).
    static void reset();
    static void failNext(Call call, DWORD error);

    // Installs a device ("3DPrinter\{...}\5&1234") of the class; installing
    // it again keeps its hardware key. Devices are listed in the order they
    // were first installed.
    static void installDevice(const std::string& instanceId, const GUID& deviceClass);
    static void setPresent(const std::string& instanceId, bool present);
    static bool isPresent(const std::string& instanceId);
    static bool isInstalled(const std::string& instanceId);
    // The device's hardware key, as a key-store path.
    static std::string hardwareKeyPath(const std::string& instanceId);
    // The device publishes or withdraws an interface; the registered
    // callbacks hear of it on the notification thread.
    static void enableInterface(const std::string& instanceId, const GUID& interfaceClass);
    static void disableInterface(const std::string& instanceId, const GUID& interfaceClass);
    static std::vector<std::string> interfacesOf(const std::string& instanceId);
    // Delivers a notification as the Configuration Manager would, for tests
    // of what a callback does with actions and moments of its own.
    static void notify(const GUID& interfaceClass, CM_NOTIFY_ACTION action,
                       const std::string& symbolicLink);
    // Returns when every notification sent so far has been delivered.
    static void waitForNotifications();
    static int registrations();
};

}  // namespace winlayer
