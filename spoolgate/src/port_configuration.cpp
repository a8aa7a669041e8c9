// The port configuration: AddPortEx and the configuration handles with
// their commands. Every input is read within the size the caller gives.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <winlayer/comm_config.h>
#include <winlayer/print_spooler.h>
#include <winlayer/registry.h>
#include <winlayer/variant.h>

#include "ms3d_print_monitor.h"

using namespace MS3DPrintMonitorRecords;

namespace {

// Opened relative to the registry root the spooler hands over in MONITORINIT, not relative to
// HKEY_LOCAL_MACHINE as kWindowsKey is.
constexpr const char16_t* kPortsKey = u"Ports";
constexpr const char16_t* kWindowsKey = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
constexpr const char16_t* kRetryTimeoutValue = u"TransmissionRetryTimeout";
// Seconds reported when the registry value can't be read, isn't a REG_SZ or doesn't start with a
// number.
constexpr DWORD kDefaultRetryTimeout = 45;
// Counted in bytes: four UTF-16 digits and the terminator fill the 10 bytes. Longer text takes the
// second read in retryTimeout.
constexpr DWORD kRetryTimeoutBufferBytes = 10;
// addPortEx accepts this level beside level 1 and reads the port name from the buffer in the same
// way for both.
constexpr DWORD kAllPortLevels = 0xFFFFFFFF;

// Folds the ASCII capitals and passes other units through, so COM7 matches com7 while an accented
// capital doesn't match its small form.
char16_t foldUnit(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

// The loop stops at the first difference or at the end of either text. Both must then stand at
// their terminator, so COM1 and COM10 differ although one begins the other.
bool sameIgnoringCase(const char16_t* a, const char16_t* b) {
    while (*a && *b && foldUnit(*a) == foldUnit(*b)) {
        ++a;
        ++b;
    }
    return *a == u'\0' && *b == u'\0';
}

// The text at the start of the input, when it ends within `size` bytes.
bool textInput(const BYTE* input, DWORD size, std::u16string* text) {
    // Fails on null and on input with no terminator within the size, which includes sizes 0 and 1,
    // as they hold no whole unit. On failure *text keeps its old value.
    if (!input) return false;
    // An odd last byte is dropped: 7 bytes give 3 units. Copying them out first also means the
    // byte buffer needs no char16_t alignment.
    const std::size_t units = size / sizeof(char16_t);
    std::u16string copy(units, u'\0');
    if (units) std::memcpy(&copy[0], input, units * sizeof(char16_t));
    const std::size_t end = copy.find(u'\0');
    if (end == std::u16string::npos) return false;
    copy.resize(end);
    *text = std::move(copy);
    return true;
}

// Size in bytes with the terminator, as the registry and the xcv callers count it: COM7 gives (4 +
// 1) * 2 = 10.
DWORD textBytes(const std::u16string& text) {
    return static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
}

// Runs `work` as the spooler itself and returns to the caller's identity.
template <class Work>
auto asSpooler(Work work) {
    // A null token means there is no client identity to put back; the work still runs. Work that
    // reports GetLastError must read it before it returns, because the call that restores the
    // client may change it.
    HANDLE token = RevertToPrinterSelf();
    auto result = work();
    if (token) ImpersonatePrinterClient(token);
    return result;
}

// Runs under the caller's identity and needs just query access. Failures end in the default, so
// callers get a number and no error.
DWORD retryTimeout() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kWindowsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return kDefaultRetryTimeout;
    }
    std::vector<BYTE> buffer(kRetryTimeoutBufferBytes + sizeof(char16_t));
    DWORD type = 0;
    DWORD size = kRetryTimeoutBufferBytes;
    LONG error = RegQueryValueExW(key, kRetryTimeoutValue, nullptr, &type, buffer.data(), &size);
    // The first call has put the full byte count in size, so the second read fits unless the value
    // grew in between; that case falls to the default below.
    if (error == ERROR_MORE_DATA) {
        buffer.assign(size + sizeof(char16_t), 0);
        error = RegQueryValueExW(key, kRetryTimeoutValue, nullptr, &type, buffer.data(), &size);
    }
    RegCloseKey(key);
    if (error != ERROR_SUCCESS || type != REG_SZ) return kDefaultRetryTimeout;
    // Registry text may come with or without a terminator, so the length is taken from size and
    // then cut at the first null. The text 120 stored in 8 bytes gives 4 units, cut to 3.
    std::u16string text(size / sizeof(char16_t), u'\0');
    if (!text.empty()) std::memcpy(&text[0], buffer.data(), text.size() * sizeof(char16_t));
    const std::size_t end = text.find(u'\0');
    if (end != std::u16string::npos) text.resize(end);
    unsigned long seconds = 0;
    // Leading digits are enough: 90s reads as 90, while text that starts with a letter gives the
    // default.
    if (std::sscanf(winlayer::toUtf8(text).c_str(), "%lu", &seconds) != 1) {
        return kDefaultRetryTimeout;
    }
    return static_cast<DWORD>(seconds);
}

// Unlike asSpooler, this stops when the switch to the spooler's identity yields no token, and
// nothing is written. Once switched, both the success and the failure path pass through
// ImpersonatePrinterClient.
DWORD writeRetryTimeout(const std::u16string& text) {
    HANDLE token = RevertToPrinterSelf();
    if (!token) return GetLastError();
    HKEY key = nullptr;
    LONG error = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kWindowsKey, 0, KEY_SET_VALUE, &key);
    if (error == ERROR_SUCCESS) {
        error = RegSetValueExW(key, kRetryTimeoutValue, 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(text.c_str()), textBytes(text));
        RegCloseKey(key);
    }
    ImpersonatePrinterClient(token);
    return static_cast<DWORD>(error);
}

}  // namespace

// Asks the spooler for the ports of the whole server, not just this monitor's list. When the list
// can't be obtained the answer is true, so the callers that add ports refuse rather than risk a
// duplicate.
bool MS3DPrintMonitor::portExists(const char16_t* server, const char16_t* name) {
    DWORD needed = 0;
    DWORD returned = 0;
    // Success with no buffer means there are no ports to return. The normal path is the failure
    // with ERROR_INSUFFICIENT_BUFFER, which supplies the size for the second call.
    if (EnumPortsW(server, 1, nullptr, 0, &needed, &returned)) return false;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return true;
    std::vector<BYTE> buffer;
    try {
        buffer.resize(needed);
    } catch (const std::bad_alloc&) {
        return true;
    }
    // A port added between the two calls can make the buffer too small; that too counts as
    // existing.
    if (!EnumPortsW(server, 1, buffer.data(), needed, &needed, &returned)) return true;
    const auto* ports = reinterpret_cast<const PORT_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) {
        if (ports[i].pName && sameIgnoringCase(ports[i].pName, name)) return true;
    }
    return false;
}

// Adds or removes the registry value named after the port, through the functions the spooler
// supplied at initialisation. Both directions first open the key, creating it if absent, and
// return an error if that fails.
DWORD MS3DPrintMonitor::storePortValue(MonitorRecord* monitor, const char16_t* name, bool remove) {
    const MONITORINIT* init = monitor->init;
    if (!init || !init->pMonitorReg) return ERROR_INVALID_PARAMETER;
    const MONITORREG* reg = init->pMonitorReg;
    return asSpooler([&]() -> DWORD {
        HANDLE key = nullptr;
        LONG error = reg->fpCreateKey(init->hckRegistryRoot, kPortsKey, 0, KEY_SET_VALUE, nullptr,
                                      &key, nullptr, init->hSpooler);
        if (error != ERROR_SUCCESS) return static_cast<DWORD>(error);
        if (remove) {
            // The result isn't kept, so removing a port that has no stored value still returns
            // success.
            reg->fpDeleteValue(key, name, init->hSpooler);
        } else {
            static const char16_t empty[1] = {u'\0'};
            error = reg->fpSetValue(key, name, REG_SZ, reinterpret_cast<const BYTE*>(empty),
                                    sizeof empty, init->hSpooler);
        }
        reg->fpCloseKey(key, init->hSpooler);
        return static_cast<DWORD>(error);
    });
}

// Here name is the server to search; the new port's name comes from the buffer. The port enters
// the list first and the registry second, and a failed registry write takes it out of the list
// again.
BOOL MS3DPrintMonitor::addPortEx(HANDLE monitorHandle, const char16_t* name, DWORD level,
                                 BYTE* buffer, const char16_t*) {
    auto* monitor = static_cast<MonitorRecord*>(monitorHandle);
    if (!isOurs(monitor)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (level != 1 && level != kAllPortLevels) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    const char16_t* port = buffer ? reinterpret_cast<PORT_INFO_1W*>(buffer)->pName : nullptr;
    // An existing port and a port list that can't be read give the same error as a missing name.
    if (!port || portExists(name, port)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PortRecord* created = nullptr;
    if (!createPort(monitor, port, &created)) return FALSE;
    const DWORD error = storePortValue(monitor, port, false);
    if (error != ERROR_SUCCESS) {
        // List and registry stay in step.
        lockPorts();
        // The lock was free since createPort, so the record is looked up again by address. If
        // another thread has already unlinked it, the loop finds nothing and frees nothing.
        for (PortRecord** link = &monitor->ports; *link; link = &(*link)->next) {
            if (*link == created) {
                *link = created->next;
                std::free(created);
                break;
            }
        }
        unlockPorts();
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL MS3DPrintMonitor::xcvOpenPort(HANDLE monitorHandle, const char16_t* objectName,
                                   ACCESS_MASK access, HANDLE* xcv) {
    auto* monitor = static_cast<MonitorRecord*>(monitorHandle);
    if (!isOurs(monitor) || !xcv) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *xcv = nullptr;
    // The monitor itself is opened without a name: an empty one.
    const std::size_t units = objectName ? std::char_traits<char16_t>::length(objectName) : 0;
    // Record and name share one block, so a single free releases both. The name COM7 adds 10 bytes
    // behind the record.
    const std::size_t size = sizeof(XcvRecord) + (units + 1) * sizeof(char16_t);
    auto* record = static_cast<XcvRecord*>(std::calloc(1, size));
    if (!record) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    record->signature = kXcvSignature;
    record->size = static_cast<DWORD>(size);
    record->name = reinterpret_cast<char16_t*>(record + 1);
    // The terminator isn't copied: calloc has already zeroed the last unit.
    if (units) std::memcpy(record->name, objectName, units * sizeof(char16_t));
    // Kept as given at opening; xcvDataPort tests it for the commands that change something.
    record->grantedAccess = access;
    record->owner = monitor;
    lockPorts();
    XcvRecord** tail = &monitor->xcvs;
    while (*tail) tail = &(*tail)->next;
    *tail = record;
    unlockPorts();
    *xcv = record;
    return TRUE;
}

BOOL MS3DPrintMonitor::xcvClosePort(HANDLE xcvHandle) {
    auto* record = static_cast<XcvRecord*>(xcvHandle);
    // A handle that fails these checks is ignored and still reported as closed.
    if (!record || record->signature != kXcvSignature || !isOurs(record->owner)) return TRUE;
    lockPorts();
    // The record is freed just when it is found in its owner's list, inside the lock that
    // xcvOpenPort takes to append it.
    for (XcvRecord** link = &record->owner->xcvs; *link; link = &(*link)->next) {
        if (*link == record) {
            *link = record->next;
            record->signature = 0;
            std::free(record);
            break;
        }
    }
    unlockPorts();
    return TRUE;
}

DWORD MS3DPrintMonitor::xcvDataPort(HANDLE xcvHandle, const char16_t* dataName, BYTE* input,
                                    DWORD inputSize, BYTE* output, DWORD outputSize,
                                    DWORD* needed) {
    // Cleared before the command is known, so a refusal that names no size leaves 0 there. Results
    // are returned as the error code itself, not through the last error.
    if (!needed) return ERROR_INVALID_PARAMETER;
    *needed = 0;
    auto* xcv = static_cast<XcvRecord*>(xcvHandle);
    if (!xcv || xcv->signature != kXcvSignature || !isOurs(xcv->owner) || !dataName) {
        return ERROR_INVALID_PARAMETER;
    }
    MonitorRecord* monitor = xcv->owner;
    const std::u16string command = dataName;
    // Required by the commands that change the port list, the retry timeout or the device
    // defaults. The queries run without it.
    const bool administer = xcv->grantedAccess & SERVER_ACCESS_ADMINISTER;

    if (command == u"MonitorUI") {
        const std::u16string name = kMonitorUi;
        *needed = textBytes(name);
        // The size test comes before the null test, so a first call with no buffer and size 0
        // learns the 34 bytes it needs.
        if (outputSize < *needed) return ERROR_INSUFFICIENT_BUFFER;
        if (!output) return ERROR_INVALID_PARAMETER;
        std::memcpy(output, name.c_str(), *needed);
        return ERROR_SUCCESS;
    }
    if (command == u"ConfigureLPTPortCommandOK") {
        if (!administer) return ERROR_ACCESS_DENIED;
        std::u16string text;
        if (!textInput(input, inputSize, &text)) return ERROR_INVALID_PARAMETER;
        return writeRetryTimeout(text);
    }
    if (command == u"AddPort") {
        if (!administer) return ERROR_ACCESS_DENIED;
        std::u16string name;
        // The size must match the text exactly: COM7 is accepted with 10 bytes and refused with
        // 12. The other commands that read text allow bytes after the terminator.
        if (!textInput(input, inputSize, &name) || inputSize != textBytes(name)) {
            return ERROR_INVALID_PARAMETER;
        }
        if (portExists(nullptr, name.c_str())) return ERROR_ALREADY_EXISTS;
        PortRecord* created = nullptr;
        if (!createPort(monitor, name.c_str(), &created)) {
            // Gives the caller an error even when createPort failed with the last error at 0.
            const DWORD error = GetLastError();
            return error ? error : ERROR_CANNOT_MAKE;
        }
        const DWORD error = storePortValue(monitor, name.c_str(), false);
        if (error != ERROR_SUCCESS) {
            lockPorts();
            for (PortRecord** link = &monitor->ports; *link; link = &(*link)->next) {
                if (*link == created) {
                    *link = created->next;
                    std::free(created);
                    break;
                }
            }
            unlockPorts();
            return error;
        }
        return ERROR_SUCCESS;
    }
    if (command == u"DeletePort") {
        if (!administer) return ERROR_ACCESS_DENIED;
        std::u16string name;
        if (!textInput(input, inputSize, &name)) return ERROR_INVALID_PARAMETER;
        // The lock is held from the search to the removal, so the record can't go away while its
        // name is in use.
        lockPorts();
        PortRecord* port = findPort(monitor, name.c_str(), true);
        if (!port) {
            unlockPorts();
            return ERROR_FILE_NOT_FOUND;
        }
        // The registry value goes first, while the record's own spelling can still be read. The
        // search ignores case, so the caller's spelling may differ from it.
        storePortValue(monitor, port->name, true);
        removePort(monitor, name.c_str());
        unlockPorts();
        return ERROR_SUCCESS;
    }
    if (command == u"PortExists") {
        std::u16string name;
        *needed = sizeof(DWORD);
        if (outputSize < sizeof(DWORD)) return ERROR_INSUFFICIENT_BUFFER;
        if (!output || !textInput(input, inputSize, &name)) return ERROR_INVALID_PARAMETER;
        // Reports 1 as well when the spooler's port list can't be read, as portExists does.
        const DWORD exists = portExists(nullptr, name.c_str()) ? 1 : 0;
        std::memcpy(output, &exists, sizeof exists);
        return ERROR_SUCCESS;
    }
    // The input isn't looked at, so every name is valid here.
    if (command == u"PortIsValid") return ERROR_SUCCESS;
    if (command == u"GetTransmissionRetryTimeout") {
        *needed = sizeof(DWORD);
        if (outputSize < sizeof(DWORD)) return ERROR_INSUFFICIENT_BUFFER;
        if (!output) return ERROR_INVALID_PARAMETER;
        const DWORD seconds = retryTimeout();
        std::memcpy(output, &seconds, sizeof seconds);
        return ERROR_SUCCESS;
    }
    if (command == u"SetDefaultCommConfig") {
        if (!administer) return ERROR_ACCESS_DENIED;
        // The device is the name the handle was opened with, and it must end in a colon: COM7:
        // becomes COM7 for the call below. A handle opened on the monitor itself has an empty name
        // and is refused.
        std::u16string device = xcv->name;
        if (device.empty() || device.back() != u':') return ERROR_INVALID_PARAMETER;
        device.pop_back();
        // The structure's own size is believed only within the size given.
        if (!input || inputSize < sizeof(COMMCONFIG)) return ERROR_INVALID_PARAMETER;
        DWORD claimed = 0;
        std::memcpy(&claimed, input, sizeof claimed);
        if (claimed < sizeof(COMMCONFIG) || claimed > inputSize) return ERROR_INVALID_PARAMETER;
        // The claimed size may exceed the fixed structure, as provider data can follow it; with
        // 100 bytes given, a claim of 200 was refused above. The copy also gives the structure
        // aligned storage.
        std::vector<BYTE> config(input, input + claimed);
        return asSpooler([&]() -> DWORD {
            return SetDefaultCommConfigW(
                       device.c_str(), reinterpret_cast<const COMMCONFIG*>(config.data()), claimed)
                       ? ERROR_SUCCESS
                       : GetLastError();
        });
    }
    // The device is named by the input, without a colon being removed, and not by the handle. The
    // call runs under the caller's identity.
    if (command == u"GetDefaultCommConfig") {
        if (outputSize < sizeof(COMMCONFIG)) {
            *needed = sizeof(COMMCONFIG);
            return ERROR_INSUFFICIENT_BUFFER;
        }
        std::u16string device;
        if (!output || !textInput(input, inputSize, &device)) return ERROR_INVALID_PARAMETER;
        const DWORD subType = PST_RS232;
        std::memcpy(output + offsetof(COMMCONFIG, dwProviderSubType), &subType, sizeof subType);
        *needed = outputSize;
        // Here needed goes in as the size of the output buffer and comes back as the size the
        // system call reports.
        return GetDefaultCommConfigW(device.c_str(), reinterpret_cast<COMMCONFIG*>(output), needed)
                   ? ERROR_SUCCESS
                   : GetLastError();
    }
    // Command names are compared with case, so addport ends here like an unknown name.
    return ERROR_INVALID_PARAMETER;
}
