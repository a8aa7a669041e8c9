/*
 * Keeps a default communications configuration for each named device in a process-wide map, as raw
 * bytes. A device has to be added through CommConfigStore first: setting or getting the
 * configuration of an unknown name fails with ERROR_FILE_NOT_FOUND and creates nothing. The
 * functions that touch the map hold the mutex stored beside it.
 */
#include <winlayer/comm_config.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include <winlayer/variant.h>

namespace {

struct State {
    std::mutex mutex;
    std::map<std::string, std::string> devices;  // name → configuration bytes
};

// The instance is never deleted, so calls made while static objects are being destroyed still find
// a live mutex and map.
State& state() {
    static State* instance = new State;
    return *instance;
}

std::string defaultConfig() {
    // Zeroed first, so that padding and the fields not set below have defined bytes in the stored
    // copy.
    COMMCONFIG config;
    std::memset(&config, 0, sizeof config);
    config.dwSize = sizeof config;
    config.wVersion = 1;
    config.dcb.DCBlength = sizeof(DCB);
    config.dcb.BaudRate = 9600;
    config.dcb.ByteSize = 8;
    config.dwProviderSubType = PST_RS232;
    return std::string(reinterpret_cast<const char*>(&config), sizeof config);
}

}  // namespace

BOOL SetDefaultCommConfigW(const char16_t* device, const COMMCONFIG* config, DWORD size) {
    if (!device || !config || size < sizeof(COMMCONFIG)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.devices.find(winlayer::toUtf8(device));
    if (found == s.devices.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // `size` may exceed the structure; the bytes behind it are stored too, so the caller's buffer
    // must really be that long.
    found->second.assign(reinterpret_cast<const char*>(config), size);
    return TRUE;
}

BOOL GetDefaultCommConfigW(const char16_t* device, COMMCONFIG* config, DWORD* size) {
    if (!device || !size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.devices.find(winlayer::toUtf8(device));
    if (found == s.devices.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // A null `config` or a short buffer reports the needed size, so a caller can ask first and
    // allocate afterwards.
    const DWORD needed = static_cast<DWORD>(std::max(found->second.size(), sizeof(COMMCONFIG)));
    if (!config || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(config, found->second.data(), found->second.size());
    *size = static_cast<DWORD>(found->second.size());
    return TRUE;
}

namespace winlayer {

void CommConfigStore::reset() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.devices.clear();
}

void CommConfigStore::addDevice(const std::string& name) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.devices[name] = defaultConfig();
}

std::string CommConfigStore::stored(const std::string& name) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.devices.find(name);
    return found == s.devices.end() ? std::string() : found->second;
}

}  // namespace winlayer
