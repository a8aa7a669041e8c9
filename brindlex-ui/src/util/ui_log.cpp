/*
 * Passes log lines to the client library's global log, dropping those its severity setting
 * excludes.
 */
#include "util/ui_log.h"

#include <brindlex/log.h>

#include <ctime>
#include <ostream>

namespace brindlex {
namespace ui {
namespace detail {

void logLine(LogSeverity severity, const char* file, const char* function, unsigned line,
             const QString& text) {
    // The cast needs LogSeverity to keep the same numbers as Log::Severity.
    const auto level = static_cast<Log::Severity>(severity);
    if (!Log::isLogged(level)) return;
    Log::appendToGlobalLog(
        Log::Metadata(level, file, function, line, static_cast<std::int64_t>(std::time(nullptr))))
        << text.toUtf8().constData() << std::endl;
}

}  // namespace detail
}  // namespace ui
}  // namespace brindlex
