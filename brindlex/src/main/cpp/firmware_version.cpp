/*
 * Parses dotted version texts and orders them by number. A text is valid when it consists of at
 * least two decimal numbers joined by dots; the first two become major and minor. An invalid text
 * is kept and can still be compared, with both numbers left at -1. Equality is derived from
 * operator<, so the two always agree.
 */
#include "brindlex/firmware_version.h"

#include <cctype>
#include <climits>
#include <functional>
#include <tuple>

namespace brindlex {

class FirmwareVersion::Private {
public:
    bool valid = false;
    int major = -1;
    int minor = -1;
    std::string text;
    std::string description;
};

namespace {

// Reads a run of decimal digits at pos into value; false when there is none
// or it overflows.
bool readNumber(const std::string& text, std::size_t& pos, int& value) {
    const std::size_t start = pos;
    long long number = 0;
    // The cast is needed because isdigit is undefined for negative char values.
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        number = number * 10 + (text[pos] - '0');
        // Checked after each digit, so number is at most INT_MAX before the next multiplication
        // and cannot overflow long long.
        if (number > INT_MAX) {
            return false;
        }
        ++pos;
    }
    value = static_cast<int>(number);
    return pos > start;
}

}  // namespace

FirmwareVersion::FirmwareVersion() : d(std::make_unique<Private>()) {}

// Builds the same text a parsed version would have, so FirmwareVersion(7, 5) equals
// FirmwareVersion("7.5").
FirmwareVersion::FirmwareVersion(int major, int minor) : d(std::make_unique<Private>()) {
    d->valid = true;
    d->major = major;
    d->minor = minor;
    d->text = std::to_string(major) + "." + std::to_string(minor);
}

FirmwareVersion::FirmwareVersion(const std::string& text) : FirmwareVersion(text, std::string()) {}

// "7.10.3" gives major 7 and minor 10. "7", "7." and "7.5b" return early and stay invalid, because
// the fields are set only after the whole text has passed.
FirmwareVersion::FirmwareVersion(const std::string& text, const std::string& description)
    : d(std::make_unique<Private>()) {
    d->text = text;
    d->description = description;
    std::size_t pos = 0;
    int major = 0;
    int minor = 0;
    if (!readNumber(text, pos, major) || pos >= text.size() || text[pos] != '.') {
        return;
    }
    ++pos;
    if (!readNumber(text, pos, minor)) {
        return;
    }
    // Further parts must be numbers too, but their values survive only in the text.
    while (pos < text.size()) {
        int ignored = 0;
        if (text[pos] != '.') {
            return;
        }
        ++pos;
        if (!readNumber(text, pos, ignored)) {
            return;
        }
    }
    d->valid = true;
    d->major = major;
    d->minor = minor;
}

FirmwareVersion::FirmwareVersion(const FirmwareVersion& other)
    : d(std::make_unique<Private>(*other.d)) {}

FirmwareVersion& FirmwareVersion::operator=(const FirmwareVersion& other) {
    if (this != &other) {
        d = std::make_unique<Private>(*other.d);
    }
    return *this;
}

FirmwareVersion::~FirmwareVersion() = default;

bool FirmwareVersion::valid() const { return d->valid; }

int FirmwareVersion::major() const { return d->major; }

int FirmwareVersion::minor() const { return d->minor; }

const std::string& FirmwareVersion::str() const { return d->text; }

const std::string& FirmwareVersion::description() const { return d->description; }

bool FirmwareVersion::operator==(const FirmwareVersion& other) const {
    return !(*this < other) && !(other < *this);
}

// Invalid versions sort before valid ones. Numbers compare as numbers, so 7.9 comes before 7.10;
// the text breaks ties, which keeps "7.10" and "7.10.3" distinct but puts "7.5.10" before "7.5.9".
// The description is not compared.
bool FirmwareVersion::operator<(const FirmwareVersion& other) const {
    return std::make_tuple(d->valid, d->major, d->minor, std::cref(d->text)) <
           std::make_tuple(other.d->valid, other.d->major, other.d->minor,
                           std::cref(other.d->text));
}

}  // namespace brindlex
