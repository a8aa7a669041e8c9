#pragma once

#include <QString>

// One line in the client library's global log, from inside this library.
namespace brindlex {
namespace ui {
namespace detail {

enum LogSeverity { LogError = 0, LogInfo = 1, LogSpam = 2 };

void logLine(LogSeverity severity, const char* file, const char* function, unsigned line,
             const QString& text);

}  // namespace detail
}  // namespace ui
}  // namespace brindlex

#define BRINDLEX_UI_LOG(severity, text)                                         \
    ::brindlex::ui::detail::logLine(::brindlex::ui::detail::severity, __FILE__, \
                                    __PRETTY_FUNCTION__, static_cast<unsigned>(__LINE__), (text))
