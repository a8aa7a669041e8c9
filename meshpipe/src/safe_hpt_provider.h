#pragma once

#include <winlayer/print_ticket_services.h>

namespace MS3DPrintDriver_Render_Filter {

// Owns an open print-ticket provider of the job's printer and the token of
// the user it acts for.
class SafeHPTProvider {
public:
    SafeHPTProvider(HPTPROVIDER provider, HANDLE userToken);
    // Closes the provider; a failure is only traced.
    virtual ~SafeHPTProvider();
    SafeHPTProvider(const SafeHPTProvider&) = delete;
    SafeHPTProvider& operator=(const SafeHPTProvider&) = delete;

    // Merges `delta` into `base` as the user; throws hr_error with the
    // provider's code (traced with its message) on failure.
    void mergeAndValidate(IStream* base, IStream* delta, EPrintTicketScope scope, IStream* result);

private:
    HPTPROVIDER provider_;
    HANDLE userToken_;
};

// Sets a user's token on the calling thread and takes it off again when it
// goes, also when the calls under it fail.
class ThreadTokenScope {
public:
    // Throws hr_error when the token cannot be set.
    explicit ThreadTokenScope(HANDLE token);
    ~ThreadTokenScope();
    ThreadTokenScope(const ThreadTokenScope&) = delete;
    ThreadTokenScope& operator=(const ThreadTokenScope&) = delete;
};

}  // namespace MS3DPrintDriver_Render_Filter
