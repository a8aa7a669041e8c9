/*
 * Allocates, measures and frees BSTR strings, resets VARIANT values, and converts text between
 * UTF-8 and UTF-16. SysAllocString hands its work to SysAllocStringLen, and the length and free
 * functions rely on the header written there, so they take null or a pointer from these
 * allocators. VariantClear frees a held string through SysFreeString. The converters do not reject
 * malformed text: they put U+FFFD in its place and go on.
 */
#include <winlayer/variant.h>

#include <cstdlib>
#include <cstring>
#include <new>

// A BSTR points just past a 32-bit count of its units and ends in a
// terminator.
BSTR SysAllocStringLen(const char16_t* text, UINT length) {
    // Room for the count, the units and a terminator: length 3 takes 4 + 4 * 2 = 12 bytes.
    // Widening to size_t comes before the addition, so that the largest UINT does not wrap to
    // zero.
    void* memory = std::malloc(sizeof(uint32_t) + (std::size_t{length} + 1) * sizeof(char16_t));
    if (!memory) return nullptr;
    const uint32_t count = length;
    std::memcpy(memory, &count, sizeof count);
    BSTR result = reinterpret_cast<BSTR>(static_cast<char*>(memory) + sizeof(uint32_t));
    if (text) {
        std::memcpy(result, text, std::size_t{length} * sizeof(char16_t));
    } else {
        // Null text gives a zeroed string of the requested length for the caller to fill.
        std::memset(result, 0, std::size_t{length} * sizeof(char16_t));
    }
    result[length] = 0;
    return result;
}

BSTR SysAllocString(const char16_t* text) {
    if (!text) return nullptr;
    UINT length = 0;
    while (text[length]) ++length;
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
    // malloc returned the address of the count, so free must get that address and not the text's.
    if (text) std::free(reinterpret_cast<char*>(text) - sizeof(uint32_t));
}

UINT SysStringLen(BSTR text) {
    if (!text) return 0;
    uint32_t count;
    std::memcpy(&count, reinterpret_cast<char*>(text) - sizeof(uint32_t), sizeof count);
    return count;
}

void VariantInit(VARIANT* value) {
    value->vt = VT_EMPTY;
    value->byref = nullptr;
}

HRESULT VariantClear(VARIANT* value) {
    if (!value) return E_INVALIDARG;
    if (value->vt == VT_BSTR) SysFreeString(value->bstrVal);
    if (value->vt == VT_UNKNOWN && value->punkVal) value->punkVal->Release();
    // Back to VT_EMPTY, so a second clear finds nothing to release.
    VariantInit(value);
    return S_OK;
}

namespace winlayer {

std::u16string toUtf16(const std::string& text) {
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        uint32_t code = 0xFFFD;
        std::size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else {
            std::size_t need = 0;
            uint32_t least = 0;
            // 0xC0, 0xC1 and bytes above 0xF4 match no range, as they could start only overlong
            // forms or codes past U+10FFFF; need then stays 0.
            if (lead >= 0xC2 && lead <= 0xDF) {
                need = 2, code = lead & 0x1F, least = 0x80;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                need = 3, code = lead & 0x0F, least = 0x800;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                need = 4, code = lead & 0x07, least = 0x10000;
            }
            bool good = need > 0 && i + need <= text.size();
            for (std::size_t k = 1; good && k < need; ++k) {
                const unsigned char next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0) != 0x80) good = false;
                code = (code << 6) | (next & 0x3F);
            }
            // least catches overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogate codes
            // are refused too, such as ED A0 80, which gives 0xD800.
            if (good && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                length = need;
            } else {
                // length is still 1, so just the lead byte is skipped and the next is examined
                // afresh: E2 82 41 yields U+FFFD twice and then A.
                code = 0xFFFD;
            }
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            // U+1F5A8 leaves 0xF5A8 after the subtraction, giving the pair 0xD83D and 0xDDA8.
            result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return result;
}

std::string toUtf8(const std::u16string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        uint32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            // The low half is used up here; without this step it would come round again as a lone
            // surrogate.
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            result.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (code >> 6)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            result.push_back(static_cast<char>(0xE0 | (code >> 12)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            result.push_back(static_cast<char>(0xF0 | (code >> 18)));
            result.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return result;
}

std::string toUtf8(const char16_t* text) {
    return text ? toUtf8(std::u16string(text)) : std::string();
}

}  // namespace winlayer
