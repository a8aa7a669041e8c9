#include "core/update_manifest.h"

#include "core/version_text.h"

#include <string>

namespace suite {

UpdateRelease newestRelease(const Json::Value& manifest) {
    UpdateRelease newest;
    if (!manifest.isObject()) return newest;
    for (auto it = manifest.begin(); it != manifest.end(); ++it) {
        const Vantrell::Version release = versionFromString(it.name());
        if (release > newest.version) {
            newest.version = release;
            newest.entry = *it;
        }
    }
    return newest;
}

}  // namespace suite
