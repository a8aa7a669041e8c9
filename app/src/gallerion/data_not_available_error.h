#pragma once

#include <stdexcept>
#include <string>

namespace Gallerion {

// A property of a sharing-service record that the received data lacks.
class DataNotAvailableError : public std::runtime_error {
public:
    explicit DataNotAvailableError(const std::string& what)
        : std::runtime_error("Data Not Available: " + what) {}
};

}  // namespace Gallerion
