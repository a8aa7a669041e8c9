/*
 * Edits print-schema XML documents in place through libxml2 for the print system. Both ways in
 * that write, completing capabilities and converting a DEVMODE to a ticket, end in
 * writeCapabilities, which finds the root element, declares the keyword namespaces, repairs
 * prefixes below the root and then appends new elements through ElementMaker. The "psk3d"
 * declaration on the root doubles as the mark of a finished document, so the order of those steps
 * matters. Helpers signal a failed libxml2 call by throwing, and writeCapabilities runs them
 * inside MESHPIPE_GUARDED. Apart from the printer handle and the core helper, the provider keeps
 * no state between calls.
 */
#include "oem_pt_provider.h"

#include <cstring>
#include <string>

#include <winlayer/stream.h>

#include "filtertypes.h"
#include "trace.h"

namespace MS3DPrintDriver_Render_Filter {

namespace {

// Names are listed without a prefix; a name in a document that matches one of these gets "psk3d:".
// A keyword missing here keeps whatever prefix it came with.
const char* const kPublicKeywords[] = {"Job3DToolCount",
                                       "Job3DTools",
                                       "Extruder1",
                                       "Extruder2",
                                       "Extruder3",
                                       "Extruder4",
                                       "Extruder5",
                                       "DisplayName",
                                       "MaterialTypeOption",
                                       "MaterialColor",
                                       "FilamentDiameterOption",
                                       "Job3DInitialTool",
                                       "Job3DOutputArea",
                                       "Job3DOutputAreaWidth",
                                       "Job3DOutputAreaDepth",
                                       "Job3DOutputAreaHeight",
                                       "Job3DToolTemperature",
                                       "Job3DPlatformTemperature",
                                       "Job3DDeviceLanguage",
                                       "3MF",
                                       "STL",
                                       "AMF",
                                       "GCode",
                                       "Bitmap",
                                       "Job3DMaterialType",
                                       "PLA",
                                       "ABS",
                                       "HDPE",
                                       "PVA",
                                       "Composite",
                                       "SolidWood",
                                       "SolidMetal",
                                       "Powder",
                                       "Job3DFilamentFeedRate",
                                       "Job3DFilamentDiameter",
                                       "ExtraThin",
                                       "Thin",
                                       "Medium",
                                       "Thick",
                                       "Job3DFilamentNozzleDiameter",
                                       "Job3DToolTravelRate",
                                       "Job3DQuality",
                                       "Draft",
                                       "High",
                                       "Job3DDensity",
                                       "Hollow",
                                       "Low",
                                       "Solid",
                                       "InfillPercentage",
                                       "Job3DSliceHeight",
                                       "Job3DShellCount",
                                       "Job3DOutputColor",
                                       "Color",
                                       "Monochrome",
                                       "Job3DSupports",
                                       "SupportsIncluded",
                                       "SupportsExcluded",
                                       "Job3DRaft",
                                       "RaftIncluded",
                                       "RaftExcluded",
                                       "Job3DKnownObjectTypes",
                                       "MeshOnly",
                                       "SlicesOnly",
                                       "MeshAndSlices"};
// Matches from this list get "vwk3d:". No name may stand in both lists, or the second pass would
// overwrite the prefix set by the first.
const char* const kOwnKeywords[] = {"PCL", "JobVWKAutoCentering", "AutoCenterYes", "AutoCenterNo"};

// The length test comes first because strncasecmp alone would accept a mere beginning: "Thin" must
// not match "ThinWall".
bool equalsIgnoringCase(const std::string& a, const char* b) {
    return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

// The element's qualified name ("psf:PrintTicket").
std::string qualifiedName(const xmlNode* node) {
    std::string name = reinterpret_cast<const char*>(node->name);
    // An element without a namespace, or in a default namespace with no prefix, yields its bare
    // name. Callers compare the literal prefix and not the namespace address, so a root bound to
    // another prefix is not recognised.
    if (node->ns && node->ns->prefix) {
        name = reinterpret_cast<const char*>(node->ns->prefix) + (":" + name);
    }
    return name;
}

// A missing attribute reads as an empty string. xmlGetNoNsProp returns a copy that the caller has
// to free, and xmlFree accepts null.
std::string nameOf(xmlNode* node) {
    xmlChar* value = xmlGetNoNsProp(node, BAD_CAST "name");
    std::string result = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return result;
}

// Gives a keyword name (its part after the first ':') the prefix of its
// keyword set.
template <std::size_t N>
void fixPrefix(xmlNode* node, const char* const (&keywords)[N], const char* prefix) {
    if (node->type != XML_ELEMENT_NODE) return;
    // The null namespace restricts the test to a plain "name" attribute, the same one that nameOf
    // reads and xmlSetProp replaces below.
    if (!xmlHasNsProp(node, BAD_CAST "name", nullptr)) return;
    const std::string name = nameOf(node);
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos) return;
    const std::string keyword = name.substr(colon + 1);
    const std::size_t prefixLength = std::strlen(prefix);
    // The prefix is compared without regard to case, so "PSK3D:PLA" counts as already right and
    // stays untouched.
    if (name.size() >= prefixLength && strncasecmp(name.c_str(), prefix, prefixLength) == 0) {
        return;
    }
    for (const char* known : keywords) {
        if (equalsIgnoringCase(keyword, known)) {
            // The document's own spelling of the keyword is kept and just the prefix changes: with
            // "psk3d:", "ns1:job3dquality" becomes "psk3d:job3dquality". The cast applies to the
            // result of c_str(), and the temporary string lives until xmlSetProp has copied it.
            if (!xmlSetProp(node, BAD_CAST "name", BAD_CAST(prefix + keyword).c_str())) {
                MESHPIPE_THROW(E_OUTOFMEMORY);
            }
            return;
        }
    }
}

// Looks at the declarations on the root itself and compares prefixes, not addresses. A default
// namespace has a null prefix, hence the check before strcmp.
bool declares(xmlNode* root, const char* prefix) {
    for (xmlNs* ns = root->nsDef; ns; ns = ns->next) {
        if (ns->prefix && std::strcmp(reinterpret_cast<const char*>(ns->prefix), prefix) == 0) {
            return true;
        }
    }
    return false;
}

// The namespace of `href` in scope at the root, declared there with
// `prefix` when missing.
xmlNs* namespaceOf(xmlDoc* document, xmlNode* root, const char* href, const char* prefix) {
    xmlNs* ns = xmlSearchNsByHref(document, root, BAD_CAST href);
    if (!ns) ns = xmlNewNs(root, BAD_CAST href, BAD_CAST prefix);
    if (!ns) MESHPIPE_THROW(E_OUTOFMEMORY);
    return ns;
}

// Builds the print-schema elements of one document.
class ElementMaker {
public:
    // All four namespaces are declared up front, but pointers are kept for just two. "xsd" and
    // "psk" occur solely inside attribute and text values such as "xsd:integer", which libxml2
    // does not tie to a declaration, so they would be missing from the output if nobody declared
    // them here.
    ElementMaker(xmlDoc* document, xmlNode* root)
        : psf_(namespaceOf(document, root, kPrintSchemaFrameworkNamespace, "psf")),
          xsi_(namespaceOf(document, root, kXmlSchemaInstanceNamespace, "xsi")) {
        namespaceOf(document, root, kXmlSchemaNamespace, "xsd");
        namespaceOf(document, root, kPrintSchemaKeywordsNamespace, "psk");
    }

    // An element ("Property", "ParameterDef" ...) named `name`, with a
    // "psf:Value" of that type and text when a type is given.
    xmlNode* make(xmlNode* parent, const char* element, const char* name,
                  const char* valueType = nullptr, const std::string& value = std::string()) {
        // The new node is linked into the tree at once, so when a later step throws, it still
        // belongs to the document and is freed with it.
        xmlNode* node = xmlNewChild(parent, psf_, BAD_CAST element, nullptr);
        if (!node || !xmlNewProp(node, BAD_CAST "name", BAD_CAST name)) {
            MESHPIPE_THROW(E_OUTOFMEMORY);
        }
        // Without a value type the element is a container, and the caller passes the returned node
        // as parent of the next ones.
        if (valueType) {
            xmlNode* valueNode = xmlNewChild(node, psf_, BAD_CAST "Value", nullptr);
            if (!valueNode || !xmlNewNsProp(valueNode, xsi_, BAD_CAST "type", BAD_CAST valueType)) {
                MESHPIPE_THROW(E_OUTOFMEMORY);
            }
            if (!value.empty()) {
                // The text is added as a node of its own because xmlNewChild would parse its
                // content argument for entity references, so a bare '&' in a value would not
                // survive.
                xmlNode* text = xmlNewText(BAD_CAST value.c_str());
                if (!text || !xmlAddChild(valueNode, text)) MESHPIPE_THROW(E_OUTOFMEMORY);
            }
        }
        return node;
    }

private:
    xmlNs* psf_;
    xmlNs* xsi_;
};

// Nested properties hang below the node returned for their container, so each container has to be
// made before its contents. With a raft the advertised area shrinks: the width from 285000 to
// 277000 and the depth from 150000 to 142000, 8000 each, and the height from 155000 to 153000,
// 2000 less.
void appendCapabilities(xmlDoc* document, xmlNode* root, bool raft) {
    ElementMaker make(document, root);
    make.make(root, "Property", "psk3d:Job3DToolCount", "xsd:integer", "1");
    xmlNode* tools = make.make(root, "Property", "psk3d:Job3DTools");
    xmlNode* extruder = make.make(tools, "Property", "psk3d:Extruder1");
    make.make(extruder, "Property", "psk3d:DisplayName", "xsd:string", "Extruder");
    make.make(extruder, "Property", "psk3d:FilamentDiameterOption", "xsd:QName", "psk3d:Medium");
    xmlNode* area = make.make(root, "Property", "psk3d:Job3DOutputArea");
    make.make(area, "Property", "psk3d:Job3DOutputAreaWidth", "xsd:integer",
              raft ? "277000" : "285000");
    make.make(area, "Property", "psk3d:Job3DOutputAreaDepth", "xsd:integer",
              raft ? "142000" : "150000");
    make.make(area, "Property", "psk3d:Job3DOutputAreaHeight", "xsd:integer",
              raft ? "153000" : "155000");
    make.make(root, "Property", "psk3d:Job3DFilamentFeedRate", "xsd:integer", "30000");
    make.make(root, "Property", "psk3d:Job3DFilamentNozzleDiameter", "xsd:integer", "350");
    make.make(root, "Property", "psk3d:Job3DToolTravelRate", "xsd:integer", "350");
    make.make(root, "Property", "psk3d:Job3DKnownObjectTypes", "xsd:QName", "psk3d:MeshOnly");
    // Describes the range a ticket may choose from: 100 to 3000 microns in steps of 1, with 300 as
    // the default.
    xmlNode* slice = make.make(root, "ParameterDef", "psk3d:Job3DSliceHeight");
    make.make(slice, "Property", "psf:DataType", "xsd:QName", "xsd:integer");
    make.make(slice, "Property", "psf:DefaultValue", "xsd:integer", "300");
    make.make(slice, "Property", "psf:MaxValue", "xsd:integer", "3000");
    make.make(slice, "Property", "psf:MinValue", "xsd:integer", "100");
    make.make(slice, "Property", "psf:Multiple", "xsd:integer", "1");
    make.make(slice, "Property", "psf:Mandatory", "xsd:QName", "psk:Optional");
    make.make(slice, "Property", "psf:UnitType", "xsd:string", "microns");
}

// The 300 has to agree with the DefaultValue in appendCapabilities, so that a fresh ticket states
// the advertised default.
void appendSliceHeight(xmlDoc* document, xmlNode* root) {
    ElementMaker make(document, root);
    make.make(root, "ParameterInit", "psk3d:Job3DSliceHeight", "xsd:integer", "300");
}

// Skips the text nodes that indentation leaves between elements; null when there is no element
// child.
xmlNode* firstElementChild(xmlNode* node) {
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) return child;
    }
    return nullptr;
}

}  // namespace

// Gives back the reference that QueryInterface added in PublishDriverInterface.
IOEMPTProvider::~IOEMPTProvider() {
    if (coreHelper_) coreHelper_->Release();
}

// The one-entry array comes from CoTaskMemAlloc and passes to the caller, who has to free it with
// CoTaskMemFree. When the allocation fails, the count is 0 and the array pointer null.
HRESULT IOEMPTProvider::GetSupportedVersions(HANDLE, INT** versions, INT* count) {
    if (!versions || !count) return E_INVALIDARG;
    *versions = static_cast<INT*>(CoTaskMemAlloc(sizeof(INT)));
    if (!*versions) {
        *count = 0;
        return E_OUTOFMEMORY;
    }
    (*versions)[0] = 1;
    *count = 1;
    return S_OK;
}

HRESULT IOEMPTProvider::BindPrinter(HANDLE printer, INT version, OEMPTOPTS* options,
                                    INT* namespaceCount, BSTR** namespaces) {
    if (!printer || !options || !namespaceCount || !namespaces) return E_INVALIDARG;
    *namespaceCount = 0;
    *namespaces = nullptr;
    // The outputs are cleared before this test, so a refused version still leaves a count of 0 and
    // a null list. Version 1 is the one that GetSupportedVersions reports.
    if (version != 1) return E_PT_VERSION_NOT_SUPPORTED;
    // The handle is merely remembered; this class neither opens nor closes it.
    printer_ = printer;
    *options = 0;
    return S_OK;
}

HRESULT IOEMPTProvider::PublishDriverInterface(IUnknown* driverInterface) {
    if (!driverInterface) return E_INVALIDARG;
    // A repeated call keeps the first helper. Querying again would overwrite the pointer and lose
    // the reference it holds.
    if (coreHelper_) return S_OK;
    const HRESULT hr = driverInterface->QueryInterface(IPrintCoreHelperUni::iid,
                                                       reinterpret_cast<void**>(&coreHelper_));
    // The helper is optional: a driver interface without it counts as success and coreHelper()
    // stays null. Other failures go back to the caller.
    if (hr == E_NOINTERFACE) {
        coreHelper_ = nullptr;
        return S_OK;
    }
    return hr;
}

HRESULT IOEMPTProvider::QueryDeviceNamespace(BSTR*) { return E_NOTIMPL; }

HRESULT IOEMPTProvider::ConvertPrintTicketToDevMode(_xmlDoc* ticket, ULONG* devModeSize,
                                                    void** devMode) {
    if (!ticket || !devModeSize || !devMode) return E_INVALIDARG;
    return S_OK;
}

// The DEVMODE has to be present, but its contents are not read. The false for the raft has no
// effect on a PrintTicket root, because just the capabilities branch uses that value.
HRESULT IOEMPTProvider::ConvertDevModeToPrintTicket(ULONG devModeSize, void* devMode,
                                                    _xmlDoc* ticket) {
    if (!devModeSize || !devMode || !ticket) return E_INVALIDARG;
    return writeCapabilities(ticket, false);
}

// The ticket may be null; raftChoice then answers false and the larger output area is advertised.
HRESULT IOEMPTProvider::CompletePrintCapabilities(_xmlDoc* ticket, _xmlDoc* capabilities) {
    if (!capabilities) return E_INVALIDARG;
    return writeCapabilities(capabilities, raftChoice(ticket));
}

HRESULT IOEMPTProvider::ExpandIntentOptions(_xmlDoc* ticket) {
    return ticket ? S_OK : E_INVALIDARG;
}

HRESULT IOEMPTProvider::ValidatePrintTicket(_xmlDoc* ticket) {
    return ticket ? S_PT_NO_CONFLICT : E_INVALIDARG;
}

// Searches the direct children of the PrintTicket root and judges a feature by its first element
// child. When the raft feature occurs more than once, the last one decides; without one, or
// without an option in it, the answer is false.
bool IOEMPTProvider::raftChoice(xmlDoc* ticket) {
    bool raft = false;
    if (!ticket) return raft;
    for (xmlNode* root = ticket->children; root; root = root->next) {
        if (root->type != XML_ELEMENT_NODE || qualifiedName(root) != "psf:PrintTicket") continue;
        for (xmlNode* feature = root->children; feature; feature = feature->next) {
            if (feature->type != XML_ELEMENT_NODE || nameOf(feature) != kSettingRaft) continue;
            xmlNode* option = firstElementChild(feature);
            raft = option && nameOf(option) == kRaftIncluded;
        }
    }
    return raft;
}

// Walks the tree depth first and leaves `node` itself alone. Both passes see every child,
// including text nodes, which fixPrefix skips. As the two keyword lists share no name, the order
// of the passes does not matter.
void IOEMPTProvider::fixKeywordPrefixes(xmlNode* node) {
    for (xmlNode* child = node->children; child; child = child->next) {
        fixPublicKeywords(child);
        fixOwnKeywords(child);
        fixKeywordPrefixes(child);
    }
}

void IOEMPTProvider::fixPublicKeywords(xmlNode* node) {
    fixPrefix(node, kPublicKeywords, "psk3d:");
}

void IOEMPTProvider::fixOwnKeywords(xmlNode* node) { fixPrefix(node, kOwnKeywords, "vwk3d:"); }

HRESULT IOEMPTProvider::writeCapabilities(xmlDoc* document, bool raft) {
    if (!document) return E_INVALIDARG;
    return MESHPIPE_GUARDED([&]() -> HRESULT {
        for (xmlNode* root = document->children; root; root = root->next) {
            if (root->type != XML_ELEMENT_NODE) continue;
            const std::string name = qualifiedName(root);
            const bool capabilities = name == "psf:PrintCapabilities";
            if (!capabilities && name != "psf:PrintTicket") continue;
            // Checked apart from "psk3d", so a document that already has the 3D keywords still
            // gains this namespace.
            if (!declares(root, "vwk3d") &&
                !xmlNewNs(root, BAD_CAST kVantrellKeywordsNamespace, BAD_CAST "vwk3d")) {
                MESHPIPE_THROW(E_OUTOFMEMORY);
            }
            // A root that declares "psk3d" is taken as complete, so a second call on the same
            // document adds no duplicate elements. The test has to stand before the declaration
            // below, which would make it true for every document.
            if (declares(root, "psk3d")) continue;
            if (!xmlNewNs(root, BAD_CAST kKeywords3DNamespace, BAD_CAST "psk3d")) {
                MESHPIPE_THROW(E_OUTOFMEMORY);
            }
            // Repairs run before anything is appended, so the walk covers just the elements that
            // came with the document; the appended ones already carry their right prefixes.
            fixKeywordPrefixes(root);
            if (capabilities) {
                appendCapabilities(document, root, raft);
            } else {
                appendSliceHeight(document, root);
            }
        }
        return S_OK;
    });
}

}  // namespace MS3DPrintDriver_Render_Filter
