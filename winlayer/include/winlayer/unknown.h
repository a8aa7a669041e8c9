#pragma once

#include <cstddef>
#include <utility>

#include <winlayer/guid.h>
#include <winlayer/types.h>

// Every interface names its identifier as `static constexpr GUID iid`; the
// identifiers of the interfaces below are this layer's own.
template <class I>
constexpr const GUID& iidOf() {
    return I::iid;
}

// The base of every interface: identity and reference counting.
struct IUnknown {
    static constexpr GUID iid{
        0x6DE8BC88, 0x2B4B, 0x4F50, {0x85, 0x3B, 0x10, 0xDC, 0xF6, 0x72, 0xE3, 0xFA}};
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// Makes the objects of one class.
struct IClassFactory : IUnknown {
    static constexpr GUID iid{
        0x9C16CCB6, 0x911B, 0x4FE5, {0xA7, 0xFF, 0x63, 0x9B, 0xE9, 0x62, 0x50, 0xBA}};
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

// The signatures of a library's class-object entry points.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID riid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();

namespace winlayer {

// Holds one reference of an interface pointer and releases it when it goes.
template <class I>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes over a reference the caller holds.
    static ComPtr attach(I* p) {
        ComPtr result;
        result.p_ = p;
        return result;
    }
    // Adds a reference of its own.
    static ComPtr share(I* p) {
        if (p) p->AddRef();
        return attach(p);
    }
    ComPtr(const ComPtr& other) : p_(other.p_) {
        if (p_) p_->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~ComPtr() { reset(); }

    void reset() {
        if (p_) {
            I* p = p_;
            p_ = nullptr;
            p->Release();
        }
    }
    I* get() const { return p_; }
    I* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Releases what it holds and gives the address for an out-parameter.
    I** put() {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    // Hands the reference over to the caller.
    I* detach() {
        I* p = p_;
        p_ = nullptr;
        return p;
    }

private:
    I* p_ = nullptr;
};

}  // namespace winlayer
