#pragma once

#include <brindlex/method_params.h>

// The params keys of the service methods: the table shared with the client.
namespace standin::keys {

using namespace brindlex::params;

}  // namespace standin::keys
