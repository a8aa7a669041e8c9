#pragma once

#include <json/value.h>

#include <map>
#include <string>

namespace gallerion_standin {

// The API documents of the default scenario's category tree, by path:
// "categories" (the top level) and one per category.
std::map<std::string, Json::Value> defaultCategoryDocuments();

}  // namespace gallerion_standin
