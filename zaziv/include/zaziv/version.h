#pragma once

#include <array>
#include <cstdint>

namespace Vantrell {

// A version of four signed numbers, most significant first. Versions compare
// number by number from the first.
class Version {
public:
    Version();
    Version(int32_t first, int32_t second, int32_t third, int32_t fourth);

    // The number at position 0 (most significant) to 3; other positions read 0.
    int32_t number(int position) const;

    bool operator==(const Version& other) const;
    bool operator!=(const Version& other) const;
    bool operator<(const Version& other) const;
    bool operator<=(const Version& other) const;
    bool operator>(const Version& other) const;
    bool operator>=(const Version& other) const;

private:
    std::array<int32_t, 4> numbers_;
};

}  // namespace Vantrell
