/*
 * Builds the time text from fixed English name tables, so the process locale has no influence on
 * it.
 */
#include "ctime_text.h"

#include <cstdio>

namespace brindlex {
namespace detail {

std::string ctimeText(std::time_t time) {
    static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm parts{};
    // The range checks protect the table lookups below; the placeholder has the same 24 characters
    // as an ordinary result.
    if (localtime_r(&time, &parts) == nullptr || parts.tm_wday < 0 || parts.tm_wday > 6 ||
        parts.tm_mon < 0 || parts.tm_mon > 11) {
        return "??? ??? ?? ??:??:?? ????";
    }
    char text[64];
    // %3d pads the day with blanks, so 3 becomes "  3"; tm_year 93 gives 1993.
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kWeekdays[parts.tm_wday],
                  kMonths[parts.tm_mon], parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  1900 + parts.tm_year);
    return text;
}

}  // namespace detail
}  // namespace brindlex
