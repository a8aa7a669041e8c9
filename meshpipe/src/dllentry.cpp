// The module's entry points: the class objects, the unload question and the
// load and unload hooks.
#include <new>

#include <winlayer/unknown.h>

#include "class_factory.h"
#include "filtertypes.h"
#include "module_count.h"
#include "oem_pt_provider.h"
#include "oem_ui.h"
#include "render_filter.h"
#include "trace.h"

// C linkage keeps the names unmangled and default visibility exports them, so a loader can find
// the entry points by name.
#define MESHPIPE_EXPORT extern "C" __attribute__((visibility("default")))

namespace MS3DPrintDriver_Render_Filter {

using RenderFilterFactory = ClassFactory<RenderFilter>;
using IOEMPTProviderFactory = ClassFactory<IOEMPTProvider>;
using IOemUIFactory = ClassFactory<IOemUI>;

namespace {

// Release() gives up the reference held since creation: after a successful query the caller's
// reference keeps the factory alive, and after a failed one the factory goes away.
template <class Factory>
HRESULT serve(REFIID riid, void** object) {
    Factory* factory = new (std::nothrow) Factory();
    if (!factory) return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(riid, object);
    factory->Release();
    return hr;
}

// Process attach and detach.
__attribute__((constructor)) void onLoad() {
    // Registration comes before the first trace, and onUnload() mirrors the order so that its last
    // trace still has a provider.
    traceProvider().registerProvider();
    traceEntry("process attach");
}

__attribute__((destructor)) void onUnload() {
    traceEntry("process detach");
    traceProvider().unregisterProvider();
}

}  // namespace

}  // namespace MS3DPrintDriver_Render_Filter

MESHPIPE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    using namespace MS3DPrintDriver_Render_Filter;
    MESHPIPE_TRACE_ENTRY();
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid == CLSID_RenderFilter) return serve<RenderFilterFactory>(riid, object);
    if (clsid == CLSID_PrintTicketProvider) return serve<IOEMPTProviderFactory>(riid, object);
    if (clsid == CLSID_OemUI) return serve<IOemUIFactory>(riid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

// S_FALSE also counts as success, so callers must compare with S_OK. A server lock on a factory is
// enough to keep the count above zero.
MESHPIPE_EXPORT HRESULT DllCanUnloadNow() {
    return MS3DPrintDriver_Render_Filter::moduleCount() == 0 ? S_OK : S_FALSE;
}
