/*
 * Writes trace lines to stderr or a file for the flags switched on by an environment variable,
 * which registerProvider reads; changing it later has no effect until the next registration.
 */
#include <winlayer/trace.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace winlayer {

namespace {
// Shared by all providers, so their lines do not mix within this process.
std::mutex writeMutex;
}

TraceProvider::TraceProvider(const char* name, const GUID& control, const char* variable)
    : name_(name), control_(control), variable_(variable) {}

void TraceProvider::registerProvider() {
    flags_ = 0;
    file_.clear();
    const char* value = std::getenv(variable_);
    if (!value || !*value) return;
    char* end = nullptr;
    const unsigned long number = std::strtoul(value, &end, 0);
    // Base 0 accepts "16", "0x10" and "020" alike as 16. Text that is not wholly a number, such as
    // "on", enables every flag.
    flags_ = (end && *end == '\0') ? static_cast<uint32_t>(number) : 0xFFFFFFFFu;
    const std::string fileVariable = std::string(variable_) + "_FILE";
    if (const char* file = std::getenv(fileVariable.c_str())) file_ = file;
}

void TraceProvider::unregisterProvider() {
    flags_ = 0;
    file_.clear();
}

bool TraceProvider::enabled(uint32_t flags) const { return (flags_ & flags) != 0; }

uint32_t TraceProvider::flags() const { return flags_; }

const char* TraceProvider::name() const { return name_; }

void TraceProvider::write(uint32_t flags, const std::string& text) const {
    if (!enabled(flags)) return;
    std::lock_guard<std::mutex> lock(writeMutex);
    std::FILE* out = stderr;
    // Opened in append mode and closed for each line, so earlier lines are kept.
    if (!file_.empty()) out = std::fopen(file_.c_str(), "a");
    if (!out) return;
    std::fprintf(out, "%s %s\n", name_, text.c_str());
    if (out != stderr) {
        std::fclose(out);
    } else {
        std::fflush(out);
    }
}

}  // namespace winlayer
