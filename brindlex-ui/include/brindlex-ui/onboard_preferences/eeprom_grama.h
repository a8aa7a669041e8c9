#pragma once

#include "brindlex-ui/onboard_preferences/grama.h"

#include <json/value.h>

#include <memory>
#include <string>
#include <utility>

class QObject;
class QString;
class QWidget;

namespace brindlex {

class GramaItem;
class JsonLineEdit;
class JsonSpinBox;

// The onboard-preferences map ({"eeprom_map": {...}}) as a filterable form:
// one row per setting, sections as collapsible rows, each value edited in
// place in the form's working copy of the map. The form is built once; later
// maps of the same shape replace its values through resetToMap.
class EepromGrama : public Grama {
    Q_OBJECT
public:
    EepromGrama(const Json::Value& map, QWidget* parent = nullptr);
    ~EepromGrama() override;

    // A copy of the working map, with the user's edits.
    Json::Value currentMap() const;
    // The working map differs from the map last read or written.
    bool isModified() const;
    // Takes the values of map into the working map and makes map the
    // reference. A map of another shape stops the copy at the first
    // difference: the fault is logged, the editors show what was copied, the
    // reference stays as it was and the std::runtime_error is thrown on.
    void resetToMap(const Json::Value& map);

signals:
    void updated();
    void mapReset();

private:
    std::shared_ptr<GramaItem> addRowFromJson(const QString& name, Json::Value* const json,
                                              const std::shared_ptr<GramaItem> parent);
    QWidget* createWidgetFromJson(Json::Value* json);
    QWidget* createScalarWidgetFromJson(Json::Value* element, const char type,
                                        const bool floatingPoint, const bool axisExpand,
                                        const std::string constraints, const QString& unit);

    class Private;
    std::unique_ptr<Private> d;
};

// The label of a key: underscores become blanks, the first letter of each
// word upper case and the others lower case ("X_MAX" gives "X Max").
QString humanizeKey(const QString& key);
// " " and the leaf's string "unit", or nothing.
QString unitSuffix(const Json::Value& leaf);
// A line edit for letters, digits and blanks, at most 16 of them.
JsonLineEdit* createStringEdit(Json::Value* value, QWidget* parent = nullptr);
// A spin box for a fixed-point value: -128 to 127 with two decimals.
JsonSpinBox* createFixedPointSpinBox(Json::Value* value, const QString& unit,
                                     QWidget* parent = nullptr);
// Ties an editor (with updated() and reset()) to the form: its edits are the
// form's, and the form's resets make it re-read. Returns the editor.
QObject* connectEepromWidget(QObject* editor, EepromGrama* form);

}  // namespace brindlex
