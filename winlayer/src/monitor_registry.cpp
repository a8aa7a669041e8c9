/*
 * Builds the record that a port monitor is initialised with: a root key, a table of registry
 * callbacks and a token for the spooler. Most callbacks cast the opaque handle back to HKEY and
 * pass the call on to the matching Reg function, whose error code they return unchanged.
 * monitorInitFor opens the root and joins the parts.
 */
#include <winlayer/port_monitor.h>

#include <mutex>

#include <winlayer/variant.h>

// The spooler's registry functions for a monitor's key: the key handles
// are key-store handles, the spooler handle is not used.
namespace {

HKEY keyOf(HANDLE key) { return static_cast<HKEY>(key); }

LONG createKey(HANDLE key, const char16_t* subKey, DWORD options, REGSAM access, void* security,
               HANDLE* result, DWORD* disposition, HANDLE) {
    // Starts as null, so a failed call that stores no key gives the caller null and not a stray
    // handle.
    HKEY opened = nullptr;
    const LONG error = RegCreateKeyExW(keyOf(key), subKey, 0, nullptr, options, access, security,
                                       &opened, disposition);
    if (result) *result = opened;
    return error;
}

LONG openKey(HANDLE key, const char16_t* subKey, REGSAM access, HANDLE* result, HANDLE) {
    HKEY opened = nullptr;
    const LONG error = RegOpenKeyExW(keyOf(key), subKey, 0, access, &opened);
    if (result) *result = opened;
    return error;
}

LONG closeKey(HANDLE key, HANDLE) { return RegCloseKey(keyOf(key)); }

LONG deleteKey(HANDLE, const char16_t*, HANDLE) { return ERROR_NOT_SUPPORTED; }

// Reports the end at the first index, so a loop over sub-keys stops at once.
LONG enumKey(HANDLE, DWORD, char16_t*, DWORD*, void*, HANDLE) { return ERROR_NO_MORE_ITEMS; }

LONG queryInfoKey(HANDLE key, DWORD* subKeys, DWORD* maxSubKeyUnits, DWORD* values,
                  DWORD* maxValueNameUnits, DWORD* maxValueBytes, DWORD* security, void*, HANDLE) {
    // The call below has no place for these two figures, so they are set to zero rather than left
    // unwritten.
    if (maxSubKeyUnits) *maxSubKeyUnits = 0;
    if (security) *security = 0;
    return RegQueryInfoKeyW(keyOf(key), subKeys, values, maxValueNameUnits, maxValueBytes);
}

LONG setValue(HANDLE key, const char16_t* name, DWORD type, const BYTE* data, DWORD size, HANDLE) {
    return RegSetValueExW(keyOf(key), name, 0, type, data, size);
}

LONG deleteValue(HANDLE key, const char16_t* name, HANDLE) {
    return RegDeleteValueW(keyOf(key), name);
}

LONG enumValue(HANDLE key, DWORD index, char16_t* name, DWORD* nameUnits, DWORD* type, BYTE* data,
               DWORD* size, HANDLE) {
    return RegEnumValueW(keyOf(key), index, name, nameUnits, nullptr, type, data, size);
}

LONG queryValue(HANDLE key, const char16_t* name, DWORD* type, BYTE* data, DWORD* size, HANDLE) {
    return RegQueryValueExW(keyOf(key), name, nullptr, type, data, size);
}

// Filled by position: the order must follow the fields of MONITORREG.
const MONITORREG registryFunctions = {sizeof(MONITORREG), createKey, openKey,      closeKey,
                                      deleteKey,          enumKey,   queryInfoKey, setValue,
                                      deleteValue,        enumValue, queryValue};

// Only its address is used, as a non-null spooler handle.
char spoolerToken;

}  // namespace

namespace winlayer {

const MONITORINIT* monitorInitFor(const std::string& rootPath) {
    static std::mutex mutex;
    // One record for the process: each call overwrites it and returns the same address, so a later
    // call changes the root seen through an earlier pointer.
    static MONITORINIT record;
    std::lock_guard<std::mutex> lock(mutex);
    // The root stays open, as the spooler's does; KeyStore::reset frees it.
    HKEY root = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, toUtf16(rootPath).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &root, nullptr);
    record =
        MONITORINIT{sizeof(MONITORINIT), &spoolerToken, root, &registryFunctions, TRUE, nullptr};
    return &record;
}

}  // namespace winlayer
