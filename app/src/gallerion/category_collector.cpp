/*
 * Checks the service's JSON and keeps the state of one tree download. The caller takes an address
 * from the queue, fetches it and passes the document to addCategory(), which stores the category
 * and queues its newly listed children through addList(). An address stays in the announced set
 * after it leaves the queue, which prevents a second fetch. After a refusal the partial state
 * remains until reset().
 */
#include "gallerion/category_collector.h"

#include "gallerion/styled_json.h"

#include <utility>

namespace Gallerion {

namespace {

bool isTextMember(const Json::Value& object, const char* key) {
    // find() returns null for a missing key and must be called on an object, so callers test
    // isObject() first.
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    return member != nullptr && member->isString();
}

}  // namespace

CategoryCollector::CategoryCollector(std::size_t maxCategories) : maxCategories(maxCategories) {}

void CategoryCollector::reset() {
    announced.clear();
    parentOf.clear();
    queue.clear();
    flat.clear();
    pendingCount = 0;
}

bool CategoryCollector::addList(const Json::Value& list, std::string& error) {
    if (!list.isArray()) {
        error = "JSON not an array: " + loggedJson(list);
        return false;
    }
    for (const Json::Value& element : list) {
        if (!element.isObject() || !element.isMember("name") || !isTextMember(element, "url")) {
            error = "Unexpected JSON value: " + loggedJson(element);
            return false;
        }
        std::string url = element["url"].asString();
        // Repeats are skipped before the limit is tested and do not count towards it. With a limit
        // of 2, the list a, a, b, c queues a and b and is refused at c.
        if (announced.count(url) != 0) continue;
        if (announced.size() >= maxCategories) {
            error =
                "Too many categories: the service lists more than " + std::to_string(maxCategories);
            return false;
        }
        announced.insert(url);
        queue.push_back(std::move(url));
        ++pendingCount;
    }
    return true;
}

bool CategoryCollector::addCategory(const Json::Value& document, std::string& error) {
    const bool accepted =
        document.isObject() && isTextMember(document, "name") && isTextMember(document, "url") &&
        !document["url"].asString().empty() &&
        (!document.isMember("parent") ||
         (document["parent"].isObject() && isTextMember(document["parent"], "url")));
    if (!accepted) {
        error = "Unexpected JSON value: " + loggedJson(document);
        return false;
    }
    std::string url = document["url"].asString();
    std::string parentUrl = document.isMember("parent") ? document["parent"]["url"].asString() : "";
    // Has to run before the category is recorded, or it would be reported as received twice.
    if (!checkParents(url, parentUrl, error)) return false;
    parentOf.emplace(url, parentUrl);
    flat.emplace_back(document["name"].asString(), std::move(url), std::move(parentUrl));
    // Children are counted before this category is taken off, so the count does not touch 0 in
    // between: 1 pending with 2 new children goes to 3, then 2.
    if (document.isMember("children") && !addList(document["children"], error)) return false;
    --pendingCount;
    return true;
}

bool CategoryCollector::checkParents(const std::string& url, const std::string& parentUrl,
                                     std::string& error) const {
    if (parentOf.count(url) != 0) {
        error = "Category received twice: " + url;
        return false;
    }
    if (parentUrl == url) {
        error = "Category is its own parent: " + url;
        return false;
    }
    // Up the received parents: no received category is a parent of itself
    // (each cycle is found when its last member arrives), so the walk ends.
    std::size_t depth = 1;
    // Ends at a parent not yet received or above a top-level category, whose empty parent address
    // is never a key. If B with parent A is stored and A arrives with parent B, the walk finds A
    // above B and reports a cycle.
    for (auto parent = parentOf.find(parentUrl); parent != parentOf.end();
         parent = parentOf.find(parent->second)) {
        if (parent->second == url) {
            error = "Categories form a cycle: " + url;
            return false;
        }
        if (++depth > kMaxCategoryDepth) {
            error = "Category tree deeper than " + std::to_string(kMaxCategoryDepth) + " levels";
            return false;
        }
    }
    return true;
}

std::string CategoryCollector::takeQueued() {
    // The queue must not be empty, so hasQueued() comes first. The pending count stays as it is
    // until addCategory() accepts the document.
    std::string url = std::move(queue.front());
    queue.pop_front();
    return url;
}

}  // namespace Gallerion
