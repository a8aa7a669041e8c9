// Loading and unloading, the monitor handle and the port list.
#include "ms3d_print_monitor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <brindlex/address.h>
#include <brindlex/brindlex.h>

#include <winlayer/debug_output.h>
#include <winlayer/service_manager.h>

using namespace MS3DPrintMonitorRecords;

namespace {

constexpr DWORD kSpinCount = 0x80000000;
// Room for 1024 UTF-16 units.
constexpr DWORD kPortNameValueBytes = 2048;
constexpr const char16_t* kPortsKey = u"Ports";
constexpr const char16_t* kDeviceMarker = u"Vantrell";

std::size_t unitsOf(const char16_t* text) { return std::char_traits<char16_t>::length(text); }

// Folds ASCII capitals only; any other letter compares as it stands.
char16_t foldUnit(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

// Network pseudo-ports: "Ne" (any case), an optional "-", digits, ":".
bool isNetworkPort(const char16_t* name) {
    // The tests stop at the first mismatch, so a name of no or one unit fails on its terminator
    // and nothing beyond it is read. "Ne01:" and "ne-3:" match, "Ne01:x" does not.
    if (foldUnit(name[0]) != u'n' || foldUnit(name[1]) != u'e') return false;
    const char16_t* at = name + 2;
    if (*at == u'-') ++at;
    while (*at >= u'0' && *at <= u'9') ++at;
    return at[0] == u':' && at[1] == u'\0';
}

// Starts or stops the background service; failures are of no concern here.
void controlService(bool run) {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!manager) return;
    if (SC_HANDLE service =
            OpenServiceW(manager, MS3DPrintMonitor::kServiceName, SERVICE_ALL_ACCESS)) {
        if (run) {
            const char16_t* arguments[] = {MS3DPrintMonitor::kServiceName};
            StartServiceW(service, 1, arguments);
        } else {
            // ControlService needs somewhere to write the status, although nobody reads it.
            SERVICE_STATUS status;
            ControlService(service, SERVICE_CONTROL_STOP, &status);
        }
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
}

}  // namespace

const GUID MS3DPrintMonitor::kPrinterInterface = {
    0x77267826, 0xFF06, 0x4142, {0xA5, 0x49, 0x8B, 0xBD, 0xE3, 0x18, 0xF4, 0x5F}};

MS3DPrintMonitor::MS3DPrintMonitor() = default;

// Does nothing when the monitor never started or was stopped already, as stop checks for that.
MS3DPrintMonitor::~MS3DPrintMonitor() { stop(); }

// Makes both locks, registers for device changes and asks the service to run. Returns 1 on success
// and 0 when a lock or the registration failed. The locks are made anew on each call, so a second
// start needs a stop in between.
int MS3DPrintMonitor::start(HINSTANCE module) {
    module_ = module;
    const bool portLock = InitializeCriticalSectionAndSpinCount(&portListLock_, kSpinCount);
    const bool clientLock = InitializeCriticalSectionAndSpinCount(&clientLock_, kSpinCount);
    int result = portLock && clientLock ? 1 : 0;

    CM_NOTIFY_FILTER filter;
    std::memset(&filter, 0, sizeof filter);
    filter.cbSize = sizeof filter;
    filter.Flags = 0;
    filter.FilterType = CM_NOTIFY_FILTER_TYPE_DEVICEINTERFACE;
    filter.u.DeviceInterface.ClassGuid = kPrinterInterface;
    HCMNOTIFICATION notification = nullptr;
    // The registration comes after the locks and is left out when one failed, because the callback
    // takes the port lock as soon as it runs.
    if (!result ||
        CM_Register_Notification(&filter, this, &onDeviceInterfaceChange, &notification) !=
            CR_SUCCESS ||
        !notification) {
        if (notification) CM_Unregister_Notification(notification);
        notification = nullptr;
        result = 0;
    }
    notification_ = notification;
    controlService(true);
    // Set last: until then initialize refuses to work and stop has nothing to undo.
    started_ = result == 1;
    if (!started_) {
        // Nothing of a failed start stays.
        if (portLock) DeleteCriticalSection(&portListLock_);
        // Each lock is deleted only if it was made, since one may have failed without the other.
        if (clientLock) DeleteCriticalSection(&clientLock_);
        module_ = nullptr;
    }
    return result;
}

// Must not be called with the port lock held: unregistering waits for a running callback, which
// may itself be waiting for that lock. The locks can go only after that wait.
void MS3DPrintMonitor::stop() {
    if (!started_) return;
    started_ = false;
    // Returns once a running device callback has ended; none runs after.
    if (notification_) CM_Unregister_Notification(notification_);
    notification_ = nullptr;
    delete client_;
    client_ = nullptr;
    DeleteCriticalSection(&portListLock_);
    DeleteCriticalSection(&clientLock_);
    module_ = nullptr;
    controlService(false);
}

// Builds a zeroed record, makes it the current one and fills its port list from the registry and
// the devices. The record lives until shutdown is called with it. On failure nothing of it remains
// and the last error tells why.
MS3DPrintMonitor::MonitorRecord* MS3DPrintMonitor::initialize(const MONITORINIT* init) {
    if (!started_) {
        SetLastError(ERROR_NOT_READY);
        return nullptr;
    }
    lockPorts();
    // An earlier record is only let go here, not freed; its own shutdown call does that. With no
    // current record, the device callback changes nothing in the meantime.
    handle_ = nullptr;
    unlockPorts();
    auto* record = static_cast<MonitorRecord*>(std::calloc(1, sizeof(MonitorRecord)));
    if (!record) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    record->signature = kMonitorSignature;
    record->init = init;
    // The lock is held over the whole scan, so the device callback cannot see a list being filled.
    // enumeratePorts and createPort take it again inside, which works because a critical section
    // may be re-entered by the thread that holds it.
    lockPorts();
    init_ = init;
    handle_ = record;
    const DWORD error = enumeratePorts();
    if (error != ERROR_SUCCESS) {
        // The device callback must not find a half-made list.
        init_ = nullptr;
        handle_ = nullptr;
        for (PortRecord* port = record->ports; port;) {
            PortRecord* next = port->next;
            std::free(port);
            port = next;
        }
        std::free(record);
        unlockPorts();
        // Set after the frees and the unlock so that none of them can overwrite it.
        SetLastError(error);
        return nullptr;
    }
    unlockPorts();
    return record;
}

// Reads the record's first field, so the handle must be null or point at readable memory.
bool MS3DPrintMonitor::isOurs(MonitorRecord* monitor) const {
    return monitor && monitor->signature == kMonitorSignature;
}

// Gives null for a null handle or one whose signature is not a port's, so callers need a single
// test.
MS3DPrintMonitor::PortRecord* MS3DPrintMonitor::portOf(HANDLE port) const {
    auto* record = static_cast<PortRecord*>(port);
    return record && record->signature == kPortSignature ? record : nullptr;
}

// Returns the first match in list order, or null. It takes no lock itself, so the caller must hold
// the port lock.
MS3DPrintMonitor::PortRecord* MS3DPrintMonitor::findPort(MonitorRecord* monitor,
                                                         const char16_t* name,
                                                         bool ignoreCase) const {
    for (PortRecord* port = monitor->ports; port; port = port->next) {
        const char16_t* a = port->name;
        const char16_t* b = name;
        while (*a && *b && (ignoreCase ? foldUnit(*a) == foldUnit(*b) : *a == *b)) {
            ++a;
            ++b;
        }
        // Names are equal only when both ended together: "COM1" against "COM10" stops with a "0"
        // left over and does not match.
        if (*a == u'\0' && *b == u'\0') return port;
    }
    return nullptr;
}

// Adds the ports named in the registry and then those of attached devices to the current record.
// It also runs on every device arrival and removal, so names already listed are passed over; it
// never takes a port out. A failure is both returned and set as the last error.
DWORD MS3DPrintMonitor::enumeratePorts() {
    MonitorRecord* monitor = handle_;
    const MONITORINIT* init = init_;
    if (!monitor || !init || !init->pMonitorReg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR_INVALID_PARAMETER;
    }
    const MONITORREG* reg = init->pMonitorReg;
    HANDLE key = nullptr;
    LONG error = reg->fpCreateKey(init->hckRegistryRoot, kPortsKey, 0, KEY_READ, nullptr, &key,
                                  nullptr, init->hSpooler);
    if (error != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(error));
        return static_cast<DWORD>(error);
    }
    DWORD values = 0;
    DWORD longest = 0;
    // The names are gathered before any port is made, so the key is closed in one place whether or
    // not reading them succeeded.
    std::vector<std::u16string> names;
    error = reg->fpQueryInfoKey(key, nullptr, nullptr, &values, &longest, nullptr, nullptr, nullptr,
                                init->hSpooler);
    if (error == ERROR_SUCCESS) {
        // The reported length leaves out the terminator, hence one unit more.
        std::vector<char16_t> name(longest + 1);
        for (DWORD index = 0;; ++index) {
            // Goes in as the buffer's size and comes back as the name's length without terminator,
            // so it is set anew on every round.
            DWORD units = static_cast<DWORD>(name.size());
            error = reg->fpEnumValue(key, index, name.data(), &units, nullptr, nullptr, nullptr,
                                     init->hSpooler);
            if (error == ERROR_MORE_DATA) {
                // A value added since the question: room for it, same index.
                name.resize(name.size() * 2 + kMaxPortNameUnits);
                // Cancels the loop's increment. At index 0 the unsigned value wraps around and the
                // increment brings it back to 0.
                --index;
                continue;
            }
            if (error != ERROR_SUCCESS) break;
            names.emplace_back(name.data(), units);
        }
        // Running out of items is how the loop ends normally; any other code is a real failure.
        error = error == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : error;
    }
    reg->fpCloseKey(key, init->hSpooler);
    if (error != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(error));
        return static_cast<DWORD>(error);
    }
    for (const std::u16string& name : names) {
        if (isNetworkPort(name.c_str())) continue;
        lockPorts();
        // Case counts here, so names that differ only in case become separate ports.
        const bool known = findPort(monitor, name.c_str(), false) != nullptr;
        BOOL made = TRUE;
        if (!known) made = createPort(monitor, name.c_str(), nullptr);
        unlockPorts();
        // The first failure ends the scan. Ports made before it stay in the list; when initialize
        // is the caller, it frees them with the record.
        if (!made) {
            const DWORD failure = GetLastError();
            return failure;
        }
    }
    return addDevicePorts();
}

// Adds a port for each device whose PortName value contains the marker text. Devices without a
// usable name are skipped; only a port that cannot be made counts as an error.
DWORD MS3DPrintMonitor::addDevicePorts() {
    HDEVINFO devices =
        SetupDiGetClassDevsW(&kPrinterInterface, kDeviceEnumerator, nullptr, DIGCF_ALLCLASSES);
    std::printf("Enumerating printers with enumerator: %s\n\n", "3DPrinter");
    std::fflush(stdout);
    // Without a device list the ports from the registry still stand, so this is no failure.
    if (devices == INVALID_DEVINFO_SET) return ERROR_SUCCESS;
    DWORD result = ERROR_SUCCESS;
    SP_DEVINFO_DATA device;
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_KEY_HANDLE) continue;  // a device without its key is skipped
        // The value need not end in a terminator: one more unit is kept
        // for it, so the name is always bounded and terminated.
        char16_t name[kPortNameValueBytes / sizeof(char16_t) + 1] = {};
        DWORD type = 0;
        // Offers the buffer without its extra unit and comes back as the number of bytes stored.
        DWORD bytes = kPortNameValueBytes;
        const LONG error = RegQueryValueExW(key, u"PortName", nullptr, &type,
                                            reinterpret_cast<BYTE*>(name), &bytes);
        RegCloseKey(key);
        if (error != ERROR_SUCCESS || type != REG_SZ) continue;  // skipped, the scan goes on
        // 10 bytes put the terminator at index 5; a full 2048 bytes put it at index 1024, the
        // extra unit.
        name[std::min<DWORD>(bytes, kPortNameValueBytes) / sizeof(char16_t)] = u'\0';
        OutputDebugStringW((u"Retrieved a port name of " + std::u16string(name) + u"\n").c_str());
        if (std::u16string(name).find(kDeviceMarker) == std::u16string::npos) continue;
        lockPorts();
        BOOL made = TRUE;
        // Checked under the lock because shutdown clears the handle under it. With no current
        // record, or with a name already listed, nothing is made and the scan goes on.
        if (handle_ && !findPort(handle_, name, false)) made = createPort(handle_, name, nullptr);
        unlockPorts();
        if (!made) {
            // Every creation failure is reported as this one code. Leaving the loop instead of
            // returning lets the device list be destroyed below.
            result = ERROR_CANNOT_MAKE;
            break;
        }
    }
    SetupDiDestroyDeviceInfoList(devices);
    if (result != ERROR_SUCCESS) SetLastError(result);
    return result;
}

// Allocates a port and appends it to the record's list, which owns it from then on; the pointer in
// created is only a view of it. Duplicates are not looked for, so callers search with findPort
// first, under the same lock.
BOOL MS3DPrintMonitor::createPort(MonitorRecord* monitor, const char16_t* name,
                                  PortRecord** created) {
    if (created) *created = nullptr;
    if (!monitor || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::size_t units = unitsOf(name);
    if (units > kMaxPortNameUnits) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    // Record and name share one block, so a single free releases both. "COM1:" has 5 units and
    // adds 12 bytes with its terminator.
    const std::size_t size = sizeof(PortRecord) + (units + 1) * sizeof(char16_t);
    auto* port = static_cast<PortRecord*>(std::calloc(1, size));
    if (!port) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // The block is zero-filled, so the next link is already null, as the end of the list needs,
    // and the port starts with no document, printer or job.
    port->signature = kPortSignature;
    port->size = static_cast<DWORD>(size);
    port->name = reinterpret_cast<char16_t*>(port + 1);
    std::memcpy(port->name, name, (units + 1) * sizeof(char16_t));
    port->owner = monitor;
    lockPorts();
    // Walks the links rather than the records, so an empty list and a filled one are extended in
    // the same way.
    PortRecord** tail = &monitor->ports;
    while (*tail) tail = &(*tail)->next;
    *tail = port;
    unlockPorts();
    if (created) *created = port;
    return TRUE;
}

// Removes the first port of that name, ignoring case, and does nothing when there is none. Handles
// given out for the port are dead afterwards. The caller must hold the port lock.
void MS3DPrintMonitor::removePort(MonitorRecord* monitor, const char16_t* name) {
    PortRecord* target = findPort(monitor, name, true);
    for (PortRecord** link = &monitor->ports; target && *link; link = &(*link)->next) {
        if (*link == target) {
            *link = target->next;
            std::free(target);
            return;
        }
    }
}

DWORD MS3DPrintMonitor::onDeviceInterfaceChange(HCMNOTIFICATION, void* context,
                                                CM_NOTIFY_ACTION action, CM_NOTIFY_EVENT_DATA*,
                                                DWORD) {
    // Other device events leave the set of ports as it is.
    if (action != CM_NOTIFY_ACTION_DEVICEINTERFACEARRIVAL &&
        action != CM_NOTIFY_ACTION_DEVICEINTERFACEREMOVAL) {
        return ERROR_SUCCESS;
    }
    auto* monitor = static_cast<MS3DPrintMonitor*>(context);
    // Registered after the locks were made and unregistered (waiting for
    // this call) before they go, so the lock is there.
    monitor->lockPorts();
    // Before InitializePrintMonitor2, after a failed one and after Shutdown
    // there is no list to change.
    const DWORD error = monitor->handle_ && monitor->init_ ? monitor->enumeratePorts() : 0;
    monitor->unlockPorts();
    if (error != ERROR_SUCCESS) SetLastError(error);
    return error;
}

// Describes all ports in the caller's buffer, as name only (level 1) or with monitor name and
// description (level 2). The usual way is to call once without a buffer to learn the size, then
// again with one that large.
BOOL MS3DPrintMonitor::enumPorts(HANDLE monitorHandle, const char16_t*, DWORD level, BYTE* ports,
                                 DWORD size, DWORD* needed, DWORD* returned) {
    auto* monitor = static_cast<MonitorRecord*>(monitorHandle);
    // A null buffer is accepted only together with a size of 0.
    if (!needed || !returned || (!ports && size) || !isOurs(monitor)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (level != 1 && level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    const DWORD monitorBytes = static_cast<DWORD>((unitsOf(kMonitorName) + 1) * sizeof(char16_t));
    const DWORD descriptionBytes =
        static_cast<DWORD>((unitsOf(kMonitorDescription) + 1) * sizeof(char16_t));
    // Counting and filling happen under one lock, so the list cannot grow beyond the size just
    // checked.
    lockPorts();
    *returned = 0;
    DWORD total = 0;
    DWORD count = 0;
    for (PortRecord* port = monitor->ports; port; port = port->next) {
        const DWORD nameBytes = static_cast<DWORD>((unitsOf(port->name) + 1) * sizeof(char16_t));
        // At level 2 each port gets its own copy of the monitor name and description, so their
        // bytes count once per port.
        total += level == 1 ? sizeof(PORT_INFO_1W) + nameBytes
                            : sizeof(PORT_INFO_2W) + nameBytes + monitorBytes + descriptionBytes;
        ++count;
    }
    *needed = total;
    if (!ports || size < total) {
        unlockPorts();
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Structures fill the buffer from the front and texts from the back; total covers both, so
    // they never meet. In a buffer of 200 bytes, a first name of 12 bytes lands at offset 188.
    BYTE* end = ports + size;
    auto place = [&end](const char16_t* text) {
        const std::size_t bytes = (unitsOf(text) + 1) * sizeof(char16_t);
        end -= bytes;
        std::memcpy(end, text, bytes);
        return reinterpret_cast<char16_t*>(end);
    };
    DWORD index = 0;
    for (PortRecord* port = monitor->ports; port; port = port->next, ++index) {
        if (level == 1) {
            reinterpret_cast<PORT_INFO_1W*>(ports)[index].pName = place(port->name);
        } else {
            PORT_INFO_2W& info = reinterpret_cast<PORT_INFO_2W*>(ports)[index];
            info.pPortName = place(port->name);
            info.pMonitorName = place(kMonitorName);
            info.pDescription = place(kMonitorDescription);
            info.fPortType = PORT_TYPE_WRITE | PORT_TYPE_READ;
            info.Reserved = 0;
        }
    }
    *returned = count;
    unlockPorts();
    return TRUE;
}

// Finds a port by name, ignoring case. The handle is the list's own record, not a copy, and is
// good only until that port is removed or the monitor is shut down.
BOOL MS3DPrintMonitor::openPort(HANDLE monitorHandle, const char16_t* name, HANDLE* port) {
    auto* monitor = static_cast<MonitorRecord*>(monitorHandle);
    if (!name || !port || !isOurs(monitor)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *port = nullptr;
    lockPorts();
    PortRecord* found = findPort(monitor, name, true);
    unlockPorts();
    // An unknown name returns FALSE without setting the last error.
    if (!found) return FALSE;
    *port = found;
    return TRUE;
}

// Frees the record with all its ports and xcv records. The lock is held throughout, so the device
// callback cannot walk the list while it is taken apart.
void MS3DPrintMonitor::shutdown(HANDLE monitorHandle) {
    auto* monitor = static_cast<MonitorRecord*>(monitorHandle);
    if (!isOurs(monitor)) return;
    lockPorts();
    // Only the current record is cleared: one replaced by a later initialize can be shut down
    // without detaching its successor.
    if (handle_ == monitor) {
        handle_ = nullptr;
        init_ = nullptr;
    }
    for (PortRecord* port = monitor->ports; port;) {
        // The link is read before the record holding it is freed.
        PortRecord* next = port->next;
        std::free(port);
        port = next;
    }
    for (XcvRecord* xcv = monitor->xcvs; xcv;) {
        XcvRecord* next = xcv->next;
        std::free(xcv);
        xcv = next;
    }
    monitor->signature = 0;
    std::free(monitor);
    unlockPorts();
}
