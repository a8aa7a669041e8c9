/*
 * Edits one JSON integer, held by the caller, through a choice from a list of integer texts. The
 * constructor throws on items or a value that are not integers, then shows the value through
 * reset. From then on a change of index goes to slotIndexChanged, which overwrites the JSON value
 * in place and emits updated, so the value must outlive the use of the box.
 */
#include "brindlex-ui/onboard_preferences/eeprom_combo_box.h"

#include "onboard_preferences/json_value_checks.h"
#include "util/ui_log.h"

#include <QSignalBlocker>
#include <QWheelEvent>

#include <json/value.h>

#include <stdexcept>

namespace brindlex {

namespace {

bool readInteger(const QString& text, qlonglong& out) {
    bool ok = false;
    out = text.toLongLong(&ok, 10);
    return ok;
}

// Compares in the signedness the JSON value holds. Against an unsigned value, an item of -1 is
// refused before the cast could turn it into 18446744073709551615.
bool sameInteger(const Json::Value& value, qlonglong item) {
    if (value.type() == Json::uintValue) {
        return item >= 0 && value.asLargestUInt() == static_cast<Json::UInt64>(item);
    }
    return value.asLargestInt() == item;
}

}  // namespace

EepromComboBox::EepromComboBox(const QStringList items, Json::Value* value, QWidget* parent)
    : QComboBox(parent), value_(value) {
    for (const QString& item : items) {
        qlonglong unused = 0;
        if (!readInteger(item, unused)) {
            throw std::runtime_error("EepromComboBox given non-int item");
        }
    }
    if (value == nullptr || !detail::isInteger(*value)) {
        BRINDLEX_UI_LOG(LogError,
                        QStringLiteral("Invalid JSON: ") +
                            (value != nullptr ? QString::fromStdString(value->toStyledString())
                                              : QStringLiteral("(null)")));
        throw std::runtime_error("EepromComboBox requires a JSON int");
    }
    setFocusPolicy(Qt::StrongFocus);
    addItems(items);
    setEnabled(!items.isEmpty());
    reset();
    // Connected after the items are in: filling an empty combo box selects its first item and
    // signals that, which would overwrite the JSON value.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { slotIndexChanged(itemText(index)); });
}

void EepromComboBox::reset() {
    if (!detail::isInteger(*value_)) {
        return;
    }
    // Items are matched as numbers, not as text, so "007" matches 7. The first match wins; without
    // one the index stays as it is.
    for (int i = 0; i < count(); ++i) {
        qlonglong item = 0;
        if (readInteger(itemText(i), item) && sameInteger(*value_, item)) {
            // Showing the value is no edit: nothing may be written back.
            const QSignalBlocker blocker(this);
            setCurrentIndex(i);
            return;
        }
    }
}

void EepromComboBox::slotIndexChanged(const QString& text) {
    qlonglong chosen = 0;
    if (!readInteger(text, chosen)) {
        throw std::runtime_error("EepromComboBox changed to a non-int value");
    }
    // An unsigned value stays unsigned for a choice of 3, but a choice of -1 has to be stored as
    // signed.
    if (value_->type() == Json::uintValue && chosen >= 0) {
        *value_ = Json::Value(static_cast<Json::UInt64>(chosen));
    } else {
        *value_ = Json::Value(static_cast<Json::Int64>(chosen));
    }
    emit updated();
}

void EepromComboBox::wheelEvent(QWheelEvent* event) {
    // Left to the form, which scrolls.
    event->ignore();
}

}  // namespace brindlex
