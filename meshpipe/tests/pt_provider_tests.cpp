/*
 * Tests the print ticket provider on libxml2 documents that it edits in place. A document is
 * parsed from text, handed to the provider, and then read back in two ways: by XPath for single
 * values, and as dumped text for prefixes, declarations and element order. Each test creates its
 * own provider with one reference and releases it at the end, while the documents stay owned by
 * the test.
 */
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>
#include <string>

#include <winlayer/stream.h>

#include "filtertypes.h"
#include "oem_pt_provider.h"

namespace {

namespace mp = MS3DPrintDriver_Render_Filter;

// Lets unique_ptr free a whole tree with its nodes. Nodes the provider adds belong to the document
// and go with it.
struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

const std::string kPsf = mp::kPrintSchemaFrameworkNamespace;

// Yields a null Doc when the text is not well formed. XML_PARSE_NONET keeps libxml2 from fetching
// anything over the network.
Doc parse(const std::string& xml) {
    return Doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET));
}

// Only psf is declared, so any other prefix declaration found later was added by the provider.
Doc capabilitiesDocument() {
    return parse("<psf:PrintCapabilities xmlns:psf=\"" + kPsf + "\" version=\"1\"/>");
}

// The line break before the option becomes a text node, since blanks are not stripped. The
// provider therefore has to step over nodes that are not elements to find the option.
Doc ticketDocument(const std::string& raftOption) {
    return parse(
        "<psf:PrintTicket xmlns:psf=\"" + kPsf +
        "\" xmlns:psk3d=\"x\"><psf:Feature name=\"psk3d:Job3DRaft\">\n  <psf:Option name=\"" +
        raftOption + "\"/></psf:Feature></psf:PrintTicket>");
}

// The text of the value of the property of that name, found anywhere.
std::string valueOf(xmlDoc* doc, const std::string& name) {
    // Declared before the result so that it is destroyed after it.
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContext*)> context(xmlXPathNewContext(doc),
                                                                         xmlXPathFreeContext);
    // XPath does not take prefixes from the document, so psf must be registered or the expression
    // fails to evaluate.
    xmlXPathRegisterNs(context.get(), BAD_CAST "psf", BAD_CAST kPsf.c_str());
    // string() takes the first match in document order and gives an empty string for none. The
    // name is compared as plain text, prefix included, and must not contain an apostrophe because
    // it is pasted between two.
    const std::string path = "string(//*[@name='" + name + "']/psf:Value)";
    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObject*)> result(
        xmlXPathEvalExpression(BAD_CAST path.c_str(), context.get()), xmlXPathFreeObject);
    return result && result->stringval ? reinterpret_cast<const char*>(result->stringval) : "";
}

std::string text(xmlDoc* doc) {
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc, &bytes, &size);
    // Built with the explicit size. The buffer was allocated by libxml2 and has to go back through
    // xmlFree.
    std::string result(reinterpret_cast<const char*>(bytes), size);
    xmlFree(bytes);
    return result;
}

// The raft costs 8000 in width and depth (285000 to 277000, 150000 to 142000) and 2000 in height
// (155000 to 153000). Without a ticket the volume is the same as for a ticket that excludes the
// raft.
TEST(PrintTicketProvider, CapabilitiesAdvertiseTheBuildVolumeForTheRaftChoice) {
    struct Case {
        const char* what;
        Doc ticket;
        const char* width;
        const char* depth;
        const char* height;
    };
    // A plain array, because Doc can only be moved and a vector's initializer list would have to
    // copy it.
    Case cases[] = {
        {"no ticket", nullptr, "285000", "150000", "155000"},
        {"a ticket with the raft", ticketDocument("psk3d:RaftIncluded"), "277000", "142000",
         "153000"},
        {"a ticket without the raft", ticketDocument("psk3d:RaftExcluded"), "285000", "150000",
         "155000"},
    };
    for (Case& c : cases) {
        auto* provider = new mp::IOEMPTProvider();
        Doc capabilities = capabilitiesDocument();
        ASSERT_EQ(provider->CompletePrintCapabilities(c.ticket.get(), capabilities.get()), S_OK);
        EXPECT_EQ(valueOf(capabilities.get(), "psk3d:Job3DOutputAreaWidth"), c.width) << c.what;
        EXPECT_EQ(valueOf(capabilities.get(), "psk3d:Job3DOutputAreaDepth"), c.depth) << c.what;
        EXPECT_EQ(valueOf(capabilities.get(), "psk3d:Job3DOutputAreaHeight"), c.height) << c.what;
        EXPECT_EQ(valueOf(capabilities.get(), "psk3d:Job3DToolCount"), "1");
        EXPECT_EQ(valueOf(capabilities.get(), "psk3d:DisplayName"), "Extruder");
        EXPECT_EQ(valueOf(capabilities.get(), "psk3d:Job3DKnownObjectTypes"), "psk3d:MeshOnly");
        // Several elements may carry this name; the value checked is that of the first in the
        // document.
        EXPECT_EQ(valueOf(capabilities.get(), "psf:DefaultValue"), "300");
        EXPECT_EQ(valueOf(capabilities.get(), "psf:UnitType"), "microns");
        const std::string xml = text(capabilities.get());
        EXPECT_NE(xml.find("xmlns:psk3d=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/"
                           "pskeywords3d\""),
                  std::string::npos);
        EXPECT_NE(xml.find("xmlns:vwk3d="), std::string::npos);
        EXPECT_NE(xml.find("xsi:type=\"xsd:integer\""), std::string::npos);
        // The elements stand in the advertised order.
        EXPECT_LT(xml.find("psk3d:Job3DToolCount"), xml.find("psk3d:Job3DTools\""));
        EXPECT_LT(xml.find("psk3d:Job3DKnownObjectTypes"), xml.find("psk3d:Job3DSliceHeight"));
        provider->Release();
    }
}

// An existing declaration of psk3d makes the provider leave out its capabilities, while the
// missing vwk3d declaration is still added. The feature already present keeps its name.
TEST(PrintTicketProvider, ADocumentThatDeclaresTheKeywordsGetsNoMore) {
    auto* provider = new mp::IOEMPTProvider();
    Doc capabilities = parse("<psf:PrintCapabilities xmlns:psf=\"" + kPsf +
                             "\" xmlns:psk3d=\"x\"><psf:Feature name=\"ns:Job3DQuality\"/>"
                             "</psf:PrintCapabilities>");
    ASSERT_EQ(provider->CompletePrintCapabilities(nullptr, capabilities.get()), S_OK);
    const std::string xml = text(capabilities.get());
    EXPECT_NE(xml.find("xmlns:vwk3d="), std::string::npos);
    EXPECT_NE(xml.find("\"ns:Job3DQuality\""), std::string::npos);
    EXPECT_EQ(xml.find("Job3DOutputArea"), std::string::npos);
    provider->Release();
}

TEST(PrintTicketProvider, TicketsGetTheirPrefixesRepairedAndTheSliceHeight) {
    auto* provider = new mp::IOEMPTProvider();
    // The names cover the rules for prefixes. ns0000 is replaced when the rest is a known name,
    // compared without regard to case: ns0000:job3dquality becomes psk3d:job3dquality and keeps
    // its lower case. An unknown name, a different prefix and a name without prefix stay as they
    // are.
    Doc ticket = parse("<psf:PrintTicket xmlns:psf=\"" + kPsf +
                       "\" xmlns:ns0000=\"z\"><psf:Feature name=\"ns0000:job3dquality\">"
                       "<psf:Option name=\"ns0000:High\"/></psf:Feature>"
                       "<psf:Feature name=\"ns0000:JobVWKAutoCentering\"/>"
                       "<psf:Feature name=\"PSK3D:Job3DRaft\"/>"
                       "<psf:Feature name=\"ns0000:Unknown\"/><psf:Feature name=\"Job3DRaft\"/>"
                       "</psf:PrintTicket>");
    int devMode = 0;
    // A devmode size of 0 is refused even though the pointer is valid.
    EXPECT_EQ(provider->ConvertDevModeToPrintTicket(0, &devMode, ticket.get()), E_INVALIDARG);
    ASSERT_EQ(provider->ConvertDevModeToPrintTicket(sizeof devMode, &devMode, ticket.get()), S_OK);
    const std::string xml = text(ticket.get());
    // The quotes tie each text to a whole attribute value, so "Job3DRaft" is not satisfied by the
    // prefixed PSK3D:Job3DRaft.
    for (const char* expected :
         {"\"psk3d:job3dquality\"", "\"psk3d:High\"", "\"vwk3d:JobVWKAutoCentering\"",
          "\"PSK3D:Job3DRaft\"", "\"ns0000:Unknown\"", "\"Job3DRaft\""}) {
        EXPECT_NE(xml.find(expected), std::string::npos) << expected << "\n" << xml;
    }
    EXPECT_EQ(valueOf(ticket.get(), "psk3d:Job3DSliceHeight"), "300");
    // In a ticket the slice height is a ParameterInit element; the value 300 equals the default
    // that the capabilities advertise.
    EXPECT_NE(xml.find("<psf:ParameterInit name=\"psk3d:Job3DSliceHeight\">"), std::string::npos);
    provider->Release();
}

TEST(PrintTicketProvider, PlainOperationsAnswerAsThePrintSystemExpects) {
    auto* provider = new mp::IOEMPTProvider();
    int printer = 0;
    // The outputs start with values that are neither zero nor null, so the checks prove that
    // BindPrinter writes them.
    OEMPTOPTS options = 7;
    INT count = 5;
    BSTR* namespaces = reinterpret_cast<BSTR*>(1);
    // Version 2 is refused, yet the count and the namespaces are cleared all the same. Version 1
    // is the one accepted, in line with GetSupportedVersions below.
    EXPECT_EQ(provider->BindPrinter(&printer, 2, &options, &count, &namespaces),
              static_cast<HRESULT>(0x80040001u));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(namespaces, nullptr);
    EXPECT_EQ(provider->BindPrinter(nullptr, 1, &options, &count, &namespaces), E_INVALIDARG);
    EXPECT_EQ(provider->BindPrinter(&printer, 1, &options, &count, &namespaces), S_OK);
    EXPECT_EQ(options, 0u);
    EXPECT_EQ(provider->printer(), &printer);

    INT* versions = nullptr;
    EXPECT_EQ(provider->GetSupportedVersions(&printer, &versions, nullptr), E_INVALIDARG);
    ASSERT_EQ(provider->GetSupportedVersions(&printer, &versions, &count), S_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(versions[0], 1);
    // The array is allocated for the caller, who has to free it with the COM allocator.
    CoTaskMemFree(versions);

    Doc ticket = ticketDocument("psk3d:RaftIncluded");
    EXPECT_EQ(provider->ValidatePrintTicket(ticket.get()), S_PT_NO_CONFLICT);
    EXPECT_EQ(provider->ValidatePrintTicket(nullptr), E_INVALIDARG);
    EXPECT_EQ(provider->ExpandIntentOptions(ticket.get()), S_OK);
    EXPECT_EQ(provider->ExpandIntentOptions(nullptr), E_INVALIDARG);
    EXPECT_EQ(provider->QueryDeviceNamespace(nullptr), E_NOTIMPL);
    EXPECT_EQ(provider->CompletePrintCapabilities(ticket.get(), nullptr), E_INVALIDARG);
    ULONG size = 0;
    void* devMode = nullptr;
    EXPECT_EQ(provider->ConvertPrintTicketToDevMode(ticket.get(), &size, &devMode), S_OK);
    EXPECT_EQ(provider->ConvertPrintTicketToDevMode(nullptr, &size, &devMode), E_INVALIDARG);
    EXPECT_EQ(provider->PublishDriverInterface(nullptr), E_INVALIDARG);
    // An object without the core helper is taken without it.
    EXPECT_EQ(provider->PublishDriverInterface(provider), S_OK);
    EXPECT_EQ(provider->coreHelper(), nullptr);
    // The provider was published to itself above; a reference kept from that call would make this
    // count nonzero.
    EXPECT_EQ(provider->Release(), 0u);
}

}  // namespace
