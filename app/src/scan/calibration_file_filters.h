#pragma once

#include <brindlex-ui/core/file_filter_list.h>

namespace Scan {

// The one filter of the calibration file dialogs: "Velmarine calibration",
// suffix "yml".
brindlex::FileFilterList calibrationFileFilters();

}  // namespace Scan
