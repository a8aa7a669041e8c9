// The sharing service's REST API below the API base address. Every request
// carries a bearer token the site issued; the routes are one table, one
// member function per route.

#include "server_private.h"

#include <string>
#include <vector>

#include <strings.h>

namespace gallerion_standin {

namespace {

struct ApiRoute {
    const char* method;
    // Parts separated by "/"; "*" stands for any one part.
    const char* pattern;
    void (Server::Private::*answer)(Call&, httplib::Response&);
};

// Tried in order; the scenario's documents come after them.
const ApiRoute kApiRoutes[] = {
    {"GET", "users/me", &Server::Private::me},
    {"GET", "users/*", &Server::Private::user},
    {"POST", "things", &Server::Private::createThing},
    {"GET", "things/*", &Server::Private::getThing},
    {"PATCH", "things/*", &Server::Private::updateThing},
    {"DELETE", "things/*", &Server::Private::deleteThing},
    {"POST", "things/*/publish", &Server::Private::publishThing},
    {"POST", "things/*/files", &Server::Private::announceFile},
    {"POST", "things/*/files/*/uploaded", &Server::Private::completeFile},
};

// Empty parts are kept, so "things/" gives "things" and "", and an empty path gives one empty
// part. The loop condition uses <= to produce that last empty part; when no "/" is left, start
// becomes size + 1 and the loop ends.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The parts "*" stood for, or false when the path does not match.
bool matchRoute(const std::string& pattern, const std::string& path,
                std::vector<std::string>& wildcards) {
    const auto want = splitPath(pattern);
    const auto have = splitPath(path);
    if (want.size() != have.size()) {
        return false;
    }
    std::vector<std::string> found;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (want[i] == "*") {
            // Keeps "things//publish" from matching with an empty id.
            if (have[i].empty()) {
                return false;
            }
            found.push_back(have[i]);
        } else if (want[i] != have[i]) {
            return false;
        }
    }
    // Assigned only after a full match, so a failed attempt leaves the caller's vector as it was.
    wildcards = std::move(found);
    return true;
}

// The token of "Authorization: Bearer <token>"; empty when there is none.
std::string bearerToken(const httplib::Request& request) {
    const std::string value = request.get_header_value("Authorization");
    // 7 is the length of "Bearer " with its space; a header no longer than that has no token. The
    // scheme's name may be in any case.
    if (value.size() <= 7 || ::strncasecmp(value.c_str(), "Bearer ", 7) != 0) {
        return {};
    }
    return value.substr(7);
}

}  // namespace

void Server::Private::jsonAnswer(httplib::Response& response, int status, const Json::Value& body) {
    response.status = status;
    response.set_content(jsonText(body), "application/json");
}

void Server::Private::jsonError(httplib::Response& response, int status,
                                const std::string& message) {
    Json::Value body(Json::objectValue);
    body["error"] = message;
    jsonAnswer(response, status, body);
}

// Checks the prefix, then the token, then the route. A path outside "/api/" therefore gets 404
// even without a token, while an unknown path below it gets 401 until the token is valid.
void Server::Private::api(Call& call, httplib::Response& response) {
    const std::string prefix = "/api/";
    if (call.path.compare(0, prefix.size(), prefix) != 0) {
        jsonError(response, 404, "Not Found");
        return;
    }
    // Changes the call's own path, because the routes and the document keys are relative:
    // "/api/users/me/" becomes "users/me". One trailing "/" is dropped, not several.
    call.path.erase(0, prefix.size());
    if (!call.path.empty() && call.path.back() == '/') {
        call.path.pop_back();
    }

    const std::string token = bearerToken(call.request);
    {
        // Guards the token list, which other threads may extend. The user's name is copied into
        // the call, so the lock is released before a route's function runs.
        std::lock_guard<std::mutex> lock(mutex);
        for (const IssuedToken& issued : tokens) {
            if (!token.empty() && sameSecret(issued.token, token)) {
                call.user = issued.user;
            }
        }
    }
    // An empty user means that no token matched. HTTP requires a 401 answer to carry
    // WWW-Authenticate.
    if (call.user.empty()) {
        response.set_header("WWW-Authenticate", "Bearer");
        jsonError(response, 401,
                  token.empty() ? "Authorization required" : "The access token is not valid");
        return;
    }

    // Records that some pattern fits the path whatever the method, which decides between 405 and
    // 404 at the end. PUT on "things/12" fits three rows but none of their methods, so it gets
    // 405.
    bool pathKnown = false;
    for (const ApiRoute& route : kApiRoutes) {
        std::vector<std::string> wildcards;
        if (!matchRoute(route.pattern, call.path, wildcards)) {
            continue;
        }
        pathKnown = true;
        if (call.request.method == route.method) {
            call.wildcards = std::move(wildcards);
            (this->*route.answer)(call, response);
            return;
        }
    }
    // Looked up after the table, so a GET route that fits the same path hides a document stored
    // under it.
    if (scenario.documents.count(call.path) > 0) {
        pathKnown = true;
        if (call.request.method == "GET") {
            document(call, response);
            return;
        }
    }
    if (pathKnown) {
        jsonError(response, 405, "Method Not Allowed");
    } else {
        jsonError(response, 404, "Not Found");
    }
}

void Server::Private::me(Call& call, httplib::Response& response) {
    const Scenario::User* user = scenario.findUser(call.user);
    if (!user) {
        jsonError(response, 404, "Not Found");
        return;
    }
    // Markers are filled in when the record is served, since the ports in the addresses are picked
    // only when the servers start.
    jsonAnswer(response, 200, withMarkers(user->record));
}

void Server::Private::user(Call& call, httplib::Response& response) {
    const Scenario::User* user = scenario.findUser(call.wildcards.at(0));
    if (!user) {
        jsonError(response, 404, "Not Found");
        return;
    }
    jsonAnswer(response, 200, withMarkers(user->record));
}

void Server::Private::document(Call& call, httplib::Response& response) {
    // at() finds its key because api() calls this only after count() succeeded for the same path.
    jsonAnswer(response, 200, withMarkers(scenario.documents.at(call.path)));
}

}  // namespace gallerion_standin
