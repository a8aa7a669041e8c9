#pragma once

#include <memory>
#include <string>

#include <brindlex/log.h>

namespace brindlex {

// A log that writes its entries to a file. Each entry is a blank line, a
// line "file:line: severity", the function signature, the local time of
// writing and then the caller's message.
class OnDiskLog : public Log {
public:
    // Opens the file for writing, replacing its contents. Raises
    // std::runtime_error "Failed to open log file <path>".
    explicit OnDiskLog(const std::string& path);
    ~OnDiskLog() override;

    std::ostream& append(const Metadata& metadata) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
