#pragma once

#include <stdexcept>
#include <string>

namespace Vantrell {

// A thing identifier that names no thing (0) where one is needed.
class IDError : public std::runtime_error {
public:
    explicit IDError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace Vantrell
