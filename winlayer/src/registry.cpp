/*
 * Implements the registry functions over an in-memory map from folded key path to values, and adds
 * KeyStore functions that fill and inspect the same map directly. A handle carries just a path and
 * an access mask, so the value functions look the key up again on each call. Before touching the
 * map, the registry calls that work on keys or values first check the handle, then ask whether a
 * failure queued by failNext is due. The entry points take the one mutex in State, and the helpers
 * in the unnamed namespace expect it to be held already.
 */
#include <winlayer/registry.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include <winlayer/variant.h>

// Holds a path instead of a pointer to the Key, so handles opened separately on one key share its
// values while each keeps its own access mask.
struct KeyStoreHandle {
    std::string path;  // folded, "" for the root
    REGSAM access = 0;
};

namespace {

using winlayer::KeyStore;

// Has static storage and never enters State::handles, which is why the code compares against it
// separately and must not delete it.
KeyStoreHandle rootHandle{"", KEY_ALL_ACCESS};

struct Value {
    // Keeps the spelling it was first stored with; lookups go through sameName and ignore ASCII
    // case.
    std::u16string name;
    DWORD type = REG_NONE;
    std::string bytes;
};

struct Key {
    // The position in this vector is the index that RegEnumValueW takes.
    std::vector<Value> values;
};

struct State {
    std::mutex mutex;
    std::map<std::string, Key> keys;  // by folded path
    // Owns the handles that are open; membership here is what makes an HKEY valid.
    std::set<KeyStoreHandle*> handles;
    // Error codes still to be returned per call, the oldest at the front.
    std::map<KeyStore::Call, std::vector<DWORD>> failures;
};

// Created on first use and never destroyed, so it stays usable during static initialization and
// while other static objects are being destroyed.
State& state() {
    static State* instance = new State;
    return *instance;
}

// Takes the oldest queued error for this call, so each one is used once. When nothing is queued it
// returns false and leaves the error untouched.
bool scriptedFailure(State& s, KeyStore::Call call, LONG* error) {
    auto found = s.failures.find(call);
    if (found == s.failures.end() || found->second.empty()) return false;
    *error = static_cast<LONG>(found->second.front());
    found->second.erase(found->second.begin());
    return true;
}

// Folds ASCII letters alone: u'Q' becomes u'q', while a letter such as u'Ä' stays as it is and
// differs from its lower case.
char16_t foldUnit(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool sameName(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldUnit(a[i]) != foldUnit(b[i])) return false;
    }
    return true;
}

// Folds the case and drops empty parts ("A\\B\" → "a\b").
std::string foldPath(const std::string& path) {
    std::string folded;
    std::string part;
    auto flush = [&] {
        // Leading, trailing and doubled separators reach this point with an empty part and so add
        // nothing.
        if (part.empty()) return;
        if (!folded.empty()) folded.push_back('\\');
        folded += part;
        part.clear();
    };
    for (char c : path) {
        if (c == '\\' || c == '/') {
            flush();
        } else {
            part.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
    }
    // The last part has no separator after it: for "A\B" the loop ends with "b" still pending.
    flush();
    return folded;
}

// A null or empty sub path yields the base key itself, because foldPath drops the trailing
// separator. A sub path with a leading backslash still lands below the base: "a" and "\B" give
// "a\b".
std::string join(const std::string& base, const char16_t* sub) {
    const std::string below = sub ? winlayer::toUtf8(sub) : std::string();
    if (base.empty()) return foldPath(below);
    return foldPath(base + "\\" + below);
}

// Compares the pointer without following it, so a closed handle can be rejected. It has to run
// before anything reads key->path or key->access.
bool known(State& s, HKEY key) { return key == HKEY_LOCAL_MACHINE || s.handles.count(key) != 0; }

// Follows the handle, so known() must have accepted it first. The result may be null even for a
// valid handle.
Key* keyOf(State& s, HKEY key) {
    auto found = s.keys.find(key->path);
    return found == s.keys.end() ? nullptr : &found->second;
}

// The pointer leads into the key's vector and is void once a value is added or removed.
Value* valueOf(Key& key, const std::u16string& name) {
    for (Value& value : key.values) {
        if (sameName(value.name, name)) return &value;
    }
    return nullptr;
}

// The new handle belongs to State until RegCloseKey or KeyStore::reset deletes it.
LONG openHandle(State& s, const std::string& path, REGSAM access, HKEY* result) {
    auto* handle = new KeyStoreHandle{path, access};
    s.handles.insert(handle);
    *result = handle;
    return ERROR_SUCCESS;
}

// For "a\b" the loop stops at the backslash (at = 1) and creates "a", then at the end (at = 3) and
// creates "a\b". Indexing the map leaves keys that are already there, and their values, unchanged.
void makeKey(State& s, const std::string& path) {
    // Every key above it exists as well.
    for (std::size_t at = 0; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '\\') s.keys[path.substr(0, at)];
    }
}

// Building a std::u16string from a null pointer is undefined, hence the test.
std::u16string nameOf(const char16_t* name) { return name ? std::u16string(name) : u""; }

}  // namespace

const HKEY HKEY_LOCAL_MACHINE = &rootHandle;

// Never creates a key. Once the handle check has passed, the result is cleared, so later failures
// leave a null handle behind.
LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD, REGSAM access, HKEY* result) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!result || !known(s, key)) return ERROR_INVALID_HANDLE;
    *result = nullptr;
    LONG error = 0;
    // Comes after the handle check, so a call with a bad handle does not use up a queued error.
    if (scriptedFailure(s, KeyStore::Call::Open, &error)) return error;
    const std::string path = join(key->path, subKey);
    if (!s.keys.count(path)) return ERROR_FILE_NOT_FOUND;
    return openHandle(s, path, access, result);
}

LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD, char16_t*, DWORD, REGSAM access,
                     void*, HKEY* result, DWORD* disposition) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!result || !known(s, key)) return ERROR_INVALID_HANDLE;
    *result = nullptr;
    LONG error = 0;
    if (scriptedFailure(s, KeyStore::Call::Create, &error)) return error;
    const std::string path = join(key->path, subKey);
    // Must be read before makeKey, which would make the key exist in either case.
    const bool existed = s.keys.count(path) != 0;
    makeKey(s, path);
    if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    return openHandle(s, path, access, result);
}

LONG RegCloseKey(HKEY key) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Closing the predefined root succeeds without effect and can be repeated.
    if (key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
    // Removing the handle from the set first means a second close finds nothing and never reaches
    // the delete.
    if (!s.handles.erase(key)) return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, const char16_t* name, DWORD, DWORD type, const BYTE* data,
                    DWORD size) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!known(s, key)) return ERROR_INVALID_HANDLE;
    // The mask is the one given when this handle was opened; another handle on the same key may
    // still be allowed to write.
    if (!(key->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (!data && size) return ERROR_INVALID_PARAMETER;
    LONG error = 0;
    if (scriptedFailure(s, KeyStore::Call::SetValue, &error)) return error;
    Key* stored = keyOf(s, key);
    if (!stored) return ERROR_FILE_NOT_FOUND;  // deleted meanwhile
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // An existing value is overwritten in place, so it keeps its index and the spelling of its
    // name; a new one goes to the end.
    if (Value* value = valueOf(*stored, nameOf(name))) {
        value->type = type;
        value->bytes = bytes;
    } else {
        stored->values.push_back(Value{nameOf(name), type, bytes});
    }
    return ERROR_SUCCESS;
}

// Supports the usual two-step read: with null data the needed size is reported, then a second call
// fetches the bytes. With data and size both null it merely tests that the value exists and
// reports its type.
LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD*, DWORD* type, BYTE* data,
                      DWORD* size) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!known(s, key)) return ERROR_INVALID_HANDLE;
    if (!(key->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    LONG error = 0;
    if (scriptedFailure(s, KeyStore::Call::QueryValue, &error)) return error;
    Key* stored = keyOf(s, key);
    Value* value = stored ? valueOf(*stored, nameOf(name)) : nullptr;
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    const DWORD needed = static_cast<DWORD>(value->bytes.size());
    if (!size) return ERROR_SUCCESS;
    // For a stored value of 6 bytes and *size of 4, nothing is copied, *size becomes 6 and
    // ERROR_MORE_DATA is returned. The type has been written by then.
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data) std::memcpy(data, value->bytes.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegDeleteValueW(HKEY key, const char16_t* name) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!known(s, key)) return ERROR_INVALID_HANDLE;
    if (!(key->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    LONG error = 0;
    if (scriptedFailure(s, KeyStore::Call::DeleteValue, &error)) return error;
    Key* stored = keyOf(s, key);
    if (!stored) return ERROR_FILE_NOT_FOUND;
    const std::u16string wanted = nameOf(name);
    auto found = std::find_if(stored->values.begin(), stored->values.end(),
                              [&](const Value& value) { return sameName(value.name, wanted); });
    if (found == stored->values.end()) return ERROR_FILE_NOT_FOUND;
    // Later values move down by one, so a loop that deletes while enumerating must ask for the
    // same index again.
    stored->values.erase(found);
    return ERROR_SUCCESS;
}

// Callers count the index up from 0 until ERROR_NO_MORE_ITEMS. The order is that of insertion and
// holds as long as no value is deleted.
LONG RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* nameUnits, DWORD*, DWORD* type,
                   BYTE* data, DWORD* size) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!known(s, key)) return ERROR_INVALID_HANDLE;
    if (!(key->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (!name || !nameUnits) return ERROR_INVALID_PARAMETER;
    LONG error = 0;
    if (scriptedFailure(s, KeyStore::Call::EnumValue, &error)) return error;
    Key* stored = keyOf(s, key);
    if (!stored || index >= stored->values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& value = stored->values[index];
    // On input *nameUnits counts the terminator, on output it does not: the name "abc" needs at
    // least 4 and reports 3.
    if (*nameUnits < value.name.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(name, value.name.c_str(), (value.name.size() + 1) * sizeof(char16_t));
    *nameUnits = static_cast<DWORD>(value.name.size());
    if (type) *type = value.type;
    if (size) {
        const DWORD needed = static_cast<DWORD>(value.bytes.size());
        // The name, its length and the type are already filled in when the data turns out not to
        // fit.
        if (data && *size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        if (data) std::memcpy(data, value.bytes.data(), needed);
        *size = needed;
    }
    return ERROR_SUCCESS;
}

LONG RegQueryInfoKeyW(HKEY key, DWORD* subKeys, DWORD* values, DWORD* maxValueNameUnits,
                      DWORD* maxValueBytes) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!known(s, key)) return ERROR_INVALID_HANDLE;
    LONG error = 0;
    if (scriptedFailure(s, KeyStore::Call::QueryInfo, &error)) return error;
    Key* stored = keyOf(s, key);
    if (!stored) return ERROR_FILE_NOT_FOUND;
    DWORD longestName = 0;
    DWORD longestValue = 0;
    for (const Value& value : stored->values) {
        // Counted in UTF-16 units without the terminator, so a name buffer for RegEnumValueW needs
        // one unit more than this maximum.
        longestName = std::max<DWORD>(longestName, static_cast<DWORD>(value.name.size()));
        longestValue = std::max<DWORD>(longestValue, static_cast<DWORD>(value.bytes.size()));
    }
    if (subKeys) {
        DWORD count = 0;
        const std::string prefix = key->path.empty() ? "" : key->path + "\\";
        for (const auto& entry : s.keys) {
            // Counts direct children only. With the prefix "a\", the key "a\b" counts, "a\b\c" has
            // a further backslash, and "ab" lacks the prefix. The size test leaves out an entry
            // equal to the prefix, which matters for the root with its empty prefix.
            if (entry.first.size() > prefix.size() &&
                entry.first.compare(0, prefix.size(), prefix) == 0 &&
                entry.first.find('\\', prefix.size()) == std::string::npos) {
                ++count;
            }
        }
        *subKeys = count;
    }
    if (values) *values = static_cast<DWORD>(stored->values.size());
    if (maxValueNameUnits) *maxValueNameUnits = longestName;
    if (maxValueBytes) *maxValueBytes = longestValue;
    return ERROR_SUCCESS;
}

namespace winlayer {

// Frees the handles still open as well, so an HKEY kept from before a reset must not be used
// again; the root handle stays valid.
void KeyStore::reset() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.keys.clear();
    s.failures.clear();
    for (KeyStoreHandle* handle : s.handles) delete handle;
    s.handles.clear();
}

// Errors queue up per call: after failNext with 5 and then 2 for Open, the next two opens that get
// past the handle check return 5 and 2, and the third runs normally.
void KeyStore::failNext(Call call, DWORD error) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.failures[call].push_back(error);
}

// The path is taken from the root and folded, so case and extra separators do not matter.
bool KeyStore::keyExists(const std::string& path) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.keys.count(foldPath(path)) != 0;
}

// Creates the key and its parents as needed. It checks no access mask and leaves queued failures
// alone.
void KeyStore::putValue(const std::string& path, const std::string& name, DWORD type,
                        const std::string& bytes) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const std::string folded = foldPath(path);
    makeKey(s, folded);
    Key& key = s.keys[folded];
    const std::u16string wide = toUtf16(name);
    if (Value* value = valueOf(key, wide)) {
        value->type = type;
        value->bytes = bytes;
    } else {
        key.values.push_back(Value{wide, type, bytes});
    }
}

void KeyStore::putString(const std::string& path, const std::string& name,
                         const std::string& value) {
    // Takes no lock here because putValue does, and a std::mutex must not be locked twice by one
    // thread.
    const std::u16string wide = toUtf16(value);
    // The terminator is stored too: "ab" becomes three units, 6 bytes.
    putValue(path, name, REG_SZ,
             std::string(reinterpret_cast<const char*>(wide.c_str()),
                         (wide.size() + 1) * sizeof(char16_t)));
}

// A missing key or value is silently ignored, unlike in RegDeleteValueW.
void KeyStore::removeValue(const std::string& path, const std::string& name) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto key = s.keys.find(foldPath(path));
    if (key == s.keys.end()) return;
    const std::u16string wide = toUtf16(name);
    auto& values = key->second.values;
    values.erase(std::remove_if(values.begin(), values.end(),
                                [&](const Value& value) { return sameName(value.name, wide); }),
                 values.end());
}

// Returns false and leaves *value alone if the key or value is missing or its type is not REG_SZ.
// The output pointer may be null to test for presence.
bool KeyStore::getString(const std::string& path, const std::string& name, std::string* value) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto key = s.keys.find(foldPath(path));
    if (key == s.keys.end()) return false;
    const Value* stored = valueOf(key->second, toUtf16(name));
    if (!stored || stored->type != REG_SZ) return false;
    std::u16string wide(stored->bytes.size() / 2, u'\0');
    std::memcpy(&wide[0], stored->bytes.data(), wide.size() * 2);
    // Cuts at the first terminator: the 6 bytes stored for "ab" give three units, and the text
    // ends at index 2. Data without a terminator is taken whole.
    const std::size_t end = wide.find(u'\0');
    if (end != std::u16string::npos) wide.resize(end);
    if (value) *value = toUtf8(wide);
    return true;
}

// Lists the names in the order of RegEnumValueW. An empty result can mean a missing key or one
// without values.
std::vector<std::string> KeyStore::valueNames(const std::string& path) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::string> names;
    auto key = s.keys.find(foldPath(path));
    if (key == s.keys.end()) return names;
    for (const Value& value : key->second.values) names.push_back(toUtf8(value.name));
    return names;
}

// The predefined root is not counted, so the number returns to 0 once every opened handle has been
// closed.
int KeyStore::openHandles() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return static_cast<int>(s.handles.size());
}

// Gives the folded path, not the spelling used when opening.
std::string KeyStore::pathOf(HKEY key) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return known(s, key) ? key->path : std::string();
}

}  // namespace winlayer
