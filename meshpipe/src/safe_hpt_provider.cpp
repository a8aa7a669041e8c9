/*
 * Runs ticket merges under the user's token, which a scope object puts on the thread and takes off
 * again, and closes the provider at the end.
 */
#include "safe_hpt_provider.h"

#include "trace.h"

namespace MS3DPrintDriver_Render_Filter {

ThreadTokenScope::ThreadTokenScope(HANDLE token) {
    if (!SetThreadToken(nullptr, token)) MESHPIPE_THROW(HRESULT_FROM_WIN32(GetLastError()));
}

ThreadTokenScope::~ThreadTokenScope() {
    if (!SetThreadToken(nullptr, nullptr)) {
        traceHr(HRESULT_FROM_WIN32(GetLastError()), __FILE__, __LINE__,
                "Failed to revert thread security context.");
    }
}

SafeHPTProvider::SafeHPTProvider(HPTPROVIDER provider, HANDLE userToken)
    : provider_(provider), userToken_(userToken) {}

SafeHPTProvider::~SafeHPTProvider() {
    if (provider_) {
        const HRESULT hr = PTCloseProvider(provider_);
        if (FAILED(hr)) MESHPIPE_TRACE_HR(hr);
    }
}

void SafeHPTProvider::mergeAndValidate(IStream* base, IStream* delta, EPrintTicketScope scope,
                                       IStream* result) {
    BSTR message = nullptr;
    HRESULT hr;
    {
        // The block ends right after the merge, so the message is converted and the failure traced
        // without the user's token on the thread.
        ThreadTokenScope asUser(userToken_);
        hr = PTMergeAndValidatePrintTicket(provider_, base, delta, scope, result, &message);
    }
    const std::string text = winlayer::toUtf8(message);
    // Freed before the check, because throwHr does not return.
    SysFreeString(message);
    if (FAILED(hr)) throwHr(hr, __FILE__, __LINE__, text);
}

}  // namespace MS3DPrintDriver_Render_Filter
