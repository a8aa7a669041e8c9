/*
 * Serves the print ticket provider calls and the thread token from memory, using libxml2 to merge
 * tickets. Printers and scripted results are registered through PrintTicketServices, a provider is
 * opened for one of those printers, and the merge demands that provider while it is open. The
 * merge reads both streams, lays the delta's elements over the base and writes the outcome to a
 * third stream. A mutex guards the shared state but is not held during the merge work, and the
 * token belongs to each thread, with the latest merge noting which one it ran under.
 */
#include <winlayer/print_ticket_services.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <winlayer/print_oem.h>

struct PrintTicketProvider {
    std::string printer;
};

namespace {

using winlayer::PrintTicketServices;

struct State {
    std::mutex mutex;
    // Maps each printer to the highest schema version it supports.
    std::map<std::string, DWORD> printers;
    std::map<PrintTicketServices::Call, std::vector<HRESULT>> failures;
    // Providers handed out and not yet closed; a pointer outside this set is rejected without
    // being read.
    std::set<HPTPROVIDER> open;
    HANDLE lastMergeToken = nullptr;
};

State& state() {
    static State* instance = new State;
    return *instance;
}

thread_local HANDLE threadToken = nullptr;

// Writes the result just when it returns true, so callers leave theirs unset until then. The mutex
// must be held.
bool scriptedFailure(State& s, PrintTicketServices::Call call, HRESULT* result) {
    auto found = s.failures.find(call);
    if (found == s.failures.end() || found->second.empty()) return false;
    *result = found->second.front();
    found->second.erase(found->second.begin());
    return true;
}

// 16 MiB, or 16,777,216 bytes, which also keeps the length within the int that xmlReadMemory
// takes.
constexpr std::size_t kMaxTicketSize = 16u << 20;

// The whole stream from its current position; false past the size limit or
// on a read failure.
bool readAll(IStream* stream, std::string* bytes) {
    char chunk[16384];
    for (;;) {
        ULONG read = 0;
        const HRESULT hr = stream->Read(chunk, sizeof chunk, &read);
        if (FAILED(hr)) return false;
        bytes->append(chunk, read);
        // Checked after each chunk, so an endless stream stops at most one chunk past the limit.
        if (bytes->size() > kMaxTicketSize) return false;
        // A stream may signal its end by a read of 0 bytes or by S_FALSE with a last partial
        // chunk, which has already been appended here.
        if (read == 0 || hr == S_FALSE) return true;
    }
}

struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

// A print ticket without document type: no entity is expanded and nothing
// is fetched.
DocPtr parseTicket(const std::string& bytes) {
    DocPtr doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // A document that declares a DTD is refused even if it is otherwise well formed.
    if (!doc || doc->intSubset || doc->extSubset) return nullptr;
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // Compares the local name, so psf:PrintTicket with a declared prefix passes; the namespace
    // itself is not checked.
    if (!root || std::strcmp(reinterpret_cast<const char*>(root->name), "PrintTicket") != 0) {
        return nullptr;
    }
    return doc;
}

// A missing attribute and an empty one both give an empty string, which the merge treats as having
// no name. xmlGetProp returns a copy that must be freed here.
std::string nameOf(xmlNode* node) {
    xmlChar* value = xmlGetProp(node, BAD_CAST "name");
    std::string result = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return result;
}

// The message is a new BSTR that the caller must release with SysFreeString; callers that want no
// message pass null.
void failWith(BSTR* errorMessage, const char* message) {
    if (errorMessage) *errorMessage = SysAllocString(winlayer::toUtf16(message).c_str());
}

}  // namespace

HRESULT PTQuerySchemaVersionSupport(const char16_t* printerName, DWORD* maxVersion) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!printerName || !maxVersion) return E_INVALIDARG;
    HRESULT result;
    if (scriptedFailure(s, PrintTicketServices::Call::QuerySchemaVersion, &result)) return result;
    auto found = s.printers.find(winlayer::toUtf8(printerName));
    if (found == s.printers.end()) return E_INVALIDARG;
    *maxVersion = found->second;
    return S_OK;
}

// The preferred version is used as it is or refused, never lowered: with a printer at version 2
// and a maximum of 2, preferring 1 gives 1, while preferring 3 fails. The caller owns the provider
// until PTCloseProvider.
HRESULT PTOpenProviderEx(const char16_t* printerName, DWORD maxVersion, DWORD preferredVersion,
                         HPTPROVIDER* provider, DWORD* usedVersion) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!printerName || !provider || !usedVersion) return E_INVALIDARG;
    *provider = nullptr;
    HRESULT result;
    if (scriptedFailure(s, PrintTicketServices::Call::OpenProvider, &result)) return result;
    auto found = s.printers.find(winlayer::toUtf8(printerName));
    if (found == s.printers.end() || preferredVersion > maxVersion ||
        preferredVersion > found->second) {
        return E_INVALIDARG;
    }
    *provider = new PrintTicketProvider{found->first};
    s.open.insert(*provider);
    *usedVersion = preferredVersion;
    return S_OK;
}

HRESULT PTCloseProvider(HPTPROVIDER provider) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!provider || !s.open.count(provider)) return E_INVALIDARG;
    HRESULT result;
    // A scripted failure leaves the provider open, so it can be closed again later.
    if (scriptedFailure(s, PrintTicketServices::Call::CloseProvider, &result)) return result;
    s.open.erase(provider);
    delete provider;
    return S_OK;
}

// Changes the parsed base in place: a delta element replaces the first base element with the same
// tag and name attribute, and otherwise is appended. With Feature "A" in the base and Features "A"
// and "B" in the delta, A is swapped where it stands and B goes to the end. Only children of the
// root are matched, so a replaced element loses its whole old content.
HRESULT PTMergeAndValidatePrintTicket(HPTPROVIDER provider, IStream* base, IStream* delta,
                                      EPrintTicketScope, IStream* result, BSTR* errorMessage) {
    if (errorMessage) *errorMessage = nullptr;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!provider || !s.open.count(provider) || !base || !delta || !result) {
            return E_INVALIDARG;
        }
        // Noted before the scripted failure, so a merge that fails that way still shows its token.
        s.lastMergeToken = threadToken;
        HRESULT failure;
        if (scriptedFailure(s, PrintTicketServices::Call::Merge, &failure)) {
            failWith(errorMessage, "The print ticket could not be merged.");
            return failure;
        }
    }
    // From here on the lock is free, since stream reads and writes run the caller's code.
    std::string baseBytes, deltaBytes;
    if (!readAll(base, &baseBytes) || !readAll(delta, &deltaBytes)) {
        failWith(errorMessage, "A print ticket could not be read.");
        return PT_E_INVALID_TICKET;
    }
    DocPtr merged = parseTicket(baseBytes);
    DocPtr changes = parseTicket(deltaBytes);
    if (!merged || !changes) {
        failWith(errorMessage, merged ? "The job ticket is no print ticket."
                                      : "The base ticket is no print ticket.");
        return PT_E_INVALID_TICKET;
    }
    xmlNode* root = xmlDocGetRootElement(merged.get());
    xmlNode* deltaRoot = xmlDocGetRootElement(changes.get());
    // The prefixes the delta declares, so that its names keep their meaning.
    for (xmlNs* ns = deltaRoot->nsDef; ns; ns = ns->next) {
        // Done before the elements are copied, so that the declarations already stand on the root
        // they move to.
        if (!xmlSearchNs(merged.get(), root, ns->prefix)) xmlNewNs(root, ns->href, ns->prefix);
    }
    for (xmlNode* change = deltaRoot->children; change; change = change->next) {
        if (change->type != XML_ELEMENT_NODE) continue;
        const std::string name = nameOf(change);
        // A deep copy owned by the merged document, because the delta document is freed on its own
        // at return.
        xmlNode* copy = xmlDocCopyNode(change, merged.get(), 1);
        if (!copy) return E_OUTOFMEMORY;
        xmlNode* present = nullptr;
        // Elements without a name never match and are appended. The search also sees elements
        // added earlier in this loop, so of two equal names in the delta the later one wins.
        for (xmlNode* node = root->children; node && !name.empty(); node = node->next) {
            if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, change->name) &&
                nameOf(node) == name) {
                present = node;
                break;
            }
        }
        if (present) {
            xmlReplaceNode(present, copy);
            // xmlReplaceNode only unlinks the old element, so it has to be freed separately.
            xmlFreeNode(present);
        } else {
            xmlAddChild(root, copy);
        }
    }
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(merged.get(), &text, &size, "UTF-8");
    if (!text) return E_OUTOFMEMORY;
    ULONG written = 0;
    const HRESULT hr = result->Write(text, static_cast<ULONG>(size), &written);
    xmlFree(text);
    if (FAILED(hr)) return hr;
    return S_PT_NO_CONFLICT;
}

// Accepts a null pointer, or a pointer to a null handle, as meaning the calling thread; other
// threads are refused.
BOOL SetThreadToken(HANDLE* thread, HANDLE token) {
    if (thread && *thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        HRESULT failure;
        if (scriptedFailure(s, PrintTicketServices::Call::SetThreadToken, &failure)) {
            // Passes the scripted value on unchanged as the last error, as this call reports a
            // BOOL and not an HRESULT.
            SetLastError(static_cast<DWORD>(failure));
            return FALSE;
        }
    }
    threadToken = token;
    return TRUE;
}

HANDLE currentThreadToken() { return threadToken; }

namespace winlayer {

// Leaves open providers and the thread token alone, so providers are still closed by their owners
// and still counted.
void PrintTicketServices::reset() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.printers.clear();
    s.failures.clear();
    s.lastMergeToken = nullptr;
}

void PrintTicketServices::addPrinter(const std::string& name, DWORD maxVersion) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.printers[name] = maxVersion;
}

void PrintTicketServices::failNext(Call call, HRESULT result) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.failures[call].push_back(result);
}

int PrintTicketServices::openProviders() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return static_cast<int>(s.open.size());
}

// The token of the latest merge whose arguments were accepted, or null if there was none since
// reset or it ran without a token.
HANDLE PrintTicketServices::lastMergeToken() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lastMergeToken;
}

}  // namespace winlayer
