#pragma once

#include <functional>
#include <string>

#include <winlayer/print_oem.h>
#include <winlayer/stream.h>
#include <winlayer/variant.h>

// The print-ticket services of the printers on this machine: a provider per
// printer that merges and validates tickets. The printers are held in
// memory; tests add them and script failures through PrintTicketServices.

struct PrintTicketProvider;
using HPTPROVIDER = PrintTicketProvider*;

enum EPrintTicketScope { kPTPageScope = 0, kPTDocumentScope = 1, kPTJobScope = 2 };

// The printer's highest schema version; E_INVALIDARG for an unknown
// printer.
HRESULT PTQuerySchemaVersionSupport(const char16_t* printerName, DWORD* maxVersion);
HRESULT PTOpenProviderEx(const char16_t* printerName, DWORD maxVersion, DWORD preferredVersion,
                         HPTPROVIDER* provider, DWORD* usedVersion);
HRESULT PTCloseProvider(HPTPROVIDER provider);
// Merges the delta ticket into the base ticket and writes the result into
// `result`: each feature, parameter or property of the delta's root replaces
// the base's of the same name, or is added. S_PT_NO_CONFLICT (0x40001) on
// success; a failure code with a message (freed with SysFreeString) when the
// tickets are no print tickets.
HRESULT PTMergeAndValidatePrintTicket(HPTPROVIDER provider, IStream* base, IStream* delta,
                                      EPrintTicketScope scope, IStream* result, BSTR* errorMessage);

// A ticket that is no print ticket (not well-formed, a document type, a
// root other than PrintTicket).
constexpr HRESULT PT_E_INVALID_TICKET = static_cast<HRESULT>(0x80510201u);

// The security token of the calling thread (null: the process's own).
BOOL SetThreadToken(HANDLE* thread, HANDLE token);
HANDLE currentThreadToken();

namespace winlayer {

class PrintTicketServices {
public:
    enum class Call { QuerySchemaVersion, OpenProvider, Merge, CloseProvider, SetThreadToken };

    // Forgets every printer and scripted failure; no provider may be open.
    static void reset();
    static void addPrinter(const std::string& name, DWORD maxVersion = 1);
    // The next call of that kind fails with `result` (for SetThreadToken:
    // FALSE with `result` as the last error).
    static void failNext(Call call, HRESULT result);
    // Providers opened and not yet closed.
    static int openProviders();
    // The token the merges ran under, the last one first seen.
    static HANDLE lastMergeToken();
};

}  // namespace winlayer
