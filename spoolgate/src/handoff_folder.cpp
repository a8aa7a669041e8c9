/*
 * Turns a job's port data into an open folder descriptor and does the later file work through it.
 * HandoffFolder::open converts the UTF-16 text to UTF-8, matches it as plain text against the
 * root, then examines the folder and thing file on disk. The object's state changes only after the
 * last check, so a failed open leaves an earlier folder in place. renameThing and readSettings
 * name files relative to that descriptor and return false while none is open. documentFileName
 * builds the kind of name renameThing takes: one component.
 */
#include "handoff_folder.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <winlayer/handoff_layout.h>

namespace spoolgate {

namespace {

constexpr std::size_t kFolderDigits = 32;
// Counted in UTF-8 bytes with the suffix included, which leaves 249 bytes for the document's own
// name.
constexpr std::size_t kMaxFileNameBytes = 255;
constexpr const char* kThingSuffix = ".zaziv";

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isFolderName(const std::string& name) {
    const std::string prefix = winlayer::kHandoffFolderPrefix;
    // The exact length comes first, so the prefix comparison and the digit loop together cover the
    // whole name and nothing can trail it.
    if (name.size() != prefix.size() + kFolderDigits || name.compare(0, prefix.size(), prefix)) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (!isHexDigit(name[i])) return false;
    }
    return true;
}

// Owned by this user and writable by nobody else.
bool privateToUs(const struct stat& info) {
    // Mode 0755 passes, since 0755 & 022 is 0; mode 0775 leaves the group write bit and fails.
    return info.st_uid == geteuid() && !(info.st_mode & (S_IWGRP | S_IWOTH));
}

}  // namespace

// The output is assigned only on success, so a refused text leaves *utf8 as it was; empty text
// succeeds and gives "".
bool strictUtf8(const std::u16string& text, std::string* utf8) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        uint32_t code = text[i];
        // A zero unit would end the string early in the C file calls, which would then see a
        // shorter path than the one compared.
        if (code == 0) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            // Joins a surrogate pair and steps past its second unit: D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600, written below as F0 9F 98 80.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return false;
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    *utf8 = std::move(out);
    return true;
}

std::string documentFileName(const std::u16string& document) {
    static const std::u16string refused = u"/\\:*?\"<>|";
    // Tested before the suffix is added, because afterwards neither "." nor ".." could be
    // recognised.
    if (document.empty() || document == u"." || document == u"..") return std::string();
    for (char16_t unit : document) {
        if (unit < 0x20 || unit == 0x7F || (unit >= 0x80 && unit < 0xA0)) return std::string();
        if (refused.find(unit) != std::u16string::npos) return std::string();
    }
    std::string name;
    if (!strictUtf8(document, &name)) return std::string();
    name += kThingSuffix;
    // The limit applies to encoded bytes, not units: 83 three-byte characters give 249 + 6 = 255
    // and pass, 84 give 258 and are refused.
    if (name.size() > kMaxFileNameBytes) return std::string();
    return name;
}

HandoffFolder::~HandoffFolder() {
    if (folder_ >= 0) close(folder_);
}

bool HandoffFolder::open(const std::u16string& portData, const std::string& root) {
    std::string path;
    if (!strictUtf8(portData, &path)) return false;
    std::string base = root;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base.empty() || base[0] != '/') return false;
    // root "/" + folder "/" + thing, nothing else.
    if (path.size() <= base.size() + 1 || path.compare(0, base.size(), base) ||
        path[base.size()] != '/') {
        return false;
    }
    const std::string rest = path.substr(base.size() + 1);
    const std::size_t slash = rest.find('/');
    // Exactly one slash may remain, between folder and file, so deeper paths and a trailing slash
    // fail here.
    if (slash == std::string::npos || rest.find('/', slash + 1) != std::string::npos) return false;
    const std::string folderName = rest.substr(0, slash);
    const std::string thingName = rest.substr(slash + 1);
    if (!isFolderName(folderName) || thingName != winlayer::kHandoffThingFileName) return false;

    struct stat info;
    // stat follows links, so the root itself may be reached through one; links are refused from
    // the folder downwards.
    if (stat(base.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    const std::string folderPath = base + "/" + folderName;
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    struct stat thing;
    // Ownership and mode are read from the open descriptor, so they describe the very folder that
    // is kept. Without following links, a link in the thing's place is not a regular file and
    // fails.
    if (fstat(folder, &info) != 0 || !privateToUs(info) ||
        fstatat(folder, thingName.c_str(), &thing, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(thing.st_mode) || thing.st_uid != geteuid()) {
        close(folder);
        return false;
    }
    if (folder_ >= 0) close(folder_);
    folder_ = folder;
    folderPath_ = folderPath + "/";
    thingName_ = thingName;
    thingPath_ = path;
    return true;
}

bool HandoffFolder::renameThing(const std::string& fileName) {
    if (folder_ < 0 || fileName.empty() || fileName.find('/') != std::string::npos ||
        fileName == "." || fileName == "..") {
        return false;
    }
    // Without this shortcut the no-replace rename would find the name taken by the file itself and
    // fail.
    if (fileName == thingName_) return true;
    if (renameat2(folder_, thingName_.c_str(), folder_, fileName.c_str(), RENAME_NOREPLACE) != 0) {
        // Only these two errors mean the rename mode is unsupported; any other, such as a taken
        // name, is a real failure.
        if (errno != EINVAL && errno != ENOSYS) return false;
        // A file system without the no-replace rename: a new link fails
        // when the name is taken.
        if (linkat(folder_, thingName_.c_str(), folder_, fileName.c_str(), 0) != 0) return false;
        unlinkat(folder_, thingName_.c_str(), 0);
    }
    thingName_ = fileName;
    thingPath_ = folderPath_ + fileName;
    return true;
}

bool HandoffFolder::readSettings(std::string* text, std::size_t limit) const {
    if (folder_ < 0) return false;
    // O_NONBLOCK keeps the open from waiting when the name belongs to a FIFO; the fstat check then
    // refuses it.
    const int file = openat(folder_, winlayer::kHandoffSettingsFileName,
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) return false;
    struct stat info;
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > limit) {
        close(file);
        return false;
    }
    std::string content;
    char chunk[16384];
    for (;;) {
        const ssize_t got = read(file, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            close(file);
            return false;
        }
        if (got == 0) break;
        content.append(chunk, static_cast<std::size_t>(got));
        // Checked again while reading, since the file may grow after fstat; exactly `limit` bytes
        // is still accepted.
        if (content.size() > limit) {
            close(file);
            return false;
        }
    }
    close(file);
    *text = std::move(content);
    return true;
}

}  // namespace spoolgate
