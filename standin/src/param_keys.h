#pragma once

#include <brindlex/method_params.h>

namespace standin {

// The params keys of the service methods: the table shared with the client.
namespace keys = brindlex::params;

}  // namespace standin
