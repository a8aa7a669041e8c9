#include "brindlex-ui/onboard_preferences/json_check_box.h"

#include "onboard_preferences/json_value_checks.h"
#include "util/ui_log.h"

#include <QSignalBlocker>

#include <json/value.h>

namespace brindlex {

namespace {
const char* const kWrongType = "JsonCheckBox requires int or bool input";
}

JsonCheckBox::JsonCheckBox(Json::Value* value, QWidget* parent)
    : QCheckBox(tr("Enabled"), parent), value_(value) {
    detail::requireJson(value, "JsonCheckBox given null JSON", kWrongType, detail::isBoolOrInteger);
    reset();
    connect(this, &QCheckBox::toggled, this, &JsonCheckBox::slotToggled);
}

void JsonCheckBox::reset() {
    // Showing the value is not an edit: nothing may be written back.
    const QSignalBlocker blocker(this);
    if (value_->isBool()) {
        setChecked(value_->asBool());
    } else if (detail::isInteger(*value_)) {
        // Any integer not 0, however large (an unsigned one may not fit a
        // signed 64-bit integer).
        setChecked(value_->asBool());
    } else {
        BRINDLEX_UI_LOG(LogError, QString::fromLatin1(kWrongType));
    }
}

void JsonCheckBox::slotToggled(bool checked) {
    if (value_->isBool()) {
        *value_ = checked;
    } else if (value_->type() == Json::uintValue) {
        *value_ = Json::Value(Json::UInt(checked ? 1 : 0));
    } else if (value_->type() == Json::intValue) {
        *value_ = Json::Value(Json::Int(checked ? 1 : 0));
    } else {
        BRINDLEX_UI_LOG(LogError, QString::fromLatin1(kWrongType));
        return;
    }
    emit updated();
}

}  // namespace brindlex
