#pragma once

namespace gallerion_standin {

// The four servers of the stand-in, each on a port of its own.
enum class Role {
    Api,        // the sharing service's REST API
    Site,       // its web site: login, OAuth authorisation and token
    Storage,    // the object storage that takes file uploads
    Catalogue,  // the maker's firmware catalogue
};

// "api", "site", "storage" or "catalogue".
const char* roleName(Role role);

}  // namespace gallerion_standin
