#pragma once

#include <string>

// The print hand-off folder the render filter leaves for the port monitor:
// below one root, a folder "vantrell_" + 32 hexadecimal digits holding the
// thing file and the settings file side by side.
namespace winlayer {

constexpr const char* kHandoffFolderPrefix = "vantrell_";
constexpr const char* kHandoffThingFileName = "My 3D Print.zaziv";
constexpr const char* kHandoffSettingsFileName = "settings.json";
// Names the folder the hand-off folders are made in.
constexpr const char* kHandoffRootVariable = "MESHPIPE_HANDOFF_ROOT";

// MESHPIPE_HANDOFF_ROOT when set, else "vantrell-print" in the user's cache
// folder ($XDG_CACHE_HOME or ~/.cache).
std::string handoffRoot();

}  // namespace winlayer
