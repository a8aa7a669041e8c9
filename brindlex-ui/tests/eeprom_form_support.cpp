/*
 * Walks the rows of a form's QFormLayout and the nested JSON of an EEPROM map, so that a test can
 * name a row by its label and a setting by its key path. The row helpers share one way of reading
 * a label cell, and the text lookup builds on the field lookup. Nothing is kept between calls.
 */
#include "eeprom_form_support.h"

#include <QFormLayout>
#include <QLabel>

namespace eeprom_form {

namespace {

QLabel* rowLabel(QWidget* container) { return container->findChild<QLabel*>(); }

std::vector<std::string> labels(const brindlex::EepromGrama& form, bool onlyShown) {
    std::vector<std::string> rows;
    QFormLayout* layout = form.formLayout();
    for (int row = 0; row < layout->rowCount(); ++row) {
        QLayoutItem* item = layout->itemAt(row, QFormLayout::LabelRole);
        // isHidden() reads the widget's own hidden flag, so it also works on a form that was not
        // put on screen, where isVisible() would be false for a row that is not filtered out.
        if (item != nullptr && !(onlyShown && item->widget()->isHidden())) {
            rows.push_back(rowLabel(item->widget())->text().toStdString());
        }
    }
    return rows;
}

}  // namespace

// A missing member on the path is created as null, so a misspelled key adds to the map instead of
// failing.
Json::Value& valueAt(Json::Value& map, const std::string& path) {
    Json::Value* entry = &map["eeprom_map"];
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        // On the last part end is npos and the wrapped count makes substr run to the end of the
        // path.
        entry = &(*entry)[path.substr(start, end - start)];
        if (end == std::string::npos) return (*entry)["value"];
        entry = &(*entry)["sub_map"];
        start = end + 1;
    }
}

Json::Value valueIn(Json::Value map, const std::string& path) { return valueAt(map, path); }

std::vector<std::string> rowLabels(const brindlex::EepromGrama& form) {
    return labels(form, false);
}

std::vector<std::string> shownRowLabels(const brindlex::EepromGrama& form) {
    return labels(form, true);
}

QWidget* field(const brindlex::EepromGrama& form, const QString& label) {
    QFormLayout* layout = form.formLayout();
    for (int row = 0; row < layout->rowCount(); ++row) {
        QLayoutItem* item = layout->itemAt(row, QFormLayout::LabelRole);
        if (item != nullptr && rowLabel(item->widget())->text() == label) {
            QLayoutItem* value = layout->itemAt(row, QFormLayout::FieldRole);
            return value != nullptr ? value->widget() : nullptr;
        }
    }
    ADD_FAILURE() << "no row " << label.toStdString();
    return nullptr;
}

QStringList fieldTexts(const brindlex::EepromGrama& form, const QString& label) {
    QStringList texts;
    if (QWidget* value = field(form, label)) {
        for (QLabel* l : value->findChildren<QLabel*>()) texts << l->text();
    }
    return texts;
}

}  // namespace eeprom_form
