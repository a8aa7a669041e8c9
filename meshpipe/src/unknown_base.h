#pragma once

#include <atomic>

#include <winlayer/unknown.h>

namespace MS3DPrintDriver_Render_Filter {

// The common IUnknown of the module's objects: one interface besides
// IUnknown, a reference count of 1 at construction, and deletion through the
// virtual destructor when the last reference goes.
template <class I>
class UnknownBase : public I {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (riid == IUnknown::iid || riid == I::iid) {
            *object = static_cast<I*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG Release() override {
        const LONG left = --references_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    virtual ~UnknownBase() = default;

protected:
    UnknownBase() = default;
    UnknownBase(const UnknownBase&) = delete;
    UnknownBase& operator=(const UnknownBase&) = delete;

private:
    std::atomic<LONG> references_{1};
};

}  // namespace MS3DPrintDriver_Render_Filter
