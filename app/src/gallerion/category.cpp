/*
 * Keeps each category's data in a record it owns, and turns a flat list into a tree of such
 * categories. buildCategoryTree() makes a TreeBuilder for one call, which indexes the list by
 * address and by parent address and then descends from the wanted address, finishing the children
 * before the category that holds them. Searching works on pointers into the tree and copies just
 * the category it returns.
 */
#include "gallerion/category.h"

#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Gallerion {

// Held through a pointer because a category contains a set of categories, and std::set needs a
// complete element type.
struct Category::Record {
    std::string name;
    std::string url;
    std::string parentUrl;
    std::set<Category> children;
};

// Moving leaves the pointer null. The getters and the copy operations read through here, so a
// moved-from category looks empty and can still be copied.
const Category::Record& Category::data() const {
    static const Record empty;
    return record ? *record : empty;
}

Category::Category() : record(std::make_unique<Record>()) {}

Category::Category(std::string name, std::string url, std::string parentUrl)
    : record(std::make_unique<Record>(
          Record{std::move(name), std::move(url), std::move(parentUrl), {}})) {}

Category::Category(std::string name, std::string url, std::string parentUrl,
                   std::set<Category> children)
    : record(std::make_unique<Record>(
          Record{std::move(name), std::move(url), std::move(parentUrl), std::move(children)})) {}

Category::Category(const Category& other) : record(std::make_unique<Record>(other.data())) {}

Category::Category(Category&& other) noexcept = default;

Category& Category::operator=(const Category& other) {
    // The new record is complete before the old one is released, so a failed copy leaves this
    // category unchanged.
    if (this != &other) record = std::make_unique<Record>(other.data());
    return *this;
}

Category& Category::operator=(Category&& other) noexcept = default;

Category::~Category() = default;

const std::string& Category::name() const { return data().name; }

const std::string& Category::url() const { return data().url; }

const std::string& Category::parentUrl() const { return data().parentUrl; }

const std::set<Category>& Category::children() const { return data().children; }

namespace {

// The result points into the given tree and lives no longer than it does. A category without a
// name is passed over, but its children are still searched.
const Category* findBelow(const Category& category, const std::string& url) {
    if (!category.name().empty() && category.url() == url) return &category;
    for (const Category& child : category.children()) {
        if (const Category* found = findBelow(child, url)) return found;
    }
    return nullptr;
}

}  // namespace

Category Category::findByUrl(const std::string& url) const {
    if (const Category* found = findBelow(*this, url)) return *found;
    throw std::runtime_error("No category matching url(" + url + ")");
}

bool operator<(const Category& left, const Category& right) { return left.name() < right.name(); }

namespace {

// The flat list indexed once, so that each category is found without
// walking the list again.
class TreeBuilder {
public:
    explicit TreeBuilder(const std::vector<Category>& flatList) : flat(flatList) {
        for (std::size_t i = 0; i < flat.size(); ++i) {
            byUrl.emplace(flat[i].url(), i);  // the first entry of an address stays
            byParent[flat[i].parentUrl()].push_back(i);
        }
    }

    Category build(const std::string& url) {
        // Marks the start as met, so a cycle leading back to it stops there. The marks are not
        // cleared, so a builder serves one build.
        visited.insert(url);
        return build(url, 0);
    }

private:
    Category build(const std::string& url, std::size_t depth) {
        // The start has depth 0 and its children 1, so a category at depth 64 is accepted and one
        // at 65 throws.
        if (depth > kMaxCategoryDepth) {
            throw std::runtime_error("Category tree deeper than " +
                                     std::to_string(kMaxCategoryDepth) + " levels");
        }
        const Category* found = nullptr;
        if (!url.empty()) {
            const auto entry = byUrl.find(url);
            // Can happen just for the start address, since child addresses come from the list
            // itself.
            if (entry == byUrl.end()) throw std::runtime_error("Invalid category URL: " + url);
            found = &flat[entry->second];
        }
        std::set<Category> children;
        const auto listed = byParent.find(url);
        if (listed != byParent.end()) {
            for (const std::size_t index : listed->second) {
                const std::string& childUrl = flat[index].url();
                // Marked before descending. If A has parent B and B has parent A, building from A
                // adds B below it, then finds A already marked and stops.
                if (!visited.insert(childUrl).second) continue;
                children.insert(build(childUrl, depth + 1));
            }
        }
        if (found == nullptr) return Category("", "", "", std::move(children));
        return Category(found->name(), found->url(), found->parentUrl(), std::move(children));
    }

    const std::vector<Category>& flat;
    std::unordered_map<std::string, std::size_t> byUrl;
    std::unordered_map<std::string, std::vector<std::size_t>> byParent;
    std::unordered_set<std::string> visited;
};

}  // namespace

Category buildCategoryTree(const std::string& url, const std::vector<Category>& flatList) {
    return TreeBuilder(flatList).build(url);
}

}  // namespace Gallerion
