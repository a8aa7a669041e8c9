/*
 * Lets the job go on until cancel() clears an atomic flag that nothing sets again.
 */
#include "filter_liveness.h"

#include "filtertypes.h"

namespace MS3DPrintDriver_Render_Filter {

HRESULT FilterLiveness::Continue() { return alive_.load() ? S_OK : E_JOB_CANCELLED; }

void FilterLiveness::cancel() { alive_.store(0); }

}  // namespace MS3DPrintDriver_Render_Filter
