#pragma once

namespace platform {

// The code of the Windows version the programs are made for, as Qt numbers
// it (QSysInfo::WinVersion): Windows 8.1, 0x00c0. Logged at start-up.
int windowsVersionCode();

}  // namespace platform
