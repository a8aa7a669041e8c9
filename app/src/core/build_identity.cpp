/*
 * Hands out the build's constants and composes the component list from the same revision text.
 */
#include "core/build_identity.h"

#include "build_revision.h"

Vantrell::Version applicationVersion() { return Vantrell::Version(2, 4, 1, 43); }

std::string buildDate() { return "2013-12-04 16:29:39"; }

std::string buildRevision() { return SUITE_BUILD_REVISION; }

std::string buildToolchain() { return std::string(); }

std::string componentVersions() {
    static const char* const kComponents[] = {
        "zaziv",        "brindlex",  "viewkit",         "brindlex-ui", "app",
        "loomstead",    "velmarine", "thingcli",        "meshpipe",    "spoolgate",
        "spoolgate-ui", "portward",  "brindlex-standin"};
    std::string text;
    for (const char* component : kComponents) {
        if (!text.empty()) {
            text += '\n';
        }
        // The 2.4.1 is a literal of its own, apart from applicationVersion(), so a version change
        // must touch both.
        text += std::string(component) + " 2.4.1 " + buildRevision() + " ";
    }
    // 13 names give 13 lines and 12 line feeds, none at the end.
    return text;
}
