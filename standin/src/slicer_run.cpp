/*
 * Finds prusa-slicer on PATH and runs it as a child process whose files all live in one temporary
 * folder. SlicerRun::start makes the folder, gathers the meshes and spawns the program; the caller
 * then calls poll until the state leaves Running, and reads gcode, or failure and log. The folder
 * and the child belong to the object, so both results must be read before it is destroyed. pid_ is
 * positive only while there is a child still to be reaped, and kill and poll both keep to that.
 */
#include "slicer_run.h"

#include "thing_archive_meshes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace standin {
namespace {

const char kProgram[] = "prusa-slicer";
// A slice that takes longer than this is taken for hung.
constexpr std::chrono::minutes kTimeLimit(10);
// The end of the slicer's messages that a failure carries.
constexpr std::size_t kLogTail = 4000;

// stat follows symbolic links, so a link to the program counts. The regular file test is needed
// because folders usually carry the execute bit too.
bool executable(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string extension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/part" has no extension, while
    // "/a.b/Part.STL" gives "stl".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// A file that cannot be opened reads as empty text, not as an error.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void removeFolder(const std::string& folder) {
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            const std::string path = folder + "/" + name;
            struct stat info {};
            // lstat does not follow links, so a link to a folder is itself unlinked and the folder
            // it points to keeps its contents.
            if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
                removeFolder(path);
            } else {
                ::unlink(path.c_str());
            }
        }
        ::closedir(dir);
    }
    ::rmdir(folder.c_str());
}

}  // namespace

std::string findExternalSlicer() {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/bin:/bin";
    std::size_t at = 0;
    while (at <= dirs.size()) {
        // The last entry has no colon after it, so the end of the string stands in. For "/a:/b"
        // the entries start at 0 and 3, and the next start, 6, ends the loop.
        const std::size_t colon = std::min(dirs.find(':', at), dirs.size());
        const std::string dir = dirs.substr(at, colon - at);
        // Only absolute folders: never one relative to where the stand-in runs.
        if (!dir.empty() && dir[0] == '/' && executable(dir + "/" + kProgram)) {
            return dir + "/" + kProgram;
        }
        at = colon + 1;
    }
    return "";
}

std::string sliceDescription() {
    const std::string program = findExternalSlicer();
    if (program.empty()) {
        return "  slice writes a small G-code of the stand-in's own: prusa-slicer is not\n"
               "  installed (with it, slice would run it on the input).\n";
    }
    return "  slice runs prusa-slicer, found at " + program +
           ", on the input: an STL,\n"
           "  OBJ, 3MF or AMF file, or the STL meshes of a thing archive, with the\n"
           "  request's layer height, infill, shells, temperatures, raft and supports\n"
           "  and the machine's build volume as its bed, and writes the G-code it\n"
           "  makes. An input without meshes, and the scenario setting \"slicer\":\n"
           "  \"builtin\", get a small G-code of the stand-in's own.\n";
}

std::unique_ptr<SlicerRun> SlicerRun::start(const std::string& program, const std::string& input,
                                            const SliceSettings& settings, const SlicePlate& plate,
                                            Clock::time_point now, std::string* whyNot) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/brindlex-standin-slice-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so from here on pattern is the real folder name.
    if (!::mkdtemp(pattern.data())) {
        *whyNot = "cannot make a folder for the slicer: " + std::string(std::strerror(errno));
        return nullptr;
    }
    // From here each early return destroys run, which removes the folder; pid_ is still -1 then,
    // so nothing is killed. The private constructor rules out make_unique.
    std::unique_ptr<SlicerRun> run(new SlicerRun);
    run->folder_ = pattern;
    run->output_ = pattern + "/out.gcode";
    run->logPath_ = pattern + "/slicer.log";
    run->deadline_ = now + kTimeLimit;

    std::vector<std::string> meshes;
    const std::string ext = extension(input);
    if (ext == "stl" || ext == "obj" || ext == "3mf" || ext == "amf") {
        meshes.push_back(input);
    } else {
        // The meshes are extracted into the run's folder, so they go when it goes.
        meshes = extractArchiveMeshes(input, pattern);
    }
    if (meshes.empty()) {
        *whyNot = input + " holds no mesh that prusa-slicer reads";
        return nullptr;
    }

    std::vector<std::string> args =
        externalSlicerArguments(program, meshes, run->output_, settings, plate);
    // Its settings stay in the run's folder, away from the user's own.
    args.insert(args.begin() + 1, {"--datadir", pattern + "/settings"});
    // These pointers lead into the strings of args, which must not change or go away before
    // posix_spawn returns. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, run->logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Must follow the opening of 1: errors then share the log with normal output.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    // None of the stand-in's sockets and files.
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so these are set back to their defaults for the
    // slicer; the empty mask likewise undoes inherited blocking.
    for (int signal : {SIGINT, SIGTERM, SIGPIPE, SIGCHLD}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Group 0 means a new group numbered like the child, which lets kill signal -pid_ and reach
    // the helpers the slicer starts in that group.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (error != 0) {
        *whyNot = "cannot start " + program + ": " + std::strerror(error);
        return nullptr;
    }
    run->pid_ = pid;
    return run;
}

SlicerRun::~SlicerRun() {
    // Ends the child before the folder goes, so that it cannot write files there during the
    // removal.
    kill();
    if (!folder_.empty()) removeFolder(folder_);
}

void SlicerRun::kill() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    int status = 0;
    // Waiting reaps the child, so no zombie is left; an interrupted wait is tried again.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the number may be given to another process, so it must not be signalled again.
    pid_ = -1;
}

SlicerRun::State SlicerRun::poll(Clock::time_point now) {
    // A finished state is final: later calls return it without waiting on a child that is already
    // reaped.
    if (state_ != State::Running) return state_;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == 0) {
        if (now < deadline_) return state_;
        kill();
        failure_ = "prusa-slicer took longer than 10 minutes";
        state_ = State::Failed;
        return state_;
    }
    // The child is reaped or lost by now, so the destructor must find nothing to kill.
    pid_ = -1;
    if (done < 0) {
        failure_ = "lost track of prusa-slicer: " + std::string(std::strerror(errno));
    } else if (WIFSIGNALED(status)) {
        failure_ = "prusa-slicer was ended by signal " + std::to_string(WTERMSIG(status));
    } else if (WEXITSTATUS(status) != 0) {
        failure_ = "prusa-slicer failed with exit code " + std::to_string(WEXITSTATUS(status));
    } else if (::access(output_.c_str(), R_OK) != 0) {
        failure_ = "prusa-slicer wrote no G-code";
    }
    // An empty failure_ is the mark of success, so each failing branch above has to set a text.
    // Exit code 0 without a readable output file counts as failed.
    state_ = failure_.empty() ? State::Succeeded : State::Failed;
    return state_;
}

std::string SlicerRun::gcode() const { return readAll(output_); }

std::string SlicerRun::log() const {
    const std::string text = readAll(logPath_);
    // Keeps the end, where the last messages are: of 4500 bytes the first 500 are dropped.
    return text.size() > kLogTail ? text.substr(text.size() - kLogTail) : text;
}

}  // namespace standin
