#include "handoff_folder.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include <winlayer/handoff_layout.h>
#include <winlayer/uuid.h>
#include <winlayer/variant.h>

#include "filtertypes.h"
#include "trace.h"

namespace MS3DPrintDriver_Render_Filter {

namespace {

// Makes each missing folder of `path`, owner-only; true when the whole path
// is a folder afterwards.
bool makeFolders(const std::string& path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string handoffRoot() { return winlayer::handoffRoot(); }

std::string createHandoffFolder() {
    std::string root = handoffRoot();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (!makeFolders(root)) MESHPIPE_THROW(E_UNEXPECTED);
    UUID uuid;
    if (UuidCreate(&uuid) != RPC_S_OK) MESHPIPE_THROW(E_UNEXPECTED);
    std::string digits;
    for (char16_t unit : UuidToStringW(uuid)) {
        if (unit != u'-') digits.push_back(static_cast<char>(unit));
    }
    const std::string folder = root + "/" + kHandoffFolderPrefix + digits;
    // mkdir fails when the name exists, so a folder is never shared.
    if (mkdir(folder.c_str(), 0700) != 0) MESHPIPE_THROW(E_UNEXPECTED);
    return folder + "/";
}

}  // namespace MS3DPrintDriver_Render_Filter
