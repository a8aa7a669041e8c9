#pragma once

#include <atomic>
#include <new>

#include "module_count.h"
#include "trace.h"
#include "unknown_base.h"

namespace MS3DPrintDriver_Render_Filter {

// Makes the objects of class T, which answers the interface I. Server locks
// keep the module loaded: the first lock adds one to the module count, the
// last unlock takes it away.
template <class T>
class ClassFactory final : public UnknownBase<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        MESHPIPE_TRACE_ENTRY();
        if (outer) return CLASS_E_NOAGGREGATION;
        if (!object) return E_POINTER;
        *object = nullptr;
        return MESHPIPE_GUARDED([&]() -> HRESULT {
            T* made = new T();
            const HRESULT hr = made->QueryInterface(riid, object);
            made->Release();
            return hr;
        });
    }

    HRESULT LockServer(BOOL lock) override {
        if (lock) {
            if (++locks_ == 1) incrementModuleCount();
        } else {
            if (--locks_ == 0) decrementModuleCount();
        }
        return S_OK;
    }

private:
    ModuleObject live_;
    std::atomic<LONG> locks_{0};
};

}  // namespace MS3DPrintDriver_Render_Filter
