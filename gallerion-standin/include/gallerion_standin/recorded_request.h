#pragma once

#include <gallerion_standin/role.h>

#include <string>
#include <utility>
#include <vector>

namespace gallerion_standin {

// One request as a server of the stand-in received it.
struct RecordedRequest {
    Role role = Role::Api;
    std::string method;
    std::string path;   // decoded, without the query
    std::string query;  // as received, without the "?"
    // Empty for a multipart form sent to the storage: its parts are in
    // Server::uploads().
    std::string body;
    // Names as received. Headers of different names come ordered by name
    // (case-insensitively); repeated ones keep their order of arrival.
    std::vector<std::pair<std::string, std::string>> headers;

    // The value of the first header of that name (any case); empty when none.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
};

}  // namespace gallerion_standin
