#pragma once

#include <cstdint>
#include <string>

#include <winlayer/types.h>

// A 128-bit identifier of a class, an interface or a trace provider.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

using IID = GUID;
using CLSID = GUID;
using REFIID = const GUID&;
using REFCLSID = const GUID&;

constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i]) return false;
    }
    return true;
}
constexpr bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

namespace winlayer {

// The registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper case),
// and back; parseGuid accepts either case, with or without the braces, and
// returns false for anything else.
std::string guidToString(const GUID& guid);
bool parseGuid(const std::string& text, GUID* guid);

}  // namespace winlayer
