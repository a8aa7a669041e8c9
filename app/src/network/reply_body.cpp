/*
 * Bounds a reply's bytes and hands them to JsonCpp, turning its exception into false.
 */
#include "network/reply_body.h"

#include <json/reader.h>

#include <cstring>
#include <exception>

namespace suite {

bool parseReplyBody(const char* data, std::size_t size, Json::Value& document) {
    // strnlen stops at size, so the body needs no terminating zero.
    const char* end = data + ::strnlen(data, size);
    Json::Reader reader;
    try {
        return reader.parse(data, end, document, true);
    } catch (const std::exception&) {
        // Nesting beyond the reader's depth limit.
        document = Json::Value();
        return false;
    }
}

}  // namespace suite
