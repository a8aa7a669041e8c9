#pragma once

#include <stdexcept>

// Raised when the engine has to write while it has no live output stream.
class JsonRpcInvalidOutputStream : public std::runtime_error {
public:
    JsonRpcInvalidOutputStream();
};
