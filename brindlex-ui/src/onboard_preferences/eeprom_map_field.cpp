/*
 * Gives the map-bound editors access to one element of a list in an EepromMap, found by key path
 * and index. The map deals in whole lists, so a write fetches the list, replaces one element and
 * stores the list again. Without a map, both reading and writing return false.
 */
#include "brindlex-ui/onboard_preferences/eeprom_map_field.h"

#include <brindlex/eeprom_map.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace brindlex {
namespace ui {

namespace {

// The map's getter and setter of the lists of one element type.
template <typename T>
struct ListAccess;

// The general template is only declared, so an element type without a specialization fails to
// compile.
template <>
struct ListAccess<int> {
    static constexpr auto get = &EepromMap::getInt;
    static constexpr auto set = &EepromMap::setInt;
};

template <>
struct ListAccess<float> {
    static constexpr auto get = &EepromMap::getFloat;
    static constexpr auto set = &EepromMap::setFloat;
};

template <>
struct ListAccess<std::string> {
    static constexpr auto get = &EepromMap::getString;
    static constexpr auto set = &EepromMap::setString;
};

}  // namespace

template <typename T>
EepromMapField<T>::EepromMapField(EepromMap* map, const QString& keyPath, int index)
    : map_(map), keyPath_(keyPath), index_(index) {}

template <typename T>
EepromMapField<T>::~EepromMapField() = default;

template <typename T>
void EepromMapField<T>::attachEepromMap(EepromMap* map) {
    map_ = map;
}

// Leaves out untouched whenever it returns false, so the caller's initial value stands. A
// runtime_error from the getter counts as a missing element.
template <typename T>
bool EepromMapField<T>::readElement(T& out) const {
    if (map_ == nullptr || index_ < 0) {
        return false;
    }
    try {
        const std::unique_ptr<std::vector<T>> list =
            (map_->*ListAccess<T>::get)(keyPath_.toStdString());
        if (static_cast<std::size_t>(index_) >= list->size()) {
            return false;
        }
        out = (*list)[static_cast<std::size_t>(index_)];
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Stricter than reading: exceptions of the getter pass through, and index 3 in a list of three
// throws indexError. False means just that no map is attached.
template <typename T>
bool EepromMapField<T>::writeElement(const T& value, const char* indexError) {
    if (map_ == nullptr) {
        return false;
    }
    const std::string path = keyPath_.toStdString();
    const std::unique_ptr<std::vector<T>> list = (map_->*ListAccess<T>::get)(path);
    if (index_ < 0 || static_cast<std::size_t>(index_) >= list->size()) {
        throw std::runtime_error(indexError);
    }
    (*list)[static_cast<std::size_t>(index_)] = value;
    (map_->*ListAccess<T>::set)(path, *list);
    return true;
}

// The member definitions are in this source file, so a further element type needs a line here as
// well as its ListAccess.
template class EepromMapField<int>;
template class EepromMapField<float>;
template class EepromMapField<std::string>;

}  // namespace ui
}  // namespace brindlex
