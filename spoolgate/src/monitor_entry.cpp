/*
 * Connects the spooler's table of C function pointers to the library's single monitor object.
 * InitializePrintMonitor2 has the monitor build a record, gives that record out as the handle and
 * returns the static table, through which later calls arrive. Many entries pass their arguments on
 * unchanged, some give a fixed answer here, and a null slot marks an operation that is not
 * offered.
 */
#include "monitor_entry.h"

#include <exception>

namespace {

// The library's monitor, made when the library loads and gone when it
// unloads (its destructor stops it).
// Made before any other object of the library, so the load hook finds it
// already there whatever order the linker gives the library's files.
MS3DPrintMonitor monitor __attribute__((init_priority(101)));

BOOL enumPorts(HANDLE handle, const char16_t* name, DWORD level, BYTE* ports, DWORD size,
               DWORD* needed, DWORD* returned) {
    return monitor.enumPorts(handle, name, level, ports, size, needed, returned);
}

BOOL openPort(HANDLE handle, const char16_t* name, HANDLE* port) {
    return monitor.openPort(handle, name, port);
}

BOOL startDocPort(HANDLE port, const char16_t* printerName, DWORD jobId, DWORD level,
                  BYTE* docInfo) {
    return monitor.startDocPort(port, printerName, jobId, level, docInfo);
}

BOOL writePort(HANDLE port, BYTE* buffer, DWORD size, DWORD* written) {
    return monitor.writePort(port, buffer, size, written);
}

// Nothing can be read back from a port: the count is set to zero and the call returns FALSE. Only
// a null count sets the last error.
BOOL readPort(HANDLE, BYTE*, DWORD, DWORD* read) {
    if (!read) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *read = 0;
    return FALSE;
}

BOOL endDocPort(HANDLE port) { return monitor.endDocPort(port); }

// openPort hands out the record in the monitor's own list and allocates nothing, so closing has
// nothing to release.
BOOL closePort(HANDLE) { return TRUE; }

// Reports success without making a port; addPortEx is the entry that reaches the monitor.
BOOL addPort(HANDLE, const char16_t*, HANDLE, const char16_t*) { return TRUE; }

BOOL addPortEx(HANDLE handle, const char16_t* name, DWORD level, BYTE* buffer,
               const char16_t* monitorName) {
    return monitor.addPortEx(handle, name, level, buffer, monitorName);
}

// No port data is offered, so every call fails, with the returned size zeroed when the caller
// passed a place for it.
BOOL getPrinterDataFromPort(HANDLE, DWORD, const char16_t*, const char16_t*, DWORD, char16_t*,
                            DWORD, DWORD* returned) {
    if (returned) *returned = 0;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL setPortTimeOuts(HANDLE, void*, DWORD) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL xcvOpenPort(HANDLE handle, const char16_t* objectName, ACCESS_MASK access, HANDLE* xcv) {
    return monitor.xcvOpenPort(handle, objectName, access, xcv);
}

DWORD xcvDataPort(HANDLE xcv, const char16_t* dataName, BYTE* input, DWORD inputSize, BYTE* output,
                  DWORD outputSize, DWORD* needed) {
    return monitor.xcvDataPort(xcv, dataName, input, inputSize, output, outputSize, needed);
}

BOOL xcvClosePort(HANDLE xcv) { return monitor.xcvClosePort(xcv); }

// The record behind the handle is freed here, so the spooler must not use that handle, or a port
// handle obtained through it, afterwards.
void shutdown(HANDLE handle) { monitor.shutdown(handle); }

// 92 bytes on 32-bit Windows: the size field and 22 entries.
MONITOR2 table = {sizeof(MONITOR2),
                  enumPorts,
                  openPort,
                  nullptr,  // OpenPortEx
                  startDocPort,
                  writePort,
                  readPort,
                  endDocPort,
                  closePort,
                  addPort,
                  addPortEx,
                  nullptr,  // ConfigurePort
                  nullptr,  // DeletePort
                  getPrinterDataFromPort,
                  setPortTimeOuts,
                  xcvOpenPort,
                  xcvDataPort,
                  xcvClosePort,
                  shutdown,
                  nullptr,   // SendRecvBidiDataFromPort
                  nullptr,   // NotifyUsedPorts
                  nullptr,   // NotifyUnusedPorts
                  nullptr};  // PowerEvent

}  // namespace

MS3DPrintMonitor& theMonitor() { return monitor; }

const MONITOR2& monitorTable() { return table; }

MONITOR2* InitializePrintMonitor2(const MONITORINIT* init, HANDLE* handle) {
    // Cleared first so that a failed call leaves null behind instead of whatever the caller had
    // there.
    if (handle) *handle = nullptr;
    MS3DPrintMonitor::MonitorRecord* record = nullptr;
    // The spooler calls through a C interface and cannot catch a C++ exception, so one is turned
    // into a failed initialization.
    try {
        record = monitor.initialize(init);
    } catch (...) {
        record = nullptr;
    }
    if (!record) return nullptr;
    if (handle) *handle = record;
    // The table is static and shared by all handles, so the caller must not free it.
    return &table;
}
