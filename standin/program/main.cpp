// The stand-in of the background service as a program.

#include <standin/server.h>

#include <json/reader.h>
#include <json/value.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <pthread.h>

namespace {

// The command line as read, before anything is acted on. Answers stay raw text here; main parses
// their JSON, so a bad one ends the program with status 1, not 2.
struct Options {
    std::string address;
    std::string scenarioPath;
    std::vector<std::pair<std::string, std::string>> answers;
    std::vector<std::pair<std::string, std::string>> refusals;
    standin::WriteMode writeMode;
    int dropReceived = 0;
    int dropSent = 0;
    bool refuseConnections = false;
    // In both limits 0 means the option was not given, so the server keeps its default; parse
    // rejects an explicit 0.
    std::size_t requestLogLimit = 0;
    std::size_t sendQueueLimit = 0;
};

// Exits with status 2, while failures caught in main give 1. It never returns, so callers need no
// fallback after it.
[[noreturn]] void usageError(const std::string& message) {
    std::cerr << "brindlex-standin: " << message << "\n"
              << "Try 'brindlex-standin --help'.\n";
    std::exit(2);
}

// Accepts digits only, so signs and spaces are refused. At most nine digits are allowed: 999999999
// still fits a 32-bit int, so std::stoi cannot run out of range.
int count(const std::string& option, const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        usageError(option + " needs a whole number");
    }
    return std::stoi(text);
}

// The environment sets the address first and options then overwrite it. --socket and --port write
// the same field, so the last one given wins.
Options parse(int argc, char** argv) {
    Options options;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("BRINDLEX_SOCKET"); env && *env) {
        options.address = env;
    } else {
        options.address = "tcp:localhost:9999";
    }
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        if (arg.rfind("--", 0) == 0) {
            // Cuts at the first equals sign only, so --answer=getjobs={"result":[]} leaves
            // getjobs={"result":[]} as the value, to be cut again further down.
            const auto eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasValue = true;
            }
        }
        // Gives the inline value if there is one, even an empty one, which is why hasValue is kept
        // apart from value. Otherwise it takes the following argument and advances i, so an option
        // must call it only once per value.
        auto next = [&]() -> std::string {
            if (hasValue) {
                return value;
            }
            if (i + 1 >= argc) {
                usageError(arg + " needs a value");
            }
            return argv[++i];
        };
        if (arg == "-h" || arg == "--help") {
            std::cout << standin::helpText();
            std::exit(0);
        } else if (arg == "--socket") {
            options.address = next();
        } else if (arg == "--port") {
            // The port text is not checked here; ListenAddress::parse judges it later in main.
            options.address = "tcp:localhost:" + next();
        } else if (arg == "--scenario") {
            options.scenarioPath = next();
        } else if (arg == "--answer" || arg == "--refuse") {
            const std::string spec = next();
            const auto eq = spec.find('=');
            // Without an equals sign eq is npos and substr yields the whole text, so --refuse
            // getjobs names the method and leaves the error name empty.
            const std::string method = spec.substr(0, eq);
            if (method.empty() || (arg == "--answer" && eq == std::string::npos)) {
                usageError(arg + " needs METHOD" + (arg == "--answer" ? "=JSON" : "[=NAME]"));
            }
            const std::string rest = eq == std::string::npos ? "" : spec.substr(eq + 1);
            (arg == "--answer" ? options.answers : options.refusals).emplace_back(method, rest);
        } else if (arg == "--split-writes") {
            options.writeMode.kind = standin::WriteMode::Kind::Split;
            // The seed is taken only from the inline form. In "--split-writes 7" the 7 is read as
            // an argument of its own and ends in the unknown-option error.
            if (hasValue) {
                options.writeMode.seed = static_cast<std::uint32_t>(count(arg, value));
            }
        } else if (arg == "--merge-writes") {
            options.writeMode.kind = standin::WriteMode::Kind::Merge;
            options.writeMode.count = count(arg, next());
            if (options.writeMode.count < 1) {
                usageError("--merge-writes needs at least 1");
            }
        } else if (arg == "--drop-after-received") {
            options.dropReceived = count(arg, next());
        } else if (arg == "--drop-after-sent") {
            options.dropSent = count(arg, next());
        } else if (arg == "--refuse-connections") {
            options.refuseConnections = true;
        } else if (arg == "--request-log-size") {
            options.requestLogLimit = static_cast<std::size_t>(count(arg, next()));
            if (options.requestLogLimit < 1) {
                usageError("--request-log-size needs at least 1");
            }
        } else if (arg == "--send-queue-limit") {
            options.sendQueueLimit = static_cast<std::size_t>(count(arg, next()));
            if (options.sendQueueLimit < 1) {
                usageError("--send-queue-limit needs at least 1");
            }
        } else {
            usageError("unknown option " + arg);
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);

    // Block the stop signals in every thread; the main thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // Must come before the server is created: threads inherit the mask of the thread that starts
    // them. An unblocked stop signal would end the process by its default action, without reaching
    // stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        const standin::ListenAddress address = standin::ListenAddress::parse(options.address);
        standin::Scenario scenario = options.scenarioPath.empty()
                                         ? standin::Scenario::defaults()
                                         : standin::Scenario::fromFile(options.scenarioPath);
        // These replace a scenario file's answer for the same method; of two for one method, the
        // later one stays.
        for (const auto& [method, json] : options.answers) {
            Json::Value spec;
            Json::CharReaderBuilder builder;
            std::string errors;
            std::istringstream in(json);
            if (!Json::parseFromStream(builder, in, &spec, &errors)) {
                throw std::invalid_argument("--answer " + method + ": not valid JSON");
            }
            scenario.answers[method] = standin::Answer::fromJson(spec);
        }
        // Runs after the answers, so a refusal wins over an --answer for the same method whatever
        // their order on the command line. The code stays at the default -32000 and the refusal
        // applies to every call.
        for (const auto& [method, name] : options.refusals) {
            standin::Answer answer;
            answer.kind = standin::Answer::Kind::Error;
            answer.errorName = name.empty() ? "RefusedByTestError" : name;
            answer.message = "refused by the stand-in's command line";
            scenario.answers[method] = answer;
        }

        standin::Server server(std::move(scenario));
        // Set before start so that the first connection already meets these settings; the send
        // queue limit in particular covers only connections accepted after it is set.
        server.setWriteMode(options.writeMode);
        server.dropAfter(options.dropReceived, options.dropSent);
        if (options.requestLogLimit > 0) {
            server.setRequestLogLimit(options.requestLogLimit);
        }
        if (options.sendQueueLimit > 0) {
            server.setSendQueueLimit(options.sendQueueLimit);
        }
        server.start(address);
        if (options.refuseConnections) {
            server.setRefuseConnections(true);
        }
        // Printed after start, so port 0 shows up as the port really in use. std::endl flushes, so
        // a program reading through a pipe gets the line at once.
        std::cout << "listening on " << server.address().toString() << std::endl;

        int received = 0;
        // Sleeps until one of the blocked signals is pending and takes it. Which one arrived makes
        // no difference: each leads to the same stop and exit status 0.
        sigwait(&stopSignals, &received);
        server.stop();
    } catch (const std::exception& e) {
        // Bad addresses, scenarios and answers, as well as a failed start, arrive here as
        // exceptions.
        std::cerr << "brindlex-standin: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
