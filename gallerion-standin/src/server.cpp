/*
 * Runs four local HTTP or HTTPS servers, one for each role, and lets the caller record, script,
 * hold and drop what clients send. The public class works through Server::Private, whose start()
 * binds the listeners; their worker threads all enter handle(). There a request is recorded first,
 * then matched against the scripted rules, and goes on to the role's own routes unless a rule
 * settles the answer. Workers and caller share the records, rules, holds and tokens under one
 * mutex, with one condition variable to wake those who wait for a request, a release or the end.
 */
#include <gallerion_standin/server.h>

#include "server_private.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <stdexcept>
#include <utility>

#include <strings.h>
#include <sys/socket.h>

namespace gallerion_standin {

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kApiPrefix = "/api/";
// A request on hold keeps its worker thread, so with 8 held at one server a ninth request there
// waits.
constexpr int kThreadsPerServer = 8;

// What httplib adds to the headers of a request itself.
bool isConnectionInfo(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

std::size_t roleIndex(Role role) { return static_cast<std::size_t>(role); }

}  // namespace

// --- Server::Private: listening, recording, rules --------------------------

Server::Private::Private(Scenario scenarioIn, Options optionsIn)
    : scenario(std::move(scenarioIn)), options(std::move(optionsIn)) {}

// Also runs when start() throws out of Server's constructor: listeners already running are stopped
// and joined, as destroying a joinable std::thread would end the process.
Server::Private::~Private() { stop(); }

void Server::Private::start() {
    // A client that goes away in the middle of an answer must not end the
    // process: writes to its socket fail instead.
    std::signal(SIGPIPE, SIG_IGN);
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        const Role role = static_cast<Role>(i);
        Listener& listener = listeners[i];
        if (options.tls) {
            auto https = std::make_unique<httplib::SSLServer>(
                options.authority.serverCertificate.c_str(), options.authority.serverKey.c_str());
            if (!https->is_valid()) {
                throw std::runtime_error("cannot serve HTTPS with the certificate \"" +
                                         options.authority.serverCertificate + "\" and key \"" +
                                         options.authority.serverKey + "\"");
            }
            listener.http = std::move(https);
        } else {
            listener.http = std::make_unique<httplib::Server>();
        }
        httplib::Server& http = *listener.http;
        http.new_task_queue = [] { return new httplib::ThreadPool(kThreadsPerServer); };
        // One request per connection: the server closes it after the answer,
        // so that no idle connection keeps the server from stopping at once.
        http.set_keep_alive_max_count(1);
        const httplib::Server::Handler handler = [this, role](const httplib::Request& request,
                                                              httplib::Response& response) {
            handle(role, request, response, nullptr);
        };
        http.Get(".*", handler);
        http.Post(".*", handler);
        http.Put(".*", handler);
        http.Patch(".*", handler);
        http.Delete(".*", handler);
        http.Options(".*", handler);
        // httplib tries handlers with a content reader first, so this one takes the storage's
        // posts instead of the plain Post handler above.
        if (role == Role::Storage) {
            // Uploads are read part by part, in the order they come.
            http.Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                                   const httplib::ContentReader& reader) {
                handle(Role::Storage, request, response, &reader);
            });
        }
        listener.port = http.bind_to_any_port(kHost);
        if (listener.port <= 0) {
            throw std::runtime_error(std::string("cannot listen on ") + kHost + " for the " +
                                     roleName(role));
        }
        // Shared with the thread because the flag must outlive this pass of the loop: the thread
        // sets it whenever listening ends, usually long after start() has returned.
        auto ended = std::make_shared<std::atomic<bool>>(false);
        listener.thread = std::thread([&http, ended] {
            http.listen_after_bind();
            *ended = true;
        });
        // Until the server runs, stop() would not reach it.
        while (!http.is_running() && !*ended) {
            std::this_thread::yield();
        }
        if (*ended) {
            throw std::runtime_error(std::string("the ") + roleName(role) +
                                     " server did not start");
        }
    }
}

// Runs twice in a normal shutdown, from ~Server and then ~Private; the second time no thread is
// joinable. Listeners that start() never reached have no server and are passed over.
void Server::Private::stop() {
    {
        // Handlers blocked in waitForRelease() must be let go first, or joining the server threads
        // would wait for them forever. Setting the flag under the mutex keeps a handler between
        // its check and its wait from missing the wake-up.
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    for (Listener& listener : listeners) {
        if (listener.http) {
            listener.http->stop();
        }
        if (listener.thread.joinable()) {
            listener.thread.join();
        }
    }
}

std::string Server::Private::url(Role role) const {
    const std::string base = std::string(options.tls ? "https://" : "http://") + kHost + ":" +
                             std::to_string(listeners[roleIndex(role)].port);
    switch (role) {
        case Role::Api:
            return base + kApiPrefix;
        case Role::Site:
            return base;
        case Role::Storage:
            return base + "/";
        case Role::Catalogue:
            return base + "/vtfw";
    }
    return base;
}

std::vector<std::pair<std::string, std::string>> Server::Private::markers() const {
    std::string storage = url(Role::Storage);
    // Without its last slash, so that "${storage}/a" gets a single one; "${api}" keeps its slash.
    storage.pop_back();
    return {{"${api}", url(Role::Api)},
            {"${site}", url(Role::Site)},
            {"${storage}", storage},
            {"${catalogue}", url(Role::Catalogue)}};
}

Json::Value Server::Private::withMarkers(const Json::Value& value) const {
    return withMarkersReplaced(value, markers());
}

// Rules are tried in the order they were scripted, and the caller gets a copy that outlasts the
// rule. A negative `times` never runs out, 0 never matches, and a positive one counts down: with
// 2, the first request leaves 1 and the second removes the rule.
bool Server::Private::takeRule(Role role, const std::string& method, const std::string& path,
                               Rule& rule) {
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        if (it->times != 0 && it->matches(role, method, path)) {
            rule = *it;
            if (it->times > 0 && --it->times == 0) {
                rules.erase(it);
            }
            return true;
        }
    }
    return false;
}

// Counts the request under `name` while it waits, which heldCount() reports. A name stays released
// until clearScripts(), so a request that comes after release() passes straight through.
bool Server::Private::waitForRelease(const std::string& name) {
    std::unique_lock<std::mutex> lock(mutex);
    ++held[name];
    changed.notify_all();
    changed.wait(lock, [&] { return stopping || released.count(name) > 0; });
    if (--held[name] == 0) {
        held.erase(name);
    }
    changed.notify_all();
    return !stopping;
}

void Server::Private::drop(const httplib::Request& request, httplib::Response& response) {
    // Over TLS the socket is shut at once: the client gets nothing at all.
    if (request.ssl) {
        const int fd = SSL_get_fd(request.ssl);
        if (fd >= 0) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
    // Otherwise the answer announces a body it never sends.
    response.status = 200;
    // The provider fails before its one byte is sent, so httplib closes the connection and the
    // client sees a cut-off answer.
    response.set_content_provider(
        1, "application/octet-stream",
        [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
}

void Server::Private::applyRule(const Rule& rule, httplib::Response& response) {
    response.status = rule.status;
    // Kept apart because set_content_provider() adds a Content-Type itself, and `headers` is a
    // multimap that would then hold two.
    std::string contentType;
    for (const auto& [name, value] : rule.headers) {
        if (::strcasecmp(name.c_str(), "Content-Type") == 0) {
            contentType = value;
        } else {
            response.headers.emplace(name, value);
        }
    }
    if (rule.kind == Rule::Kind::Redirect) {
        response.headers.emplace("Location", rule.location);
    }
    // With 100 announced and a body of 10 bytes, the client is told to expect 100, gets 10 and
    // loses the connection. An announced length no larger than the body has no effect.
    if (rule.announcedLength > rule.body.size()) {
        // The body as given, then the connection closes short of the length.
        const std::string body = rule.body;
        // The first call, at offset 0, writes the whole body; the next starts at its end and
        // returns false. The lambda owns a copy because it runs after applyRule() has returned.
        response.set_content_provider(
            static_cast<std::size_t>(rule.announcedLength),
            contentType.empty() ? "application/octet-stream" : contentType,
            [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset < body.size()) {
                    return sink.write(body.data() + offset, body.size() - offset);
                }
                return false;
            });
        return;
    }
    if (!contentType.empty()) {
        response.headers.emplace("Content-Type", contentType);
    }
    response.body = rule.body;
}

// Runs on several worker threads at once, so shared lists are touched only under the mutex.
// `contentReader` is null except for posts to the storage, whose body is still unread.
void Server::Private::handle(Role role, const httplib::Request& request,
                             httplib::Response& response,
                             const httplib::ContentReader* contentReader) {
    Call call{request, role, request.path, {}, {}, request.body, nullptr};
    Upload upload;
    bool readFailed = false;
    if (contentReader) {
        if (request.is_multipart_form_data()) {
            readFailed = !(*contentReader)(
                [&](const httplib::MultipartFormData& part) {
                    upload.parts.push_back({part.name, part.filename, part.content_type, {}});
                    return true;
                },
                [&](const char* data, std::size_t size) {
                    // httplib announces a part before it hands over the content, which may come in
                    // several pieces, so back() is the part being filled.
                    upload.parts.back().content.append(data, size);
                    return true;
                });
            for (const Upload::Part& part : upload.parts) {
                // A part without a file name is a plain form field. The split waits until reading
                // is over, when the contents are complete.
                if (part.fileName.empty()) {
                    upload.fields.emplace(part.name, part.content);
                } else {
                    upload.files.push_back(part);
                }
            }
            call.upload = &upload;
        } else {
            readFailed = !(*contentReader)([&](const char* data, std::size_t size) {
                call.body.append(data, size);
                return true;
            });
        }
    }

    RecordedRequest record;
    record.role = role;
    record.method = request.method;
    record.path = request.path;
    // Taken from the raw target, so the query stays encoded as sent: "/a?x=%20" records "x=%20".
    if (const auto mark = request.target.find('?'); mark != std::string::npos) {
        record.query = request.target.substr(mark + 1);
    }
    record.body = call.body;
    for (const auto& [name, value] : request.headers) {
        if (!isConnectionInfo(name)) {
            record.headers.emplace_back(name, value);
        }
    }
    {
        // Recorded before any rule applies, so waitForRequest() also sees requests on hold or
        // about to be dropped. The upload goes in under the same lock, so whoever sees the request
        // finds its upload too.
        std::lock_guard<std::mutex> lock(mutex);
        records.push_back(std::move(record));
        if (call.upload) {
            uploadRecords.push_back(upload);
        }
    }
    changed.notify_all();

    bool dropped = false;
    try {
        Rule rule;
        // A matching rule is used up even if the body could not be read, and its hold is waited
        // out before anything is answered. A rule of kind Normal can thus delay a request and
        // still leave the answer to the routes.
        const bool scripted = takeRule(role, request.method, request.path, rule);
        if (scripted && !rule.hold.empty() && !waitForRelease(rule.hold)) {
            dropped = true;  // the server stops
        } else if (readFailed) {
            response.status = 400;
            response.set_content("The request's body could not be read.\n", "text/plain");
        } else if (scripted && rule.kind == Rule::Kind::Drop) {
            dropped = true;
        } else if (scripted && rule.kind != Rule::Kind::Normal) {
            applyRule(rule, response);
        } else {
            answerNormally(call, response);
        }
    } catch (const std::exception& e) {
        // Starts afresh, so that headers or a body set before the exception do not end up in the
        // error answer.
        response = httplib::Response();
        jsonError(response, 500, std::string("stand-in failure: ") + e.what());
    }
    if (dropped) {
        drop(request, response);
    }
    if (options.log) {
        options.log(role, request.method, request.path, dropped ? 0 : response.status);
    }
}

void Server::Private::answerNormally(Call& call, httplib::Response& response) {
    switch (call.role) {
        case Role::Api:
            api(call, response);
            return;
        case Role::Site:
            site(call, response);
            return;
        case Role::Storage:
            storage(call, response);
            return;
        case Role::Catalogue:
            catalogue(call, response);
            return;
    }
}

// Locks the mutex itself, so a caller must not hold it already.
std::string Server::Private::issueToken(const std::string& userName) {
    const std::string token = randomHex(16);
    std::lock_guard<std::mutex> lock(mutex);
    tokens.push_back({token, userName});
    return token;
}

// --- Server ------------------------------------------------------------------

Server::Server(Scenario scenario) : Server(std::move(scenario), Options()) {}

Server::Server(Scenario scenario, Options options) {
    // Must come before the scenario is moved from. A folder given in the options wins over the
    // scenario's.
    if (options.catalogueFolder.empty()) {
        options.catalogueFolder = scenario.catalogueFolder;
    }
    d = std::make_unique<Private>(std::move(scenario), std::move(options));
    d->start();
}

Server::~Server() { d->stop(); }

std::string Server::apiBaseUrl() const { return d->url(Role::Api); }
std::string Server::siteUrl() const { return d->url(Role::Site); }
std::string Server::storageUrl() const { return d->url(Role::Storage); }
std::string Server::catalogueUrl() const { return d->url(Role::Catalogue); }
int Server::port(Role role) const { return d->listeners[roleIndex(role)].port; }
const char* Server::host() { return kHost; }
const char* Server::sessionCookieName() { return "sessionid"; }

std::vector<RecordedRequest> Server::requests() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->records;
}

void Server::clearRequests() {
    std::lock_guard<std::mutex> lock(d->mutex);
    d->records.clear();
}

// A request recorded before the call counts too, and the newest match is returned. An empty
// `method` matches any; `path` is compared whole, without the query.
RecordedRequest Server::waitForRequest(Role role, const std::string& method,
                                       const std::string& path,
                                       std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(d->mutex);
    const RecordedRequest* found = nullptr;
    const bool arrived = d->changed.wait_for(lock, timeout, [&] {
        for (auto it = d->records.rbegin(); it != d->records.rend(); ++it) {
            if (it->role == role && it->path == path && (method.empty() || it->method == method)) {
                found = &*it;
                return true;
            }
        }
        return false;
    });
    if (!arrived) {
        throw std::runtime_error(std::string("no ") + (method.empty() ? "" : method + " ") +
                                 "request for " + path + " reached the " + roleName(role) +
                                 " server in time");
    }
    // Copied while the lock is still held, since `found` points into a vector that the next
    // request may reallocate.
    return *found;
}

void Server::script(Rule rule) {
    std::lock_guard<std::mutex> lock(d->mutex);
    d->rules.push_back(std::move(rule));
}

// Forgetting the released names makes a later rule with the same hold name wait again.
void Server::clearScripts() {
    std::lock_guard<std::mutex> lock(d->mutex);
    d->rules.clear();
    d->released.clear();
}

void Server::release(const std::string& holdName) {
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->released.insert(holdName);
    }
    d->changed.notify_all();
}

int Server::heldCount(const std::string& holdName) const {
    std::lock_guard<std::mutex> lock(d->mutex);
    const auto it = d->held.find(holdName);
    return it == d->held.end() ? 0 : it->second;
}

std::string Server::addToken(const std::string& userName) {
    if (!d->scenario.findUser(userName)) {
        throw std::invalid_argument("no user \"" + userName + "\" in the scenario");
    }
    return d->issueToken(userName);
}

std::vector<Server::IssuedToken> Server::issuedTokens() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->tokens;
}

std::vector<Server::Upload> Server::uploads() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->uploadRecords;
}

}  // namespace gallerion_standin
