#include "raw_client.h"

#include <testsupport/program_folder.h>
#include <testsupport/temp_dir.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using standin::testing::parseJson;
using standin::testing::RawClient;

std::string programPath() { return testsupport::programFolder() + "/brindlex-standin"; }

// The program running in the background, its standard output on a pipe.
class Program {
public:
    // maxFiles: the most file descriptors the program may have open
    // (0: the usual limit).
    explicit Program(std::vector<std::string> args, int maxFiles = 0) : args_(std::move(args)) {
        const std::string path = programPath();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (auto& a : args_) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ::unsetenv("BRINDLEX_SOCKET");
        int out[2];
        if (::pipe(out) != 0) {
            throw std::runtime_error("pipe");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // Both the soft and the hard limit are set, so an unprivileged program cannot raise
            // its limit again.
            if (maxFiles > 0) {
                const rlimit limit{static_cast<rlim_t>(maxFiles), static_cast<rlim_t>(maxFiles)};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            }
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::close(out[0]);
            ::close(out[1]);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent has closed its write end by now. Were it still open, reads would never see
        // the end of the output after the child exits.
        out_ = out[0];
    }
    ~Program() {
        // wait() sets pid_ to -1 once the child is collected. The check matters because kill with
        // -1 would signal every process the user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }

    // The first line of output, or what there was when the program ended.
    std::string firstLine() {
        // Reads a byte at a time so that nothing after the line end is taken from the pipe; rest()
        // can then return all that follows.
        std::string text;
        char c;
        while (text.find('\n') == std::string::npos) {
            pollfd p{out_, POLLIN, 0};
            // The ten seconds apply to each byte, not to the whole line. A timeout ends the loop
            // just as the end of the output does, and the text so far is returned.
            if (::poll(&p, 1, 10000) <= 0 || ::read(out_, &c, 1) != 1) {
                break;
            }
            text.push_back(c);
        }
        return text;
    }

    // Blocks until the child's end of the pipe is closed, so call it for a program that ends by
    // itself or has been stopped.
    std::string rest() {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(out_, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    int stop(int signal) {
        ::kill(pid_, signal);
        return wait();
    }

    // Call it once per child, since it gives up pid_. A normal exit gives the exit code; death by
    // a signal gives 128 plus its number, so SIGKILL (9) gives 137 and cannot be taken for a clean
    // stop.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    std::vector<std::string> args_;
    pid_t pid_ = -1;
    int out_ = -1;
};

// Takes the digits after the last colon: "listening on tcp:localhost:40123" gives 40123, and stoi
// stops at the line end. Empty output makes stoi throw, which fails the test.
int portOf(const std::string& line) {
    const auto colon = line.rfind(':');
    return std::stoi(line.substr(colon + 1));
}

TEST(StandinProgram, HelpDocumentsScenarioAndControls) {
    Program program({"--help"});
    const std::string text = program.firstLine() + program.rest();
    // The output is drained before waiting, as a child blocked on a full pipe would never exit.
    EXPECT_EQ(program.wait(), 0);
    for (const char* topic :
         {"--socket", "BRINDLEX_SOCKET", "Scenario file", "job_step_ms", "canPrint",
          "driver_profiles", "\"delay_ms\"", "\"silent\"", "standin.notify", "standin.answer",
          "standin.write_mode", "standin.drop_after", "standin.refuse_connections",
          "standin.requests", "data.exception.name"}) {
        EXPECT_NE(text.find(topic), std::string::npos) << topic;
    }
}

TEST(StandinProgram, HelpsExampleExchangeIsWhatTheWireCarries) {
    Program help({"--help"});
    const std::string text = help.firstLine() + help.rest();
    ASSERT_EQ(help.wait(), 0);
    EXPECT_NE(text.find("no framing"), std::string::npos);
    EXPECT_NE(text.find("back to back"), std::string::npos);
    std::string sent;
    std::vector<Json::Value> expected;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  --> ", 0) == 0) {
            // The marker is six characters long. Requests are joined with no line end between
            // them, so the exchange also shows that documents may follow each other directly.
            sent += line.substr(6);
        } else if (line.rfind("  <-- ", 0) == 0) {
            expected.push_back(parseJson(line.substr(6)));
        }
    }
    ASSERT_FALSE(sent.empty());
    ASSERT_GE(expected.size(), 2u);

    // Port 0 lets the system pick a free port, which the first line of output then names.
    Program program({"--socket", "tcp:localhost:0"});
    RawClient client(portOf(program.firstLine()));
    client.sendRaw(sent);
    for (const auto& document : expected) {
        // next() hands out documents in order of arrival, so the answers must also come in the
        // order the help shows.
        EXPECT_EQ(client.next(), document);
    }
}

TEST(StandinProgram, ServesUntilStoppedWithCommandLineControls) {
    Program program({"--socket", "tcp:localhost:0", "--refuse", "print=PrintQueuedException",
                     "--answer", R"(getjobs={"result": [{"id": 5}]})"});
    const std::string line = program.firstLine();
    ASSERT_EQ(line.rfind("listening on tcp:localhost:", 0), 0u) << line;
    const int port = portOf(line);
    {
        RawClient client(port);
        EXPECT_TRUE(client.call("hello").isObject());
        EXPECT_EQ(client.call("getjobs"), parseJson(R"([{"id": 5}])"));
        // call() would throw on an error answer, so the reply is fetched whole to look inside its
        // error.
        const Json::Value refused = client.reply(client.request("print", parseJson("{}")));
        EXPECT_EQ(refused["error"]["data"]["name"].asString(), "PrintQueuedException");
    }
    EXPECT_EQ(program.stop(SIGTERM), 0);
    // With the program gone nothing listens on the port, so connecting has to fail.
    EXPECT_THROW(RawClient{port}, std::runtime_error);
}

TEST(StandinProgram, ReadsAScenarioFileAndServesALocalSocket) {
    const testsupport::TempDir dir("standin-program");
    const std::string scenario = dir.filePath("scenario.json");
    const std::string socket = dir.filePath("service.sock");
    std::FILE* f = std::fopen(scenario.c_str(), "w");
    std::fputs(R"({"printers": [{"name": "Only One"}], "ports": []})", f);
    std::fclose(f);

    Program program({"--scenario", scenario, "--socket", "unix:" + socket, "--split-writes=3"});
    ASSERT_EQ(program.firstLine(), "listening on unix:" + socket + "\n");
    {
        RawClient client(socket);
        const Json::Value printers = client.call("getprinters");
        ASSERT_EQ(printers.size(), 1u);
        EXPECT_EQ(printers[0]["name"].asString(), "Only One");
        // More than one read delivered the answer, which shows that the small writes reached the
        // client as separate pieces.
        EXPECT_GT(client.readSizes().size(), 1u);
    }
    EXPECT_EQ(program.stop(SIGINT), 0);
    // The socket file must be gone after a stop by signal.
    EXPECT_NE(::access(socket.c_str(), F_OK), 0);
}

TEST(StandinProgram, RefusesConnectionsItHasNoDescriptorForAndServesOn) {
    // Standard streams and the listening socket use up some of the 16 descriptors, so 16 clients
    // held open together cannot all be served.
    Program program({"--socket", "tcp:localhost:0"}, 16);
    const int port = portOf(program.firstLine());
    std::vector<std::unique_ptr<RawClient>> clients;
    int served = 0;
    int refused = 0;
    for (int i = 0; i < 16; ++i) {
        clients.push_back(std::make_unique<RawClient>(port));
        try {
            // The connection itself can succeed before the program turns it away, so a refusal
            // shows up here, as a failed send or an ended connection.
            clients.back()->call("hello");
            ++served;
        } catch (const std::runtime_error&) {
            ++refused;
        }
    }
    EXPECT_GT(served, 0);
    EXPECT_GT(refused, 0);
    // Once clients leave, new ones are served again.
    clients.clear();
    bool servedAgain = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The program needs time to notice that the clients left, so early refusals are ignored and
    // tried again until the deadline.
    while (!servedAgain && std::chrono::steady_clock::now() < deadline) {
        try {
            RawClient client(port);
            servedAgain = client.call("hello").isObject();
        } catch (const std::runtime_error&) {
        }
    }
    EXPECT_TRUE(servedAgain);
    EXPECT_EQ(program.stop(SIGTERM), 0);
    EXPECT_NE(program.rest().find("refused a connection: no file descriptor left"),
              std::string::npos);
}

TEST(StandinProgram, ReportsBadStarts) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    // Exit code 2 goes with options that are unknown or whose value is missing or malformed; 1
    // goes with an address, scenario file or answer that is refused once the options have been
    // read.
    const std::vector<Case> cases = {
        {{"--frobnicate"}, 2, "unknown option --frobnicate"},
        {{"--socket"}, 2, "--socket needs a value"},
        {{"--merge-writes=x"}, 2, "--merge-writes needs a whole number"},
        {{"--request-log-size=0"}, 2, "--request-log-size needs at least 1"},
        {{"--send-queue-limit", "-5"}, 2, "--send-queue-limit needs a whole number"},
        {{"--answer", "print"}, 2, "--answer needs METHOD=JSON"},
        {{"--socket", "tcp:0.0.0.0:0"}, 1, "loopback interface only"},
        {{"--socket", "tcp:localhost:0", "--scenario", "/nonexistent.json"}, 1, "cannot open"},
        {{"--socket", "tcp:localhost:0", "--answer", "print={"}, 1, "not valid JSON"},
        {{"--socket", "tcp:localhost:0", "--answer", R"(print={"silent": 1})"}, 1, "silent"},
    };
    for (const auto& c : cases) {
        Program program(c.args);
        // Each case must end by itself, as rest() returns only then.
        const std::string text = program.firstLine() + program.rest();
        EXPECT_EQ(program.wait(), c.exitCode) << c.args[0];
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

}  // namespace
