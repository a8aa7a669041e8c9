/*
 * Implements the service control functions over an in-memory map of ServiceRecord entries, and
 * lets ServiceManager preset services, queue failures and read back what was called. A caller
 * opens a manager handle, creates or opens a service through it, works on the resulting service
 * handle and closes both. Most calls add a line to a log before they can fail, so the log shows
 * attempts, not successes. Errors are reported through SetLastError together with a null or FALSE
 * result. One mutex guards all this state.
 */
#include <winlayer/service_manager.h>

#include <chrono>
#include <mutex>
#include <thread>

#include <winlayer/variant.h>

// Names the service instead of pointing to its record, so a handle can outlive the service it was
// opened for.
struct ScHandleRecord {
    bool manager = false;
    std::string service;  // the service's name for a service handle
};

namespace {

using winlayer::ServiceManager;
using winlayer::ServiceRecord;

struct State {
    std::mutex mutex;
    // Keyed by the exact name; unlike the registry paths, names differing in case are different
    // services.
    std::map<std::string, ServiceRecord> services;
    std::map<ServiceManager::Call, std::vector<DWORD>> failures;
    // One line per logged call, in the order in which the calls took the lock.
    std::vector<std::string> calls;
    // Manager and service handles together.
    int openHandles = 0;
    // Stands in for real waiting in Sleep when set.
    std::function<void(DWORD)> sleep;
};

State& state() {
    static State* instance = new State;
    return *instance;
}

// Takes the next scripted failure of the call (with the lock held).
bool scriptedFailure(State& s, ServiceManager::Call call) {
    // Finding a queued code sets it as the last error and removes it, so the caller just returns
    // its own failure value.
    auto found = s.failures.find(call);
    if (found == s.failures.end() || found->second.empty()) return false;
    SetLastError(found->second.front());
    found->second.erase(found->second.begin());
    return true;
}

// Each handle made here has to go through CloseServiceHandle, which lowers the count and frees the
// record.
SC_HANDLE newHandle(State& s, bool manager, const std::string& service) {
    ++s.openHandles;
    return new ScHandleRecord{manager, service};
}

std::string text(const char16_t* value) { return winlayer::toUtf8(value); }

}  // namespace

SC_HANDLE OpenSCManagerW(const char16_t*, const char16_t*, DWORD) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Logged before the failure check, so a scripted failure still leaves its line.
    s.calls.push_back("open manager");
    if (scriptedFailure(s, ServiceManager::Call::OpenManager)) return nullptr;
    return newHandle(s, true, std::string());
}

// Checks the arguments first, then a queued failure, then whether the name is taken. A call with
// bad arguments therefore leaves the queue as it was.
SC_HANDLE CreateServiceW(SC_HANDLE manager, const char16_t* name, const char16_t* displayName,
                         DWORD, DWORD serviceType, DWORD startType, DWORD errorControl,
                         const ServiceCommand& command, const char16_t*, DWORD*, const char16_t*,
                         const char16_t* accountName, const char16_t*) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const std::string serviceName = text(name);
    s.calls.push_back("create " + serviceName);
    // The flag is true only for handles from OpenSCManagerW, so a service handle passed as the
    // manager is refused.
    if (!manager || !manager->manager || !name || command.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (scriptedFailure(s, ServiceManager::Call::Create)) return nullptr;
    if (s.services.count(serviceName)) {
        SetLastError(ERROR_SERVICE_EXISTS);
        return nullptr;
    }
    ServiceRecord record;
    record.displayName = text(displayName);
    // The command arrives as separate arguments and is kept that way, so no quoting or splitting
    // is involved.
    for (const std::u16string& argument : command) {
        record.command.push_back(winlayer::toUtf8(argument));
    }
    record.serviceType = serviceType;
    record.startType = startType;
    record.errorControl = errorControl;
    record.account = text(accountName);
    s.services[serviceName] = record;
    return newHandle(s, false, serviceName);
}

// The queued failure is taken before the name is looked up, so it can hide that the service does
// not exist.
SC_HANDLE OpenServiceW(SC_HANDLE manager, const char16_t* name, DWORD) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const std::string serviceName = text(name);
    s.calls.push_back("open " + serviceName);
    if (!manager || !manager->manager) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (scriptedFailure(s, ServiceManager::Call::Open)) return nullptr;
    if (!s.services.count(serviceName)) {
        SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
        return nullptr;
    }
    return newHandle(s, false, serviceName);
}

namespace {

// The service behind a handle (with the lock held); null with the last
// error set when there is none.
ServiceRecord* serviceOf(State& s, SC_HANDLE handle) {
    // A manager handle has no service behind it and is treated like a null one.
    if (!handle || handle->manager) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Looked up by name on each call. After DeleteService, other handles to that service end up
    // here without a record, and if the name is created again they reach the new one.
    auto found = s.services.find(handle->service);
    if (found == s.services.end()) {
        SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
        return nullptr;
    }
    // The pointer stays good while other services are added or removed, but not once this one is
    // erased.
    return &found->second;
}

}  // namespace

// Stop is the one control that is carried out, and only for a running service.
BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.push_back((control == SERVICE_CONTROL_STOP ? "stop " : "control ") +
                      (service ? service->service : std::string()));
    // Unlike in OpenServiceW, a queued failure is used up even when the handle is null or of the
    // wrong kind.
    if (scriptedFailure(s, ServiceManager::Call::Control)) return FALSE;
    ServiceRecord* record = serviceOf(s, service);
    if (!record) return FALSE;
    if (control != SERVICE_CONTROL_STOP) {
        SetLastError(ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
        return FALSE;
    }
    if (!record->running) {
        SetLastError(ERROR_SERVICE_NOT_ACTIVE);
        return FALSE;
    }
    // Stopping completes at once with no pending state, so the status below already says
    // SERVICE_STOPPED.
    record->running = false;
    if (status) {
        status->dwServiceType = record->serviceType;
        status->dwCurrentState = SERVICE_STOPPED;
    }
    return TRUE;
}

BOOL DeleteService(SC_HANDLE service) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.push_back("delete " + (service ? service->service : std::string()));
    if (scriptedFailure(s, ServiceManager::Call::Delete)) return FALSE;
    if (!serviceOf(s, service)) return FALSE;
    // The record goes immediately, even if the service is running or other handles are open. The
    // handle itself still has to be closed.
    s.services.erase(service->service);
    return TRUE;
}

// The level decides which structure info is read as, so the two must match; nothing here can
// verify that.
BOOL ChangeServiceConfig2W(SC_HANDLE service, DWORD infoLevel, const void* info) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.push_back("configure " + (service ? service->service : std::string()));
    if (scriptedFailure(s, ServiceManager::Call::ChangeConfig)) return FALSE;
    ServiceRecord* record = serviceOf(s, service);
    if (!record) return FALSE;
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (infoLevel == SERVICE_CONFIG_DESCRIPTION) {
        record->description = text(static_cast<const SERVICE_DESCRIPTIONW*>(info)->lpDescription);
        return TRUE;
    }
    if (infoLevel == SERVICE_CONFIG_FAILURE_ACTIONS) {
        const auto* actions = static_cast<const SERVICE_FAILURE_ACTIONSW*>(info);
        record->resetPeriod = actions->dwResetPeriod;
        record->rebootMessage = text(actions->lpRebootMsg);
        record->failureCommand = text(actions->lpCommand);
        // Copies cActions entries and replaces the earlier list: a count of 2 takes lpsaActions[0]
        // and [1]. The caller's array is not needed afterwards.
        record->actions.assign(actions->lpsaActions, actions->lpsaActions + actions->cActions);
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL StartServiceW(SC_HANDLE service, DWORD argumentCount, const char16_t** arguments) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.push_back("start " + (service ? service->service : std::string()));
    if (scriptedFailure(s, ServiceManager::Call::Start)) return FALSE;
    ServiceRecord* record = serviceOf(s, service);
    if (!record) return FALSE;
    if (record->running) {
        SetLastError(ERROR_SERVICE_ALREADY_RUNNING);
        return FALSE;
    }
    record->running = true;
    // Reached only by successful starts, so a refused second start does not count.
    ++record->starts;
    // Keeps the arguments of the latest start alone.
    record->startArguments.clear();
    for (DWORD i = 0; i < argumentCount; ++i) record->startArguments.push_back(text(arguments[i]));
    return TRUE;
}

// Leaves no line in the log and takes no queued failure, so polling for a state does not disturb
// either.
BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ServiceRecord* record = serviceOf(s, service);
    if (!record || !status) return FALSE;
    status->dwServiceType = record->serviceType;
    status->dwCurrentState = record->running ? SERVICE_RUNNING : SERVICE_STOPPED;
    return TRUE;
}

BOOL CloseServiceHandle(SC_HANDLE handle) {
    if (!handle) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Has to come before the delete, since the text is read from the handle.
    s.calls.push_back(handle->manager ? "close manager" : "close " + handle->service);
    --s.openHandles;
    delete handle;
    return TRUE;
}

// Logs the wait, then either calls the installed function or really sleeps.
void Sleep(DWORD milliseconds) {
    State& s = state();
    std::function<void(DWORD)> sleep;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.calls.push_back("sleep " + std::to_string(milliseconds));
        // The function is copied under the lock and called after its release. It may then use
        // ServiceManager or the service functions, which lock the same mutex and would otherwise
        // deadlock; a real wait does not hold up other threads either.
        sleep = s.sleep;
    }
    if (sleep) {
        sleep(milliseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

namespace winlayer {

// The function given to setSleepFunction stays installed.
void ServiceManager::reset() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.services.clear();
    s.failures.clear();
    s.calls.clear();
    s.openHandles = 0;
}

// Codes are queued per call and used up in order: after two for Start, the third start runs
// normally.
void ServiceManager::failNext(Call call, DWORD error) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.failures[call].push_back(error);
}

// Returns a copy, so changing it has no effect on the stored services; use putService for that.
std::map<std::string, ServiceRecord> ServiceManager::services() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.services;
}

// Replaces a record of the same name completely, without a log line or a handle.
void ServiceManager::putService(const std::string& name, const ServiceRecord& record) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.services[name] = record;
}

std::vector<std::string> ServiceManager::calls() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.calls;
}

// With a manager and one service open this is 2; a value above 0 after the work is done points to
// a handle left open.
int ServiceManager::openHandles() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.openHandles;
}

// An empty function brings back real sleeping.
void ServiceManager::setSleepFunction(std::function<void(DWORD)> sleep) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sleep = std::move(sleep);
}

}  // namespace winlayer
