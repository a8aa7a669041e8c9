#pragma once

#include <brindlex-ui/onboard_preferences/eeprom_grama.h>

#include <json/value.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Finding the rows and editors of an onboard-preferences form, and the
// settings of a map, in the tests of the form and of its dialog.
namespace eeprom_form {

// The "value" list of a setting, by key path ("preheat_settings/left_temp").
Json::Value& valueAt(Json::Value& map, const std::string& path);
Json::Value valueIn(Json::Value map, const std::string& path);

// The labels of the rows from top to bottom.
std::vector<std::string> rowLabels(const brindlex::EepromGrama& form);
// The labels of the rows not hidden, from top to bottom.
std::vector<std::string> shownRowLabels(const brindlex::EepromGrama& form);

// The value column of the row with this label; fails the test when none.
QWidget* field(const brindlex::EepromGrama& form, const QString& label);
// Texts of the labels in a row's value column (error texts, tooltips).
QStringList fieldTexts(const brindlex::EepromGrama& form, const QString& label);

// The index-th editor of the class in the row with this label.
template <typename W>
W* editor(const brindlex::EepromGrama& form, const QString& label, int index = 0) {
    QWidget* value = field(form, label);
    if (value == nullptr) return nullptr;
    const QList<W*> found = value->findChildren<W*>();
    if (found.size() <= index) {
        ADD_FAILURE() << "no editor " << index << " in " << label.toStdString();
        return nullptr;
    }
    return found[index];
}

}  // namespace eeprom_form
