/*
 * Converts a GUID to its braced, upper-case text form and back. Parsing takes either digit case,
 * with or without the braces, and writes the result only once the whole text has passed, so a
 * refused text leaves the caller's GUID as it was.
 */
#include <winlayer/guid.h>

#include <cstdio>

namespace winlayer {

std::string guidToString(const GUID& guid) {
    // The text takes 38 characters and the closing zero.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool parseGuid(const std::string& text, GUID* guid) {
    std::string body = text;
    if (body.size() == 38 && body.front() == '{' && body.back() == '}') {
        body = body.substr(1, 36);
    }
    if (body.size() != 36) return false;
    uint8_t bytes[16];
    int count = 0;
    for (std::size_t i = 0; i < body.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (body[i] != '-') return false;
            ++i;
            continue;
        }
        const int high = hexValue(body[i]);
        // Each group has an even number of digits, so i + 1 never runs past the end; a dash out of
        // place fails as a digit.
        const int low = hexValue(body[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[count++] = static_cast<uint8_t>(high * 16 + low);
        i += 2;
    }
    guid->Data1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                  (uint32_t{bytes[2]} << 8) | bytes[3];
    guid->Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    guid->Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int k = 0; k < 8; ++k) guid->Data4[k] = bytes[8 + k];
    return true;
}

}  // namespace winlayer
