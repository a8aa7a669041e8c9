/*
 * Turns failures into trace lines and result codes. A failing step calls throwHr, which traces the
 * place and raises hr_error; guarded catches what its body throws, and currentExceptionResult
 * makes a code of it again.
 */
#include "trace.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "filtertypes.h"

namespace MS3DPrintDriver_Render_Filter {

hr_error::hr_error(HRESULT hr) : std::runtime_error("hr_error"), hr_(hr) {}

winlayer::TraceProvider& traceProvider() {
    static winlayer::TraceProvider provider(kTraceProviderName, kTraceControlGuid, kTraceVariable);
    return provider;
}

namespace {

const char* baseName(const char* file) {
    const char* slash = std::strrchr(file, '/');
    return slash ? slash + 1 : file;
}

}  // namespace

HRESULT traceHr(HRESULT hr, const char* file, int line, const std::string& text) {
    if (traceProvider().enabled(kTraceFlagError)) {
        char head[128];
        // Only this head is cut to the buffer's size; the text is appended outside it. With a text
        // the line reads like "error 0x8007000E at a.cpp:12: out of memory".
        std::snprintf(head, sizeof head, "error 0x%08X at %s:%d", static_cast<unsigned>(hr),
                      baseName(file), line);
        traceProvider().write(kTraceFlagError, text.empty() ? head : head + (": " + text));
    }
    return hr;
}

void throwHr(HRESULT hr, const char* file, int line, const std::string& text) {
    traceHr(hr, file, line, text);
    throw hr_error(hr);
}

void traceEntry(const char* function) {
    if (traceProvider().enabled(kTraceFlagEntry)) {
        traceProvider().write(kTraceFlagEntry, std::string("enter ") + function);
    }
}

HRESULT currentExceptionResult(const char* file, int line) {
    try {
        // Rethrows the current exception so that the handlers can sort it by type. The
        // std::exception handler must come after the two types derived from it.
        throw;
    } catch (const std::bad_alloc&) {
        return traceHr(E_OUTOFMEMORY, file, line, "out of memory");
    } catch (const hr_error& error) {
        // throwHr has already traced this error where it arose.
        return error.hr();
    } catch (const std::exception& error) {
        return traceHr(E_FAIL, file, line, error.what());
    } catch (...) {
        return traceHr(E_UNEXPECTED, file, line, "unknown exception");
    }
}

}  // namespace MS3DPrintDriver_Render_Filter
