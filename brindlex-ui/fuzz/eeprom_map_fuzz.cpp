// Reads an onboard-preferences map the way the form does: every entry and
// section, every leaf's description and constraints, and copies of the map's
// values onto itself and onto a map of another shape.

#include "brindlex-ui/onboard_preferences/eeprom_map_values.h"

#include <json/reader.h>
#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The reader answers a document nested deeper than its limit with its
// documented exception rather than false: both mean "no map".
bool parse(Json::CharReader& reader, const char* begin, const char* end, Json::Value& document) {
    std::string errors;
    try {
        return reader.parse(begin, end, &document, &errors);
    } catch (const Json::RuntimeError&) {
        return false;
    }
}

void readEntries(const std::vector<std::pair<std::string, Json::Value*>>& entries) {
    for (const auto& entry : entries) {
        if (entry.second == nullptr) {
            continue;
        }
        Json::Value& json = *entry.second;
        switch (brindlex::eepromEntryKind(json)) {
            case brindlex::EepromEntryKind::Leaf:
                try {
                    const brindlex::EepromLeafFormat format = brindlex::readEepromLeafFormat(json);
                    if (format.size == 0 || format.size != json["value"].size()) {
                        std::abort();
                    }
                    std::vector<std::string> listed;
                    brindlex::listedEepromValues(format.constraints, listed);
                    if (format.type != 's') {
                        const auto range = brindlex::rangeForEepromType(format.type);
                        if (!(range.first < range.second)) {
                            std::abort();
                        }
                    }
                } catch (const std::runtime_error&) {
                    // A malformed leaf: the form shows the fault in its row.
                }
                break;
            case brindlex::EepromEntryKind::Section:
                readEntries(brindlex::eepromSectionEntries(json));
                break;
            case brindlex::EepromEntryKind::Plain:
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte, when present, chooses where the input is cut into the
    // map and a second document whose values are copied onto it.
    const char* text = reinterpret_cast<const char*>(data);
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value document;
    const std::size_t cut = size > 0 ? 1 + (data[0] * (size - 1)) / 256 : 0;
    if (!parse(*reader, text + (size > 0 ? 1 : 0), text + cut, document)) {
        document = Json::Value();
        if (!parse(*reader, text + (size > 0 ? 1 : 0), text + size, document)) {
            return 0;
        }
    }
    Json::Value other;
    if (!parse(*reader, text + cut, text + size, other)) {
        other = Json::Value();
    }

    const Json::Value original = document;
    readEntries(brindlex::eepromTopLevelEntries(document));
    // Reading never changes the map.
    if (document != original) {
        std::abort();
    }

    // A map's values copied onto a copy of itself always fit and change nothing.
    Json::Value copy = document;
    brindlex::copyMapValues(copy, document);
    if (copy != document) {
        std::abort();
    }
    // Another map either fits, or the copy stops with a fault; the shape of
    // the target never changes.
    try {
        brindlex::copyMapValues(copy, other);
    } catch (const std::runtime_error&) {
    }
    if (copy.type() != document.type() || copy.size() != document.size()) {
        std::abort();
    }
    return 0;
}
