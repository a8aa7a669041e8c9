/*
 * Builds a form of editors from a JSON description of an EEPROM. The constructor keeps two copies
 * of the map, a working one that the editors change through pointers and a reference to compare it
 * with, and adds rows recursively: sections become parents of further rows, leaves get an editor
 * chosen by type and constraints. Edits come back as the form's updated signal. In the other
 * direction, resetToMap copies new values into the working map and emits mapReset, which makes the
 * connected editors run their reset.
 */
#include "brindlex-ui/onboard_preferences/eeprom_grama.h"

#include "brindlex-ui/onboard_preferences/eeprom_axis_bitfield.h"
#include "brindlex-ui/onboard_preferences/eeprom_combo_box.h"
#include "brindlex-ui/onboard_preferences/eeprom_map_values.h"
#include "brindlex-ui/onboard_preferences/grama_item.h"
#include "brindlex-ui/onboard_preferences/json_check_box.h"
#include "brindlex-ui/onboard_preferences/json_line_edit.h"
#include "brindlex-ui/onboard_preferences/json_spin_box.h"
#include "brindlex-ui/util/style_utils.h"
#include "util/ui_log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <stdexcept>

namespace brindlex {

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QLabel* wrappedLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

// Connects an editor of one of the form's kinds; false for another kind.
template <typename Editor>
bool connectAs(QObject* object, EepromGrama* form) {
    auto* editor = qobject_cast<Editor*>(object);
    if (editor == nullptr) {
        return false;
    }
    QObject::connect(editor, &Editor::updated, form, &EepromGrama::updated);
    QObject::connect(form, &EepromGrama::mapReset, editor, &Editor::reset);
    return true;
}

}  // namespace

class EepromGrama::Private {
public:
    // The editors point into the working map, whose shape therefore never
    // changes once the rows are built.
    Json::Value working;
    // The map the form was built from or last reset to. resetToMap replaces it only after the copy
    // into the working map has succeeded.
    Json::Value reference;
    int rows = 0;

    // Every new widget posts a polish request, every new layout a layout
    // request, and posting one looks through every event still pending. A
    // form of thousands of rows would take time growing with the square of
    // its rows, so past a size no real map has, the pending events are handed
    // out (and their list emptied) every so many rows.
    void rowAdded() {
        ++rows;
        // The first pass comes at row 2048, the next at row 2560.
        if (rows >= 2048 && rows % 512 == 0) {
            QCoreApplication::sendPostedEvents();
        }
    }
};

EepromGrama::EepromGrama(const Json::Value& map, QWidget* parent) : Grama(parent), d(new Private) {
    d->working = map;
    d->reference = map;
    // Without this, each added row would walk through all rows to refresh the separators;
    // switching it off after the loop does that once.
    setSeparatorUpdatesDeferred(true);
    // The entries must come from the working copy, not from the argument, because the editors keep
    // pointers to them.
    for (const auto& entry : eepromTopLevelEntries(d->working)) {
        addRowFromJson(fromUtf8(entry.first), entry.second, nullptr);
    }
    setSeparatorUpdatesDeferred(false);
}

EepromGrama::~EepromGrama() = default;

Json::Value EepromGrama::currentMap() const { return d->working; }

// Compares contents, so an edit that is taken back counts as unmodified again. Json::Value also
// compares the number type: a signed 5 differs from an unsigned 5.
bool EepromGrama::isModified() const { return d->working != d->reference; }

void EepromGrama::resetToMap(const Json::Value& map) {
    try {
        copyMapValues(d->working, map);
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
        // The copy can fail after some leaves have changed, so the editors are reset here too and
        // show what the working map now holds. The reference keeps its old state.
        emit mapReset();
        throw;
    }
    d->reference = map;
    emit mapReset();
}

// Adds the row of one entry and then, for a section, the rows of its children. An object that is
// neither leaf nor section gets a label without a value widget. The result is null when addRow
// does not find the parent's row, and the children are then skipped.
std::shared_ptr<GramaItem> EepromGrama::addRowFromJson(const QString& name, Json::Value* const json,
                                                       const std::shared_ptr<GramaItem> parent) {
    QStringList terms{name};
    QWidget* value = nullptr;
    const bool isObject = json != nullptr && json->isObject();
    const EepromEntryKind kind = isObject ? eepromEntryKind(*json) : EepromEntryKind::Plain;
    if (!isObject) {
        value = new QWidget;
    } else if (kind == EepromEntryKind::Leaf) {
        value = new QWidget;
        auto* box = new QVBoxLayout(value);
        box->setContentsMargins(0, 0, 0, 0);
        // A leaf that cannot be read still gets its row, with the error text in place of the
        // editor, so one bad entry does not stop the rest of the form.
        try {
            box->addWidget(createWidgetFromJson(json));
        } catch (const std::exception& e) {
            BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
            box->addWidget(new QLabel(QString::fromUtf8(e.what())));
        }
        const Json::Value* tooltip = json->find("tooltip", "tooltip" + 7);
        if (tooltip != nullptr && tooltip->isString()) {
            const QString text = fromUtf8(tooltip->asString());
            box->addWidget(wrappedLabel(text));
            // The row can thus be searched by its tooltip as well as by its raw key, such as
            // "home_offset".
            terms << text;
        }
    } else if (kind == EepromEntryKind::Section) {
        value = new QWidget;
    }
    const std::shared_ptr<GramaItem> item = addRow(new QLabel(humanizeKey(name)), value, parent);
    if (!item) {
        return item;
    }
    item->setSearchTerms(terms);
    d->rowAdded();
    if (kind == EepromEntryKind::Section) {
        // The parent's row has to exist by now, since addRow looks it up. Each child goes in
        // directly below the parent, so entries a, b, c end up as c, b, a.
        for (const auto& child : eepromSectionEntries(*json)) {
            addRowFromJson(fromUtf8(child.first), child.second, item);
        }
    }
    return item;
}

// Returns a bare editor for a list of one value and a small form with an editor per element for a
// longer one. A malformed leaf makes readEepromLeafFormat throw, which addRowFromJson turns into a
// label.
QWidget* EepromGrama::createWidgetFromJson(Json::Value* json) {
    if (json == nullptr) {
        throw std::runtime_error("JSON is not object");
    }
    const EepromLeafFormat format = readEepromLeafFormat(*json);
    const QString unit = unitSuffix(*json);
    // This operator would add a missing member and so change the map's shape. The format check
    // above has already ensured that "value" is an array of format.size elements.
    Json::Value& values = (*json)["value"];
    if (format.size == 1) {
        return createScalarWidgetFromJson(&values[0], format.type, format.floatingPoint,
                                          format.axisExpand, format.constraints, unit);
    }
    auto* widget = new QWidget;
    auto* layout = new QFormLayout(widget);
    setFieldsGrow(layout);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString axes[] = {tr("X:"), tr("Y:"), tr("Z:"), tr("A:"), tr("B:")};
    for (Json::ArrayIndex i = 0; i < format.size; ++i) {
        // Five elements are labelled as axes; another length gets indexes, so three values show as
        // [0]:, [1]: and [2]:.
        const QString label = format.size == 5 ? axes[i] : tr("[%1]:").arg(i);
        layout->addRow(label,
                       createScalarWidgetFromJson(&values[i], format.type, format.floatingPoint,
                                                  format.axisExpand, format.constraints, unit));
    }
    return widget;
}

// The order of the tests sets the precedence: a string type wins over listed constraints, and
// those win over the fixed-point and axis flags. A failure is caught here and shown as a label
// with the message and the raw value, so the other elements of the same leaf still get their
// editors.
QWidget* EepromGrama::createScalarWidgetFromJson(Json::Value* element, const char type,
                                                 const bool floatingPoint, const bool axisExpand,
                                                 const std::string constraints,
                                                 const QString& unit) {
    try {
        QWidget* editor = nullptr;
        std::vector<std::string> listed;
        if (type == 's') {
            editor = createStringEdit(element);
        } else if (listedEepromValues(constraints, listed)) {
            QStringList items;
            for (const std::string& item : listed) {
                items << fromUtf8(item);
            }
            // The list "l,0,1" becomes a check box, in either order of the two; "l,0,1,2" or
            // "l,1,2" becomes a combo box.
            if (items.size() == 2 && items.contains(QStringLiteral("0")) &&
                items.contains(QStringLiteral("1"))) {
                editor = new JsonCheckBox(element);
            } else {
                editor = new EepromComboBox(items, element);
            }
        } else if (floatingPoint) {
            editor = createFixedPointSpinBox(element, unit);
        } else if (axisExpand) {
            editor = new EepromAxisBitfield(element);
        } else {
            const int decimals = (type == 'f' || type == 'd') ? 5 : 0;
            editor = new JsonSpinBox(element, rangeForEepromType(type), 1.0, decimals, unit);
        }
        connectEepromWidget(editor, this);
        return editor;
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
        const QString shown = element != nullptr ? fromUtf8(element->toStyledString()).trimmed()
                                                 : QStringLiteral("<null>");
        return wrappedLabel(tr("%1: %2").arg(QString::fromUtf8(e.what()), shown));
    }
}

// Underscores become spaces, and each word gets one capital and then lower case: "HOME_offset"
// becomes "Home Offset".
QString humanizeKey(const QString& key) {
    QString label = key;
    bool wordStart = true;
    for (QChar& c : label) {
        if (c == QLatin1Char('_')) {
            c = QLatin1Char(' ');
            wordStart = true;
        } else {
            c = wordStart ? c.toUpper() : c.toLower();
            wordStart = false;
        }
    }
    return label;
}

// The leading space is part of the result, as in " mm", so that it can follow a number directly. A
// missing unit or one that is no string gives an empty suffix.
QString unitSuffix(const Json::Value& leaf) {
    const Json::Value* unit = leaf.isObject() ? leaf.find("unit", "unit" + 4) : nullptr;
    if (unit == nullptr || !unit->isString()) {
        return QString();
    }
    return EepromGrama::tr(" %1").arg(fromUtf8(unit->asString()));
}

// Accepts up to 16 ASCII letters, digits and spaces, or nothing at all. The validator is a child
// of the edit and is deleted with it.
JsonLineEdit* createStringEdit(Json::Value* value, QWidget* parent) {
    auto* edit = new JsonLineEdit(value, parent);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-zA-Z0-9 ]*")), edit));
    edit->setMaxLength(16);
    return edit;
}

// Uses fixed bounds instead of rangeForEepromType, which would give 0 to 65535 for the 'H' code
// that the floating_point flag requires.
JsonSpinBox* createFixedPointSpinBox(Json::Value* value, const QString& unit, QWidget* parent) {
    return new JsonSpinBox(value, {-128.0, 127.0}, 1.0, 2, unit, parent);
}

// Tries each editor class until one fits. A new kind of editor must be added to this chain, or its
// edits do not reach the form and mapReset does not reach it; such an object is logged and
// returned unconnected.
QObject* connectEepromWidget(QObject* editor, EepromGrama* form) {
    const bool connected =
        connectAs<JsonCheckBox>(editor, form) || connectAs<JsonLineEdit>(editor, form) ||
        connectAs<JsonSpinBox>(editor, form) || connectAs<EepromComboBox>(editor, form) ||
        connectAs<EepromAxisBitfield>(editor, form);
    if (!connected) {
        BRINDLEX_UI_LOG(LogError, QStringLiteral("Not an editor of the form"));
    }
    return editor;
}

}  // namespace brindlex
