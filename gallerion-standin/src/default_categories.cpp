// The category tree of the default scenario: two levels, as the API lists
// them (the top level at "categories", each category at its own address with
// its parent and its children).

#include "default_categories.h"

#include <string>
#include <utility>
#include <vector>

namespace gallerion_standin {

namespace {

struct Entry {
    const char* name;
    const char* path;    // below the API base
    const char* parent;  // empty at the top level
};

const Entry kCategories[] = {
    {"Tools", "categories/tools", ""},
    {"Hand tools", "categories/hand-tools", "categories/tools"},
    {"Power tools", "categories/power-tools", "categories/tools"},
    {"Art", "categories/art", ""},
    {"Sculptures", "categories/sculptures", "categories/art"},
    {"Household", "categories/household", ""},
};

Json::Value listed(const Entry& entry) {
    Json::Value value(Json::objectValue);
    value["name"] = entry.name;
    value["url"] = std::string("${api}") + entry.path;
    return value;
}

}  // namespace

std::map<std::string, Json::Value> defaultCategoryDocuments() {
    std::map<std::string, Json::Value> documents;
    Json::Value top(Json::arrayValue);
    for (const Entry& entry : kCategories) {
        Json::Value category = listed(entry);
        if (*entry.parent != '\0') {
            category["parent"]["url"] = std::string("${api}") + entry.parent;
        } else {
            top.append(listed(entry));
        }
        Json::Value children(Json::arrayValue);
        for (const Entry& child : kCategories) {
            if (std::string(child.parent) == entry.path) children.append(listed(child));
        }
        if (!children.empty()) category["children"] = children;
        documents[entry.path] = category;
    }
    documents["categories"] = top;
    return documents;
}

}  // namespace gallerion_standin
