#pragma once

#include <gallerion_standin/recorded_request.h>
#include <gallerion_standin/role.h>
#include <gallerion_standin/rule.h>
#include <gallerion_standin/scenario.h>
#include <gallerion_standin/test_authority.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gallerion_standin {

// The stand-in of the sharing service's web services and of the firmware
// catalogue: four HTTPS servers on 127.0.0.1, on ports the system picks, each
// with threads of its own:
// - Site: POST /login, GET /login/oauth/authorize, POST /login/oauth/access_token,
//   GET /img/avatars/<name>.png (the users' pictures);
// - Api: below apiBaseUrl(): users/me, users/<name>, things (create, get,
//   change, publish, delete), file announcements and their confirmations,
//   and the scenario's documents, for bearer tokens the site issued (or
//   addToken made);
// - Storage: POST / takes multipart uploads, checked against the API's file
//   announcement that gave their "key";
// - Catalogue: GET /vtfw/<path> serves the catalogue folder's files.
// Every request is recorded; rules set in advance (script) replace answers.
// Each connection carries one request: the servers close it after the answer.
//
// Thread-safe: every member function may be called from any thread. Starting
// makes the process ignore SIGPIPE, so that a client going away in the middle
// of an answer cannot end it.
class Server {
public:
    using Role = gallerion_standin::Role;
    using Rule = gallerion_standin::Rule;
    using RecordedRequest = gallerion_standin::RecordedRequest;

    struct Options {
        bool tls = true;
        // Needed with tls: the server's certificate and key.
        AuthorityFiles authority;
        // Where the catalogue's files are; empty: the scenario's folder.
        std::string catalogueFolder;
        // Called once per answered request (from the servers' threads); gets
        // no header values and no bodies. `status` is 0 for a dropped request.
        std::function<void(Role role, const std::string& method, const std::string& path,
                           int status)>
            log;
    };

    // An access token the site issued (or addToken made) and its user.
    struct IssuedToken {
        std::string token;
        std::string user;
    };

    // One multipart form the storage received.
    struct Upload {
        struct Part {
            std::string name, fileName, contentType, content;
        };
        // Every part of the form in the order received.
        std::vector<Part> parts;
        // The parts without a file name, by name (the first of a name), and
        // those with one, in order.
        std::map<std::string, std::string> fields;
        std::vector<Part> files;
    };

    // Returns once all four servers listen. Throws std::runtime_error when
    // one cannot (tls without readable certificate files, no free port).
    explicit Server(Scenario scenario = Scenario::defaults());
    Server(Scenario scenario, Options options);
    // Stops the servers; held requests are dropped.
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // "https://127.0.0.1:<port>/api/" (http:// without tls).
    std::string apiBaseUrl() const;
    // "https://127.0.0.1:<port>" (no "/" at the end).
    std::string siteUrl() const;
    // "https://127.0.0.1:<port>/": where upload forms are posted.
    std::string storageUrl() const;
    // "https://127.0.0.1:<port>/vtfw" (no "/" at the end).
    std::string catalogueUrl() const;
    int port(Role role) const;
    // The host the addresses name: the one the certificate verifies for.
    static const char* host();

    // Every request received so far, in order of arrival.
    std::vector<RecordedRequest> requests() const;
    void clearRequests();
    // Waits until a request of that role and method ("" for any) whose path is
    // `path` has arrived and returns the latest one; throws std::runtime_error
    // after the time-out.
    RecordedRequest waitForRequest(
        Role role, const std::string& method, const std::string& path,
        std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

    // Answers the requests a rule matches as it says, from now on. Rules are
    // tried in the order they were given; a used-up rule is removed.
    void script(Rule rule);
    // Removes every rule and forgets every release.
    void clearScripts();
    // Lets the requests held under `holdName` go on, and every later one held
    // under that name (until clearScripts).
    void release(const std::string& holdName);
    // How many requests wait under `holdName` now.
    int heldCount(const std::string& holdName) const;

    // Issues an access token for a user of the scenario without signing in.
    // Throws std::invalid_argument for an unknown user.
    std::string addToken(const std::string& userName);
    std::vector<IssuedToken> issuedTokens() const;
    // The name of the site's session cookie.
    static const char* sessionCookieName();

    // Every multipart form the storage received (whatever the answer), in
    // order of arrival.
    std::vector<Upload> uploads() const;

    class Private;

private:
    std::unique_ptr<Private> d;
};

}  // namespace gallerion_standin
