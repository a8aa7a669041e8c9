/*
 * Writes pairs of name and contents to a new zip file, compressed and in the given order, and
 * throws if a step fails.
 */
#include <testsupport/zip_file.h>

#include <minizip/zip.h>

#include <cstring>
#include <stdexcept>

namespace testsupport {

void writeZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        throw std::runtime_error("cannot make the zip file " + path);
    }
    bool written = true;
    for (const auto& [name, contents] : entries) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        // After a failure the short circuit skips the remaining entries, but the loop runs out
        // normally so that zipClose is still reached.
        written = written &&
                  zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
                  zipWriteInFileInZip(zip, contents.data(), unsigned(contents.size())) == ZIP_OK &&
                  zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands first in the condition, so it releases the handle even when written is
    // already false.
    if (zipClose(zip, nullptr) != ZIP_OK || !written) {
        throw std::runtime_error("cannot write the zip file " + path);
    }
}

}  // namespace testsupport
