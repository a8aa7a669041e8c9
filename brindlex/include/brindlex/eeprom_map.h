#pragma once

#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

namespace brindlex {

// A printer's onboard-preferences map as the service reads it: a document
// whose member "eeprom_map" holds one entry per setting. A section is an
// entry with a "sub_map" of further entries; a setting is an entry with a
// "value" list.
//
// Settings are addressed by key path: the entry names from the top down,
// separated by "/", e.g. "ACCELERATION_SETTINGS/MAX_ACCELERATION_AXIS". The
// getters and setters raise std::runtime_error for a path that names no
// setting and for values of another kind.
class EepromMap {
public:
    explicit EepromMap(const Json::Value& document);
    EepromMap(const EepromMap& other);
    EepromMap& operator=(const EepromMap& other);
    ~EepromMap();

    // The whole document, member "eeprom_map" included.
    const Json::Value& getEepromMap() const;

    // New lists, owned by the caller.
    std::unique_ptr<std::vector<int>> getInt(const std::string& path) const;
    std::unique_ptr<std::vector<float>> getFloat(const std::string& path) const;
    std::unique_ptr<std::vector<std::string>> getString(const std::string& path) const;

    // Replace the whole value list of the setting.
    void setInt(const std::string& path, const std::vector<int>& values);
    void setFloat(const std::string& path, const std::vector<float>& values);
    void setString(const std::string& path, const std::vector<std::string>& values);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
