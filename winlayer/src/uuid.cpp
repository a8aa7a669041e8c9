/*
 * Draws random UUIDs from the kernel and formats a UUID as lower-case hexadecimal text in UTF-16.
 */
#include <winlayer/uuid.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/random.h>

#include <winlayer/variant.h>

long UuidCreate(UUID* uuid) {
    uint8_t bytes[16];
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked, so the loop resumes after those already filled.
    // A signal causes a retry; another error is returned as its errno value with *uuid untouched.
    while (filled < sizeof bytes) {
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return static_cast<long>(errno);
        }
        filled += static_cast<std::size_t>(got);
    }
    // The top four bits become version 4 and, in byte 8, the top two become variant 10: 0xFF and
    // 0xFF turn into 0x4F and 0xBF.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    uuid->Data1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                  (uint32_t{bytes[2]} << 8) | bytes[3];
    uuid->Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    uuid->Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    std::memcpy(uuid->Data4, bytes + 8, 8);
    return RPC_S_OK;
}

std::u16string UuidToStringW(const UUID& uuid) {
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", uuid.Data1,
                  uuid.Data2, uuid.Data3, uuid.Data4[0], uuid.Data4[1], uuid.Data4[2],
                  uuid.Data4[3], uuid.Data4[4], uuid.Data4[5], uuid.Data4[6], uuid.Data4[7]);
    return winlayer::toUtf16(text);
}
