#pragma once

#include <string>

#include <winlayer/unknown.h>

// Length-counted UTF-16 strings and tagged values, as property bags hand
// them over.

using BSTR = char16_t*;

// A copy of `text` (up to its terminator) or of `length` units of it; null
// for a null text or when there is no room.
BSTR SysAllocString(const char16_t* text);
BSTR SysAllocStringLen(const char16_t* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

using VARTYPE = uint16_t;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_UNKNOWN = 13;
// A handle or other plain pointer the receiver does not own.
constexpr VARTYPE VT_BYREF = 0x4000;

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    union {
        BSTR bstrVal;
        IUnknown* punkVal;
        void* byref;
    };
    VARIANT() : byref(nullptr) {}
};

void VariantInit(VARIANT* value);
// Frees a string, releases an interface, and empties the value.
HRESULT VariantClear(VARIANT* value);

namespace winlayer {

// UTF-8 and UTF-16 text. Ill-formed input is replaced by U+FFFD.
std::u16string toUtf16(const std::string& text);
std::string toUtf8(const std::u16string& text);
std::string toUtf8(const char16_t* text);

}  // namespace winlayer
