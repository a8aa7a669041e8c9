#pragma once

#include <testsupport/scoped_env.h>
#include <testsupport/temp_dir.h>

#include <string>

namespace testsupport {

// A fresh home folder for one test: HOME points at a new temporary folder and
// XDG_CONFIG_HOME (.config), XDG_DATA_HOME (.local/share), XDG_CACHE_HOME
// (.cache), XDG_STATE_HOME (.local/state) and XDG_RUNTIME_DIR (runtime, mode
// 0700) at folders made below it. The previous values come back (or are unset
// again) when the object goes, and the folder is removed.
//
// Qt keeps the folder of its default settings once it has looked it up; tests
// of settings give QSettings a file of their own.
class ScopedHome {
public:
    ScopedHome();
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    const std::string& path() const { return dir_.path(); }
    std::string filePath(const std::string& name) const { return dir_.filePath(name); }
    // The value the variable has while the object lives.
    std::string configHome() const { return filePath(".config"); }
    std::string dataHome() const { return filePath(".local/share"); }
    std::string cacheHome() const { return filePath(".cache"); }
    std::string stateHome() const { return filePath(".local/state"); }
    std::string runtimeDir() const { return filePath("runtime"); }

private:
    TempDir dir_;
    ScopedEnv env_;
};

}  // namespace testsupport
