#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include <winlayer/critical_section.h>
#include <winlayer/device_registry.h>
#include <winlayer/port_monitor.h>

#include "job_map.h"
#include "monitor_records.h"

namespace brindlex {
class Address;
class Brindlex;
class Log;
}  // namespace brindlex

using HINSTANCE = void*;

// The port monitor: the port list with its device discovery, the job
// hand-off to the background service and the port configuration commands.
// The spooler calls it on several threads at once; the port-list lock
// guards the lists and the port flags, the client lock the service client
// and every call made on it. The two are never held together.
class MS3DPrintMonitor {
public:
    using MonitorRecord = MS3DPrintMonitorRecords::MonitorRecord;
    using PortRecord = MS3DPrintMonitorRecords::PortRecord;
    using XcvRecord = MS3DPrintMonitorRecords::XcvRecord;

    static constexpr const char16_t* kServiceName = u"Vantrell Brindlex Service";
    static constexpr const char16_t* kDeviceEnumerator = u"3DPrinter";
    static constexpr const char16_t* kMonitorName = u"spoolgate";
    static constexpr const char16_t* kMonitorDescription =
        u"Vantrell Desktop 3D Printer Port Monitor and connection handler.";
    static constexpr const char16_t* kMonitorUi = u"spoolgate-ui.dll";
    static constexpr const char* kPrinterProfile = "Corvela2";
    static constexpr const char16_t* kPromptTitle = u"Vantrell Corvela 2 Alert";
    static constexpr const char16_t* kPromptText =
        u"Press OK after removing your model from your Vantrell Corvela 2 to start the next print.";
    // The interface the filter driver publishes on each printer's raw device.
    static const GUID kPrinterInterface;

    MS3DPrintMonitor();
    ~MS3DPrintMonitor();
    MS3DPrintMonitor(const MS3DPrintMonitor&) = delete;
    MS3DPrintMonitor& operator=(const MS3DPrintMonitor&) = delete;

    // Library load and unload.
    int start(HINSTANCE module);
    void stop();

    // The spooler's initialisation: the monitor handle and its first port
    // list. Null when the enumeration fails.
    MonitorRecord* initialize(const MONITORINIT* init);

    // Port list (runs under the port-list lock when called by the device
    // callback). Returns 0 or a Win32 error, also set as the last error.
    DWORD enumeratePorts();
    DWORD addDevicePorts();
    // Appends a port to the monitor's list; ERROR_INVALID_NAME for a name of
    // more than 247 units.
    BOOL createPort(MonitorRecord* monitor, const char16_t* name, PortRecord** created);
    static DWORD onDeviceInterfaceChange(HCMNOTIFICATION notification, void* context,
                                         CM_NOTIFY_ACTION action, CM_NOTIFY_EVENT_DATA* data,
                                         DWORD size);

    BOOL enumPorts(HANDLE monitor, const char16_t* name, DWORD level, BYTE* ports, DWORD size,
                   DWORD* needed, DWORD* returned);
    BOOL openPort(HANDLE monitor, const char16_t* name, HANDLE* port);
    void shutdown(HANDLE monitor);

    // The job on a port.
    BOOL startDocPort(HANDLE port, const char16_t* printerName, DWORD jobId, DWORD level,
                      BYTE* docInfo);
    BOOL writePort(HANDLE port, BYTE* buffer, DWORD size, DWORD* written);
    BOOL endDocPort(HANDLE port);
    void jobConcluded(int jobId);
    void jobChanged(int jobId);
    BOOL promptUser(PortRecord* port, const char16_t* title, const char16_t* text);

    // Port configuration.
    BOOL addPortEx(HANDLE monitor, const char16_t* name, DWORD level, BYTE* buffer,
                   const char16_t* monitorName);
    BOOL xcvOpenPort(HANDLE monitor, const char16_t* objectName, ACCESS_MASK access, HANDLE* xcv);
    DWORD xcvDataPort(HANDLE xcv, const char16_t* dataName, BYTE* input, DWORD inputSize,
                      BYTE* output, DWORD outputSize, DWORD* needed);
    BOOL xcvClosePort(HANDLE xcv);

    // The service the job hand-off talks to: SPOOLGATE_SERVICE_ADDRESS when
    // set (the client library's text form), else the default address.
    std::unique_ptr<brindlex::Address> serviceAddress() const;
    // How long a service call made under the client lock waits for its
    // reply (default 30 s).
    void setServiceTimeout(std::chrono::milliseconds timeout);
    // How long EndDocPort waits between two looks at the spooler's job.
    static constexpr unsigned kPollMilliseconds = 500;

    MonitorRecord* monitorHandle() const { return handle_; }
    bool started() const { return started_; }
    brindlex::Brindlex* client() const { return client_; }

private:
    bool isOurs(MonitorRecord* monitor) const;
    PortRecord* portOf(HANDLE port) const;
    void lockPorts() { EnterCriticalSection(&portListLock_); }
    void unlockPorts() { LeaveCriticalSection(&portListLock_); }
    PortRecord* findPort(MonitorRecord* monitor, const char16_t* name, bool ignoreCase) const;
    void removePort(MonitorRecord* monitor, const char16_t* name);
    void clearDocument(PortRecord* port);
    bool readJob(PortRecord* port, std::u16string* document, DWORD* status);
    bool connectClient();
    void rememberConcluded(int jobId);
    DWORD storePortValue(MonitorRecord* monitor, const char16_t* name, bool remove);
    bool portExists(const char16_t* server, const char16_t* name);

    const MONITORINIT* init_ = nullptr;
    MonitorRecord* handle_ = nullptr;
    HINSTANCE module_ = nullptr;
    CRITICAL_SECTION portListLock_{};
    CRITICAL_SECTION clientLock_{};
    HCMNOTIFICATION notification_ = nullptr;
    brindlex::Brindlex* client_ = nullptr;
    bool started_ = false;
    MS3DPrintMonitorRecords::JobMap jobs_{8};

    // Jobs the service concluded before WritePort stored them.
    std::mutex concludedMutex_;
    std::deque<int> recentlyConcluded_;
    std::chrono::milliseconds serviceTimeout_{std::chrono::seconds(30)};
    brindlex::Log* log_ = nullptr;
};
