#pragma once

#include <string>

#include <winlayer/print_pipeline.h>

#include "filter_liveness.h"
#include "module_count.h"
#include "unknown_base.h"

namespace MS3DPrintDriver_Render_Filter {

// The filter of the print pipeline: turns the job's package into the
// hand-off folder (the placed model as a thing archive, the settings as
// JSON) and writes the thing file's path, as UTF-16LE without terminator, as
// its only output.
class RenderFilter final : public UnknownBase<IPrintPipelineFilter> {
public:
    RenderFilter();
    ~RenderFilter() override;

    HRESULT InitializeFilter(IInterFilterCommunicator* communicator,
                             IPrintPipelinePropertyBag* propertyBag,
                             IPrintPipelineManagerControl* control) override;
    HRESULT ShutdownOperation() override;
    HRESULT StartOperation() override;

    // The liveness object the filter hands out (a new reference).
    IXpsRasterizerNotificationCallback* liveness() const;

private:
    void convert();

    ModuleObject live_;
    IPrintReadStream* reader_ = nullptr;
    IPrintWriteStream* writer_ = nullptr;
    IPrintPipelinePropertyBag* propertyBag_ = nullptr;
    FilterLiveness* liveness_;
};

}  // namespace MS3DPrintDriver_Render_Filter
