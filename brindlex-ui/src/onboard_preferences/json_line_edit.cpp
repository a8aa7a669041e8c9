/*
 * Edits a JSON string in place: the value is checked on construction, shown by reset and
 * overwritten on each edit by the user, followed by updated.
 */
#include "brindlex-ui/onboard_preferences/json_line_edit.h"

#include "onboard_preferences/json_value_checks.h"
#include "util/ui_log.h"

#include <json/value.h>

namespace brindlex {

namespace {
const char* const kWrongType = "JsonLineEdit requires string input";
bool isString(const Json::Value& value) { return value.isString(); }
}  // namespace

// The pointer is kept and written through, so the value must outlive the editor.
JsonLineEdit::JsonLineEdit(Json::Value* value, QWidget* parent) : QLineEdit(parent), value_(value) {
    detail::requireJson(value, "JsonLineEdit given null JSON", kWrongType, isString);
    reset();
    // textEdited, unlike textChanged, is not emitted for setText, so reset cannot write back.
    connect(this, &QLineEdit::textEdited, this, &JsonLineEdit::slotTextEdited);
}

void JsonLineEdit::reset() {
    if (!value_->isString()) {
        BRINDLEX_UI_LOG(LogError, QString::fromLatin1(kWrongType));
        return;
    }
    setText(QString::fromStdString(value_->asString()));
}

void JsonLineEdit::slotTextEdited(const QString& text) {
    if (!value_->isString()) {
        BRINDLEX_UI_LOG(LogError, QString::fromLatin1(kWrongType));
        return;
    }
    *value_ = text.toStdString();
    emit updated();
}

}  // namespace brindlex
