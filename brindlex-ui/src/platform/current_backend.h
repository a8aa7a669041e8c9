#pragma once

#include "platform/service_backend.h"

#include <memory>

namespace brindlex {
namespace service {
namespace detail {

// The backend set with setBackend, else a new one from the application's
// settings.
std::shared_ptr<Backend> currentBackend();

}  // namespace detail
}  // namespace service
}  // namespace brindlex
