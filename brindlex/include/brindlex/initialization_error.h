#pragma once

#include <stdexcept>

namespace brindlex {

// The socket layer could not be started. The text names the start-up call and
// its error number: "Initialization failed: WSAStartup failed with error:<n>".
class InitializationError : public std::runtime_error {
public:
    explicit InitializationError(int startupError);
};

}  // namespace brindlex
