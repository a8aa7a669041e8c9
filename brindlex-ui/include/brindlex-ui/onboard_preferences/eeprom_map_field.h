#pragma once

#include <QString>

#include <string>

namespace brindlex {

class EepromMap;

namespace ui {

// What the editors on one element of a setting of an EepromMap share: the
// map (not owned), the setting's key path ("SECTION/SETTING") and the index
// into its list, and the reading and writing of that element. T is int,
// float or std::string, for the map's integer, float and text settings.
template <typename T>
class EepromMapField {
protected:
    EepromMapField(EepromMap* map, const QString& keyPath, int index);
    ~EepromMapField();

    void attachEepromMap(EepromMap* map);

    // The element, or false when the map, the path or the index has none.
    bool readElement(T& out) const;
    // Replaces the element and returns true, or returns false without a map.
    // Throws std::runtime_error(indexError) for an index outside the list
    // (and for a path the map lacks).
    bool writeElement(const T& value, const char* indexError);

private:
    EepromMap* map_;
    QString keyPath_;
    int index_;
};

extern template class EepromMapField<int>;
extern template class EepromMapField<float>;
extern template class EepromMapField<std::string>;

}  // namespace ui
}  // namespace brindlex
