/*
 * Makes uniquely named temporary folders that are removed with their object, and offers the file
 * helpers they rest on. Removal goes depth first and ignores file system errors, whereas reading
 * and writing report failures by throwing.
 */
#include <testsupport/temp_dir.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <stdlib.h>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

std::string temporaryRoot() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, since it would otherwise put the folder directly under the
    // root.
    return tmp && *tmp ? tmp : "/tmp";
}

}  // namespace

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = temporaryRoot() + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer with a closing
    // zero byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder " + pattern);
    }
    path_ = buffer.data();
}

TempDir::~TempDir() { removeTree(path_); }

std::string TempDir::filePath(const std::string& name) const { return path_ + "/" + name; }

std::vector<std::string> TempDir::fileNames() const {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(path_, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified, and sorting lets tests compare the list directly.
    std::sort(names.begin(), names.end());
    return names;
}

std::string TempDir::write(const std::string& name, const std::string& contents) const {
    const std::string path = filePath(name);
    writeFile(path, contents);
    return path;
}

void removeTree(const std::string& path) {
    std::error_code error;
    // Looks at a link itself, not at its target. A link to a folder is thus removed as a link, and
    // what it points at stays.
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::exists(status)) return;
    if (fs::is_directory(status)) {
        // A folder without owner rights could be neither listed nor emptied.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
        // The children are collected first, so that nothing is deleted under a running iterator.
        std::vector<std::string> children;
        for (fs::directory_iterator it(path, error), end; !error && it != end;
             it.increment(error)) {
            children.push_back(it->path().string());
        }
        for (const std::string& child : children) removeTree(child);
    }
    fs::remove(path, error);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void writeFile(const std::string& path, const std::string& contents) {
    std::error_code error;
    const fs::path parent = fs::path(path).parent_path();
    // An error here is not checked, because opening the file then fails and leads to the exception
    // below.
    if (!parent.empty()) fs::create_directories(parent, error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Closing before the check brings out errors that appear when the buffer is flushed.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace testsupport
