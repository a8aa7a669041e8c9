#include "served_records.h"

#include <gallerion_standin/scenario.h>

#include <stdexcept>

namespace gallerionTest {

namespace {

void replaceAll(std::string& text, const std::string& marker, const std::string& value) {
    // The search resumes behind the inserted value, so a value that itself contains the marker is
    // not expanded again.
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
}

}  // namespace

Json::Value servedUserRecord(testsupport::WebStandin& standin, const std::string& userName) {
    const gallerion_standin::Scenario scenario = gallerion_standin::Scenario::defaults();
    const gallerion_standin::Scenario::User* user = scenario.findUser(userName);
    if (!user) throw std::invalid_argument("no user " + userName + " in the default scenario");
    Json::Value record = user->record;
    // getMemberNames() returns a separate list, so assigning to the record inside the loop is
    // fine.
    for (const std::string& member : record.getMemberNames()) {
        if (!record[member].isString()) continue;
        std::string text = record[member].asString();
        replaceAll(text, "${api}", standin->apiBaseUrl());
        replaceAll(text, "${site}", standin->siteUrl());
        replaceAll(text, "${storage}", standin->storageUrl());
        replaceAll(text, "${catalogue}", standin->catalogueUrl());
        record[member] = text;
    }
    return record;
}

}  // namespace gallerionTest
