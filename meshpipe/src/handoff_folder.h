#pragma once

#include <string>

namespace MS3DPrintDriver_Render_Filter {

// The folder the hand-off folders are made in: MESHPIPE_HANDOFF_ROOT when
// set, else "vantrell-print" in the user's cache folder ($XDG_CACHE_HOME or
// ~/.cache). Made owner-only when missing.
std::string handoffRoot();

// Makes a new hand-off folder "vantrell_" + 32 hexadecimal digits below the
// root, owner-only and failing when it exists; returns its path with a
// final '/'. Throws hr_error (E_UNEXPECTED) when it cannot be made.
std::string createHandoffFolder();

}  // namespace MS3DPrintDriver_Render_Filter
