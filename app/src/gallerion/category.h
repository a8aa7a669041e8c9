#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Gallerion {

// A category of things on the sharing service: its name, its API address
// (which is also its identity in the tree), its parent's address (empty for a
// top-level category) and its sub-categories, ordered by name. Copies are
// deep. The root of a downloaded tree has an empty name, address and parent.
class Category {
public:
    Category();
    Category(std::string name, std::string url, std::string parentUrl);
    // Children with the same name are one entry: the first one stays.
    Category(std::string name, std::string url, std::string parentUrl, std::set<Category> children);
    Category(const Category& other);
    Category(Category&& other) noexcept;
    Category& operator=(const Category& other);
    Category& operator=(Category&& other) noexcept;
    ~Category();

    const std::string& name() const;
    const std::string& url() const;
    const std::string& parentUrl() const;
    const std::set<Category>& children() const;

    // A copy of the category anywhere below this one (depth first, children
    // in name order, this one included unless its name is empty) whose
    // address is `url`. Throws std::runtime_error "No category matching
    // url(<url>)" when there is none.
    Category findByUrl(const std::string& url) const;

private:
    struct Record;
    // The record, or an empty one when this category was moved from.
    const Record& data() const;

    std::unique_ptr<Record> record;
};

// Orders categories by name, byte by byte.
bool operator<(const Category& left, const Category& right);

// Deepest nesting below the root that buildCategoryTree accepts.
constexpr std::size_t kMaxCategoryDepth = 64;

// The tree below the category whose address is `url` (the root for an empty
// one), built from a flat list of categories without children: the children
// of a category are the entries whose parent address is its address, in list
// order; the first entry with an address names it. An address met a second
// time (a category that is its own parent, a cycle, an entry listed twice)
// is not expanded again. Throws std::runtime_error "Invalid category URL:
// <url>" when no entry has the address `url`, and when the tree nests deeper
// than kMaxCategoryDepth.
Category buildCategoryTree(const std::string& url, const std::vector<Category>& flatList);

}  // namespace Gallerion
