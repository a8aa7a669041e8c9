#pragma once

#include <memory>

#include <winlayer/print_pipeline.h>
#include <winlayer/unknown.h>

#include "safe_hpt_provider.h"

namespace MS3DPrintDriver_Render_Filter {

// The job's settings come from the user's ticket, into which the job's own
// ticket is merged by the printer's print-ticket provider, acting as the
// user who submitted the job.
class PrintTicketHandler {
public:
    // Reads "PerUserPrintTicket", "PrinterName" and "UserSecurityToken" from
    // the property bag and opens the printer's provider as the user; throws
    // hr_error on every failure.
    static std::unique_ptr<PrintTicketHandler> create(IPrintPipelinePropertyBag* propertyBag);
    virtual ~PrintTicketHandler();

    // S_OK and the merged ticket as a new memory stream at its start;
    // E_INVALIDARG for a null job ticket. A failing merge throws hr_error.
    virtual HRESULT mergeJobTicket(IStream* jobTicket, IStream** merged);
    // The user's ticket at its start (a new reference).
    IStream* userTicket();

private:
    PrintTicketHandler(std::unique_ptr<SafeHPTProvider> provider,
                       winlayer::ComPtr<IStream> userTicket);

    std::unique_ptr<SafeHPTProvider> provider_;
    winlayer::ComPtr<IStream> userTicket_;
};

}  // namespace MS3DPrintDriver_Render_Filter
