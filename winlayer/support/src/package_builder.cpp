/*
 * Builds zip packages and the XML parts they need as in-memory strings for tests. zipParts lets
 * minizip write to a temporary file, reads that file back and removes it, while the two XML
 * functions return text that a caller can place in a part's data.
 */
#include <winlayer_support/package_builder.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include <minizip/zip.h>

namespace winlayer_support {

std::string zipParts(const std::vector<PackagePart>& parts) {
    char path[] = "/tmp/meshpipe-package-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) throw std::runtime_error("no temporary file for a package");
    // Just the unique name is wanted; minizip opens the path itself.
    close(descriptor);
    zipFile zip = zipOpen64(path, APPEND_STATUS_CREATE);
    if (!zip) throw std::runtime_error("cannot write a package");
    for (const PackagePart& part : parts) {
        zip_fileinfo info{};
        // The chain stops at the first step that fails. Method 0 with level 0 stores the bytes as
        // they are, so they can be found unchanged in the result.
        const bool ok = zipOpenNewFileInZip64(zip, part.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                              nullptr, part.stored ? 0 : Z_DEFLATED,
                                              part.stored ? 0 : Z_DEFAULT_COMPRESSION,
                                              part.data.size() >= 0xFFFFFFFFu) == ZIP_OK &&
                        zipWriteInFileInZip(zip, part.data.data(),
                                            static_cast<unsigned>(part.data.size())) == ZIP_OK &&
                        zipCloseFileInZip(zip) == ZIP_OK;
        if (!ok) {
            zipClose(zip, nullptr);
            std::remove(path);
            throw std::runtime_error("cannot write the part " + part.name);
        }
    }
    // Closing writes the central directory, so the file must not be read back before this.
    zipClose(zip, nullptr);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::remove(path);
    return bytes.str();
}

std::string relationshipsXml(
    const std::vector<std::pair<std::string, std::string>>& relationships) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n";
    int id = 0;
    for (const auto& [type, target] : relationships) {
        // Ids run rel0, rel1 and so on, unique within one part. type and target are inserted
        // without escaping, so they must already suit an XML attribute.
        xml += "  <Relationship Id=\"rel" + std::to_string(id++) + "\" Type=\"" + type +
               "\" Target=\"" + target + "\"/>\n";
    }
    return xml + "</Relationships>\n";
}

std::string contentTypesXml() {
    // Types go by extension alone, so a part ending in .xml counts as a print ticket.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
           "  <Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
           "  <Default Extension=\"model\" "
           "ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>\n"
           "  <Default Extension=\"xml\" "
           "ContentType=\"application/vnd.ms-printing.printticket+xml\"/>\n"
           "</Types>\n";
}

}  // namespace winlayer_support
