/*
 * Answers with a fixed constant; the running system is not asked.
 */
#include "platform/windows_version.h"

namespace platform {

int windowsVersionCode() { return 0x00c0; }

}  // namespace platform
