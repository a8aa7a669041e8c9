#pragma once

#include <atomic>

#include <winlayer/print_pipeline.h>

#include "unknown_base.h"

namespace MS3DPrintDriver_Render_Filter {

// Tells whether the job may go on: yes until the pipeline shuts the
// operation down.
class FilterLiveness final : public UnknownBase<IXpsRasterizerNotificationCallback> {
public:
    // S_OK while the flag is set, then the cancelled-job code.
    HRESULT Continue() override;
    void cancel();

private:
    std::atomic<LONG> alive_{1};
};

}  // namespace MS3DPrintDriver_Render_Filter
