/*
 * Builds a new list with a single file filter on each call.
 */
#include "scan/calibration_file_filters.h"

namespace Scan {

brindlex::FileFilterList calibrationFileFilters() {
    return brindlex::FileFilterList(
        {brindlex::FileFilter(QStringLiteral("Velmarine calibration"), QStringLiteral("yml"))});
}

}  // namespace Scan
