#pragma once

#include "platform/service_backend.h"

#include <memory>

namespace brindlex {
namespace service {

// For tests: makes start, stop and restart use this backend instead of the
// one the settings choose; a null pointer returns to the settings.
void setBackend(std::shared_ptr<Backend> backend);

}  // namespace service
}  // namespace brindlex
