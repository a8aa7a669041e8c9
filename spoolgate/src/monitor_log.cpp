/*
 * Works out where the log belongs, checks folder and file, and opens a log there. The folder is
 * checked before the file because the file check holds only in a folder that others cannot change.
 * Every failure gives null.
 */
#include "monitor_log.h"

#include <cerrno>
#include <cstdlib>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <brindlex/log.h>

namespace spoolgate {

namespace {

constexpr const char* kFolderVariable = "SPOOLGATE_LOG_FOLDER";
constexpr const char* kLogFileName = "spoolgate.log";

}  // namespace

std::string MonitorLog::folder() {
    if (const char* folder = std::getenv(kFolderVariable); folder && *folder) return folder;
    const char* temporary = std::getenv("TMPDIR");
    // A relative TMPDIR is passed over for /tmp, so the folder does not depend on the working
    // directory.
    const std::string base = temporary && *temporary == '/' ? temporary : "/tmp";
    return base + "/spoolgate-" + std::to_string(geteuid());
}

std::string MonitorLog::path() { return folder() + "/" + kLogFileName; }

brindlex::Log* MonitorLog::open() {
    const std::string folderPath = folder();
    if (mkdir(folderPath.c_str(), 0700) != 0 && errno != EEXIST) return nullptr;
    struct stat info;
    // lstat looks at a link itself, so a link to a folder fails the directory test. Mode 0700
    // passes, 0750 does not.
    if (lstat(folderPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO))) {
        return nullptr;
    }
    // Nobody else can change the folder, so the checked file stays what it is.
    const std::string filePath = path();
    const int file = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) return nullptr;
    const bool regular = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
    close(file);
    if (!regular) return nullptr;
    try {
        return brindlex::createOnDiskLog(filePath);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace spoolgate
