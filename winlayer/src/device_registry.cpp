/*
 * Plays the part of the device setup and notification interfaces over a device list in memory.
 * DeviceRegistry installs devices, marks them present and switches their interfaces; the SetupDi
 * functions read the same list, and the switches become events for registered callbacks. Events
 * pass through a queue to a single detached worker thread, which runs the callbacks with the mutex
 * released. All of this shares one State, whose condition variable announces both new events and
 * finished deliveries.
 */
#include <winlayer/device_registry.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <winlayer/variant.h>

// A snapshot of instance ids taken when the set is made. Devices installed later do not appear in
// it.
struct DeviceInfoSet {
    std::vector<std::string> devices;
};

struct NotificationRecord {
    GUID interfaceClass;
    void* context;
    PCM_NOTIFY_CALLBACK callback;
};

namespace {

using winlayer::DeviceRegistry;

// The address of a real object that is never entered in State::sets, so passing the invalid handle
// on is answered with ERROR_INVALID_HANDLE.
DeviceInfoSet invalidSet;
KeyStoreHandle* const invalidKey = reinterpret_cast<KeyStoreHandle*>(~uintptr_t(0));

struct Device {
    std::string instanceId;
    GUID deviceClass;
    // Installed and present are separate: a device stays in the list with its key after it is
    // marked absent.
    bool present = false;
    std::vector<std::string> interfaces;  // registry form of the classes
};

struct Event {
    GUID interfaceClass;
    CM_NOTIFY_ACTION action;
    std::string link;
};

struct State {
    std::mutex mutex;
    // Waited on for three different conditions: a non-empty queue, the end of one record's
    // callback, and an idle worker. Hence notify_all, as waking a single waiter could pick the
    // wrong one.
    std::condition_variable changed;
    std::vector<Device> devices;
    std::set<HDEVINFO> sets;
    // Membership means the registration is live; a pointer is checked here before its record is
    // used.
    std::set<NotificationRecord*> registrations;
    std::deque<Event> queue;
    // True from taking an event off the queue until its last callback has returned. An empty queue
    // alone does not mean that delivery is over.
    bool delivering = false;
    // The record whose callback is executing now, or null between callbacks.
    NotificationRecord* running = nullptr;
    std::thread::id worker;
    bool workerStarted = false;
    std::map<DeviceRegistry::Call, std::vector<DWORD>> failures;
};

State& state() {
    static State* instance = new State;
    return *instance;
}

// Uses up one scripted error per call, oldest first. After failNext with 5 and then 2, the next
// two calls fail with 5 and 2 and the third runs normally. The caller holds the mutex.
bool scriptedFailure(State& s, DeviceRegistry::Call call, DWORD* error) {
    auto found = s.failures.find(call);
    if (found == s.failures.end() || found->second.empty()) return false;
    *error = found->second.front();
    found->second.erase(found->second.begin());
    return true;
}

// The pointer leads into the vector, so it is good only while the mutex is held and no device is
// added.
Device* deviceOf(State& s, const std::string& instanceId) {
    for (Device& device : s.devices) {
        if (device.instanceId == instanceId) return &device;
    }
    return nullptr;
}

// The part before the first backslash: "USB\X\1" gives "USB". Without a backslash, find returns
// npos and the whole id is the result.
std::string enumeratorOf(const std::string& instanceId) {
    return instanceId.substr(0, instanceId.find('\\'));
}

bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char can hold, hence the
               // casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// For the instance "USB\X\1" the link is "\\?\USB#X#1#" followed by the text of the class
// identifier.
std::string symbolicLink(const std::string& instanceId, const GUID& interfaceClass) {
    std::string device = instanceId;
    std::replace(device.begin(), device.end(), '\\', '#');
    return "\\\\?\\" + device + "#" + winlayer::guidToString(interfaceClass);
}

// Delivers the queued events one at a time, outside the lock.
void deliver() {
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        s.changed.wait(lock, [&] { return !s.queue.empty(); });
        s.delivering = true;
        const Event event = s.queue.front();
        s.queue.pop_front();
        // The targets are gathered first, because callbacks run unlocked and may register or
        // unregister, which would upset an iteration over the set itself.
        std::vector<NotificationRecord*> targets;
        for (NotificationRecord* record : s.registrations) {
            if (record->interfaceClass == event.interfaceClass) targets.push_back(record);
        }
        for (NotificationRecord* record : targets) {
            // Unregistered while an earlier callback ran.
            if (!s.registrations.count(record)) continue;
            s.running = record;
            CM_NOTIFY_EVENT_DATA data;
            std::memset(&data, 0, sizeof data);
            data.FilterType = CM_NOTIFY_FILTER_TYPE_DEVICEINTERFACE;
            data.DeviceInterface.ClassGuid = event.interfaceClass;
            const std::u16string link = winlayer::toUtf16(event.link);
            // Copies at most 255 units. The structure was zeroed above, so a shorter link is
            // followed by a terminator.
            std::memcpy(data.DeviceInterface.SymbolicLink, link.c_str(),
                        std::min<std::size_t>(link.size(), 255) * sizeof(char16_t));
            const PCM_NOTIFY_CALLBACK callback = record->callback;
            void* context = record->context;
            // Unlocked, so that a callback can call back into these functions. `running` protects
            // the record meanwhile: another thread's unregister waits for it, and one from inside
            // the callback leaves the record alone.
            lock.unlock();
            callback(record, context, event.action, &data, sizeof data);
            lock.lock();
            s.running = nullptr;
            // Wakes a CM_Unregister_Notification that is waiting for this callback to end.
            s.changed.notify_all();
        }
        s.delivering = false;
        s.changed.notify_all();
    }
}

// The caller holds the mutex. The worker starts with the first event, and its id is stored before
// the mutex is released, so CM_Unregister_Notification can rely on the id in any callback.
void post(State& s, const Event& event) {
    if (!s.workerStarted) {
        std::thread worker(deliver);
        s.worker = worker.get_id();
        worker.detach();
        s.workerStarted = true;
    }
    s.queue.push_back(event);
    s.changed.notify_all();
}

}  // namespace

const HDEVINFO INVALID_DEVINFO_SET = &invalidSet;
const HKEY INVALID_KEY_HANDLE = invalidKey;

HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, const char16_t* enumerator, HANDLE,
                              DWORD flags) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    DWORD error = 0;
    if (scriptedFailure(s, DeviceRegistry::Call::GetClassDevs, &error)) {
        SetLastError(error);
        return INVALID_DEVINFO_SET;
    }
    // The class may be null only together with DIGCF_ALLCLASSES; the loop below dereferences it
    // otherwise.
    if (!(flags & DIGCF_ALLCLASSES) && !classGuid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_DEVINFO_SET;
    }
    auto* set = new DeviceInfoSet;
    const std::string wanted = enumerator ? winlayer::toUtf8(enumerator) : std::string();
    for (const Device& device : s.devices) {
        if (!wanted.empty() && !sameText(enumeratorOf(device.instanceId), wanted)) continue;
        if ((flags & DIGCF_PRESENT) && !device.present) continue;
        if (!(flags & DIGCF_ALLCLASSES) && device.deviceClass != *classGuid) continue;
        set->devices.push_back(device.instanceId);
    }
    s.sets.insert(set);
    return set;
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* device) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.sets.count(set)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The caller has to fill in cbSize before the call.
    if (!device || device->cbSize != sizeof(SP_DEVINFO_DATA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (index >= set->devices.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    // The device may have gone from the list through reset since the set was made; its class then
    // reads as all zeros.
    const Device* found = deviceOf(s, set->devices[index]);
    device->ClassGuid = found ? found->deviceClass : GUID{};
    // DevInst is the position in this set, and SetupDiOpenDevRegKey uses it as such. It has no
    // meaning for another set.
    device->DevInst = index;
    device->Reserved = 0;
    return TRUE;
}

HKEY SetupDiOpenDevRegKey(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD, DWORD, DWORD keyType,
                          REGSAM access) {
    // Only the path is worked out under the mutex; the registry call follows after its release.
    std::string path;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.sets.count(set)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return INVALID_KEY_HANDLE;
        }
        if (!device || device->DevInst >= set->devices.size() || keyType != DIREG_DEV) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_KEY_HANDLE;
        }
        DWORD error = 0;
        if (scriptedFailure(s, DeviceRegistry::Call::OpenDevRegKey, &error)) {
            SetLastError(error);
            return INVALID_KEY_HANDLE;
        }
        path = DeviceRegistry::hardwareKeyPath(set->devices[device->DevInst]);
    }
    HKEY key = nullptr;
    const LONG error =
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, winlayer::toUtf16(path).c_str(), 0, access, &key);
    if (error != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(error));
        return INVALID_KEY_HANDLE;
    }
    return key;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.sets.erase(set)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete set;
    return TRUE;
}

CONFIGRET CM_Register_Notification(const CM_NOTIFY_FILTER* filter, void* context,
                                   PCM_NOTIFY_CALLBACK callback, HCMNOTIFICATION* notification) {
    if (!filter || !callback || !notification) return CR_INVALID_POINTER;
    *notification = nullptr;
    if (filter->cbSize != sizeof(CM_NOTIFY_FILTER) ||
        filter->FilterType != CM_NOTIFY_FILTER_TYPE_DEVICEINTERFACE) {
        return CR_INVALID_DATA;
    }
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    DWORD error = 0;
    if (scriptedFailure(s, DeviceRegistry::Call::RegisterNotification, &error)) {
        // The scripted number is returned as the CONFIGRET itself; the last error is not touched.
        return static_cast<CONFIGRET>(error);
    }
    auto* record = new NotificationRecord{filter->u.DeviceInterface.ClassGuid, context, callback};
    s.registrations.insert(record);
    *notification = record;
    return CR_SUCCESS;
}

CONFIGRET CM_Unregister_Notification(HCMNOTIFICATION notification) {
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.registrations.erase(notification)) return CR_INVALID_POINTER;
    if (std::this_thread::get_id() != s.worker) {
        // Once this wait ends no callback is using the record, so the caller may free its context
        // after the return. The worker thread must not wait here, as it would be waiting for
        // itself.
        s.changed.wait(lock, [&] { return s.running != notification; });
        delete notification;
    } else if (s.running != notification) {
        // A callback removing some other registration: only one callback runs at a time, so that
        // record is idle, and deliver() skips it because it has left the set.
        delete notification;
    }
    // Unregistered from inside its own callback: the record is left, as
    // the callback is still using it.
    return CR_SUCCESS;
}

namespace winlayer {

std::string DeviceRegistry::hardwareKeyPath(const std::string& instanceId) {
    return "SYSTEM\\CurrentControlSet\\Enum\\" + instanceId + "\\Device Parameters";
}

// Waits for the worker to become idle before clearing, so it must not be called from a
// notification callback, which counts as a delivery in progress. Registrations and open device
// sets stay.
void DeviceRegistry::reset() {
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.changed.wait(lock, [&] { return s.queue.empty() && !s.delivering; });
    s.devices.clear();
    s.failures.clear();
}

void DeviceRegistry::failNext(Call call, DWORD error) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.failures[call].push_back(error);
}

void DeviceRegistry::installDevice(const std::string& instanceId, const GUID& deviceClass) {
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Installing a known id again changes only its class and keeps its presence and
        // interfaces.
        if (Device* device = deviceOf(s, instanceId)) {
            device->deviceClass = deviceClass;
        } else {
            s.devices.push_back(Device{instanceId, deviceClass, false, {}});
        }
    }
    // Creates the key that SetupDiOpenDevRegKey later opens; the handle itself is not needed.
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, toUtf16(hardwareKeyPath(instanceId)).c_str(), 0,
                        nullptr, 0, KEY_READ, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        RegCloseKey(key);
    }
}

void DeviceRegistry::setPresent(const std::string& instanceId, bool present) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (Device* device = deviceOf(s, instanceId)) device->present = present;
}

bool DeviceRegistry::isPresent(const std::string& instanceId) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const Device* device = deviceOf(s, instanceId);
    return device && device->present;
}

bool DeviceRegistry::isInstalled(const std::string& instanceId) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return deviceOf(s, instanceId) != nullptr;
}

// Enabling an interface twice lists it once but posts an arrival each time. An unknown device
// posts nothing.
void DeviceRegistry::enableInterface(const std::string& instanceId, const GUID& interfaceClass) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    Device* device = deviceOf(s, instanceId);
    if (!device) return;
    const std::string name = guidToString(interfaceClass);
    if (std::find(device->interfaces.begin(), device->interfaces.end(), name) ==
        device->interfaces.end()) {
        device->interfaces.push_back(name);
    }
    post(s, Event{interfaceClass, CM_NOTIFY_ACTION_DEVICEINTERFACEARRIVAL,
                  symbolicLink(instanceId, interfaceClass)});
}

void DeviceRegistry::disableInterface(const std::string& instanceId, const GUID& interfaceClass) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    Device* device = deviceOf(s, instanceId);
    if (!device) return;
    const std::string name = guidToString(interfaceClass);
    auto found = std::find(device->interfaces.begin(), device->interfaces.end(), name);
    // Unlike arrival, removal is posted only for an interface that was enabled.
    if (found == device->interfaces.end()) return;
    device->interfaces.erase(found);
    post(s, Event{interfaceClass, CM_NOTIFY_ACTION_DEVICEINTERFACEREMOVAL,
                  symbolicLink(instanceId, interfaceClass)});
}

std::vector<std::string> DeviceRegistry::interfacesOf(const std::string& instanceId) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const Device* device = deviceOf(s, instanceId);
    return device ? device->interfaces : std::vector<std::string>();
}

// Posts an event without looking at the device list, so the link need not belong to an installed
// device.
void DeviceRegistry::notify(const GUID& interfaceClass, CM_NOTIFY_ACTION action,
                            const std::string& link) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    post(s, Event{interfaceClass, action, link});
}

// Returns when the queue is empty and the last callback has finished. From inside a callback that
// state is never reached.
void DeviceRegistry::waitForNotifications() {
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.changed.wait(lock, [&] { return s.queue.empty() && !s.delivering; });
}

int DeviceRegistry::registrations() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return static_cast<int>(s.registrations.size());
}

}  // namespace winlayer
