// The maker's firmware catalogue: the files of a folder below "/vtfw/".

#include "file_writes.h"
#include "relative_path.h"
#include "server_private.h"

#include <climits>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace gallerion_standin {

namespace {

// Resolves symbolic links and ".." parts to an absolute path. An empty result stands for failure,
// such as a path that does not exist, and the caller tests for that.
std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

}  // namespace

// The checks run from the address to the disk: prefix (404), method (405), form of the path (403),
// and then the file itself (404). The file system is not consulted for a path that
// isPlainRelativePath() rejects.
void Server::Private::catalogue(Call& call, httplib::Response& response) {
    const std::string prefix = "/vtfw/";
    const auto answer = [&response](int status, const char* text) {
        response.status = status;
        response.set_content(text, "text/plain");
    };
    if (call.path.compare(0, prefix.size(), prefix) != 0) {
        answer(404, "Not Found\n");
        return;
    }
    if (call.request.method != "GET") {
        answer(405, "Method Not Allowed\n");
        return;
    }
    const std::string relative = call.path.substr(prefix.size());
    if (!isPlainRelativePath(relative)) {
        answer(403, "Only files below the catalogue are served.\n");
        return;
    }
    // Also no symbolic link out of the folder.
    const std::string folder =
        options.catalogueFolder.empty() ? std::string() : realPath(options.catalogueFolder);
    const std::string file = folder.empty() ? std::string() : realPath(folder + "/" + relative);
    struct stat info {};
    // Both paths are resolved by now, so a link that leads elsewhere shows up as a different
    // beginning. The "/" belongs to the comparison: without it "/srv/cat" would also accept
    // "/srv/cat-old/x". Folders and devices fail the S_ISREG test.
    if (file.empty() || file.compare(0, folder.size() + 1, folder + "/") != 0 ||
        ::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        answer(404, "Not Found\n");
        return;
    }
    // Goes by the requested name, not by the name a link resolves to. "list.json" has 9 characters
    // and counts as JSON; a bare ".json" does not.
    const bool json = relative.size() > 5 && relative.compare(relative.size() - 5, 5, ".json") == 0;
    response.status = 200;
    response.set_content(readWholeFile(file),
                         json ? "application/json" : "application/octet-stream");
}

}  // namespace gallerion_standin
