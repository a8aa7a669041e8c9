/*
 * Changes environment variables for the life of an object and then puts the old state back. Both
 * kinds of change go through remember first, which saves a variable's state just once, so later
 * changes cannot replace the original.
 */
#include <testsupport/scoped_env.h>

#include <algorithm>
#include <cstdlib>

namespace testsupport {

ScopedEnv::~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second) {
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            ::unsetenv(it->first.c_str());
        }
    }
}

void ScopedEnv::set(const std::string& name, const std::string& value) {
    remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnv::unset(const std::string& name) {
    remember(name);
    ::unsetenv(name.c_str());
}

void ScopedEnv::remember(const std::string& name) {
    const bool known = std::any_of(saved_.begin(), saved_.end(),
                                   [&](const auto& saved) { return saved.first == name; });
    if (known) return;
    const char* previous = std::getenv(name.c_str());
    // nullopt marks a variable that was not set, as distinct from one set to an empty string.
    saved_.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
}

}  // namespace testsupport
