#include <testsupport/standin_process.h>

#include <testsupport/program_folder.h>
#include <testsupport/wait.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

const char kListening[] = "listening on ";

}  // namespace

StandinProcess::StandinProcess(const std::vector<std::string>& options) {
    std::vector<std::string> arguments{programFolder() + "/brindlex-standin", "--socket",
                                       "tcp:127.0.0.1:0"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of arguments, which must stay unchanged until the
    // spawn.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipe[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child, while the copies made as 1
    // and 2 stay open there.
    if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    out_ = pipe[0];
    if (spawned != 0) {
        pid_ = -1;
        ::close(out_);
        throw std::runtime_error("cannot run " + arguments[0]);
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kGenerousTimeout;
    for (;;) {
        const std::string::size_type at = output_.find(kListening);
        const std::string::size_type end =
            at == std::string::npos ? std::string::npos : output_.find('\n', at);
        if (end != std::string::npos) {
            // sizeof includes the closing zero byte, so 14 - 1 skips the 13 characters of the
            // prefix.
            const std::string::size_type start = at + sizeof kListening - 1;
            address_ = output_.substr(start, end - start);
            break;
        }
        int status = 0;
        const bool ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
        if (ended || Clock::now() > deadline) {
            // waitpid has already reaped the child, so stop() must not signal a pid that may
            // belong to another process by now.
            if (ended) pid_ = -1;
            stop();
            // Picks up the child's last words for the exception's message.
            readAvailable(0);
            ::close(out_);
            out_ = -1;
            throw std::runtime_error("brindlex-standin did not start listening:\n" + output_);
        }
        readAvailable(20);
    }
    port_ = std::atoi(address_.substr(address_.rfind(':') + 1).c_str());
}

StandinProcess::~StandinProcess() {
    stop();
    if (out_ >= 0) ::close(out_);
}

std::unique_ptr<brindlex::Address> StandinProcess::clientAddress() const {
    return brindlex::Address::parse(address_);
}

void StandinProcess::readAvailable(int waitMs) {
    pollfd ready{out_, POLLIN, 0};
    while (::poll(&ready, 1, waitMs) > 0) {
        char buffer[4096];
        const ssize_t got = ::read(out_, buffer, sizeof buffer);
        if (got <= 0) return;
        output_.append(buffer, static_cast<std::size_t>(got));
        // Just the first poll waits. After that the loop takes what is already there and returns.
        waitMs = 0;
    }
}

std::string StandinProcess::output() {
    readAvailable(0);
    return output_;
}

int StandinProcess::stop() {
    // A repeated call returns the stored status, which lets the destructor call stop()
    // unconditionally.
    if (pid_ <= 0) return exitStatus_;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const bool ended = waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    // An exit code of 3 gives 3, while death by a signal or the need for SIGKILL gives -1.
    exitStatus_ = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitStatus_;
}

}  // namespace testsupport
