// Any answer of the update host, read as the program reads it: the body as
// JSON, then the newest release it offers. Nothing may crash or throw out
// (the reader's depth limit included), and the release picked is a member of
// the manifest that no other member's version passes.
#include "core/update_manifest.h"
#include "core/version_text.h"
#include "network/reply_body.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json::Value manifest;
    if (!suite::parseReplyBody(reinterpret_cast<const char*>(data), size, manifest)) {
        return 0;
    }
    const suite::UpdateRelease newest = suite::newestRelease(manifest);
    if (!manifest.isObject()) {
        if (newest.version != Vantrell::Version() || !newest.entry.isNull()) __builtin_trap();
        return 0;
    }
    bool found = newest.version == Vantrell::Version();
    for (auto it = manifest.begin(); it != manifest.end(); ++it) {
        const Vantrell::Version release = versionFromString(it.name());
        if (release > newest.version) __builtin_trap();
        if (release == newest.version && *it == newest.entry) found = true;
    }
    if (!found) __builtin_trap();
    return 0;
}
