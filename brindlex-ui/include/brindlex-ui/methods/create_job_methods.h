#pragma once

// The service calls that start a job are listed with the other family.
#include <brindlex-ui/methods/method_families.h>
