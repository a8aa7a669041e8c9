#pragma once

#include <string>
#include <vector>

#include <winlayer/types.h>

// The machine's key store: keys named by paths below a root key, each
// holding named values of a type and bytes. Held in memory for the whole
// process (the layer is one shared library, so a module loaded later and
// the program that loads it see the same keys). Key and value names compare
// without regard to case, as the system's do. Tests fill and read it, and
// script failures, through KeyStore.

struct KeyStoreHandle;
using HKEY = KeyStoreHandle*;

// The machine-wide root; other keys are opened below it.
extern const HKEY HKEY_LOCAL_MACHINE;

using REGSAM = DWORD;
using ACCESS_MASK = DWORD;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr ACCESS_MASK GENERIC_READ = 0x80000000;
constexpr ACCESS_MASK GENERIC_WRITE = 0x40000000;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;

// Opens an existing key; ERROR_FILE_NOT_FOUND when there is none. A handle
// opened without KEY_QUERY_VALUE cannot read values, one without
// KEY_SET_VALUE cannot change them (ERROR_ACCESS_DENIED).
LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result);
// Opens the key, making it and the keys above it when missing.
LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD reserved, char16_t* keyClass,
                     DWORD options, REGSAM access, void* security, HKEY* result,
                     DWORD* disposition);
LONG RegCloseKey(HKEY key);
LONG RegSetValueExW(HKEY key, const char16_t* name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
// With `data` null only the type and size are given. A buffer too small
// gives ERROR_MORE_DATA and the size needed; the bytes are stored as they
// were set (a string value need not end in a terminator).
LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size);
LONG RegDeleteValueW(HKEY key, const char16_t* name);
// The value at `index` in the order the values were made; `nameUnits` is
// the room in `name` in units with the terminator, and comes back as the
// name's length without it. ERROR_NO_MORE_ITEMS past the last one.
LONG RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* nameUnits, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* size);
// The number of values and the longest value name (units, no terminator);
// every other output may be null.
LONG RegQueryInfoKeyW(HKEY key, DWORD* subKeys, DWORD* values, DWORD* maxValueNameUnits,
                      DWORD* maxValueBytes);

namespace winlayer {

class KeyStore {
public:
    enum class Call { Open, Create, SetValue, QueryValue, DeleteValue, EnumValue, QueryInfo };

    // Forgets every key, value, scripted failure and open handle.
    static void reset();
    // The next call of that kind fails with that error.
    static void failNext(Call call, DWORD error);

    // Paths are below HKEY_LOCAL_MACHINE, separated by backslashes.
    static bool keyExists(const std::string& path);
    static void putString(const std::string& path, const std::string& name,
                          const std::string& value);
    // The value's bytes as they are stored.
    static void putValue(const std::string& path, const std::string& name, DWORD type,
                         const std::string& bytes);
    static void removeValue(const std::string& path, const std::string& name);
    // The string value without its terminator; false when missing or not
    // a string.
    static bool getString(const std::string& path, const std::string& name, std::string* value);
    static std::vector<std::string> valueNames(const std::string& path);
    // Handles opened and not closed.
    static int openHandles();
    // The key path a handle names ("" for an unknown handle).
    static std::string pathOf(HKEY key);
};

}  // namespace winlayer
