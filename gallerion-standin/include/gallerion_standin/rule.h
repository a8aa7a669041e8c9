#pragma once

#include <gallerion_standin/role.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gallerion_standin {

// An answer set in advance for the requests it matches, in place of the
// server's normal one (see Server::script).
struct Rule {
    enum class Kind {
        Normal,    // the server's own answer (useful with `hold`)
        Reply,     // status, headers and body as given
        Redirect,  // status (30x) and a Location header
        Drop,      // the connection closes without a complete answer
    };

    // What it matches: the role, the method ("" for every method) and the
    // path as received without its query (the whole path, or its start when
    // `prefix` is set).
    Role role = Role::Api;
    std::string method;
    std::string path;
    bool prefix = false;
    // How many of the matching requests it answers; -1: every one.
    int times = 1;

    // Not empty: the request waits until release() is called with this name,
    // then gets the answer below.
    std::string hold;

    Kind kind = Kind::Reply;
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    // Any bytes. With Kind::Redirect, `location` goes into the Location header.
    std::string body;
    std::string location;
    // More than body.size(): the answer announces this length, sends the body
    // and closes the connection (a reply cut short). 0: the body's length.
    std::uint64_t announcedLength = 0;

    // The common forms.
    static Rule reply(Role role, std::string method, std::string path, int status,
                      std::string body = {}, std::string contentType = {});
    static Rule redirect(Role role, std::string method, std::string path, std::string location,
                         int status = 302);
    static Rule drop(Role role, std::string method, std::string path);
    // Holds the request until release(name), then answers it normally.
    static Rule holdUntilReleased(Role role, std::string method, std::string path,
                                  std::string name);

    // Whether the rule matches a request (ignoring `times`).
    bool matches(Role requestRole, const std::string& requestMethod,
                 const std::string& requestPath) const;
};

}  // namespace gallerion_standin
