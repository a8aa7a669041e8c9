/*
 * Writes a small firmware catalogue into a temporary folder, serves it over HTTPS and has the
 * program trust the server's authority, so that tests can download from it. The packages written
 * are kept as the expected values, and the paths of the catalogue requests received can be read
 * back.
 */
#include "firmware_catalogue_fixture.h"

#include "network/certificate_authorities.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace firmwaretest {

namespace {

std::vector<gallerion_standin::CataloguePackage> writtenCatalogue(const std::string& folder) {
    std::vector<gallerion_standin::CataloguePackage> packages;
    const std::string older = CatalogueFixture::image("scanner/1.4.vtfw");
    const std::string newer = CatalogueFixture::image("scanner/1.10.vtfw");
    // 1.4 goes before 1.10: the list tests expect the packages in the order written here.
    packages.push_back(
        {manifest("Scanner", {1, 4}, {{kVendor, kProduct}}, &older), older, "scanner/1.4.vtfw"});
    packages.push_back({manifest("Scanner", {1, 10}, {{kVendor, kProduct}, {kVendor, 2}}, &newer),
                        newer, "scanner/1.10.vtfw"});
    packages.push_back({manifest("Other", {9, 0}, {{0x9999, 1}}),
                        CatalogueFixture::image("other.vtfw"), "other.vtfw"});
    gallerion_standin::writeCatalogue(folder, packages);
    return packages;
}

}  // namespace

Json::Value manifest(const std::string& product, const std::vector<unsigned>& version,
                     const std::vector<std::pair<std::uint16_t, std::uint16_t>>& devices,
                     const std::string* image) {
    Json::Value m(Json::objectValue);
    m["description"] = "Release notes of " + product;
    m["product"] = product;
    m["supported_machines"] = Json::Value(Json::arrayValue);
    for (const auto& [vid, pid] : devices) {
        Json::Value device(Json::objectValue);
        device["vid"] = vid;
        device["pid"] = pid;
        m["supported_machines"].append(device);
    }
    m["version"] = Json::Value(Json::arrayValue);
    for (unsigned number : version) m["version"].append(number);
    m["format"] = 0;
    // Without an image the member is left out altogether, not set empty, which gives a manifest
    // with no checksum.
    if (image) m["sha256"] = sha256(*image);
    return m;
}

std::string sha256(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// The members' declaration order matters: folder exists first, writing the catalogue into it fills
// packages, and only then is web built on that folder.
CatalogueFixture::CatalogueFixture()
    : packages(writtenCatalogue(folder.path())),
      web(gallerion_standin::Scenario::defaults(), folder.path()) {
    EXPECT_TRUE(
        network::trustCertificateAuthorities({QString::fromStdString(web.caCertificatePath())}));
}

std::string CatalogueFixture::image(const std::string& path) {
    // The lengths 16 and 3 are given because the text holds zero bytes, where a plain conversion
    // would stop; the path between them makes each package's image different.
    return std::string(":100000000C94\0\r\n", 16) + path + std::string("\xff\x00\n", 3);
}

std::vector<std::string> CatalogueFixture::cataloguePaths() {
    std::vector<std::string> paths;
    for (const auto& request : web->requests()) {
        if (request.role == gallerion_standin::Role::Catalogue) paths.push_back(request.path);
    }
    return paths;
}

}  // namespace firmwaretest
