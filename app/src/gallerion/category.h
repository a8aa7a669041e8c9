#pragma once

#include <string>
#include <utility>

namespace Gallerion {

// A category of things on the sharing service: its name, its API address
// (also its identity) and its parent's address, empty at the top level.
class Category {
public:
    Category() = default;
    Category(std::string name, std::string url, std::string parentUrl)
        : name_(std::move(name)), url_(std::move(url)), parentUrl_(std::move(parentUrl)) {}

    const std::string& name() const { return name_; }
    const std::string& url() const { return url_; }
    const std::string& parentUrl() const { return parentUrl_; }

private:
    std::string name_;
    std::string url_;
    std::string parentUrl_;
};

}  // namespace Gallerion
