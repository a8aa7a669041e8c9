#pragma once

#include <cstddef>

#include <winlayer/registry.h>
#include <winlayer/types.h>

// What a port monitor and the print spooler hand each other: the
// initialisation record with the registry functions of the monitor's own
// key, the table of the monitor's operations, and the records of ports and
// jobs those operations fill.

using HANDLE_PTR = HANDLE*;

struct PORT_INFO_1W {
    char16_t* pName;
};

struct PORT_INFO_2W {
    char16_t* pPortName;
    char16_t* pMonitorName;
    char16_t* pDescription;
    DWORD fPortType;
    DWORD Reserved;
};

constexpr DWORD PORT_TYPE_WRITE = 0x1;
constexpr DWORD PORT_TYPE_READ = 0x2;

// The registry functions the spooler gives a monitor for its own key. A
// key handle is an opaque HANDLE; the spooler handle comes from MONITORINIT.
struct MONITORREG {
    DWORD cbSize;
    LONG(*fpCreateKey)
    (HANDLE key, const char16_t* subKey, DWORD options, REGSAM access, void* security,
     HANDLE* result, DWORD* disposition, HANDLE spooler);
    LONG(*fpOpenKey)
    (HANDLE key, const char16_t* subKey, REGSAM access, HANDLE* result, HANDLE spooler);
    LONG (*fpCloseKey)(HANDLE key, HANDLE spooler);
    LONG (*fpDeleteKey)(HANDLE key, const char16_t* subKey, HANDLE spooler);
    LONG(*fpEnumKey)
    (HANDLE key, DWORD index, char16_t* name, DWORD* nameUnits, void* lastWrite, HANDLE spooler);
    LONG(*fpQueryInfoKey)
    (HANDLE key, DWORD* subKeys, DWORD* maxSubKeyUnits, DWORD* values, DWORD* maxValueNameUnits,
     DWORD* maxValueBytes, DWORD* security, void* lastWrite, HANDLE spooler);
    LONG(*fpSetValue)
    (HANDLE key, const char16_t* name, DWORD type, const BYTE* data, DWORD size, HANDLE spooler);
    LONG (*fpDeleteValue)(HANDLE key, const char16_t* name, HANDLE spooler);
    LONG(*fpEnumValue)
    (HANDLE key, DWORD index, char16_t* name, DWORD* nameUnits, DWORD* type, BYTE* data,
     DWORD* size, HANDLE spooler);
    LONG(*fpQueryValue)
    (HANDLE key, const char16_t* name, DWORD* type, BYTE* data, DWORD* size, HANDLE spooler);
};

struct MONITORINIT {
    DWORD cbSize;
    HANDLE hSpooler;
    HANDLE hckRegistryRoot;
    const MONITORREG* pMonitorReg;
    BOOL bLocal;
    const char16_t* pszServerName;
};

struct DOC_INFO_1W {
    char16_t* pDocName;
    char16_t* pOutputFile;
    char16_t* pDatatype;
};

// The monitor's operations as the spooler calls them. Unused entries are
// null.
struct MONITOR2 {
    DWORD cbSize;
    BOOL(*pfnEnumPorts)
    (HANDLE monitor, const char16_t* name, DWORD level, BYTE* ports, DWORD size, DWORD* needed,
     DWORD* returned);
    BOOL (*pfnOpenPort)(HANDLE monitor, const char16_t* name, HANDLE* port);
    BOOL(*pfnOpenPortEx)
    (HANDLE monitor, HANDLE monitor2, const char16_t* portName, const char16_t* printerName,
     HANDLE* port, MONITOR2* monitorTable);
    BOOL(*pfnStartDocPort)
    (HANDLE port, const char16_t* printerName, DWORD jobId, DWORD level, BYTE* docInfo);
    BOOL (*pfnWritePort)(HANDLE port, BYTE* buffer, DWORD size, DWORD* written);
    BOOL (*pfnReadPort)(HANDLE port, BYTE* buffer, DWORD size, DWORD* read);
    BOOL (*pfnEndDocPort)(HANDLE port);
    BOOL (*pfnClosePort)(HANDLE port);
    BOOL(*pfnAddPort)
    (HANDLE monitor, const char16_t* name, HANDLE window, const char16_t* monitorName);
    BOOL(*pfnAddPortEx)
    (HANDLE monitor, const char16_t* name, DWORD level, BYTE* buffer, const char16_t* monitorName);
    BOOL(*pfnConfigurePort)
    (HANDLE monitor, const char16_t* name, HANDLE window, const char16_t* portName);
    BOOL(*pfnDeletePort)
    (HANDLE monitor, const char16_t* name, HANDLE window, const char16_t* portName);
    BOOL(*pfnGetPrinterDataFromPort)
    (HANDLE port, DWORD controlId, const char16_t* valueName, const char16_t* inBuffer,
     DWORD inSize, char16_t* outBuffer, DWORD outSize, DWORD* returned);
    BOOL (*pfnSetPortTimeOuts)(HANDLE port, void* timeouts, DWORD reserved);
    BOOL(*pfnXcvOpenPort)
    (HANDLE monitor, const char16_t* objectName, ACCESS_MASK access, HANDLE* xcv);
    DWORD(*pfnXcvDataPort)
    (HANDLE xcv, const char16_t* dataName, BYTE* input, DWORD inputSize, BYTE* output,
     DWORD outputSize, DWORD* needed);
    BOOL (*pfnXcvClosePort)(HANDLE xcv);
    void (*pfnShutdown)(HANDLE monitor);
    DWORD(*pfnSendRecvBidiDataFromPort)
    (HANDLE port, DWORD access, const char16_t* action, void* request, void** response);
    DWORD (*pfnNotifyUsedPorts)(HANDLE monitor, DWORD count, const char16_t** ports);
    DWORD (*pfnNotifyUnusedPorts)(HANDLE monitor, DWORD count, const char16_t** ports);
    DWORD (*pfnPowerEvent)(HANDLE monitor, DWORD event, void* setting);
};

// Access the spooler grants a configuration handle.
constexpr ACCESS_MASK SERVER_ACCESS_ADMINISTER = 0x1;
constexpr ACCESS_MASK SERVER_ACCESS_ENUMERATE = 0x2;

constexpr DWORD ERROR_NOT_READY = 21;
constexpr DWORD ERROR_CANNOT_MAKE = 82;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_INVALID_LEVEL = 124;
constexpr DWORD ERROR_NOT_CONNECTED = 1201;

namespace winlayer {

// The spooler's side of a monitor's key: MONITORREG functions over the key
// store, and an initialisation record whose root is the key at `rootPath`
// (made when missing). The record lives until the next call.
const MONITORINIT* monitorInitFor(const std::string& rootPath);

}  // namespace winlayer
