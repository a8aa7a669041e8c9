#pragma once

#include "gallerion/category.h"

#include <json/value.h>

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Gallerion {

// The bookkeeping of one download of the category tree, apart from the
// network: the addresses still to fetch, how many categories are announced
// and not yet received, and the categories received so far (without
// children, in the order they came). Every address is fetched once however
// often the service lists it; a category that is its own parent, parents that
// form a cycle, a category received twice, nesting deeper than
// kMaxCategoryDepth and more categories than the limit end the run, so a
// hostile tree ends too, and the tree of what was received can be built.
class CategoryCollector {
public:
    static constexpr std::size_t kMaxCategories = 5000;

    explicit CategoryCollector(std::size_t maxCategories = kMaxCategories);

    // Forgets everything, for a new run.
    void reset();

    // A list of categories (the top level, or a category's "children"): the
    // address of each new element is queued. False, with the text of the log
    // entry in `error`, when the value is no array, an element is no
    // category entry (an object with "name" and a text "url") or the run
    // would pass the limit; the elements before it stay queued.
    bool addList(const Json::Value& list, std::string& error);

    // A received category: an object with a text "name", a non-empty text
    // "url" and, when it has a "parent", an object with a text "url" there.
    // It is appended to the flat list, its "children" are added as by
    // addList, and one category fewer is pending. False with the log text in `error` when the
    // document is no such category, its parents are inconsistent (see
    // above) or its children are refused.
    bool addCategory(const Json::Value& document, std::string& error);

    bool hasQueued() const { return !queue.empty(); }
    // The next address to fetch, taken off the queue.
    std::string takeQueued();

    // Categories announced and not yet received (queued ones included).
    long pending() const { return pendingCount; }
    const std::vector<Category>& flatList() const { return flat; }

private:
    bool checkParents(const std::string& url, const std::string& parentUrl,
                      std::string& error) const;

    std::size_t maxCategories;
    std::unordered_set<std::string> announced;
    // The parent address of every received category.
    std::unordered_map<std::string, std::string> parentOf;
    std::deque<std::string> queue;
    std::vector<Category> flat;
    long pendingCount = 0;
};

}  // namespace Gallerion
