#pragma once

#include <string>
#include <vector>

#include <winlayer/types.h>

// The print spooler's list of port monitors, held in memory for the whole
// process; tests script failures and read the list through MonitorRegistry.

struct MONITOR_INFO_2W {
    char16_t* pName;
    char16_t* pEnvironment;
    char16_t* pDLLName;
};

// Level 2 only. With a buffer too small (or none) FALSE, the last error
// ERROR_INSUFFICIENT_BUFFER and the size needed in `*needed`; the entries
// and their texts are packed into the caller's buffer.
BOOL EnumMonitorsW(const char16_t* server, DWORD level, BYTE* buffer, DWORD size, DWORD* needed,
                   DWORD* returned);
// FALSE with ERROR_PRINT_MONITOR_ALREADY_INSTALLED for a name present.
BOOL AddMonitorW(const char16_t* server, DWORD level, const BYTE* info);
BOOL DeleteMonitorW(const char16_t* server, const char16_t* environment, const char16_t* name);

namespace winlayer {

struct MonitorRecord {
    std::string name;
    std::string environment;
    std::string dllName;
};

class MonitorRegistry {
public:
    enum class Call { Enumerate, Add, Delete };

    static void reset();
    static void failNext(Call call, DWORD error);
    static std::vector<MonitorRecord> monitors();
    static void putMonitor(const MonitorRecord& record);
    // How many times AddMonitorW was called.
    static int addCalls();
};

}  // namespace winlayer
