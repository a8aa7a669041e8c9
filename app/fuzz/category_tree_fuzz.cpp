// A whole download of the category tree from replies the input makes up:
// {"top": the top-level reply, "replies": {address: the reply of that
// category}, "flat": [[name, address, parent address], ...]}. The download
// takes the replies in the order it asks for them (a missing one ends it as a
// failed request would); the tree is built from what it received, and from
// "flat" as it stands. Nothing may crash, recurse without end or grow past
// the download's limit; every tree holds each address once and finds it.
#include "gallerion/category.h"
#include "gallerion/category_collector.h"

#include <json/reader.h>
#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Each address once, children in strictly increasing name order; with
// `linked`, each child names its parent.
void checkTree(const Gallerion::Category& category, bool linked,
               std::unordered_set<std::string>& named, std::unordered_set<std::string>& urls,
               std::size_t depth) {
    if (depth > Gallerion::kMaxCategoryDepth) __builtin_trap();
    if (depth > 0 && !urls.insert(category.url()).second) __builtin_trap();
    if (!category.name().empty()) named.insert(category.url());
    const Gallerion::Category* previous = nullptr;
    for (const Gallerion::Category& child : category.children()) {
        if (previous != nullptr && !(previous->name() < child.name())) __builtin_trap();
        if (linked && child.parentUrl() != category.url()) __builtin_trap();
        checkTree(child, linked, named, urls, depth + 1);
        previous = &child;
    }
}

// `linked`: the list holds each address once, as a download leaves it.
void checkBuilt(const std::vector<Gallerion::Category>& flat, bool linked) {
    Gallerion::Category root;
    try {
        root = Gallerion::buildCategoryTree(std::string(), flat);
    } catch (const std::runtime_error&) {
        return;  // nested too deep
    }
    std::unordered_set<std::string> named;
    std::unordered_set<std::string> urls;
    checkTree(root, linked, named, urls, 0);
    if (urls.size() > flat.size()) __builtin_trap();
    for (const std::string& url : named) {
        if (root.findByUrl(url).url() != url) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value input;
    std::string errors;
    const char* text = reinterpret_cast<const char*>(data);
    try {
        if (!reader->parse(text, text + size, &input, &errors) || !input.isObject()) return 0;
    } catch (const std::exception&) {
        return 0;  // nested deeper than the reader goes
    }

    constexpr std::size_t kLimit = 64;  // small, so that the limit is reached
    Gallerion::CategoryCollector collector(kLimit);
    std::string error;
    bool ok = collector.addList(input["top"], error);
    const Json::Value& replies = input["replies"];
    while (ok && collector.hasQueued()) {
        const std::string url = collector.takeQueued();
        if (!replies.isObject() || !replies.isMember(url)) {
            ok = false;
            break;
        }
        ok = collector.addCategory(replies[url], error);
    }
    if (collector.flatList().size() > kLimit) __builtin_trap();
    if (ok) {
        if (collector.pending() != 0) __builtin_trap();
        checkBuilt(collector.flatList(), true);
    }

    const Json::Value& listed = input["flat"];
    if (listed.isArray()) {
        std::vector<Gallerion::Category> flat;
        for (const Json::Value& entry : listed) {
            if (!entry.isArray() || entry.size() != 3 || !entry[0].isString() ||
                !entry[1].isString() || !entry[2].isString()) {
                continue;
            }
            flat.emplace_back(entry[0].asString(), entry[1].asString(), entry[2].asString());
        }
        checkBuilt(flat, false);
    }
    return 0;
}
