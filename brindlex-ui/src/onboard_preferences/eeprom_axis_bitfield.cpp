#include "brindlex-ui/onboard_preferences/eeprom_axis_bitfield.h"

#include "onboard_preferences/json_value_checks.h"
#include "util/ui_log.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <json/value.h>

#include <stdexcept>

namespace brindlex {

namespace {

// A JSON integer of the same signedness as the one it replaces.
Json::Value sameKindOfInteger(const Json::Value& old, Json::Int64 value) {
    if (old.type() == Json::uintValue && value >= 0) {
        return Json::Value(static_cast<Json::UInt64>(value));
    }
    return Json::Value(value);
}

}  // namespace

EepromAxisBitfield::EepromAxisBitfield(Json::Value* value, QWidget* parent)
    : QWidget(parent), value_(value) {
    if (value == nullptr || !detail::isInteger(*value)) {
        BRINDLEX_UI_LOG(LogError,
                        QStringLiteral("Invalid JSON: ") +
                            (value != nullptr ? QString::fromStdString(value->toStyledString())
                                              : QStringLiteral("(null)")));
        throw std::runtime_error("EepromAxisBitfield requires a JSON int");
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString names[] = {tr("X"), tr("Y"), tr("Z"), tr("A"), tr("B")};
    for (std::size_t k = 0; k < boxes_.size(); ++k) {
        boxes_[k] = new QCheckBox(names[k], this);
        layout->addWidget(boxes_[k]);
    }
    reset();
    for (QCheckBox* box : boxes_) {
        connect(box, &QCheckBox::toggled, this, &EepromAxisBitfield::slotAnyToggled);
    }
}

void EepromAxisBitfield::reset() {
    if (!detail::isInteger(*value_)) {
        return;
    }
    const Json::UInt64 bits = detail::integerBits(*value_);
    for (std::size_t k = 0; k < boxes_.size(); ++k) {
        // Showing the value is no edit: nothing may be written back.
        const QSignalBlocker blocker(boxes_[k]);
        boxes_[k]->setChecked(((bits >> k) & 1) != 0);
    }
}

void EepromAxisBitfield::slotAnyToggled() {
    // The bits above the axes are not the user's to change here: they are
    // written back as the printer gave them.
    const Json::UInt64 axes = (Json::UInt64(1) << boxes_.size()) - 1;
    Json::Int64 bits =
        detail::isInteger(*value_) ? Json::Int64(detail::integerBits(*value_) & ~axes) : 0;
    for (std::size_t k = 0; k < boxes_.size(); ++k) {
        if (boxes_[k]->isChecked()) {
            bits |= Json::Int64(1) << k;
        }
    }
    *value_ = sameKindOfInteger(*value_, bits);
    emit updated();
}

}  // namespace brindlex
