/*
 * Edits a JSON number in place and keeps its JSON type: a real is stored as it is, an integer is
 * cut to a whole number and clamped to 64 bits. The value behind the pointer is the shared state:
 * reset copies it into the box, slotValueChanged copies the box into it, and both then emit
 * updated.
 */
#include "brindlex-ui/onboard_preferences/json_spin_box.h"

#include "onboard_preferences/json_value_checks.h"
#include "util/ui_log.h"

#include <QSignalBlocker>

#include <json/value.h>

#include <cmath>
#include <limits>

namespace brindlex {

namespace {

const char* const kWrongType = "JsonSpinBox requires numeric input";

// 2^63 and 2^64, exact as doubles.
constexpr double kInt64Limit = 9223372036854775808.0;
constexpr double kUInt64Limit = 18446744073709551616.0;

// Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. Casting a double outside the target's
// range is undefined behaviour, hence the checks before the cast.
Json::Int64 toInt64(double value) {
    const double whole = std::trunc(value);
    if (std::isnan(whole)) {
        return 0;
    }
    // 2^63 itself is already one too many, while -2^63 is the smallest valid value, so only this
    // test includes its limit.
    if (whole >= kInt64Limit) {
        return std::numeric_limits<Json::Int64>::max();
    }
    if (whole < -kInt64Limit) {
        return std::numeric_limits<Json::Int64>::min();
    }
    return static_cast<Json::Int64>(whole);
}

Json::UInt64 toUInt64(double value) {
    const double whole = std::trunc(value);
    if (std::isnan(whole) || whole <= 0.0) {
        return 0;
    }
    if (whole >= kUInt64Limit) {
        return std::numeric_limits<Json::UInt64>::max();
    }
    return static_cast<Json::UInt64>(whole);
}

}  // namespace

JsonSpinBox::JsonSpinBox(Json::Value* value, const std::pair<double, double>& range, double step,
                         int decimals, const QString& suffix, QWidget* parent)
    : DoubleSpinBox(parent), value_(value) {
    detail::requireJson(value, "JsonSpinBox given null JSON", kWrongType, detail::isNumber);
    setFocusOnScroll(false);
    // Range and decimals must be set before reset: setValue rounds to the decimals in force, and
    // with Qt's default of two, 0.125 would lose its last digit.
    setRange(range.first, range.second);
    setSuffix(suffix);
    setSingleStep(step);
    setDecimals(decimals);
    reset();
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &JsonSpinBox::slotValueChanged);
}

void JsonSpinBox::reset() {
    if (!detail::isNumber(*value_)) {
        BRINDLEX_UI_LOG(LogError, QString::fromLatin1(kWrongType));
        return;
    }
    {
        // What the box shows may be clamped to its range or rounded to its
        // decimals; that must not find its way back into the value.
        const QSignalBlocker blocker(this);
        setValue(value_->asDouble());
    }
    // Sent outside the blocker's scope, where it would have been swallowed.
    emit updated();
}

void JsonSpinBox::slotValueChanged(double value) {
    switch (value_->type()) {
        case Json::realValue:
            *value_ = value;
            break;
        case Json::intValue:
            *value_ = Json::Value(toInt64(value));
            break;
        case Json::uintValue:
            *value_ = Json::Value(toUInt64(value));
            break;
        default:
            BRINDLEX_UI_LOG(LogError, QString::fromLatin1(kWrongType));
            return;
    }
    emit updated();
}

}  // namespace brindlex
