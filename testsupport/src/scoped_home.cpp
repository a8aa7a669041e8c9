#include <testsupport/scoped_home.h>

#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>

namespace testsupport {

ScopedHome::ScopedHome() : dir_("suite-home") {
    const std::pair<const char*, std::string> variables[] = {
        {"HOME", path()},
        {"XDG_CONFIG_HOME", configHome()},
        {"XDG_DATA_HOME", dataHome()},
        {"XDG_CACHE_HOME", cacheHome()},
        {"XDG_STATE_HOME", stateHome()},
        {"XDG_RUNTIME_DIR", runtimeDir()},
    };
    for (const auto& variable : variables) std::filesystem::create_directories(variable.second);
    // Programs refuse a runtime folder other users can enter.
    if (::chmod(runtimeDir().c_str(), 0700) != 0) {
        throw std::runtime_error("cannot restrict " + runtimeDir());
    }
    for (const auto& [name, value] : variables) env_.set(name, value);
}

// The variables come back before the folder goes.
ScopedHome::~ScopedHome() = default;

}  // namespace testsupport
