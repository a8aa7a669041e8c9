#pragma once

#include <atomic>

#include <winlayer/port_monitor.h>

// The records the monitor hands the spooler as handles. Each is one
// zero-filled block with its name stored right after the record.
namespace MS3DPrintMonitorRecords {

constexpr DWORD kMonitorSignature = 0x004D4C49;  // "ILM"
constexpr DWORD kPortSignature = 0x5450;         // "PT"
constexpr DWORD kXcvSignature = 0x5843;
// A document is in progress on the port.
constexpr DWORD kPortDocumentStarted = 0x8;
// Port names have at most this many UTF-16 units.
constexpr std::size_t kMaxPortNameUnits = 247;

struct MonitorRecord;

struct PortRecord {
    DWORD signature;
    DWORD size;
    PortRecord* next;
    char16_t* name;
    DWORD status;
    char16_t* printerName;
    HANDLE printer;
    DWORD jobId;
    MonitorRecord* owner;
};

struct XcvRecord {
    DWORD signature;
    DWORD size;
    XcvRecord* next;
    char16_t* name;
    ACCESS_MASK grantedAccess;
    MonitorRecord* owner;
};

struct MonitorRecord {
    DWORD signature;
    const MONITORINIT* init;
    PortRecord* ports;
    XcvRecord* xcvs;
};

// The service job handed over on a port.
struct JobEntry {
    int jobId = 0;
    PortRecord* port = nullptr;
    std::atomic<bool> done{false};
};

}  // namespace MS3DPrintMonitorRecords
