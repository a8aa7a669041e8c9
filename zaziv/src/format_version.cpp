#include <zaziv/format_version.h>

#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace LibZaziv {

namespace {

// Reads a number the way atoi does (blanks, an optional sign, then leading
// digits; anything else reads as 0), but saturates instead of overflowing.
int32_t readLeadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) {
            value = limit;
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// Splits off the text after the last of `separators`: returns it and leaves
// the text before the separator in `rest`. Without a separator the whole text
// is the number and stays as the rest too.
std::string takeLast(std::string& rest, const char* separators) {
    const std::size_t at = rest.find_last_of(separators);
    if (at == std::string::npos) return rest;
    std::string last = rest.substr(at + 1);
    rest.erase(at);
    return last;
}

}  // namespace

Vantrell::Version getCurrentZazivVersion() { return Vantrell::Version(0, 1, 1, 1); }

Vantrell::Version fromNamespace(std::string ns) {
    const int32_t fourth = readLeadingNumber(takeLast(ns, "/."));
    const int32_t third = readLeadingNumber(takeLast(ns, "."));
    const int32_t second = readLeadingNumber(takeLast(ns, "."));
    const int32_t first = readLeadingNumber(takeLast(ns, "."));
    return Vantrell::Version(first, second, third, fourth);
}

}  // namespace LibZaziv
