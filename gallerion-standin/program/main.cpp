// The stand-in of the sharing service's web services and of the firmware
// catalogue as a program (see --help).

#include <gallerion_standin/scenario.h>
#include <gallerion_standin/server.h>
#include <gallerion_standin/test_authority.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An empty string means that the option was not given. main() then uses the default scenario or
// makes a new authority in the run folder, and the server takes the scenario's catalogue folder.
struct Options {
    std::string scenarioPath;
    std::string authorityFolder;
    std::string catalogueFolder;
};

// Status 2 tells a bad command line from the 1 that main() returns for a failure at run time.
// std::exit does not destroy local objects, so call this only before a RunFolder exists.
[[noreturn]] void usageError(const std::string& message) {
    std::cerr << "gallerion-standin: " << message << "\n"
              << "Try 'gallerion-standin --help'.\n";
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        // Splitting at the first "=" lets the value hold others: "--scenario=a=b.json" gives
        // "--scenario" and "a=b.json".
        if (arg.rfind("--", 0) == 0) {
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasValue = true;
            }
        }
        // Only options that take a value call this. Without an "=" form it consumes the following
        // argument and advances i, so the loop does not read that argument as an option.
        const auto next = [&]() -> std::string {
            if (!hasValue) {
                if (i + 1 >= argc) {
                    usageError(arg + " needs a value");
                }
                value = argv[++i];
            }
            // Refuses "--catalogue=" as well as a separate empty argument, which keeps an empty
            // field in Options meaning "not given".
            if (value.empty()) {
                usageError(arg + " needs a value");
            }
            return value;
        };
        if (arg == "-h" || arg == "--help") {
            std::cout << gallerion_standin::helpText();
            std::exit(0);
        } else if (arg == "--scenario") {
            options.scenarioPath = next();
        } else if (arg == "--authority") {
            options.authorityFolder = next();
        } else if (arg == "--catalogue") {
            options.catalogueFolder = next();
        } else {
            usageError("unknown option " + arg);
        }
    }
    return options;
}

// Any failure of stat counts as absent, including a folder on the way that may not be searched.
bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Writes a file only the owner can read.
void writePrivateFile(const std::string& path, const std::string& contents) {
    ::unlink(path.c_str());
    // The mode applies only to a file that open() creates. Unlinking first and insisting on O_EXCL
    // keeps an older file's wider permissions from carrying over to the new contents.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 ||
        ::write(fd, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size())) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("cannot write " + path);
    }
    ::close(fd);
}

// A folder of the run's own, removed on exit.
class RunFolder {
public:
    RunFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/gallerion-standin.XXXXXX";
        // mkdtemp replaces the six X characters in place and makes the folder with mode 0700, so
        // afterwards the pattern is the real path.
        if (!::mkdtemp(pattern.data())) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        path_ = pattern;
    }
    ~RunFolder() {
        // rmdir removes only an empty folder, so a new kind of file written to the run folder must
        // be added to this list. Names that were never written just fail to unlink.
        for (const char* name : {"ca.pem", "server.pem", "server-key.pem", "client-secret"}) {
            ::unlink((path_ + "/" + name).c_str());
        }
        ::rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);

    // Block the stop signals in every thread; the main thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // New threads inherit this mask, so it must be set before the server starts its own. Otherwise
    // a stop signal could reach one of them and end the process without running the destructors.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        using gallerion_standin::Role;
        const gallerion_standin::Scenario scenario =
            options.scenarioPath.empty()
                ? gallerion_standin::Scenario::defaults()
                : gallerion_standin::Scenario::fromFile(options.scenarioPath);

        // Declared before the server and so destroyed after it: the certificate files stay in
        // place until the servers have stopped.
        RunFolder runFolder;
        std::string folder = runFolder.path();
        gallerion_standin::AuthorityFiles authority;
        if (options.authorityFolder.empty()) {
            authority = gallerion_standin::makeTestAuthority(folder);
        } else {
            folder = options.authorityFolder;
            // An existing authority is reused, so clients that already trust its ca.pem keep
            // working. Files in a folder given by option stay there after exit.
            if (exists(folder + "/ca.pem")) {
                authority = gallerion_standin::authorityFilesIn(folder);
                for (const std::string& file : {authority.serverCertificate, authority.serverKey}) {
                    if (!exists(file)) {
                        throw std::runtime_error(folder + " holds ca.pem but no " + file);
                    }
                }
            } else {
                authority = gallerion_standin::makeTestAuthority(folder);
            }
        }

        gallerion_standin::Server::Options serverOptions;
        serverOptions.authority = authority;
        serverOptions.catalogueFolder = options.catalogueFolder;
        // The log callback runs on the servers' threads and holds a reference to this mutex, so it
        // has to outlive the server. Locking keeps lines from mixing.
        std::mutex logMutex;
        serverOptions.log = [&logMutex](Role role, const std::string& method,
                                        const std::string& path, int status) {
            std::lock_guard<std::mutex> lock(logMutex);
            std::cerr << gallerion_standin::roleName(role) << " " << method << " " << path << " "
                      << (status == 0 ? std::string("dropped") : std::to_string(status))
                      << std::endl;
        };
        gallerion_standin::Server server(scenario, serverOptions);

        // std::endl flushes each line, so a parent process reading through a pipe gets it at once.
        std::cout << "api " << server.apiBaseUrl() << std::endl;
        std::cout << "site " << server.siteUrl() << std::endl;
        std::cout << "storage " << server.storageUrl() << std::endl;
        std::cout << "catalogue " << server.catalogueUrl() << std::endl;
        std::cout << "authority " << authority.caCertificate << std::endl;
        if (!scenario.clients.empty()) {
            const std::string secretFile = folder + "/client-secret";
            // Only the path of the secret is printed, which keeps the secret itself out of
            // captured output. The first client alone is announced.
            writePrivateFile(secretFile, scenario.clients.front().secret);
            std::cout << "client " << scenario.clients.front().id << std::endl;
            std::cout << "client-secret-file " << secretFile << std::endl;
        }
        // Comes last, so a reader that waits for this line knows that the servers listen and the
        // lines above are complete.
        std::cout << "ready" << std::endl;

        int received = 0;
        // A signal that arrived during start-up is still pending and makes this return at once.
        // Leaving the block then stops the server before the run folder is removed.
        sigwait(&stopSignals, &received);
    } catch (const std::exception& e) {
        // Unwinding has already destroyed the objects of the try block, so a failed start removes
        // its run folder too.
        std::cerr << "gallerion-standin: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
