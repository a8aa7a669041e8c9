/*
 * Implements listing, adding and deleting print monitors over an in-memory vector, with
 * MonitorRegistry as the side that presets monitors, queues failures and reads the result. Records
 * are kept as UTF-8 and converted to and from UTF-16 at the calls. Failures return FALSE with the
 * reason in the last error. One mutex guards the list, the queues and the counter.
 */
#include <winlayer/spooler.h>

#include <cstring>
#include <map>
#include <mutex>

#include <winlayer/variant.h>

namespace {

using winlayer::MonitorRecord;
using winlayer::MonitorRegistry;

struct State {
    std::mutex mutex;
    std::vector<MonitorRecord> monitors;
    std::map<MonitorRegistry::Call, std::vector<DWORD>> failures;
    // Counts attempts, including those that are refused.
    int addCalls = 0;
};

State& state() {
    static State* instance = new State;
    return *instance;
}

// Uses up the oldest queued code for this call and leaves it as the last error.
bool scriptedFailure(State& s, MonitorRegistry::Call call) {
    auto found = s.failures.find(call);
    if (found == s.failures.end() || found->second.empty()) return false;
    SetLastError(found->second.front());
    found->second.erase(found->second.begin());
    return true;
}

// Includes the terminator, so "ab" takes 3 units. EnumMonitorsW sizes the buffer with this, and it
// must agree with what its place lambda writes.
std::size_t unitsOf(const std::string& text) { return winlayer::toUtf16(text).size() + 1; }

}  // namespace

// Meant to be called twice: first to learn the size through needed, then with a buffer of at least
// that size. Nothing is written to a buffer that is too small.
BOOL EnumMonitorsW(const char16_t*, DWORD level, BYTE* buffer, DWORD size, DWORD* needed,
                   DWORD* returned) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!needed || !returned || level != 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *returned = 0;
    if (scriptedFailure(s, MonitorRegistry::Call::Enumerate)) return FALSE;
    // One record plus three texts per monitor: for a single monitor with the texts "A", "B" and
    // "C" that is sizeof(MONITOR_INFO_2W) + 3 * 2 * 2 bytes.
    std::size_t total = s.monitors.size() * sizeof(MONITOR_INFO_2W);
    for (const MonitorRecord& monitor : s.monitors) {
        total += (unitsOf(monitor.name) + unitsOf(monitor.environment) + unitsOf(monitor.dllName)) *
                 sizeof(char16_t);
    }
    *needed = static_cast<DWORD>(total);
    if (!buffer || size < total) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // The records first, their texts packed behind them.
    auto* records = reinterpret_cast<MONITOR_INFO_2W*>(buffer);
    char16_t* texts =
        reinterpret_cast<char16_t*>(buffer + s.monitors.size() * sizeof(MONITOR_INFO_2W));
    // Writes one text with its terminator, moves the shared position past it and returns where it
    // began. The returned pointers lead into the caller's buffer, so they last only as long as
    // that buffer.
    auto place = [&texts](const std::string& value) {
        const std::u16string wide = winlayer::toUtf16(value);
        char16_t* at = texts;
        std::memcpy(at, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
        texts += wide.size() + 1;
        return at;
    };
    for (std::size_t i = 0; i < s.monitors.size(); ++i) {
        records[i].pName = place(s.monitors[i].name);
        records[i].pEnvironment = place(s.monitors[i].environment);
        records[i].pDLLName = place(s.monitors[i].dllName);
    }
    *returned = static_cast<DWORD>(s.monitors.size());
    return TRUE;
}

BOOL AddMonitorW(const char16_t*, DWORD level, const BYTE* info) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Comes before any check, which is what makes refused calls count.
    ++s.addCalls;
    if (level != 2 || !info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (scriptedFailure(s, MonitorRegistry::Call::Add)) return FALSE;
    const auto* record = reinterpret_cast<const MONITOR_INFO_2W*>(info);
    // Copies the texts, so the caller's structure is not needed after the call.
    MonitorRecord monitor{winlayer::toUtf8(record->pName), winlayer::toUtf8(record->pEnvironment),
                          winlayer::toUtf8(record->pDLLName)};
    if (monitor.name.empty() || monitor.dllName.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (const MonitorRecord& present : s.monitors) {
        // Only the name decides, compared exactly; the same DLL under another name is accepted.
        if (present.name == monitor.name) {
            SetLastError(ERROR_PRINT_MONITOR_ALREADY_INSTALLED);
            return FALSE;
        }
    }
    s.monitors.push_back(monitor);
    return TRUE;
}

BOOL DeleteMonitorW(const char16_t*, const char16_t*, const char16_t* name) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Taken before the search, so a queued failure leaves the monitor in place.
    if (scriptedFailure(s, MonitorRegistry::Call::Delete)) return FALSE;
    const std::string wanted = winlayer::toUtf8(name);
    for (auto it = s.monitors.begin(); it != s.monitors.end(); ++it) {
        if (it->name == wanted) {
            // Erasing invalidates the iterator, so the loop has to end here.
            s.monitors.erase(it);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

namespace winlayer {

void MonitorRegistry::reset() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.monitors.clear();
    s.failures.clear();
    s.addCalls = 0;
}

// Codes for the same call are used in the order they were queued.
void MonitorRegistry::failNext(Call call, DWORD error) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.failures[call].push_back(error);
}

// A copy in the order of insertion, the same order EnumMonitorsW reports.
std::vector<MonitorRecord> MonitorRegistry::monitors() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.monitors;
}

// Appends without the checks of AddMonitorW, so empty or repeated names are taken as given.
void MonitorRegistry::putMonitor(const MonitorRecord& record) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.monitors.push_back(record);
}

int MonitorRegistry::addCalls() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.addCalls;
}

}  // namespace winlayer
