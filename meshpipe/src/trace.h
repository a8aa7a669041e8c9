#pragma once

#include <new>
#include <string>

#include <winlayer/trace.h>

#include "hr_error.h"

namespace MS3DPrintDriver_Render_Filter {

// The module's trace provider.
winlayer::TraceProvider& traceProvider();

// Writes the error trace of a failing step and throws hr_error with its
// code.
[[noreturn]] void throwHr(HRESULT hr, const char* file, int line, const std::string& text = {});
// Writes the same trace and returns the code, for failures that are
// returned or tolerated.
HRESULT traceHr(HRESULT hr, const char* file, int line, const std::string& text = {});
// Writes the entry trace of a function.
void traceEntry(const char* function);

// The code of the exception being handled: std::bad_alloc E_OUTOFMEMORY,
// hr_error its own, another std::exception E_FAIL, anything else
// E_UNEXPECTED. Only inside a catch block.
HRESULT currentExceptionResult(const char* file, int line);

// Runs `body` (returning an HRESULT) and maps whatever it throws.
template <class Body>
HRESULT guarded(const char* file, int line, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return currentExceptionResult(file, line);
    }
}

}  // namespace MS3DPrintDriver_Render_Filter

#define MESHPIPE_THROW(hr) ::MS3DPrintDriver_Render_Filter::throwHr((hr), __FILE__, __LINE__)
#define MESHPIPE_THROW_IF_FAILED(expression)                          \
    do {                                                              \
        const HRESULT meshpipeResult_ = (expression);                 \
        if (FAILED(meshpipeResult_)) MESHPIPE_THROW(meshpipeResult_); \
    } while (false)
#define MESHPIPE_TRACE_HR(hr) ::MS3DPrintDriver_Render_Filter::traceHr((hr), __FILE__, __LINE__)
#define MESHPIPE_TRACE_ENTRY() ::MS3DPrintDriver_Render_Filter::traceEntry(__func__)
#define MESHPIPE_GUARDED(body) ::MS3DPrintDriver_Render_Filter::guarded(__FILE__, __LINE__, body)
