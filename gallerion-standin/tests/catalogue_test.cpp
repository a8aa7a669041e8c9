#include "web_client.h"

#include <gallerion_standin/catalogue.h>
#include <gallerion_standin/server.h>

#include <testsupport/json.h>
#include <testsupport/temp_dir.h>
#include <testsupport/web_standin.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <unistd.h>

namespace {

using gallerion_standin::CataloguePackage;
using gallerion_standin::Role;
using gallerion_standin::testing::trustingClient;

// Reads four bytes as a little-endian number by starting at the highest offset: the bytes 02 01 00
// 00 give 0x0102, which is 258. A file that is too short makes at() throw, so the test fails
// instead of reading past the end.
std::uint32_t lengthAt(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed,
        // which would set every higher bit of the value.
        value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + i));
    }
    return value;
}

Json::Value manifest(const char* product) {
    // The product goes into the JSON text unescaped, so it must not hold quotes or backslashes.
    return testsupport::parseJson(std::string(R"({"description": "notes", "product": ")") +
                                  product +
                                  R"(", "supported_machines": [{"pid": 1, "vid": 4660}],
                                      "version": [1, 2, 3], "format": 0})");
}

TEST(Catalogue, PackageFilesHoldTheManifestAndTheImageWithTheirLengths) {
    // The length of 12 is given because the first byte is zero, where a plain C string would end.
    const std::string image("\x00\x01:100000\r\n\xff", 12);
    const std::string bytes = gallerion_standin::packageFileBytes(manifest("Scanner"), image);

    // The manifest's length stands at offset 4 and its text at 8; the image's length follows the
    // text, and then the image.
    const std::uint32_t manifestLength = lengthAt(bytes, 4);
    // The 12 is what surrounds the manifest: 8 bytes before it and the 4 of the image's length.
    // The later offsets build on this length, so the test stops if it overruns the file.
    ASSERT_LE(12u + manifestLength, bytes.size());
    EXPECT_JSON_EQ(testsupport::parseJson(bytes.substr(8, manifestLength)), manifest("Scanner"));
    const std::uint32_t imageLength = lengthAt(bytes, 8 + manifestLength);
    EXPECT_EQ(image.size(), imageLength);
    // Taken to the end of the file, so stray bytes after the image fail as well.
    EXPECT_EQ(image, bytes.substr(12 + manifestLength));
}

TEST(Catalogue, ServesTheListAndThePackagesOfItsFolder) {
    testsupport::TempDir folder("webstandin-catalogue");
    // One path has a subfolder, which writeCatalogue has to create, and one image ends in a zero
    // byte, which must survive the trip.
    const std::vector<CataloguePackage> packages = {
        {manifest("Scanner"), std::string("image one\0", 10), "scanner/one.vtfw"},
        {manifest("Scanner 2"), "image two", "two.vtfw"},
    };
    gallerion_standin::writeCatalogue(folder.path(), packages);
    testsupport::WebStandin standin(gallerion_standin::Scenario::defaults(), folder.path());
    auto catalogue = trustingClient(standin, Role::Catalogue);

    const auto list = catalogue->Get("/vtfw/list.json");
    ASSERT_TRUE(list);
    EXPECT_EQ(200, list->status);
    EXPECT_EQ("application/json", list->get_header_value("Content-Type"));
    EXPECT_JSON_EQ(
        testsupport::parseJson(list->body),
        testsupport::parseJson(R"([{"manifest": )" + testsupport::compactJson(manifest("Scanner")) +
                               R"(, "path": "scanner/one.vtfw"}, {"manifest": )" +
                               testsupport::compactJson(manifest("Scanner 2")) +
                               R"(, "path": "two.vtfw"}])"));
    for (const CataloguePackage& package : packages) {
        const auto file = catalogue->Get("/vtfw/" + package.path);
        ASSERT_TRUE(file);
        EXPECT_EQ(200, file->status);
        EXPECT_EQ(gallerion_standin::packageFileBytes(package.manifest, package.image), file->body);
    }
    // A path that climbs out of the folder must throw instead of writing a file beside it.
    EXPECT_THROW(gallerion_standin::writeCatalogue(folder.path(), {{manifest("x"), "", "../x"}}),
                 std::runtime_error);
}

TEST(Catalogue, ServesNothingOutsideItsFolder) {
    testsupport::TempDir root("webstandin-catalogue");
    const std::string secret = "not for the catalogue";
    root.write("secret.txt", secret);
    root.write("catalogue/list.json", "[]");
    root.write("catalogue/sub/file.bin", "inside");
    // The two links lead out of the served folder, one to the secret file and one to the directory
    // above. Their request paths hold no dots, so a check of the text alone would let them
    // through.
    ASSERT_EQ(0, ::symlink(root.filePath("secret.txt").c_str(),
                           root.filePath("catalogue/link.txt").c_str()));
    ASSERT_EQ(0, ::symlink(root.path().c_str(), root.filePath("catalogue/up").c_str()));
    testsupport::WebStandin standin(gallerion_standin::Scenario::defaults(),
                                    root.filePath("catalogue"));
    auto catalogue = trustingClient(standin, Role::Catalogue);
    // Sends the paths below as they are written, without the client's own encoding.
    catalogue->set_url_encode(false);

    struct Case {
        const char* path;
        int status;
    };
    // Dot segments and empty segments get 403, percent-encoded or not, even where the path would
    // end at a file inside, as "sub/../list.json" does. Links out, a bare folder, missing files
    // and paths not below "/vtfw/" get 404.
    const Case cases[] = {
        {"/vtfw/sub/file.bin", 200},
        {"/vtfw/sub/../list.json", 403},
        {"/vtfw/../secret.txt", 403},
        {"/vtfw/%2e%2e/secret.txt", 403},
        {"/vtfw/sub/%2E%2E/%2E%2E/secret.txt", 403},
        {"/vtfw//etc/passwd", 403},
        {"/vtfw/%2fetc/passwd", 403},
        {"/vtfw/./list.json", 403},
        {"/vtfw/sub//file.bin", 403},
        {"/vtfw/link.txt", 404},
        {"/vtfw/up/secret.txt", 404},
        {"/vtfw/sub", 404},
        {"/vtfw/missing.json", 404},
        {"/secret.txt", 404},
        {"/vtfw", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto reply = catalogue->Get(c.path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(c.status, reply->status);
        // Looked for in every reply, so a refusal cannot quote the file either.
        EXPECT_EQ(std::string::npos, reply->body.find(secret));
    }
}

TEST(Catalogue, WithoutAFolderEverythingIsMissing) {
    testsupport::WebStandin standin;
    auto catalogue = trustingClient(standin, Role::Catalogue);
    const auto reply = catalogue->Get("/vtfw/list.json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(404, reply->status);
}

}  // namespace
