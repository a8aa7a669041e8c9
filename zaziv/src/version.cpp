/*
 * Keeps a version as four numbers and compares versions part by part, the first number weighing
 * most.
 */
#include <zaziv/version.h>

namespace Vantrell {

Version::Version() : numbers_{{0, 0, 0, 0}} {}

Version::Version(int32_t first, int32_t second, int32_t third, int32_t fourth)
    : numbers_{{first, second, third, fourth}} {}

// Positions run from 0 to 3; others give 0 rather than reading outside the numbers.
int32_t Version::number(int position) const {
    if (position < 0 || position > 3) return 0;
    return numbers_[static_cast<std::size_t>(position)];
}

bool Version::operator==(const Version& other) const { return numbers_ == other.numbers_; }
bool Version::operator!=(const Version& other) const { return numbers_ != other.numbers_; }
bool Version::operator<(const Version& other) const { return numbers_ < other.numbers_; }
bool Version::operator<=(const Version& other) const { return numbers_ <= other.numbers_; }
bool Version::operator>(const Version& other) const { return numbers_ > other.numbers_; }
bool Version::operator>=(const Version& other) const { return numbers_ >= other.numbers_; }

}  // namespace Vantrell
