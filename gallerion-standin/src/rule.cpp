/*
 * Gives the servers' roles their names, looks up headers in recorded requests, and builds and
 * matches the rules that single out requests by role, method and path. The factory functions each
 * start from a default Rule and fill in the fields their kind needs, so the others keep the
 * defaults of the type. matches() only compares; it changes neither the rule nor the request.
 */
#include <gallerion_standin/recorded_request.h>
#include <gallerion_standin/role.h>
#include <gallerion_standin/rule.h>

#include <strings.h>

#include <utility>

namespace gallerion_standin {

const char* roleName(Role role) {
    // There is no default case, so that a compiler can warn when a role is added without a name.
    // The "?" is reached only by a value without a case here.
    switch (role) {
        case Role::Api:
            return "api";
        case Role::Site:
            return "site";
        case Role::Storage:
            return "storage";
        case Role::Catalogue:
            return "catalogue";
    }
    return "?";
}

// Header names are compared without regard to case, as HTTP requires, and the first match wins. A
// missing header and one with an empty value both give an empty string; hasHeader() tells them
// apart.
std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (::strcasecmp(key.c_str(), name.c_str()) == 0) {
            return value;
        }
    }
    return {};
}

bool RecordedRequest::hasHeader(const std::string& name) const {
    for (const auto& entry : headers) {
        if (::strcasecmp(entry.first.c_str(), name.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

Rule Rule::reply(Role role, std::string method, std::string path, int status, std::string body,
                 std::string contentType) {
    Rule rule;
    rule.role = role;
    rule.method = std::move(method);
    rule.path = std::move(path);
    rule.kind = Kind::Reply;
    rule.status = status;
    rule.body = std::move(body);
    // An empty content type adds no header at all, rather than one with an empty value.
    if (!contentType.empty()) {
        rule.headers.emplace_back("Content-Type", std::move(contentType));
    }
    return rule;
}

Rule Rule::redirect(Role role, std::string method, std::string path, std::string location,
                    int status) {
    Rule rule;
    rule.role = role;
    rule.method = std::move(method);
    rule.path = std::move(path);
    rule.kind = Kind::Redirect;
    rule.status = status;
    rule.location = std::move(location);
    return rule;
}

Rule Rule::drop(Role role, std::string method, std::string path) {
    Rule rule;
    rule.role = role;
    rule.method = std::move(method);
    rule.path = std::move(path);
    rule.kind = Kind::Drop;
    return rule;
}

// The kind stays Normal: what sets this rule apart is the name in hold, not a reply of its own.
Rule Rule::holdUntilReleased(Role role, std::string method, std::string path, std::string name) {
    Rule rule;
    rule.role = role;
    rule.method = std::move(method);
    rule.path = std::move(path);
    rule.kind = Kind::Normal;
    rule.hold = std::move(name);
    return rule;
}

// An empty method matches any method, while a given one is compared with regard to case. With
// prefix set, "/api/users/" matches "/api/users/me" but not the shorter "/api/users", and an empty
// path matches everything. The factories above leave prefix at its default, so a caller wanting it
// sets it afterwards.
bool Rule::matches(Role requestRole, const std::string& requestMethod,
                   const std::string& requestPath) const {
    if (requestRole != role || (!method.empty() && method != requestMethod)) {
        return false;
    }
    return prefix ? requestPath.compare(0, path.size(), path) == 0 : requestPath == path;
}

}  // namespace gallerion_standin
