#pragma once

// The service calls that succeed or fail are listed with the other family.
#include <brindlex-ui/methods/method_families.h>
