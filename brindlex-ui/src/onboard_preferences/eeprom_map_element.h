#pragma once

#include <brindlex/eeprom_map.h>

#include <QString>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace brindlex {
namespace detail {

// One element of a setting's list in an EepromMap, by key path and index.
template <typename T>
struct EepromMapElement {
    using Get = std::unique_ptr<std::vector<T>> (EepromMap::*)(const std::string&) const;
    using Set = void (EepromMap::*)(const std::string&, const std::vector<T>&);

    // The element, or false when the map, the path or the index has none.
    static bool read(const EepromMap* map, const QString& keyPath, int index, Get get, T& out) {
        if (map == nullptr || index < 0) {
            return false;
        }
        try {
            const std::unique_ptr<std::vector<T>> list = (map->*get)(keyPath.toStdString());
            if (static_cast<std::size_t>(index) >= list->size()) {
                return false;
            }
            out = (*list)[static_cast<std::size_t>(index)];
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    }

    // Replaces the element; throws std::runtime_error(indexError) for an
    // index outside the list.
    static void write(EepromMap& map, const QString& keyPath, int index, const T& value, Get get,
                      Set set, const char* indexError) {
        const std::string path = keyPath.toStdString();
        const std::unique_ptr<std::vector<T>> list = (map.*get)(path);
        if (index < 0 || static_cast<std::size_t>(index) >= list->size()) {
            throw std::runtime_error(indexError);
        }
        (*list)[static_cast<std::size_t>(index)] = value;
        (map.*set)(path, *list);
    }
};

}  // namespace detail
}  // namespace brindlex
