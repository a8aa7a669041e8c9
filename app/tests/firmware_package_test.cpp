// Firmware packages: reading package files, hostile lengths included, and
// what a package tells about itself.
#include "firmware/firmware_package.h"

#include "network/json_access.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using ::testing::StrEq;
using ::testing::Throws;
using ::testing::ThrowsMessage;

// Builds package files as byte strings and checks what FirmwarePackage makes of them. The layout
// is four fixed bytes, the manifest length, the manifest, the image length and the image, with
// anything after that ignored; both lengths are 32 bits, low byte first. packageFile() assembles
// the bytes, with true lengths or with lengths chosen by the test, and read() parses them from a
// buffer of exactly that size. The last test skips the file format and constructs packages
// directly, to compare one that holds an image with one that holds an address.
const std::string kManifest =
    R"({"description": "d", "product": "Scanner", "version": [1, 2, 3], "format": 0,
        "supported_machines": [{"pid": 1, "vid": 4660}, {"pid": 7, "vid": 8}]})";

// Puts the lowest byte first: 0x12345678 becomes 78 56 34 12. The explicit char conversions are
// needed because narrowing inside braces does not compile, and the braces make a string of four
// characters even when some of them are zero.
std::string le32(std::uint32_t n) {
    return {char(n & 0xff), char(n >> 8 & 0xff), char(n >> 16 & 0xff), char(n >> 24 & 0xff)};
}

// A package file whose length fields say what the caller wants, whatever
// follows them.
std::string packageFile(const std::string& manifest, std::uint32_t manifestLength,
                        const std::string& image, std::uint32_t imageLength,
                        const std::string& after = "") {
    // The lengths are written as given and never compared with the texts, which is what lets a
    // test claim more bytes than there are.
    return "\xde\xad\xbe\xef" + le32(manifestLength) + manifest + le32(imageLength) + image + after;
}
// The well-formed variant: both lengths are taken from the texts themselves.
std::string packageFile(const std::string& image, const std::string& after = "") {
    return packageFile(kManifest, kManifest.size(), image, image.size(), after);
}

// Reads the bytes from a buffer of exactly their size, so that a read past
// the end is one past the buffer.
FirmwarePackage read(const std::string& bytes) {
    // The buffer is gone when read() returns while the tests go on to use the package's image, so
    // the package has to keep its own copy.
    const std::vector<char> exact(bytes.begin(), bytes.end());
    return FirmwarePackage::fromBytes(exact.data(), exact.size());
}

TEST(FirmwarePackageFile, GivesTheImageAndManifestAndIgnoresWhatFollows) {
    // The explicit length is needed because the image begins with a zero byte, where a plain
    // conversion would stop and give an empty string. The literal has 14 bytes; the 15th is its
    // terminating zero, so the image also ends in one.
    const std::string image("\x00\x01:10000000\r\n\xff", 15);
    for (const std::string& after : {std::string(), std::string("trailing bytes")}) {
        const FirmwarePackage package = read(packageFile(image, after));
        EXPECT_EQ(package.storageKind(), FirmwarePackage::InMemory);
        EXPECT_EQ(package.hexData(), image);
        EXPECT_EQ(package.manifest().product, "Scanner");
        // The name is the product and the version elements joined by dots, here from [1, 2, 3].
        EXPECT_EQ(package.displayName(), "Scanner 1.2.3");
    }
    // An empty image reads when something follows its length.
    EXPECT_EQ(read(packageFile("", "x")).hexData(), "");
}

TEST(FirmwarePackageFile, RefusesLengthsBeyondTheData) {
    const auto invalidPointer =
        ThrowsMessage<std::out_of_range>(StrEq("FirmwarePackage: invalid pointer"));
    const auto notEnoughData =
        ThrowsMessage<std::out_of_range>(StrEq("FirmwarePackage: not enough data"));
    const std::string whole = packageFile("image");
    // Offsets in the rows follow from this: the manifest starts at 8 and ends at 8 + m, and the
    // image length fills the next four bytes.
    const std::uint32_t m = kManifest.size();
    // The message tells where reading stopped. A position at or past the end of the data is an
    // invalid pointer, even for an image of length 0 with nothing behind it. A position that is
    // inside the data but has too few bytes after it, such as 6 claimed for the 5 of "image", is
    // not enough data. The huge lengths guard the arithmetic: in 32 bits, 8 + 0xffffffff wraps to
    // 7 and would look in range.
    const struct {
        const char* what;
        std::string bytes;
        bool invalid;  // else not enough data
    } cases[] = {
        {"nothing", "", true},
        {"8 bytes", whole.substr(0, 8), true},
        {"the manifest ends the data", whole.substr(0, 8 + m), true},
        {"the image length field is cut", whole.substr(0, 8 + m + 3), true},
        {"image length 0 and nothing after it", packageFile(""), true},
        {"manifest length near 4 GiB", packageFile(kManifest, 0xfffffff0u, "image", 5), true},
        {"manifest length 2^32-1", packageFile(kManifest, 0xffffffffu, "image", 5), true},
        {"manifest length one past the end", packageFile(kManifest, whole.size() - 8, "image", 5),
         true},
        {"image length one past the end", packageFile(kManifest, m, "image", 6), false},
        {"image length 2^32-1", packageFile(kManifest, m, "image", 0xffffffffu), false},
    };
    for (const auto& c : cases) {
        EXPECT_THAT([&] { read(c.bytes); }, c.invalid ? invalidPointer : notEnoughData) << c.what;
    }
}

TEST(FirmwarePackageFile, PassesTheManifestsErrorsOn) {
    // The length matches the text, so the package layout is sound and the error can only come from
    // parsing the JSON.
    const std::string notJson = "{not json";
    EXPECT_THAT([&] { read(packageFile(notJson, notJson.size(), "image", 5)); },
                Throws<Json::ParseError>());
    std::string newer = kManifest;
    // 11 is the length of the text being replaced, quotes, colon and space included. The search
    // relies on kManifest spelling it exactly so.
    newer.replace(newer.find("\"format\": 0"), 11, "\"format\": 1");
    EXPECT_THAT([&] { read(packageFile(newer, newer.size(), "image", 5)); },
                ThrowsMessage<std::runtime_error>(StrEq("Invalid firmware manifest format")));
}

// Vendor and product must match within one listed entry. 8:7 is listed, so 7:8 shows that the two
// are not interchangeable, and 0x1234 is the 4660 of the manifest.
TEST(FirmwarePackage, SupportsTheListedDevicesWhateverTheirSerial) {
    const FirmwarePackage package = read(packageFile("image"));
    const struct {
        std::uint16_t vendor, product;
        const char* serial;
        bool supported;
    } cases[] = {
        {0x1234, 0x0001, "", true},  {0x1234, 0x0001, "SN-42", true}, {8, 7, "x", true},
        {0x1234, 0x0002, "", false}, {0x1235, 0x0001, "", false},     {7, 8, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(package.supportsMachine(UsbDescriptor{c.vendor, c.product, c.serial}),
                  c.supported)
            << c.vendor << ":" << c.product << ":" << c.serial;
    }
}

TEST(FirmwarePackage, GivesTheImageOrTheAddressAsItsKindHolds) {
    FirmwareManifest manifest;
    manifest.product = "Scanner";
    manifest.version = {2, 0};
    // The third argument is the address for a Remote package and the image for an InMemory one;
    // asking for the one it does not hold throws.
    const FirmwarePackage remote(manifest, FirmwarePackage::Remote, "https://host/vtfw/a.vtfw");
    EXPECT_EQ(remote.url(), "https://host/vtfw/a.vtfw");
    EXPECT_THAT([&] { remote.hexData(); },
                ThrowsMessage<std::runtime_error>(StrEq("Data not in memory")));
    // A trailing zero stays part of the version text.
    EXPECT_EQ(remote.versionString(), "2.0");

    const FirmwarePackage local(manifest, FirmwarePackage::InMemory, "image");
    EXPECT_EQ(local.hexData(), "image");
    EXPECT_THAT([&] { local.url(); },
                ThrowsMessage<std::runtime_error>(StrEq("Data already in memory")));
    EXPECT_EQ(local.displayName(), "Scanner 2.0");
}

}  // namespace
