#pragma once

#include <ctime>
#include <string>

namespace brindlex {
namespace detail {

// The local time in the C library's ctime layout, "Wed Jun  3 21:49:08 1993",
// without the closing line feed. Safe to call from several threads.
std::string ctimeText(std::time_t time);

}  // namespace detail
}  // namespace brindlex
