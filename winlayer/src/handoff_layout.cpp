/*
 * Picks the handoff folder: the root variable if it is set and not empty, else a folder under the
 * user's cache, found through XDG_CACHE_HOME, HOME, the password database or, last, /tmp.
 */
#include <winlayer/handoff_layout.h>

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace winlayer {

namespace {

std::string userCacheFolder() {
    // A relative path is passed over, as the XDG rules ask.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') return cache;
    const char* home = std::getenv("HOME");
    if ((!home || !*home)) {
        if (const passwd* entry = getpwuid(getuid())) home = entry->pw_dir;
    }
    return std::string(home ? home : "/tmp") + "/.cache";
}

}  // namespace

std::string handoffRoot() {
    if (const char* root = std::getenv(kHandoffRootVariable); root && *root) return root;
    return userCacheFolder() + "/vantrell-print";
}

}  // namespace winlayer
