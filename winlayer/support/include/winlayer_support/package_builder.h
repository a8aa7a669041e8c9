#pragma once

#include <string>
#include <utility>
#include <vector>

// Packages of parts for tests, written with minizip.
namespace winlayer_support {

struct PackagePart {
    std::string name;  // the zip entry's name ("3D/3dmodel.model")
    std::string data;
    bool stored = false;  // stored rather than deflated
};

// A zip file holding the parts in order.
std::string zipParts(const std::vector<PackagePart>& parts);

// A relationships part with one relationship per (type, target).
std::string relationshipsXml(const std::vector<std::pair<std::string, std::string>>& relationships);

// A content types part for relationships, models and print tickets.
std::string contentTypesXml();

}  // namespace winlayer_support
