#pragma once

#include <string>

#include <winlayer/guid.h>
#include <winlayer/types.h>

// Software tracing of a module: a provider with a name and a control
// identifier whose enable flags choose what is written. The flags come
// from an environment variable named by the module when it registers: a
// number (decimal or 0x hexadecimal) gives the flags, any other non-empty
// value turns every flag on. The traces go to standard error or, when
// <variable>_FILE names a file, are appended to it.

namespace winlayer {

class TraceProvider {
public:
    TraceProvider(const char* name, const GUID& control, const char* environmentVariable);

    // Reads the environment (enable) or turns every flag off (disable).
    void registerProvider();
    void unregisterProvider();
    bool enabled(uint32_t flags) const;
    uint32_t flags() const;
    const char* name() const;

    // One line: "<provider> <text>".
    void write(uint32_t flags, const std::string& text) const;

private:
    const char* name_;
    GUID control_;
    const char* variable_;
    uint32_t flags_ = 0;
    std::string file_;
};

}  // namespace winlayer
