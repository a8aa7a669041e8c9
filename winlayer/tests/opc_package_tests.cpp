/*
 * Checks reading of zip-based packages: relationships, part names, content types, size and ratio
 * limits, and damaged data. The tests build package bytes with the support library, put them in a
 * memory stream and pass that to OpcPackage::read; parts are then opened with contentStream and
 * drained by readAll. Errors can come on reading the package, on opening a part or while its bytes
 * are read, and the tests pin down which failures belong to the first step and which come later.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <winlayer/opc.h>

#include <winlayer_support/package_builder.h>

namespace {

using winlayer_support::PackagePart;

constexpr const char* kModelType = "http://example.com/package/model";
constexpr const char* kTicketType = "http://example.com/package/ticket";
using winlayer::ComPtr;
using winlayer::OpcPackage;

ComPtr<IStream> memoryStream(const std::string& bytes) {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    ULONG written = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    // Writing leaves the position at the end; without the rewind a reader would find nothing.
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    return stream;
}

HRESULT readAll(IStream* stream, std::string* bytes) {
    char chunk[4096];
    for (;;) {
        ULONG read = 0;
        const HRESULT hr = stream->Read(chunk, sizeof chunk, &read);
        if (FAILED(hr)) return hr;
        // A short read marks the end, so a part whose size is a multiple of 4096 needs one more
        // read, which gives 0 bytes. Bytes appended before a failure stay in the string.
        bytes->append(chunk, read);
        if (read < sizeof chunk) return S_OK;
    }
}

// The model must stay last, since withModel changes the last part.
std::vector<PackagePart> basicParts(const std::string& relationshipsTarget) {
    return {
        {"[Content_Types].xml", winlayer_support::contentTypesXml()},
        {"_rels/.rels", winlayer_support::relationshipsXml({{kModelType, relationshipsTarget}})},
        {"3D/3dmodel.model", "<model/>"}};
}

TEST(OpcPackage, ReadsRelationshipsAndPartsOfAPackage) {
    const std::string bytes = winlayer_support::zipParts(
        {{"[Content_Types].xml", winlayer_support::contentTypesXml()},
         {"_rels/.rels", winlayer_support::relationshipsXml({{kModelType, "/3D/3dmodel.model"}})},
         {"3D/3dmodel.model", "<model>x</model>"},
         {"3D/_rels/3dmodel.model.rels",
          winlayer_support::relationshipsXml({{kTicketType, "Metadata/Job_PT.xml"}})},
         {"3D/Metadata/Job_PT.xml", "<ticket/>"}});
    std::shared_ptr<OpcPackage> package;
    ASSERT_EQ(OpcPackage::read(memoryStream(bytes).get(), {}, &package), S_OK);
    std::vector<winlayer::OpcRelationship> relationships;
    // A slash alone names the package itself, whose relationships come from _rels/.rels.
    ASSERT_EQ(package->relationships("/", &relationships), S_OK);
    ASSERT_EQ(relationships.size(), 1u);
    EXPECT_EQ(relationships[0].type, kModelType);
    EXPECT_EQ(relationships[0].target, "/3D/3dmodel.model");
    ASSERT_EQ(package->relationships("/3D/3dmodel.model", &relationships), S_OK);
    ASSERT_EQ(relationships.size(), 1u);
    std::string ticketPart;
    // The target is relative, so it is resolved against /3D/, the folder of the model part.
    ASSERT_EQ(OpcPackage::combinePartUri("/3D/3dmodel.model", relationships[0].target, &ticketPart),
              S_OK);
    EXPECT_EQ(ticketPart, "/3D/Metadata/Job_PT.xml");
    EXPECT_EQ(package->contentType("/3D/3DModel.MODEL"),
              "application/vnd.ms-package.3dmanufacturing-3dmodel+xml");

    ComPtr<IStream> model;
    ASSERT_EQ(package->contentStream("/3d/3DMODEL.model", model.put()), S_OK);
    std::string text;
    ASSERT_EQ(readAll(model.get(), &text), S_OK);
    EXPECT_EQ(text, "<model>x</model>");
    // Read again from the start.
    ASSERT_EQ(model->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    // readAll appends, so the first result has to go.
    text.clear();
    ASSERT_EQ(readAll(model.get(), &text), S_OK);
    EXPECT_EQ(text, "<model>x</model>");

    EXPECT_EQ(package->contentStream("/3D/other.model", model.put()), OPC_E_NO_SUCH_PART);
    EXPECT_EQ(package->relationships("/nothing", &relationships), OPC_E_NO_SUCH_PART);
}

TEST(OpcPackage, PartNamesOfTargetsStayInsideThePackage) {
    struct Case {
        const char* source;
        const char* target;
        HRESULT result;
        const char* partName;
    };
    // A leading slash starts at the root, and other targets start in the source's folder:
    // ../Metadata/a.xml from /3D/ gives /Metadata/a.xml, while ../../etc/passwd would climb above
    // the root. Also refused are schemes, hosts, drive paths, queries, doubled or trailing slashes
    // and an empty target.
    const Case cases[] = {
        {"/3D/3dmodel.model", "Metadata/Job_PT.xml", S_OK, "/3D/Metadata/Job_PT.xml"},
        {"/3D/3dmodel.model", "/Metadata/Job_PT.xml", S_OK, "/Metadata/Job_PT.xml"},
        {"/3D/3dmodel.model", "../Metadata/a.xml", S_OK, "/Metadata/a.xml"},
        {"/3D/3dmodel.model", "./b.xml", S_OK, "/3D/b.xml"},
        {"/", "3D/3dmodel.model", S_OK, "/3D/3dmodel.model"},
        {"/3D/3dmodel.model", "../../etc/passwd", OPC_E_NONCONFORMING_URI, ""},
        {"/", "../3dmodel.model", OPC_E_NONCONFORMING_URI, ""},
        {"/", "http://example.com/model", OPC_E_NONCONFORMING_URI, ""},
        {"/", "file:///etc/passwd", OPC_E_NONCONFORMING_URI, ""},
        {"/", "//host/share/model", OPC_E_NONCONFORMING_URI, ""},
        {"/", "C:\\Windows\\model", OPC_E_NONCONFORMING_URI, ""},
        {"/", "/3D/model?x=1", OPC_E_NONCONFORMING_URI, ""},
        {"/", "/3D//model", OPC_E_NONCONFORMING_URI, ""},
        {"/", "/3D/", OPC_E_NONCONFORMING_URI, ""},
        {"/", "", OPC_E_NONCONFORMING_URI, ""},
    };
    for (const Case& c : cases) {
        // A starting value that no case expects, so it shows that a refusal empties the output.
        std::string partName = "unchanged";
        EXPECT_EQ(OpcPackage::combinePartUri(c.source, c.target, &partName), c.result) << c.target;
        EXPECT_EQ(partName, c.partName) << c.target;
    }
}

TEST(OpcPackage, RefusesBrokenAndHostilePackagesWithAClearError) {
    // 8 MiB of spaces is past the 1 MiB limits below and deflates to a tiny fraction of its size,
    // so the same text serves the size, total and ratio cases.
    const std::string bigXml = "<model>" + std::string(8 << 20, ' ') + "</model>";
    struct Case {
        const char* what;
        std::vector<PackagePart> parts;
        winlayer::OpcReadLimits limits;
        HRESULT readResult;    // of reading the package
        HRESULT streamResult;  // of reading the model part whole
    };
    winlayer::OpcReadLimits small;
    small.maxPartSize = 1 << 20;
    // With the ratio check out of the way, the size limit is the one that must stop the part.
    small.maxCompressionRatio = UINT64_MAX;
    winlayer::OpcReadLimits smallTotal;
    smallTotal.maxTotalSize = 1 << 20;
    smallTotal.maxCompressionRatio = UINT64_MAX;
    // parts is a copy, so the shared list stays whole. The loop must stop after erase, which
    // invalidates its iterator.
    auto without = [](std::vector<PackagePart> parts, const std::string& name) {
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            if (it->name == name) {
                parts.erase(it);
                break;
            }
        }
        return parts;
    };
    auto withModel = [](std::vector<PackagePart> parts, const std::string& model) {
        parts.back().data = model;
        return parts;
    };
    const auto parts = basicParts("/3D/3dmodel.model");
    const std::vector<Case> cases = {
        {"no content types",
         without(parts, "[Content_Types].xml"),
         {},
         OPC_E_INVALID_PACKAGE,
         S_OK},
        {"a part past the size limit", withModel(parts, bigXml), small, S_OK, OPC_E_LIMIT_EXCEEDED},
        {"a part past the total limit", withModel(parts, bigXml), smallTotal, S_OK,
         OPC_E_LIMIT_EXCEEDED},
        {"a part compressed past the ratio",
         withModel(parts, bigXml),
         {},
         S_OK,
         OPC_E_LIMIT_EXCEEDED},
        {"a document type in the content types",
         {{"[Content_Types].xml", "<!DOCTYPE Types [<!ENTITY a \"aaaa\">]><Types>&a;</Types>"}},
         {},
         OPC_E_INVALID_PACKAGE,
         S_OK},
        {"an entry leaving the package",
         withModel(
             [&] {
                 auto p = parts;
                 // This entry becomes the last, so withModel sets its data and leaves the real
                 // model as it was.
                 p.push_back({"../outside.model", "x"});
                 return p;
             }(),
             "<model/>"),
         {},
         OPC_E_INVALID_PACKAGE,
         S_OK},
    };
    for (const Case& c : cases) {
        std::shared_ptr<OpcPackage> package;
        // The stream's temporary owner goes at the end of this statement, so the package must by
        // then hold whatever it still needs for reading parts.
        const HRESULT read = OpcPackage::read(
            memoryStream(winlayer_support::zipParts(c.parts)).get(), c.limits, &package);
        EXPECT_EQ(read, c.readResult) << c.what;
        // A refused package has no part to open, so streamResult is not looked at.
        if (FAILED(read)) {
            EXPECT_EQ(package, nullptr) << c.what;
            continue;
        }
        ComPtr<IStream> model;
        HRESULT hr = package->contentStream("/3D/3dmodel.model", model.put());
        std::string text;
        // A limit may show when the part is opened or while it is read, and either way the error
        // ends up in hr.
        if (SUCCEEDED(hr)) hr = readAll(model.get(), &text);
        EXPECT_EQ(hr, c.streamResult) << c.what;
    }
    std::shared_ptr<OpcPackage> package;
    EXPECT_EQ(OpcPackage::read(memoryStream("not a zip file at all").get(), {}, &package),
              OPC_E_INVALID_PACKAGE);
}

TEST(OpcPackage, APartWhoseChecksumDoesNotMatchIsRefused) {
    // Stored and not deflated, so that the text can be found and changed in the package bytes.
    std::string bytes =
        winlayer_support::zipParts({{"[Content_Types].xml", winlayer_support::contentTypesXml()},
                                    {"3D/3dmodel.model", "<model/>", true}});
    // A stored part whose bytes changed after writing: its checksum no
    // longer matches.
    const std::size_t at = bytes.find("<model/>");
    ASSERT_NE(at, std::string::npos);
    // Changing m to M keeps the length, so offsets and sizes in the zip still hold and just the
    // checksum is wrong.
    bytes[at + 1] = 'M';
    std::shared_ptr<OpcPackage> package;
    ASSERT_EQ(OpcPackage::read(memoryStream(bytes).get(), {}, &package), S_OK);
    ComPtr<IStream> model;
    ASSERT_EQ(package->contentStream("/3D/3dmodel.model", model.put()), S_OK);
    std::string text;
    // Reading the package and opening the part succeed; the mismatch comes out once the bytes are
    // read.
    EXPECT_EQ(readAll(model.get(), &text), OPC_E_CORRUPT_PART);
}

}  // namespace
