/*
 * Runs a driver written against the Windows driver framework inside an ordinary process, with
 * framework objects as heap records and its devices mirrored in DeviceRegistry. loadDriver calls
 * the driver's entry, whose WdfDriverCreate leaves the device-add callback; plugIn runs that
 * callback for an installed printer and starts the child devices it made; unplug and unloadDriver
 * take everything down again. Handles passed in by a driver are looked up in the live sets before
 * they are dereferenced. One recursive lock guards the state and stays held while DeviceRegistry
 * takes its own.
 */
#include <winlayer/driver_framework.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include <winlayer/device_registry.h>
#include <winlayer/variant.h>

// One record type serves all four kinds of object; fields of the other kinds keep their defaults.
struct WdfObjectRecord {
    enum class Kind { Driver, Device, String, Key } kind = Kind::Driver;
    // Sized once in makeObject and not resized afterwards, so the address WdfObjectGetContext
    // gives out holds until the object is deleted.
    std::vector<unsigned char> context;
    PFN_WDF_OBJECT_CONTEXT_CLEANUP cleanup = nullptr;
    WDFOBJECT parent = nullptr;
    // The objects deleted together with this one.
    std::vector<WDFOBJECT> owned;
    // Devices.
    std::string instanceId;
    bool filter = false;
    bool pdo = false;
    // The children to start and to report. Their lifetime hangs on `owned`, not on this list.
    std::vector<WDFDEVICE> children;
    PFN_WDF_DEVICE_SELF_MANAGED_IO_INIT selfManagedIoInit = nullptr;
    winlayer::DriverFramework::Child child;
    // The interfaces now enabled, remembered so that unplugging or a failed start can disable each
    // of them.
    std::vector<GUID> interfaces;
    // Strings.
    std::u16string text;
    // Keys.
    HKEY key = nullptr;
};

// Collects a device's settings until WdfDeviceCreate moves them into a record and frees this.
// plugIn makes one for the printer, WdfPdoInitAllocate one for a child.
struct WDFDEVICE_INIT {
    bool pdo = false;
    bool filter = false;
    WDFDEVICE parent = nullptr;
    std::string instanceId;
    std::vector<std::string> hardwareIds;
    std::string deviceId;
    bool raw = false;
    GUID rawClass{};
    PFN_WDF_DEVICE_SELF_MANAGED_IO_INIT selfManagedIoInit = nullptr;
};

namespace {

using winlayer::DeviceRegistry;
using winlayer::DriverFramework;

struct State {
    // Held across the driver's callbacks, which call back into the
    // framework on the same thread.
    std::recursive_mutex mutex;
    // The live objects. A pointer absent from here counts as deleted and is not followed.
    std::set<WDFOBJECT> objects;
    std::set<PWDFDEVICE_INIT> inits;
    WDFDRIVER driver = nullptr;
    DRIVER_OBJECT driverObject{};
    PFN_WDF_DRIVER_DEVICE_ADD deviceAdd = nullptr;
    std::map<std::string, WDFDEVICE> stacks;  // printer instance id → filter device
    // Empty means that the real clock is used.
    std::function<LONGLONG()> clock;
    std::map<DriverFramework::Call, std::vector<NTSTATUS>> failures;
};

State& state() {
    static State* instance = new State;
    return *instance;
}

using Lock = std::lock_guard<std::recursive_mutex>;

// Takes the oldest scripted status for this call and removes it, so each one fails a single call.
bool scriptedFailure(State& s, DriverFramework::Call call, NTSTATUS* status) {
    auto found = s.failures.find(call);
    if (found == s.failures.end() || found->second.empty()) return false;
    *status = found->second.front();
    found->second.erase(found->second.begin());
    return true;
}

// Creates a record and enters it in the live set. A ParentObject in the attributes replaces the
// default parent. If the parent is not live, the object joins no `owned` list and goes only when
// deleted by itself or on unload.
WDFOBJECT makeObject(State& s, WdfObjectRecord::Kind kind, const WDF_OBJECT_ATTRIBUTES* attributes,
                     WDFOBJECT defaultParent) {
    auto* object = new WdfObjectRecord;
    object->kind = kind;
    if (attributes) {
        // The context starts as ContextSize zero bytes, which drivers may take as its initial
        // state.
        object->context.assign(attributes->ContextSize, 0);
        object->cleanup = attributes->EvtCleanupCallback;
        if (attributes->ParentObject) defaultParent = attributes->ParentObject;
    }
    object->parent = defaultParent;
    if (defaultParent && s.objects.count(defaultParent)) defaultParent->owned.push_back(object);
    s.objects.insert(object);
    return object;
}

// Deletes an object with everything it owns: children first, then its own cleanup callback, then
// its registry key. The object leaves the live set before any of this, so a cleanup callback that
// deletes it again returns at the first check instead of recursing.
void deleteObject(State& s, WDFOBJECT object) {
    if (!s.objects.count(object)) return;
    s.objects.erase(object);
    const std::vector<WDFOBJECT> owned = object->owned;
    for (WDFOBJECT child : owned) deleteObject(s, child);
    if (object->cleanup) object->cleanup(object);
    if (object->key) RegCloseKey(object->key);
    // Holds only when the object is deleted by itself. While a parent is being deleted it has
    // already left the live set, and its list is not touched.
    if (object->parent && s.objects.count(object->parent)) {
        auto& siblings = object->parent->owned;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
    }
    delete object;
}

std::string textOf(const UNICODE_STRING* text) {
    if (!text || !text->Buffer) return std::string();
    // Length counts bytes and excludes any terminator: 6 bytes are 3 units.
    return winlayer::toUtf8(std::u16string(text->Buffer, text->Length / sizeof(char16_t)));
}

std::string childInstanceId(const std::string& deviceId, const std::string& parentId) {
    // A stable instance for the same parent, as Plug and Play keeps one.
    uint32_t hash = 2166136261u;
    for (unsigned char c : parentId) hash = (hash ^ c) * 16777619u;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "\\6&%08x&0", hash);
    return deviceId + suffix;
}

REGSAM keyAccess(ACCESS_MASK access) {
    // Keeps the low 24 bits as they are. The generic rights lie above them and are translated into
    // the registry's own rights below.
    REGSAM result = access & 0x00FFFFFFu;
    if (access & GENERIC_READ) result |= KEY_READ;
    if (access & GENERIC_WRITE) result |= KEY_WRITE;
    return result;
}

// Undoes plugIn for one printer; an unknown id does nothing. Interfaces are disabled before the
// devices are marked absent, which posts their removal events, and the filter device is deleted
// last because the children read in the loop belong to it.
void unplugStack(State& s, const std::string& instanceId) {
    auto found = s.stacks.find(instanceId);
    if (found == s.stacks.end()) return;
    WDFDEVICE filter = found->second;
    s.stacks.erase(found);
    for (WDFDEVICE child : filter->children) {
        if (!s.objects.count(child)) continue;
        for (const GUID& interfaceClass : child->interfaces) {
            DeviceRegistry::disableInterface(child->instanceId, interfaceClass);
        }
        child->interfaces.clear();
        DeviceRegistry::setPresent(child->instanceId, false);
    }
    DeviceRegistry::setPresent(instanceId, false);
    deleteObject(s, filter);
}

}  // namespace

void KeQuerySystemTime(LARGE_INTEGER* time) {
    State& s = state();
    // The function is copied under the lock and called after its release, so a slow clock does not
    // hold up the framework.
    std::function<LONGLONG()> clock;
    {
        Lock lock(s.mutex);
        clock = s.clock;
    }
    if (clock) {
        time->QuadPart = clock();
        return;
    }
    using namespace std::chrono;
    const auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
    // System time counts 100-nanosecond steps from 1601, so the value since 1970 is divided by 100
    // and shifted by the distance between the two epochs. One second after the start of 1970 gives
    // 10000000 + 116444736000000000 = 116444736010000000.
    time->QuadPart = since1970.count() / 100 + 116444736000000000LL;
}

// Understands %%, %s, %ls, %ws, %d and %lld, where the string forms all take UTF-16 text. Anything
// else, including a width or a lone % at the end, returns STATUS_INVALID_PARAMETER before the
// destination is written.
NTSTATUS RtlUnicodeStringPrintf(UNICODE_STRING* destination, const char16_t* format, ...) {
    if (!destination || !destination->Buffer || !format) return STATUS_INVALID_PARAMETER;
    std::u16string out;
    va_list arguments;
    va_start(arguments, format);
    for (const char16_t* at = format; *at; ++at) {
        if (*at != u'%') {
            out.push_back(*at);
            continue;
        }
        ++at;
        if (*at == u'%') {
            out.push_back(u'%');
        } else if (*at == u's') {
            const char16_t* text = va_arg(arguments, const char16_t*);
            out += text ? text : u"(null)";
        } else if ((at[0] == u'l' || at[0] == u'w') && at[1] == u's') {
            // Leaves `at` on the last character of the specifier, as the loop itself steps past
            // it.
            ++at;
            const char16_t* text = va_arg(arguments, const char16_t*);
            out += text ? text : u"(null)";
        } else if (at[0] == u'l' && at[1] == u'l' && at[2] == u'd') {
            at += 2;
            out += winlayer::toUtf16(std::to_string(va_arg(arguments, long long)));
        } else if (*at == u'd') {
            out += winlayer::toUtf16(std::to_string(va_arg(arguments, int)));
        } else {
            va_end(arguments);
            return STATUS_INVALID_PARAMETER;
        }
        if (!*at) break;
    }
    va_end(arguments);
    // The room in units, terminator included. With MaximumLength 8 there is room for 4: "abcd"
    // needs 5, so "abc" is stored, Length becomes 6 and the result is STATUS_BUFFER_OVERFLOW. With
    // no room for even a terminator nothing is written.
    const std::size_t room = destination->MaximumLength / sizeof(char16_t);
    if (room == 0) return STATUS_BUFFER_OVERFLOW;
    const bool fits = out.size() + 1 <= room;
    const std::size_t kept = fits ? out.size() : room - 1;
    std::memcpy(destination->Buffer, out.data(), kept * sizeof(char16_t));
    destination->Buffer[kept] = u'\0';
    destination->Length = static_cast<USHORT>(kept * sizeof(char16_t));
    return fits ? STATUS_SUCCESS : STATUS_BUFFER_OVERFLOW;
}

void WDF_DRIVER_CONFIG_INIT(WDF_DRIVER_CONFIG* config, PFN_WDF_DRIVER_DEVICE_ADD deviceAdd) {
    std::memset(config, 0, sizeof *config);
    config->Size = sizeof *config;
    config->EvtDriverDeviceAdd = deviceAdd;
}

void WDF_OBJECT_ATTRIBUTES_INIT(WDF_OBJECT_ATTRIBUTES* attributes) {
    std::memset(attributes, 0, sizeof *attributes);
    attributes->Size = sizeof *attributes;
    attributes->ExecutionLevel = WdfExecutionLevelInheritFromParent;
    attributes->SynchronizationScope = WdfSynchronizationScopeInheritFromParent;
}

// The size has to equal the ContextSize given at creation; a different size yields null, not a
// pointer to memory of another type.
void* WdfObjectGetContext(WDFOBJECT object, std::size_t size) {
    State& s = state();
    Lock lock(s.mutex);
    if (!s.objects.count(object) || object->context.size() != size || size == 0) return nullptr;
    return object->context.data();
}

void WDF_PNPPOWER_EVENT_CALLBACKS_INIT(WDF_PNPPOWER_EVENT_CALLBACKS* callbacks) {
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->Size = sizeof *callbacks;
}

// Makes the driver object, which becomes the default parent of strings, and stores the device-add
// callback without which plugIn refuses to run. The registry path is not used.
NTSTATUS WdfDriverCreate(PDRIVER_OBJECT driverObject, const UNICODE_STRING*,
                         WDF_OBJECT_ATTRIBUTES* attributes, WDF_DRIVER_CONFIG* config,
                         WDFDRIVER* driver) {
    State& s = state();
    Lock lock(s.mutex);
    if (!driverObject || !config || !config->EvtDriverDeviceAdd) return STATUS_INVALID_PARAMETER;
    NTSTATUS status = STATUS_SUCCESS;
    if (scriptedFailure(s, DriverFramework::Call::DriverCreate, &status)) return status;
    WDFDRIVER created = makeObject(s, WdfObjectRecord::Kind::Driver, attributes, nullptr);
    s.driver = created;
    s.deviceAdd = config->EvtDriverDeviceAdd;
    if (driver) *driver = created;
    return STATUS_SUCCESS;
}

void WdfFdoInitSetFilter(PWDFDEVICE_INIT init) {
    State& s = state();
    Lock lock(s.mutex);
    if (s.inits.count(init)) init->filter = true;
}

// On success the init is consumed: it is freed and the caller's pointer set to null. On failure it
// stays with the caller, who can still free it with WdfDeviceInitFree.
NTSTATUS WdfDeviceCreate(PWDFDEVICE_INIT* init, WDF_OBJECT_ATTRIBUTES* attributes,
                         WDFDEVICE* device) {
    State& s = state();
    Lock lock(s.mutex);
    if (!init || !s.inits.count(*init) || !device) return STATUS_INVALID_PARAMETER;
    *device = nullptr;
    NTSTATUS status = STATUS_SUCCESS;
    if (scriptedFailure(s, DriverFramework::Call::DeviceCreate, &status)) return status;
    PWDFDEVICE_INIT from = *init;
    // A child belongs to its parent; a printer's device to Plug and Play.
    WDFDEVICE created = makeObject(s, WdfObjectRecord::Kind::Device, attributes,
                                   from->pdo ? from->parent : nullptr);
    created->filter = from->filter;
    created->pdo = from->pdo;
    // Still empty for a child, whose id is assigned by WdfFdoAddStaticChild. Until then it can
    // neither open its registry key nor create an interface.
    created->instanceId = from->instanceId;
    created->selfManagedIoInit = from->selfManagedIoInit;
    created->child.deviceId = from->deviceId;
    created->child.hardwareIds = from->hardwareIds;
    created->child.raw = from->raw;
    created->child.rawClass = from->rawClass;
    s.inits.erase(from);
    delete from;
    *init = nullptr;
    *device = created;
    return STATUS_SUCCESS;
}

void WdfObjectDelete(WDFOBJECT object) {
    State& s = state();
    Lock lock(s.mutex);
    deleteObject(s, object);
}

NTSTATUS WdfStringCreate(const UNICODE_STRING* text, WDF_OBJECT_ATTRIBUTES* attributes,
                         WDFSTRING* string) {
    State& s = state();
    Lock lock(s.mutex);
    if (!string) return STATUS_INVALID_PARAMETER;
    *string = nullptr;
    NTSTATUS status = STATUS_SUCCESS;
    if (scriptedFailure(s, DriverFramework::Call::StringCreate, &status)) return status;
    // Without a parent in the attributes the string belongs to the driver and lasts until it is
    // deleted or the driver goes.
    WDFSTRING created = makeObject(s, WdfObjectRecord::Kind::String, attributes, s.driver);
    if (text && text->Buffer) created->text.assign(text->Buffer, text->Length / sizeof(char16_t));
    *string = created;
    return STATUS_SUCCESS;
}

// Gives out the object's own buffer, not a copy. It stops being valid when the string is deleted
// or given a new text by WdfRegistryQueryString.
void WdfStringGetUnicodeString(WDFSTRING string, UNICODE_STRING* text) {
    State& s = state();
    Lock lock(s.mutex);
    if (!text) return;
    if (!s.objects.count(string) || string->kind != WdfObjectRecord::Kind::String) {
        *text = UNICODE_STRING{0, 0, nullptr};
        return;
    }
    // Both lengths are in bytes and leave out the terminator.
    const USHORT bytes = static_cast<USHORT>(string->text.size() * sizeof(char16_t));
    *text = UNICODE_STRING{bytes, bytes, &string->text[0]};
}

// Opens the hardware key of a device that already has an instance id. The key object belongs to
// the device unless the attributes name another parent, so deleting that device closes the key
// too.
NTSTATUS WdfDeviceOpenRegistryKey(WDFDEVICE device, ULONG keyType, ACCESS_MASK access,
                                  WDF_OBJECT_ATTRIBUTES* attributes, WDFKEY* key) {
    State& s = state();
    Lock lock(s.mutex);
    if (!key) return STATUS_INVALID_PARAMETER;
    *key = nullptr;
    if (!s.objects.count(device) || device->kind != WdfObjectRecord::Kind::Device ||
        keyType != PLUGPLAY_REGKEY_DEVICE || device->instanceId.empty()) {
        return STATUS_INVALID_PARAMETER;
    }
    NTSTATUS status = STATUS_SUCCESS;
    if (scriptedFailure(s, DriverFramework::Call::OpenRegistryKey, &status)) return status;
    HKEY opened = nullptr;
    const std::string path = DeviceRegistry::hardwareKeyPath(device->instanceId);
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, winlayer::toUtf16(path).c_str(), 0, keyAccess(access),
                      &opened) != ERROR_SUCCESS) {
        return STATUS_OBJECT_NAME_NOT_FOUND;
    }
    WDFKEY created = makeObject(s, WdfObjectRecord::Kind::Key, attributes, device);
    created->key = opened;
    *key = created;
    return STATUS_SUCCESS;
}

// Reads a text value in two steps, first its type and size and then its data. Only REG_SZ is
// accepted, and the string keeps its old text on failure.
NTSTATUS WdfRegistryQueryString(WDFKEY key, const UNICODE_STRING* valueName, WDFSTRING string) {
    State& s = state();
    Lock lock(s.mutex);
    if (!s.objects.count(key) || !key->key || !s.objects.count(string) || !valueName) {
        return STATUS_INVALID_PARAMETER;
    }
    const std::u16string name(valueName->Buffer, valueName->Length / sizeof(char16_t));
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key->key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return STATUS_OBJECT_NAME_NOT_FOUND;
    }
    if (type != REG_SZ) return STATUS_OBJECT_TYPE_MISMATCH;
    std::u16string text(size / sizeof(char16_t), u'\0');
    std::vector<BYTE> bytes(size);
    if (RegQueryValueExW(key->key, name.c_str(), nullptr, &type, bytes.data(), &size) !=
        ERROR_SUCCESS) {
        return STATUS_OBJECT_NAME_NOT_FOUND;
    }
    // The second query reports the size it really delivered, which replaces the one the buffer was
    // made for.
    text.resize(size / sizeof(char16_t));
    std::memcpy(&text[0], bytes.data(), text.size() * sizeof(char16_t));
    // A stored text normally ends with its terminator: "ab" arrives as 6 bytes, or 3 units, and is
    // cut to 2. Anything after the first null is dropped.
    const std::size_t end = text.find(u'\0');
    if (end != std::u16string::npos) text.resize(end);
    string->text = text;
    return STATUS_SUCCESS;
}

NTSTATUS WdfRegistryAssignString(WDFKEY key, const UNICODE_STRING* valueName, WDFSTRING string) {
    State& s = state();
    Lock lock(s.mutex);
    if (!s.objects.count(key) || !key->key || !s.objects.count(string) || !valueName) {
        return STATUS_INVALID_PARAMETER;
    }
    const std::u16string name(valueName->Buffer, valueName->Length / sizeof(char16_t));
    const std::u16string& text = string->text;
    // The size includes the terminator, as REG_SZ expects, so "ab" is written as 6 bytes.
    const LONG error = RegSetValueExW(key->key, name.c_str(), 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(text.c_str()),
                                      static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    return error == ERROR_SUCCESS ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

// Closing is deletion: deleteObject closes the registry handle and takes the record off its
// parent's list. A key that is already gone is ignored.
void WdfRegistryClose(WDFKEY key) {
    State& s = state();
    Lock lock(s.mutex);
    deleteObject(s, key);
}

// Begins a child device. The result goes either to WdfDeviceCreate or to WdfDeviceInitFree; one
// left over is freed on unload. An unknown parent and a scripted failure both give null, and the
// scripted status itself is not passed on.
PWDFDEVICE_INIT WdfPdoInitAllocate(WDFDEVICE parent) {
    State& s = state();
    Lock lock(s.mutex);
    if (!s.objects.count(parent)) return nullptr;
    NTSTATUS status = STATUS_SUCCESS;
    if (scriptedFailure(s, DriverFramework::Call::PdoInitAllocate, &status)) return nullptr;
    auto* init = new WDFDEVICE_INIT;
    init->pdo = true;
    init->parent = parent;
    s.inits.insert(init);
    return init;
}

NTSTATUS WdfPdoInitAddHardwareID(PWDFDEVICE_INIT init, const UNICODE_STRING* hardwareId) {
    State& s = state();
    Lock lock(s.mutex);
    if (!s.inits.count(init) || !init->pdo || !hardwareId) return STATUS_INVALID_PARAMETER;
    init->hardwareIds.push_back(textOf(hardwareId));
    return STATUS_SUCCESS;
}

NTSTATUS WdfPdoInitAssignDeviceID(PWDFDEVICE_INIT init, const UNICODE_STRING* deviceId) {
    State& s = state();
    Lock lock(s.mutex);
    if (!s.inits.count(init) || !init->pdo || !deviceId) return STATUS_INVALID_PARAMETER;
    init->deviceId = textOf(deviceId);
    return STATUS_SUCCESS;
}

NTSTATUS WdfPdoInitAssignRawDevice(PWDFDEVICE_INIT init, const GUID* deviceClass) {
    State& s = state();
    Lock lock(s.mutex);
    if (!s.inits.count(init) || !init->pdo || !deviceClass) return STATUS_INVALID_PARAMETER;
    init->raw = true;
    init->rawClass = *deviceClass;
    return STATUS_SUCCESS;
}

void WdfDeviceInitFree(PWDFDEVICE_INIT init) {
    State& s = state();
    Lock lock(s.mutex);
    // An init that WdfDeviceCreate has taken is no longer in the set, so it is not freed again.
    if (s.inits.erase(init)) delete init;
}

void WdfDeviceInitSetPnpPowerEventCallbacks(PWDFDEVICE_INIT init,
                                            WDF_PNPPOWER_EVENT_CALLBACKS* callbacks) {
    State& s = state();
    Lock lock(s.mutex);
    if (!s.inits.count(init) || !callbacks) return;
    // Of the callbacks, only this one is kept; plugIn calls it to start a child.
    init->selfManagedIoInit = callbacks->EvtDeviceSelfManagedIoInit;
}

// Attaches a child created from an init that was allocated for this same device, and gives it its
// instance id from its device id and the parent's. The device id must therefore be assigned before
// WdfDeviceCreate. The child is installed here but becomes present only when plugIn starts it.
NTSTATUS WdfFdoAddStaticChild(WDFDEVICE fdo, WDFDEVICE child) {
    State& s = state();
    Lock lock(s.mutex);
    if (!s.objects.count(fdo) || !s.objects.count(child) || !child->pdo || child->parent != fdo) {
        return STATUS_INVALID_PARAMETER;
    }
    NTSTATUS status = STATUS_SUCCESS;
    if (scriptedFailure(s, DriverFramework::Call::AddStaticChild, &status)) return status;
    if (child->child.deviceId.empty()) return STATUS_INVALID_PARAMETER;
    child->instanceId = childInstanceId(child->child.deviceId, fdo->instanceId);
    child->child.instanceId = child->instanceId;
    DeviceRegistry::installDevice(child->instanceId, child->child.rawClass);
    fdo->children.push_back(child);
    return STATUS_SUCCESS;
}

// Enabling the interface queues its arrival notification at once, even if the device has not
// started yet. If a child then fails to start, plugIn disables it again. The reference string is
// not used.
NTSTATUS WdfDeviceCreateDeviceInterface(WDFDEVICE device, const GUID* interfaceClass,
                                        const UNICODE_STRING*) {
    State& s = state();
    Lock lock(s.mutex);
    if (!s.objects.count(device) || !interfaceClass || device->instanceId.empty()) {
        return STATUS_INVALID_PARAMETER;
    }
    NTSTATUS status = STATUS_SUCCESS;
    if (scriptedFailure(s, DriverFramework::Call::CreateDeviceInterface, &status)) return status;
    device->interfaces.push_back(*interfaceClass);
    DeviceRegistry::enableInterface(device->instanceId, *interfaceClass);
    return STATUS_SUCCESS;
}

namespace winlayer {

// Unloads first, so the driver's cleanup callbacks still run with the clock and the scripted
// failures that were set for it.
void DriverFramework::reset() {
    unloadDriver();
    State& s = state();
    Lock lock(s.mutex);
    s.failures.clear();
    s.clock = nullptr;
}

void DriverFramework::failNext(Call call, NTSTATUS status) {
    State& s = state();
    Lock lock(s.mutex);
    s.failures[call].push_back(status);
}

// Calls the entry with the lock held; the framework calls it makes enter the same recursive lock
// again. The lengths in the path are bytes, two per unit, without the terminator.
NTSTATUS DriverFramework::loadDriver(DriverEntryFunction entry) {
    State& s = state();
    Lock lock(s.mutex);
    static const std::u16string path =
        u"\\Registry\\Machine\\System\\CurrentControlSet\\Services\\portward";
    const UNICODE_STRING registryPath{static_cast<USHORT>(path.size() * 2),
                                      static_cast<USHORT>(path.size() * 2),
                                      const_cast<char16_t*>(path.c_str())};
    return entry(&s.driverObject, &registryPath);
}

// Unplugs the printers, then deletes the driver object with what it owns, then whatever remains.
// In this order the devices go while the driver object still exists.
void DriverFramework::unloadDriver() {
    State& s = state();
    Lock lock(s.mutex);
    // The ids are copied because unplugStack erases entries from the map being read.
    std::vector<std::string> printers;
    for (const auto& stack : s.stacks) printers.push_back(stack.first);
    for (const std::string& printer : printers) unplugStack(s, printer);
    if (s.driver) deleteObject(s, s.driver);
    s.driver = nullptr;
    s.deviceAdd = nullptr;
    // What a driver left behind goes with it.
    for (PWDFDEVICE_INIT init : s.inits) delete init;
    s.inits.clear();
    // Works on a copy, as deleteObject shrinks the set. An object that went with its parent
    // earlier in the loop is still in the copy and is passed over by the live check.
    const std::set<WDFOBJECT> left = s.objects;
    for (WDFOBJECT object : left) deleteObject(s, object);
}

// Installs the printer without making it present; that is left to plugIn. The hardware id is
// stored in the same key that WdfDeviceOpenRegistryKey opens, and an empty one removes the value,
// so an id from an earlier installation does not linger.
void DriverFramework::installPrinter(const std::string& instanceId, const std::string& hardwareId) {
    static const GUID printerClass = {
        0x4d36e979, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
    DeviceRegistry::installDevice(instanceId, printerClass);
    const std::string key = DeviceRegistry::hardwareKeyPath(instanceId);
    if (hardwareId.empty()) {
        KeyStore::removeValue(key, "PrinterHwidToUse");
    } else {
        KeyStore::putString(key, "PrinterHwidToUse", hardwareId);
    }
}

// Needs a loaded driver and a printer that is installed and not already plugged in. The returned
// status is that of the device-add callback; a child that fails to start does not change it and is
// reported through children().
NTSTATUS DriverFramework::plugIn(const std::string& instanceId) {
    State& s = state();
    Lock lock(s.mutex);
    if (!s.deviceAdd || s.stacks.count(instanceId) || !DeviceRegistry::isInstalled(instanceId)) {
        return STATUS_INVALID_PARAMETER;
    }
    DeviceRegistry::setPresent(instanceId, true);
    auto* init = new WDFDEVICE_INIT;
    init->instanceId = instanceId;
    // Has to be in the set before the callback runs, or WdfDeviceCreate would reject it.
    s.inits.insert(init);
    const NTSTATUS status = s.deviceAdd(s.driver, init);
    // Still there only if the callback created no device from it.
    if (s.inits.erase(init)) delete init;
    WDFDEVICE filter = nullptr;
    // The callback returns just a status, so its device is found by kind and instance id. Child
    // devices are left out by the `pdo` test.
    for (WDFOBJECT object : s.objects) {
        if (object->kind == WdfObjectRecord::Kind::Device && !object->pdo &&
            object->instanceId == instanceId) {
            filter = object;
        }
    }
    if (!NT_SUCCESS(status)) {
        // The stack does not start: what the add made goes.
        if (filter) deleteObject(s, filter);
        DeviceRegistry::setPresent(instanceId, false);
        return status;
    }
    if (!filter) return STATUS_UNSUCCESSFUL;
    // Recorded before the children start, so a start callback that asks for this printer's
    // children finds the stack.
    s.stacks[instanceId] = filter;
    for (WDFDEVICE child : filter->children) {
        DeviceRegistry::setPresent(child->instanceId, true);
        // A child without the callback counts as started.
        child->child.startStatus =
            child->selfManagedIoInit ? child->selfManagedIoInit(child) : STATUS_SUCCESS;
        child->child.started = NT_SUCCESS(child->child.startStatus);
        // Takes a failed child off the registry again but keeps its object and its entry, so that
        // the failure status can still be read.
        if (!child->child.started) {
            for (const GUID& interfaceClass : child->interfaces) {
                DeviceRegistry::disableInterface(child->instanceId, interfaceClass);
            }
            child->interfaces.clear();
            DeviceRegistry::setPresent(child->instanceId, false);
        }
    }
    return status;
}

void DriverFramework::unplug(const std::string& instanceId) {
    State& s = state();
    Lock lock(s.mutex);
    unplugStack(s, instanceId);
}

// Returns copies, which stay usable after the printer is unplugged. A printer that is not plugged
// in gives an empty list.
std::vector<DriverFramework::Child> DriverFramework::children(const std::string& instanceId) {
    State& s = state();
    Lock lock(s.mutex);
    std::vector<Child> list;
    auto found = s.stacks.find(instanceId);
    if (found == s.stacks.end()) return list;
    for (WDFDEVICE child : found->second->children) list.push_back(child->child);
    return list;
}

void DriverFramework::setSystemTime(std::function<LONGLONG()> clock) {
    State& s = state();
    Lock lock(s.mutex);
    s.clock = std::move(clock);
}

// Counts every kind of object, the driver's own included; anything left after a driver has cleaned
// up shows what it did not delete.
int DriverFramework::liveObjects() {
    State& s = state();
    Lock lock(s.mutex);
    return static_cast<int>(s.objects.size());
}

// Counts the inits neither turned into a device nor freed.
int DriverFramework::liveInits() {
    State& s = state();
    Lock lock(s.mutex);
    return static_cast<int>(s.inits.size());
}

}  // namespace winlayer
