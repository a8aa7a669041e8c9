#pragma once

#include <string>

#include <winlayer/types.h>

// The default settings of the machine's serial devices, held in memory for
// the whole process. Tests install devices and read what was stored
// through CommConfigStore.

struct DCB {
    DWORD DCBlength;
    DWORD BaudRate;
    DWORD Flags;
    WORD wReserved;
    WORD XonLim;
    WORD XoffLim;
    BYTE ByteSize;
    BYTE Parity;
    BYTE StopBits;
    char XonChar;
    char XoffChar;
    char ErrorChar;
    char EofChar;
    char EvtChar;
    WORD wReserved1;
};

struct COMMCONFIG {
    DWORD dwSize;
    WORD wVersion;
    WORD wReserved;
    DCB dcb;
    DWORD dwProviderSubType;
    DWORD dwProviderOffset;
    DWORD dwProviderSize;
    char16_t wcProviderData[1];
};

constexpr DWORD PST_RS232 = 1;

// Stores `size` bytes of the configuration for the device ("COM1", no
// colon). ERROR_FILE_NOT_FOUND for a device the machine lacks,
// ERROR_INVALID_PARAMETER for a size below the structure's.
BOOL SetDefaultCommConfigW(const char16_t* device, const COMMCONFIG* config, DWORD size);
// With `*size` below the structure's: FALSE, ERROR_INSUFFICIENT_BUFFER and
// the size needed.
BOOL GetDefaultCommConfigW(const char16_t* device, COMMCONFIG* config, DWORD* size);

namespace winlayer {

class CommConfigStore {
public:
    static void reset();
    // A serial device with 9600 baud, 8 data bits, no parity, one stop bit.
    static void addDevice(const std::string& name);
    // The bytes stored for the device ("" when none).
    static std::string stored(const std::string& name);
};

}  // namespace winlayer
