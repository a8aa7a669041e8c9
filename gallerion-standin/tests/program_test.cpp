/*
 * Runs the built program as a child process and judges it from outside, by its output, its exit
 * status and its answers to requests. Program starts it with both output streams on pipes,
 * readUntil gathers what arrives into out and err, and stop ends or awaits the child, drains the
 * pipes and gives the exit status. Where servers are expected, a test waits for the "ready" line
 * before it uses anything the program printed or wrote. Programs that end by themselves are read
 * or awaited directly.
 */
#include "web_client.h"

#include <gallerion_standin/scenario.h>

#include <testsupport/program_folder.h>
#include <testsupport/temp_dir.h>
#include <testsupport/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using gallerion_standin::Scenario;

// The program in the background, its standard output and error on pipes.
class Program {
public:
    // Starts the program and returns at once, without waiting for it to come up. If it cannot be
    // executed, the child leaves with status 127, which stop reports.
    explicit Program(std::vector<std::string> args) : args_(std::move(args)) {
        const std::string path = testsupport::programFolder() + "/gallerion-standin";
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (auto& a : args_) {
            argv.push_back(a.data());
        }
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        int out[2];
        int err[2];
        // With O_CLOEXEC the original pipe ends vanish from the child at execv, while the copies
        // that dup2 puts on 1 and 2 stay open. The program then holds no spare write end, and the
        // pipes end when it does.
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe");
        }
        pid_ = ::fork();
        // After the fork the child only rearranges descriptors and executes. _exit skips the exit
        // handlers and buffered output inherited from the test process, which would otherwise run
        // or appear twice.
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        // The write ends had to be closed in the parent first: while it held one, read would never
        // report the end of the pipe and readUntil would run into its deadline.
        out_ = out[0];
        err_ = err[0];
    }
    // A failed ASSERT leaves a test early with the child still running, so it is killed and reaped
    // here. After stop, pid_ is -1 and only the pipes are left to close.
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
        ::close(err_);
    }

    // Reads both pipes until the condition holds on what came (or they end).
    bool readUntil(const std::function<bool()>& condition) {
        // One deadline for the whole wait, not a fresh one for each piece of output.
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kGenerousTimeout;
        while (!condition()) {
            pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            // poll returns after a second at the latest, so the deadline is looked at even when
            // the program writes nothing.
            if (std::chrono::steady_clock::now() > deadline || ::poll(fds, 2, 1000) < 0) {
                return false;
            }
            bool open = false;
            for (int i = 0; i < 2; ++i) {
                // Nothing happened on this pipe, so it still counts as open. A closed pipe does
                // set revents, and read then gives 0, which leaves open as it was.
                if (fds[i].revents == 0) {
                    open = true;
                    continue;
                }
                char buffer[4096];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(n));
                    open = true;
                }
            }
            // Both pipes have ended and nothing more can come, so the condition alone decides the
            // result.
            if (!open) {
                return condition();
            }
        }
        return true;
    }

    // The value of each "key value" line of standard output.
    std::map<std::string, std::string> lines() const {
        std::map<std::string, std::string> values;
        std::string::size_type start = 0;
        while (start < out.size()) {
            const auto end = out.find('\n', start);
            const std::string line = out.substr(start, end - start);
            const auto space = line.find(' ');
            // Splits at the first blank, so "a b c" gives key "a" with value "b c", and a line
            // without a blank, such as "ready", gets an empty value. If a key comes twice, the
            // later line wins.
            values[line.substr(0, space)] =
                space == std::string::npos ? "" : line.substr(space + 1);
            // A last line without a newline is still taken; the loop then ends.
            start = end == std::string::npos ? out.size() : end + 1;
        }
        return values;
    }

    // Sends the signal and returns the exit status (-1: not a normal exit).
    int stop(int signal = SIGTERM) {
        ::kill(pid_, signal);
        // Signal 0 delivers nothing, so stop(0) just waits here for a program that ends by itself.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // The child is reaped and its number may be given to another process, so the destructor
        // must not signal it.
        pid_ = -1;
        // The condition never holds, so this reads until both pipes end and picks up the program's
        // last output.
        readUntil([] { return false; });
        // A program killed by the signal gives -1, so an expected 0 also shows that it caught the
        // signal and left in good order.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string out, err;

private:
    std::vector<std::string> args_;
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
};

// Joins the keys in the order they were printed, repeats included, which the map from lines()
// would lose: "api x" and "ready" give "api,ready,".
std::string keyOrder(const std::string& out) {
    std::string keys;
    std::string::size_type start = 0;
    while (start < out.size()) {
        const auto end = out.find('\n', start);
        const std::string line = out.substr(start, end - start);
        keys += line.substr(0, line.find(' ')) + ",";
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return keys;
}

TEST(Program, PrintsItsAddressesAndServesUntilStopped) {
    testsupport::TempDir folder("webstandin-program");
    const std::string authority = folder.filePath("authority");
    Program program({"--authority", authority});
    ASSERT_TRUE(program.readUntil([&] { return program.out.find("ready\n") != std::string::npos; }))
        << program.out << program.err;
    EXPECT_EQ("api,site,storage,catalogue,authority,client,client-secret-file,ready,",
              keyOrder(program.out));
    auto lines = program.lines();
    EXPECT_EQ(authority + "/ca.pem", lines["authority"]);
    EXPECT_EQ(Scenario::defaultClientId, lines["client"]);
    // The secret only in an owner-only file.
    const std::string secretFile = lines["client-secret-file"];
    EXPECT_EQ(Scenario::defaultClientSecret, testsupport::readFile(secretFile));
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    struct stat info {};
    ASSERT_EQ(0, ::stat(secretFile.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);

    const std::string site = lines["site"];
    // The port follows the last colon, as the scheme has a colon of its own.
    const int sitePort = std::stoi(site.substr(site.rfind(':') + 1));
    auto client = gallerion_standin::testing::trustingClient(lines["authority"], sitePort);
    const auto login = client->Post("/login",
                                    gallerion_standin::testing::loginForm(
                                        Scenario::defaultUserName, Scenario::defaultUserPassword),
                                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(login);
    ASSERT_EQ(302, login->status);
    const std::string cookie = login->get_header_value("Set-Cookie");
    const auto authorize =
        client->Get(std::string("/login/oauth/authorize?client_id=") + Scenario::defaultClientId,
                    {{"Cookie", cookie}});
    ASSERT_TRUE(authorize);
    // No such code was issued, so 401 is expected. The request still carries the client secret,
    // which gives the search of the output below something to find if bodies were logged.
    const auto token =
        client->Post("/login/oauth/access_token",
                     std::string("client_id=") + Scenario::defaultClientId +
                         "&client_secret=" + Scenario::defaultClientSecret + "&code=x",
                     "application/x-www-form-urlencoded");
    ASSERT_TRUE(token);
    // The log line may reach the pipe after the client has its reply, so it is waited for.
    ASSERT_TRUE(program.readUntil([&] {
        return program.err.find("site POST /login/oauth/access_token 401\n") != std::string::npos;
    })) << program.err;
    EXPECT_NE(std::string::npos, program.err.find("site POST /login 302\n"));
    EXPECT_NE(std::string::npos, program.err.find("site GET /login/oauth/authorize 302\n"));

    // Comes before the search for secrets, because stop drains the pipes and the search then
    // covers everything up to the exit.
    EXPECT_EQ(0, program.stop(SIGTERM));
    // Neither secrets nor session cookies in what it wrote.
    for (const std::string& secret :
         {std::string(Scenario::defaultClientSecret), std::string(Scenario::defaultUserPassword),
          cookie.substr(0, cookie.find(';'))}) {
        // The cookie was cut at its first semicolon, since a log could hold the session without
        // the attributes.
        EXPECT_EQ(std::string::npos, (program.out + program.err).find(secret)) << secret;
    }
}

TEST(Program, UsesTheAuthorityOfItsFolderAgain) {
    testsupport::TempDir folder("webstandin-program");
    std::string first;
    for (int run = 0; run < 2; ++run) {
        // Also tries both ways of giving a value, after "=" and as the next argument. Each round's
        // program is gone before the next one starts on the same folder.
        Program program({"--authority=" + folder.path(), "--catalogue", folder.path()});
        ASSERT_TRUE(program.readUntil([&] {
            return program.out.find("ready\n") != std::string::npos;
        })) << program.err;
        const std::string ca = testsupport::readFile(folder.filePath("ca.pem"));
        if (run == 0) {
            first = ca;
        } else {
            // A second run that made a new authority would break clients that already trust the
            // first certificate.
            EXPECT_EQ(first, ca);
        }
        EXPECT_EQ(0, program.stop(SIGINT));
    }
}

TEST(Program, HelpAndBadOptions) {
    Program help({"--help"});
    EXPECT_EQ(0, help.stop(0));
    for (const char* text : {"--scenario", "--authority", "--catalogue", "client-secret-file",
                             "ready", "/login/oauth/authorize", "/vtfw/"}) {
        EXPECT_NE(std::string::npos, help.out.find(text)) << text;
    }
    testsupport::TempDir folder("webstandin-program");
    const std::string bad = folder.write("bad.json", R"({"users": 1})");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* complaint;
    };
    // A faulty command line ends with status 2, a scenario file that cannot be used with status 1.
    const Case cases[] = {
        {{"--nonsense"}, 2, "unknown option --nonsense"},
        {{"--scenario"}, 2, "--scenario needs a value"},
        {{"--scenario", bad}, 1, "\"users\" must be an array"},
    };
    for (const Case& c : cases) {
        Program program(c.args);
        // Reads until the program closes both streams, so the whole complaint is in err.
        program.readUntil([] { return false; });
        EXPECT_EQ(c.status, program.stop(0));
        EXPECT_NE(std::string::npos, program.err.find(c.complaint)) << program.err;
    }
}

}  // namespace
