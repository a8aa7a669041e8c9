#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <winlayer/types.h>

// The service control manager: installed services with their registration
// and their state, held in memory for the whole process (the layer is one
// shared library, so a module loaded later sees the same services). Tests
// script failures and read the state through ServiceManager.

struct ScHandleRecord;
using SC_HANDLE = ScHandleRecord*;

constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;
constexpr DWORD SERVICE_ALL_ACCESS = 0xF01FF;
constexpr DWORD SERVICE_WIN32_OWN_PROCESS = 0x10;
constexpr DWORD SERVICE_AUTO_START = 2;
constexpr DWORD SERVICE_DEMAND_START = 3;
constexpr DWORD SERVICE_ERROR_NORMAL = 1;
constexpr DWORD SERVICE_CONTROL_STOP = 1;
constexpr DWORD SERVICE_CONFIG_DESCRIPTION = 1;
constexpr DWORD SERVICE_CONFIG_FAILURE_ACTIONS = 2;
constexpr DWORD SERVICE_STOPPED = 1;
constexpr DWORD SERVICE_RUNNING = 4;
constexpr DWORD INFINITE = 0xFFFFFFFF;

struct SERVICE_STATUS {
    DWORD dwServiceType = 0;
    DWORD dwCurrentState = 0;
};

struct SERVICE_DESCRIPTIONW {
    const char16_t* lpDescription = nullptr;
};

enum SC_ACTION_TYPE {
    SC_ACTION_NONE = 0,
    SC_ACTION_RESTART = 1,
    SC_ACTION_REBOOT = 2,
    SC_ACTION_RUN_COMMAND = 3
};
struct SC_ACTION {
    SC_ACTION_TYPE Type = SC_ACTION_NONE;
    DWORD Delay = 0;
};
struct SERVICE_FAILURE_ACTIONSW {
    DWORD dwResetPeriod = 0;
    const char16_t* lpRebootMsg = nullptr;
    const char16_t* lpCommand = nullptr;
    DWORD cActions = 0;
    const SC_ACTION* lpsaActions = nullptr;
};

// The program a service runs: the executable and its arguments, kept apart
// so that no path is ever split at its spaces.
using ServiceCommand = std::vector<std::u16string>;

SC_HANDLE OpenSCManagerW(const char16_t* machine, const char16_t* database, DWORD access);
// Null with the last error ERROR_SERVICE_EXISTS when the name is taken.
SC_HANDLE CreateServiceW(SC_HANDLE manager, const char16_t* name, const char16_t* displayName,
                         DWORD access, DWORD serviceType, DWORD startType, DWORD errorControl,
                         const ServiceCommand& command, const char16_t* loadOrderGroup,
                         DWORD* tagId, const char16_t* dependencies, const char16_t* accountName,
                         const char16_t* password);
SC_HANDLE OpenServiceW(SC_HANDLE manager, const char16_t* name, DWORD access);
// Stops a running service; FALSE with ERROR_SERVICE_NOT_ACTIVE when it is
// not running.
BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status);
BOOL DeleteService(SC_HANDLE service);
BOOL ChangeServiceConfig2W(SC_HANDLE service, DWORD infoLevel, const void* info);
BOOL StartServiceW(SC_HANDLE service, DWORD argumentCount, const char16_t** arguments);
BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status);
BOOL CloseServiceHandle(SC_HANDLE handle);

// Waits; tests put a clock of their own in place (setSleepFunction).
void Sleep(DWORD milliseconds);

namespace winlayer {

struct ServiceRecord {
    std::string displayName;
    std::vector<std::string> command;  // UTF-8
    DWORD serviceType = 0;
    DWORD startType = 0;
    DWORD errorControl = 0;
    std::string account;  // empty: LocalSystem
    std::string description;
    // The failure actions: reset period, then each action as type and delay.
    DWORD resetPeriod = 0;
    std::string rebootMessage;
    std::string failureCommand;
    std::vector<SC_ACTION> actions;
    bool running = false;
    std::vector<std::string> startArguments;
    int starts = 0;
};

class ServiceManager {
public:
    enum class Call { OpenManager, Create, Open, Control, Delete, ChangeConfig, Start };

    // Forgets every service, scripted failure and logged call.
    static void reset();
    // The next call of that kind fails with that error.
    static void failNext(Call call, DWORD error);
    static std::map<std::string, ServiceRecord> services();
    static void putService(const std::string& name, const ServiceRecord& record);
    // The calls made, in order ("create <name>", "stop <name>", "sleep 2000" ...).
    static std::vector<std::string> calls();
    // Handles opened and not closed.
    static int openHandles();
    // Replaces what Sleep does; null puts the real wait back.
    static void setSleepFunction(std::function<void(DWORD)> sleep);
};

}  // namespace winlayer
