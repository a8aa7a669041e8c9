#pragma once

#include <string>

namespace brindlex {
class Log;
}

namespace spoolgate {

// The monitor's log file "spoolgate.log" lives in a folder of its own:
// SPOOLGATE_LOG_FOLDER when set, else "spoolgate-<user id>" in the system's
// temporary folder ($TMPDIR or /tmp). The folder is made owner-only when
// missing and refused when it is a link, belongs to someone else or is open
// to others; the file is refused when it is a link or not a regular file.
class MonitorLog {
public:
    static std::string folder();
    static std::string path();
    // A new log writing to the file (the caller owns it), or null when the
    // folder or the file is refused or cannot be made.
    static brindlex::Log* open();
};

}  // namespace spoolgate
