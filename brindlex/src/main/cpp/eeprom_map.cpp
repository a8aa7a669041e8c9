/*
 * Gives typed access to the settings in an EEPROM document through paths such as "a/b". The
 * getters and setters share one look-up, Private::values, which walks the nested maps and returns
 * the setting's "value" list inside the document itself. Getters convert that list into a new
 * vector, while setters replace it in place, so getEepromMap then shows the change. A missing
 * entry or a wrong type throws.
 */
#include "brindlex/eeprom_map.h"

#include <stdexcept>

#include "brindlex/json_extract.h"

namespace brindlex {

class EepromMap::Private {
public:
    // The "value" list of the setting at the path.
    const Json::Value& values(const std::string& path) const {
        // Casting const away is sound because the walk itself changes nothing in the document.
        return const_cast<Private*>(this)->values(path);
    }

    // For "a/b" the walk finds "a" under "eeprom_map", steps into its "sub_map", finds "b" there
    // and returns its "value". The reference points into the document and must not outlive it or a
    // replacement of that list's parent.
    Json::Value& values(const std::string& path) {
        // Only members found to exist are reached through operator[], so the
        // look-up never adds anything to the document.
        const Json::Value* top = findMember(document, "eeprom_map");
        if (top == nullptr || !top->isObject() || path.empty()) {
            throw std::runtime_error("EEPROM map has no entry " + path);
        }
        Json::Value* entries = &document["eeprom_map"];
        std::size_t start = 0;
        while (true) {
            const std::size_t end = path.find('/', start);
            // On the last name end is npos, and substr cuts the oversized count at the end of the
            // path.
            const std::string name = path.substr(start, end - start);
            const Json::Value* found = findMember(*entries, name.c_str());
            if (found == nullptr || !found->isObject()) {
                throw std::runtime_error("EEPROM map has no entry " + path);
            }
            Json::Value& entry = (*entries)[name];
            if (end == std::string::npos) {
                const Json::Value* list = findMember(entry, "value");
                if (list == nullptr || !list->isArray()) {
                    throw std::runtime_error("EEPROM entry has no value list: " + path);
                }
                return entry["value"];
            }
            const Json::Value* subMap = findMember(entry, "sub_map");
            if (subMap == nullptr || !subMap->isObject()) {
                throw std::runtime_error("EEPROM map has no entry " + path);
            }
            entries = &entry["sub_map"];
            start = end + 1;
        }
    }

    Json::Value document;
};

// Stores a copy of the whole document without checking it; a missing "eeprom_map" shows up at the
// first look-up.
EepromMap::EepromMap(const Json::Value& document) : d(std::make_unique<Private>()) {
    d->document = document;
}

EepromMap::EepromMap(const EepromMap& other) : d(std::make_unique<Private>(*other.d)) {}

EepromMap& EepromMap::operator=(const EepromMap& other) {
    if (this != &other) {
        // The copy is complete before the old state is released, so a failed copy leaves this map
        // unchanged.
        d = std::make_unique<Private>(*other.d);
    }
    return *this;
}

EepromMap::~EepromMap() = default;

const Json::Value& EepromMap::getEepromMap() const { return d->document; }

// Returns a list that is never null and is empty for an empty setting. One element that does not
// fit throws, so no partial list gets out.
std::unique_ptr<std::vector<int>> EepromMap::getInt(const std::string& path) const {
    auto result = std::make_unique<std::vector<int>>();
    for (const Json::Value& element : d->values(path)) {
        int value = 0;
        if (!readInt(element, value)) {
            throw std::runtime_error("EEPROM entry is not a list of integers: " + path);
        }
        result->push_back(value);
    }
    return result;
}

std::unique_ptr<std::vector<float>> EepromMap::getFloat(const std::string& path) const {
    auto result = std::make_unique<std::vector<float>>();
    for (const Json::Value& element : d->values(path)) {
        float value = 0;
        if (!readFloat(element, value)) {
            throw std::runtime_error("EEPROM entry is not a list of numbers: " + path);
        }
        result->push_back(value);
    }
    return result;
}

std::unique_ptr<std::vector<std::string>> EepromMap::getString(const std::string& path) const {
    auto result = std::make_unique<std::vector<std::string>>();
    for (const Json::Value& element : d->values(path)) {
        if (!element.isString()) {
            throw std::runtime_error("EEPROM entry is not a list of texts: " + path);
        }
        result->push_back(element.asString());
    }
    return result;
}

// The setting must already exist, since values throws before anything is changed. The old list is
// replaced as a whole, so its length and element type may change.
void EepromMap::setInt(const std::string& path, const std::vector<int>& values) {
    Json::Value& list = d->values(path);
    list = Json::Value(Json::arrayValue);
    for (int value : values) list.append(value);
}

void EepromMap::setFloat(const std::string& path, const std::vector<float>& values) {
    Json::Value& list = d->values(path);
    list = Json::Value(Json::arrayValue);
    // Widening to double is exact, so the document holds the float's own value: 0.1f is stored as
    // about 0.10000000149.
    for (float value : values) list.append(static_cast<double>(value));
}

void EepromMap::setString(const std::string& path, const std::vector<std::string>& values) {
    Json::Value& list = d->values(path);
    list = Json::Value(Json::arrayValue);
    for (const std::string& value : values) list.append(value);
}

}  // namespace brindlex
