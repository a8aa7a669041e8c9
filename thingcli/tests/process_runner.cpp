/*
 * Starts a program with posix_spawn, waits for its end and returns its exit code with what it
 * wrote. Output goes to files that are read back after the exit, so a program that writes a lot
 * cannot block on a full pipe. A file-size limit is set on the calling process before the start,
 * inherited by the child and taken back on return.
 */
#include "process_runner.h"

#include <testsupport/temp_dir.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

// Lowers the file-size limit for what is started meanwhile; writes beyond
// it then fail instead of ending the program.
class ChildFileSizeLimit {
public:
    explicit ChildFileSizeLimit(unsigned long bytes) : active_(bytes != 0) {
        if (!active_) return;
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lower = previous_;
        // Only the soft limit is lowered; the hard one stays, so the destructor can raise the soft
        // limit again without privileges.
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
        // An ignored signal stays ignored across exec, so the child's write fails with EFBIG where
        // SIGXFSZ would by default end it.
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    }
    ~ChildFileSizeLimit() {
        if (!active_) return;
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, previousHandler_);
    }

private:
    bool active_;
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder, const std::string& scratchFolder,
                         const ProcessOptions& options) {
    const std::string outPath =
        options.standardOutput.empty() ? scratchFolder + "/stdout" : options.standardOutput;
    const std::string errPath = scratchFolder + "/stderr";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // File actions run in the order added: the files are opened before the folder changes, so
    // relative output paths belong to the caller's folder.
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = 0;
    const ChildFileSizeLimit limit(options.fileSizeLimit);
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("cannot wait for " + program);
        }
    }
    ProcessResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Output sent elsewhere is not read back: /dev/full would deliver zero bytes without end.
    if (options.standardOutput.empty()) {
        result.out = testsupport::readFile(outPath);
    }
    result.err = testsupport::readFile(errPath);
    return result;
}
