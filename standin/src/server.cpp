#include <standin/server.h>

#include "client_connection.h"
#include "service_model.h"
#include "wire.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

namespace standin {

namespace {

using Clock = std::chrono::steady_clock;

const char kControlPrefix[] = "standin.";

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Opens a listening socket; throws std::runtime_error.
int openListener(ListenAddress& address) {
    if (address.kind == ListenAddress::Kind::Tcp) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            throw std::runtime_error(systemError("cannot create a socket"));
        }
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        in.sin_port = htons(static_cast<std::uint16_t>(address.port));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0 || ::listen(fd, 64) != 0) {
            const std::string message = systemError("cannot listen on " + address.toString());
            ::close(fd);
            throw std::runtime_error(message);
        }
        socklen_t length = sizeof in;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&in), &length);
        address.port = ntohs(in.sin_port);
        return fd;
    }

    sockaddr_un un{};
    un.sun_family = AF_UNIX;
    if (address.path.size() >= sizeof un.sun_path) {
        throw std::runtime_error("cannot listen on " + address.toString() +
                                 ": the path is too long for a local socket");
    }
    std::memcpy(un.sun_path, address.path.c_str(), address.path.size() + 1);
    struct stat info {};
    if (::lstat(address.path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            throw std::runtime_error("cannot listen on " + address.toString() +
                                     ": the path exists and is not a socket");
        }
        // A socket file nobody answers on is left over from an earlier run.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool answered =
            probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&un), sizeof un) == 0;
        if (probe >= 0) {
            ::close(probe);
        }
        if (answered) {
            throw std::runtime_error("cannot listen on " + address.toString() +
                                     ": something already answers there");
        }
        ::unlink(address.path.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error(systemError("cannot create a socket"));
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&un), sizeof un) != 0) {
        const std::string message = systemError("cannot listen on " + address.toString());
        ::close(fd);
        throw std::runtime_error(message);
    }
    // Only this user may talk to the stand-in.
    ::chmod(address.path.c_str(), 0600);
    if (::listen(fd, 64) != 0) {
        const std::string message = systemError("cannot listen on " + address.toString());
        ::close(fd);
        ::unlink(address.path.c_str());
        throw std::runtime_error(message);
    }
    return fd;
}

void closeListener(int& fd, const ListenAddress& address) {
    if (fd < 0) {
        return;
    }
    ::close(fd);
    fd = -1;
    if (address.kind == ListenAddress::Kind::Unix) {
        ::unlink(address.path.c_str());
    }
}

WriteMode writeModeFromJson(const Json::Value& params) {
    WriteMode mode;
    const std::string kind = params.get("mode", "whole").asString();
    if (kind == "whole") {
        mode.kind = WriteMode::Kind::Whole;
    } else if (kind == "split") {
        mode.kind = WriteMode::Kind::Split;
    } else if (kind == "merge") {
        mode.kind = WriteMode::Kind::Merge;
    } else {
        throw std::invalid_argument("write_mode: \"mode\" must be whole, split or merge");
    }
    if (params.isMember("seed")) {
        if (!params["seed"].isUInt()) {
            throw std::invalid_argument("write_mode: \"seed\" must be a whole number");
        }
        mode.seed = params["seed"].asUInt();
    }
    if (params.isMember("count")) {
        if (!params["count"].isInt() || params["count"].asInt() < 1) {
            throw std::invalid_argument("write_mode: \"count\" must be a positive integer");
        }
        mode.count = params["count"].asInt();
    }
    if (params.isMember("window_ms")) {
        if (!params["window_ms"].isInt() || params["window_ms"].asInt() < 0) {
            throw std::invalid_argument("write_mode: \"window_ms\" must not be negative");
        }
        mode.windowMs = params["window_ms"].asInt();
    }
    return mode;
}

int countParam(const Json::Value& params, const char* key) {
    if (!params.isMember(key)) {
        return 0;
    }
    if (!params[key].isInt() || params[key].asInt() < 0) {
        throw std::invalid_argument(std::string("drop_after: \"") + key +
                                    "\" must be a whole number");
    }
    return params[key].asInt();
}

std::string requireString(const Json::Value& params, const char* key, const char* method) {
    if (!params.isObject() || !params[key].isString()) {
        throw std::invalid_argument(std::string(method) + ": \"" + key + "\" must be a string");
    }
    return params[key].asString();
}

}  // namespace

class Server::Private : public ClientConnection::Hooks {
public:
    explicit Private(Scenario s) : scenario(std::move(s)), answers(scenario.answers) {}

    // --- guarded by mutex ---
    mutable std::mutex mutex;
    std::condition_variable simulationWake;
    mutable std::condition_variable requestArrived;
    Scenario scenario;
    std::unique_ptr<ServiceModel> model;
    std::map<std::string, Answer> answers;
    std::vector<RequestRecord> log;
    long sequence = 0;
    std::multimap<Clock::time_point, std::function<void()>> tasks;
    bool running = false;
    bool stopping = false;
    bool wakeRequested = false;

    // --- guarded by connectionsMutex (taken after mutex, never before) ---
    mutable std::mutex connectionsMutex;
    std::vector<std::shared_ptr<ClientConnection>> connections;
    int nextConnection = 1;
    WriteMode writeMode;
    int dropReceived = 0;
    int dropSent = 0;

    // --- the listener, guarded by listenMutex ---
    std::mutex listenMutex;
    std::condition_variable listenChanged;
    ListenAddress address;
    int listenFd = -1;
    int wakePipe[2] = {-1, -1};
    bool refuseWanted = false;
    bool listenerStop = false;
    long listenRequest = 0;
    long listenApplied = 0;
    std::string listenError;

    std::thread simulationThread;
    std::thread listenThread;

    void documentReceived(const std::shared_ptr<ClientConnection>& connection,
                          const std::string& text) override;
    void connectionEnded(const std::shared_ptr<ClientConnection>&) override {
        std::lock_guard<std::mutex> lock(mutex);
        wakeSimulation();
    }

    void start(const ListenAddress& requested);
    void stop();
    void simulate();
    // Makes the simulation look again at its deadlines; called with mutex held.
    void wakeSimulation() {
        wakeRequested = true;
        simulationWake.notify_all();
    }
    void listen();
    void accept();
    void reapEnded();
    void setRefuse(bool refuse);

    // Called with mutex held.
    std::optional<Json::Value> handleMessage(const std::shared_ptr<ClientConnection>& connection,
                                             const Json::Value& message, bool inBatch);
    std::optional<Json::Value> respond(const std::string& method, const Json::Value& params,
                                       const Json::Value& id, bool isRequest, const Answer& answer);
    Json::Value controlLocked(const std::string& method, const Json::Value& params);
    void broadcast(const Json::Value& message);
    void flushNotifications();
};

void Server::Private::start(const ListenAddress& requested) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (running) {
            throw std::runtime_error("the stand-in is already running");
        }
        model = std::make_unique<ServiceModel>(scenario);
        stopping = false;
    }
    {
        std::lock_guard<std::mutex> lock(listenMutex);
        address = requested;
        listenFd = openListener(address);
        if (::pipe2(wakePipe, O_CLOEXEC) != 0) {
            closeListener(listenFd, address);
            throw std::runtime_error(systemError("cannot create a pipe"));
        }
        listenerStop = false;
        refuseWanted = false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        running = true;
    }
    simulationThread = std::thread([this] { simulate(); });
    listenThread = std::thread([this] { listen(); });
}

void Server::Private::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!running) {
            return;
        }
        running = false;
        stopping = true;
        tasks.clear();
        wakeSimulation();
    }
    {
        std::lock_guard<std::mutex> lock(listenMutex);
        listenerStop = true;
        const char byte = 0;
        (void)!::write(wakePipe[1], &byte, 1);
    }
    listenThread.join();
    simulationThread.join();
    {
        std::lock_guard<std::mutex> lock(listenMutex);
        closeListener(listenFd, address);
        ::close(wakePipe[0]);
        ::close(wakePipe[1]);
        wakePipe[0] = wakePipe[1] = -1;
    }
    std::vector<std::shared_ptr<ClientConnection>> all;
    {
        std::lock_guard<std::mutex> lock(connectionsMutex);
        all.swap(connections);
    }
    for (const auto& connection : all) {
        connection->close();
    }
    for (const auto& connection : all) {
        connection->join();
    }
    // The simulated service goes, and with it the files it downloaded.
    std::lock_guard<std::mutex> lock(mutex);
    model.reset();
}

void Server::Private::reapEnded() {
    std::vector<std::shared_ptr<ClientConnection>> ended;
    {
        std::lock_guard<std::mutex> lock(connectionsMutex);
        auto split = std::stable_partition(connections.begin(), connections.end(),
                                           [](const auto& c) { return !c->ended(); });
        ended.assign(split, connections.end());
        connections.erase(split, connections.end());
    }
    for (const auto& connection : ended) {
        connection->join();
    }
}

void Server::Private::simulate() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        const auto now = Clock::now();
        while (!tasks.empty() && tasks.begin()->first <= now) {
            auto task = std::move(tasks.begin()->second);
            tasks.erase(tasks.begin());
            task();
        }
        auto next = model->advance(now);
        flushNotifications();
        if (!tasks.empty()) {
            next = std::min(next, tasks.begin()->first);
        }
        lock.unlock();
        reapEnded();
        lock.lock();
        if (stopping) {
            break;
        }
        const auto woken = [this] { return wakeRequested || stopping; };
        if (next == Clock::time_point::max()) {
            simulationWake.wait(lock, woken);
        } else {
            simulationWake.wait_until(lock, next, woken);
        }
        wakeRequested = false;
    }
}

void Server::Private::listen() {
    std::unique_lock<std::mutex> lock(listenMutex);
    for (;;) {
        if (listenerStop) {
            return;
        }
        if (listenApplied != listenRequest) {
            listenError.clear();
            if (refuseWanted) {
                closeListener(listenFd, address);
            } else if (listenFd < 0) {
                try {
                    listenFd = openListener(address);
                } catch (const std::exception& e) {
                    listenError = e.what();
                }
            }
            listenApplied = listenRequest;
            listenChanged.notify_all();
        }
        pollfd fds[2] = {{wakePipe[0], POLLIN, 0}, {listenFd, POLLIN, 0}};
        const nfds_t count = listenFd >= 0 ? 2 : 1;
        lock.unlock();
        const int ready = ::poll(fds, count, -1);
        lock.lock();
        if (ready < 0) {
            continue;
        }
        if (fds[0].revents & POLLIN) {
            char buffer[64];
            (void)!::read(wakePipe[0], buffer, sizeof buffer);
        }
        if (count == 2 && (fds[1].revents & POLLIN) && listenFd >= 0) {
            lock.unlock();
            accept();
            lock.lock();
        }
    }
}

void Server::Private::accept() {
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // Out of descriptors: give the open connections time to end
            // instead of spinning on the pending one.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return;
    }
    if (address.kind == ListenAddress::Kind::Tcp) {
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    std::lock_guard<std::mutex> lock(connectionsMutex);
    auto connection = std::make_shared<ClientConnection>(fd, nextConnection++, *this);
    connection->setWriteMode(writeMode);
    connection->setDropAfter(dropReceived, dropSent);
    connections.push_back(connection);
    connection->start();
}

void Server::Private::setRefuse(bool refuse) {
    std::unique_lock<std::mutex> lock(listenMutex);
    if (!running) {
        refuseWanted = refuse;
        return;
    }
    refuseWanted = refuse;
    const long request = ++listenRequest;
    const char byte = 0;
    (void)!::write(wakePipe[1], &byte, 1);
    listenChanged.wait(lock, [&] { return listenApplied >= request || listenerStop; });
    if (!listenError.empty()) {
        throw std::runtime_error(listenError);
    }
}

void Server::Private::broadcast(const Json::Value& message) {
    const std::string text = wire::compact(message);
    std::lock_guard<std::mutex> lock(connectionsMutex);
    for (const auto& connection : connections) {
        if (!connection->ended()) {
            connection->send(text);
        }
    }
}

void Server::Private::flushNotifications() {
    for (const auto& n : model->takeNotifications()) {
        broadcast(wire::notification(n.method, n.params));
    }
}

void Server::Private::documentReceived(const std::shared_ptr<ClientConnection>& connection,
                                       const std::string& text) {
    std::unique_lock<std::mutex> lock(mutex);
    if (!running) {
        return;
    }
    Json::Value document;
    const bool parsed = wire::parse(text, document);
    if (connection->countReceived()) {
        // The document that reaches the drop count is logged, not answered.
        if (parsed && document.isObject() && document["method"].isString() &&
            document["method"].asString().rfind(kControlPrefix, 0) != 0) {
            log.push_back({++sequence, connection->number(), document["method"].asString(),
                           document.get("params", Json::Value()),
                           document.get("id", Json::Value())});
            requestArrived.notify_all();
        }
        connection->close();
        return;
    }
    std::optional<Json::Value> reply;
    if (!parsed) {
        reply = wire::error(Json::Value(), ServiceFault(kParseError, "ParseError", "parse error"));
    } else if (document.isObject()) {
        reply = handleMessage(connection, document, false);
    } else if (document.isArray() && !document.empty()) {
        Json::Value replies(Json::arrayValue);
        for (const auto& element : document) {
            if (auto r = handleMessage(connection, element, true)) {
                replies.append(*r);
            }
        }
        if (!replies.empty()) {
            reply = replies;
        }
    } else {
        reply = wire::error(
            Json::Value(), ServiceFault(kInvalidRequest, "InvalidRequestError", "invalid request"));
    }
    if (reply) {
        connection->send(wire::compact(*reply));
    }
    flushNotifications();
}

std::optional<Json::Value> Server::Private::handleMessage(
    const std::shared_ptr<ClientConnection>& connection, const Json::Value& message, bool inBatch) {
    if (!message.isObject()) {
        return wire::error(Json::Value(),
                           ServiceFault(kInvalidRequest, "InvalidRequestError", "invalid request"));
    }
    const Json::Value id = message.get("id", Json::Value());
    const bool versionOk = message["jsonrpc"].isString() && message["jsonrpc"].asString() == "2.0";
    if (versionOk && !message.isMember("method") &&
        (message.isMember("result") || message.isMember("error"))) {
        // The stand-in asks nothing, so a reply has nobody waiting for it.
        return std::nullopt;
    }
    const Json::Value& paramsMember = message["params"];
    if (!versionOk || !message["method"].isString() ||
        !(paramsMember.isNull() || paramsMember.isObject() || paramsMember.isArray()) ||
        !(id.isNull() || id.isInt() || id.isString())) {
        return wire::error(id,
                           ServiceFault(kInvalidRequest, "InvalidRequestError", "invalid request"));
    }
    const std::string method = message["method"].asString();
    const bool isRequest = message.isMember("id") && !id.isNull();
    const Json::Value params =
        message.isMember("params") ? paramsMember : Json::Value(Json::objectValue);

    if (method.rfind(kControlPrefix, 0) == 0) {
        try {
            Json::Value result = controlLocked(method, params);
            return isRequest ? std::optional<Json::Value>(wire::success(id, result)) : std::nullopt;
        } catch (const ServiceFault& fault) {
            return isRequest ? std::optional<Json::Value>(wire::error(id, fault)) : std::nullopt;
        } catch (const std::exception& e) {
            const ServiceFault fault(kInvalidParams, "ControlError", e.what());
            return isRequest ? std::optional<Json::Value>(wire::error(id, fault)) : std::nullopt;
        }
    }

    log.push_back(
        {++sequence, connection->number(), method, message.get("params", Json::Value()), id});
    requestArrived.notify_all();

    Answer answer;
    const auto it = answers.find(method);
    if (it != answers.end()) {
        answer = it->second;
        if (it->second.times > 0 && --it->second.times == 0) {
            answers.erase(it);
        }
    }
    if (answer.kind == Answer::Kind::Silent) {
        return std::nullopt;
    }
    if (answer.delayMs > 0 && !inBatch) {
        const auto due = Clock::now() + std::chrono::milliseconds(answer.delayMs);
        std::weak_ptr<ClientConnection> weak = connection;
        tasks.emplace(due, [this, weak, method, params, id, isRequest, answer] {
            const auto reply = respond(method, params, id, isRequest, answer);
            if (auto c = weak.lock(); c && reply) {
                c->send(wire::compact(*reply));
            }
            flushNotifications();
        });
        wakeSimulation();
        return std::nullopt;
    }
    return respond(method, params, id, isRequest, answer);
}

std::optional<Json::Value> Server::Private::respond(const std::string& method,
                                                    const Json::Value& params,
                                                    const Json::Value& id, bool isRequest,
                                                    const Answer& answer) {
    Json::Value result;
    try {
        switch (answer.kind) {
            case Answer::Kind::Result:
                result = answer.result;
                break;
            case Answer::Kind::Error:
                throw ServiceFault(answer.code, answer.errorName, answer.message, answer.extraData);
            default:
                if (!model->call(method, params, Clock::now(), result)) {
                    throw ServiceFault(kMethodNotFound, "MethodNotFoundError",
                                       "method not found: " + method);
                }
                wakeSimulation();
                break;
        }
    } catch (const ServiceFault& fault) {
        return isRequest ? std::optional<Json::Value>(wire::error(id, fault)) : std::nullopt;
    } catch (const std::exception& e) {
        const ServiceFault fault(kServiceError, "InternalError", e.what());
        return isRequest ? std::optional<Json::Value>(wire::error(id, fault)) : std::nullopt;
    }
    return isRequest ? std::optional<Json::Value>(wire::success(id, result)) : std::nullopt;
}

Json::Value Server::Private::controlLocked(const std::string& method, const Json::Value& params) {
    const std::string name = method.substr(sizeof kControlPrefix - 1);
    if (name == "notify") {
        const std::string notified = requireString(params, "method", "notify");
        broadcast(wire::notification(notified, params.get("params", Json::Value())));
        return Json::Value();
    }
    if (name == "answer") {
        const std::string answered = requireString(params, "method", "answer");
        answers[answered] = Answer::fromJson(params);
        return Json::Value();
    }
    if (name == "refuse") {
        const std::string refused = requireString(params, "method", "refuse");
        Answer answer;
        answer.kind = Answer::Kind::Error;
        answer.errorName = params.get("name", "RefusedByTestError").asString();
        answer.message = params.get("message", "refused by the test").asString();
        answer.code = params.get("code", kServiceError).asInt();
        answers[refused] = answer;
        return Json::Value();
    }
    if (name == "clear_answers") {
        answers.clear();
        return Json::Value();
    }
    if (name == "write_mode") {
        const WriteMode mode = writeModeFromJson(params);
        std::lock_guard<std::mutex> lock(connectionsMutex);
        writeMode = mode;
        for (const auto& connection : connections) {
            connection->setWriteMode(mode);
        }
        return Json::Value();
    }
    if (name == "drop_after") {
        const int received = countParam(params, "received");
        const int sent = countParam(params, "sent");
        std::lock_guard<std::mutex> lock(connectionsMutex);
        dropReceived = received;
        dropSent = sent;
        for (const auto& connection : connections) {
            connection->setDropAfter(received, sent);
        }
        return Json::Value();
    }
    if (name == "refuse_connections") {
        if (!params.isObject() || !params["refuse"].isBool()) {
            throw std::invalid_argument("refuse_connections: \"refuse\" must be true or false");
        }
        setRefuse(params["refuse"].asBool());
        return Json::Value();
    }
    if (name == "requests") {
        Json::Value out(Json::arrayValue);
        for (const auto& record : log) {
            out.append(record.toJson());
        }
        return out;
    }
    if (name == "clear_requests") {
        log.clear();
        return Json::Value();
    }
    if (name == "attach_port") {
        model->attachPort(params);
        flushNotifications();
        return Json::Value();
    }
    if (name == "detach_port") {
        model->detachPort(requireString(params, "port_name", "detach_port"));
        flushNotifications();
        return Json::Value();
    }
    throw ServiceFault(kMethodNotFound, "MethodNotFoundError", "no control method " + method);
}

// ---------------------------------------------------------------------------

std::vector<std::string> Server::methodNames() {
    return ServiceModel(Scenario::defaults()).methodNames();
}

Server::Server(Scenario scenario) : d(std::make_shared<Private>(std::move(scenario))) {}

Server::~Server() { stop(); }

void Server::start(const ListenAddress& address) { d->start(address); }

void Server::stop() { d->stop(); }

ListenAddress Server::address() const {
    std::lock_guard<std::mutex> lock(d->listenMutex);
    return d->address;
}

int Server::port() const { return address().port; }

Json::Value Server::control(const std::string& method, const Json::Value& params) {
    std::lock_guard<std::mutex> lock(d->mutex);
    if (!d->model) {
        throw std::invalid_argument("the stand-in is not running");
    }
    try {
        return d->controlLocked(method, params);
    } catch (const ServiceFault& fault) {
        throw std::invalid_argument(fault.what());
    }
}

void Server::notify(const std::string& method, const Json::Value& params) {
    Json::Value p(Json::objectValue);
    p["method"] = method;
    p["params"] = params;
    control("standin.notify", p);
}

void Server::setAnswer(const std::string& method, const Answer& answer) {
    std::lock_guard<std::mutex> lock(d->mutex);
    d->answers[method] = answer;
}

void Server::refuse(const std::string& method, const std::string& errorName,
                    const std::string& message) {
    Answer answer;
    answer.kind = Answer::Kind::Error;
    answer.errorName = errorName;
    answer.message = message;
    setAnswer(method, answer);
}

void Server::clearAnswers() {
    std::lock_guard<std::mutex> lock(d->mutex);
    d->answers.clear();
}

void Server::setWriteMode(const WriteMode& mode) {
    std::lock_guard<std::mutex> lock(d->connectionsMutex);
    d->writeMode = mode;
    for (const auto& connection : d->connections) {
        connection->setWriteMode(mode);
    }
}

void Server::dropAfter(int received, int sent) {
    std::lock_guard<std::mutex> lock(d->connectionsMutex);
    d->dropReceived = received;
    d->dropSent = sent;
    for (const auto& connection : d->connections) {
        connection->setDropAfter(received, sent);
    }
}

void Server::setRefuseConnections(bool refuse) { d->setRefuse(refuse); }

void Server::attachPort(const Json::Value& port) { control("standin.attach_port", port); }

void Server::detachPort(const std::string& portName) {
    Json::Value p(Json::objectValue);
    p["port_name"] = portName;
    control("standin.detach_port", p);
}

std::vector<RequestRecord> Server::requests() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->log;
}

void Server::clearRequests() {
    std::lock_guard<std::mutex> lock(d->mutex);
    d->log.clear();
}

RequestRecord Server::waitForRequest(const std::string& method,
                                     std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(d->mutex);
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        for (auto it = d->log.rbegin(); it != d->log.rend(); ++it) {
            if (method.empty() || it->method == method) {
                return *it;
            }
        }
        if (d->requestArrived.wait_until(lock, deadline) == std::cv_status::timeout) {
            throw std::runtime_error("no request for \"" + method + "\" arrived in time");
        }
    }
}

Json::Value Server::printers() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->model ? d->model->printers() : d->scenario.printers;
}

Json::Value Server::jobs() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->model ? d->model->jobs() : Json::Value(Json::arrayValue);
}

Json::Value Server::ports() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->model ? d->model->ports() : d->scenario.ports;
}

int Server::openConnections() const {
    std::lock_guard<std::mutex> lock(d->connectionsMutex);
    return static_cast<int>(std::count_if(d->connections.begin(), d->connections.end(),
                                          [](const auto& c) { return !c->ended(); }));
}

}  // namespace standin
