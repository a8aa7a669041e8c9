#pragma once

#include <gallerion_standin/catalogue.h>

#include <testsupport/log_capture.h>
#include <testsupport/temp_dir.h>
#include <testsupport/web_standin.h>

#include <json/value.h>

#include <QNetworkAccessManager>
#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace firmwaretest {

// A manifest object for the devices (vendor, product) given; with the
// image's SHA-256 when `image` is given.
Json::Value manifest(const std::string& product, const std::vector<unsigned>& version,
                     const std::vector<std::pair<std::uint16_t, std::uint16_t>>& devices,
                     const std::string* image = nullptr);
// The SHA-256 of the bytes, as lowercase hexadecimal text.
std::string sha256(const std::string& bytes);

// The scanner the tests update: vendor 0x1234, product 1.
constexpr std::uint16_t kVendor = 0x1234;
constexpr std::uint16_t kProduct = 1;

// A firmware catalogue served by the web stand-in over HTTPS, its authority
// trusted by the program's network access:
//   scanner/1.4.vtfw   "Scanner 1.4" for the scanner (with checksum)
//   scanner/1.10.vtfw  "Scanner 1.10" for the scanner and product 2 (with checksum)
//   other.vtfw         "Other 9.0" for another device (no checksum)
// Images hold zero bytes and line ends, to show that they arrive unchanged.
class CatalogueFixture {
public:
    CatalogueFixture();

    // The image of the package at that path.
    static std::string image(const std::string& path);
    // The catalogue's base address.
    QString catalogueUrl() { return QString::fromStdString(web->catalogueUrl()); }
    std::string packageUrl(const std::string& path) { return web->catalogueUrl() + "/" + path; }
    // The path the servers see for a package ("/vtfw/<path>").
    static std::string servedPath(const std::string& path) { return "/vtfw/" + path; }
    // The GET requests the catalogue received, as their paths, in order.
    std::vector<std::string> cataloguePaths();

    testsupport::LogCapture log;
    testsupport::TempDir folder{"firmware-catalogue"};
    std::vector<gallerion_standin::CataloguePackage> packages;
    testsupport::WebStandin web;
    QNetworkAccessManager manager;
};

}  // namespace firmwaretest
