/*
 * Checks the three widgets that edit a Json::Value in place through a pointer. A constructor
 * throws on a value it cannot edit; after that, an edit writes to the value in its original JSON
 * type and emits updated. reset() goes the other way and shows the value again without writing.
 * The value stays owned by the test and can change under the widget, in which case a type that no
 * longer fits is logged and the value is left as it is.
 */
#include "brindlex-ui/onboard_preferences/json_check_box.h"
#include "brindlex-ui/onboard_preferences/json_line_edit.h"
#include "brindlex-ui/onboard_preferences/json_spin_box.h"

#include <testsupport/log_capture.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <json/value.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using brindlex::JsonCheckBox;
using brindlex::JsonLineEdit;
using brindlex::JsonSpinBox;

// Fixes the spin box's other arguments (range 0 to 100, step 1, no decimals) so that it can be
// made from a value alone, like the other two editors in the table below.
std::unique_ptr<QWidget> makeSpinBox(Json::Value* value) {
    return std::make_unique<JsonSpinBox>(value, std::make_pair(0.0, 100.0), 1.0, 0, QString());
}

TEST(JsonEditors, RefuseValuesTheyCannotEdit) {
    using Make = std::function<std::unique_ptr<QWidget>(Json::Value*)>;
    const Make checkBox = [](Json::Value* v) { return std::make_unique<JsonCheckBox>(v); };
    const Make lineEdit = [](Json::Value* v) { return std::make_unique<JsonLineEdit>(v); };
    const Make spinBox = makeSpinBox;
    // A default-constructed value is JSON null, which is not the same as a null pointer. The check
    // box has to refuse both, with the same message.
    Json::Value null;
    Json::Value text("text");
    // A whole number on purpose: jsoncpp's isInt() is true for a real such as 1.0, so the check
    // box has to look at the stored type to refuse it.
    Json::Value real(1.0);
    Json::Value integer(3);
    Json::Value list(Json::arrayValue);
    const struct {
        const char* editor;
        Make make;
        Json::Value* value;
        const char* error;
    } cases[] = {
        {"check box", checkBox, nullptr, "JsonCheckBox given null JSON"},
        {"check box", checkBox, &null, "JsonCheckBox given null JSON"},
        {"check box", checkBox, &text, "JsonCheckBox requires int or bool input"},
        {"check box", checkBox, &real, "JsonCheckBox requires int or bool input"},
        {"line edit", lineEdit, nullptr, "JsonLineEdit given null JSON"},
        {"line edit", lineEdit, &integer, "JsonLineEdit requires string input"},
        {"spin box", spinBox, nullptr, "JsonSpinBox given null JSON"},
        {"spin box", spinBox, &text, "JsonSpinBox requires numeric input"},
        {"spin box", spinBox, &list, "JsonSpinBox requires numeric input"},
    };
    // Reaching ADD_FAILURE means that the constructor did not throw. The message is compared in
    // full, and an exception not derived from std::runtime_error escapes the loop and fails the
    // test.
    for (const auto& c : cases) {
        try {
            c.make(c.value);
            ADD_FAILURE() << c.editor << " accepted " << c.error;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error) << c.editor;
        }
    }
}

TEST(JsonCheckBox, KeepsBoolsBoolsAndWritesIntegersAsOneOrZero) {
    Json::Value flag(false);
    JsonCheckBox box(&flag);
    EXPECT_EQ(box.text(), "Enabled");
    EXPECT_FALSE(box.isChecked());
    QSignalSpy updated(&box, &JsonCheckBox::updated);
    box.click();
    EXPECT_EQ(flag, Json::Value(true));
    EXPECT_TRUE(flag.isBool());
    EXPECT_EQ(updated.count(), 1);

    // An integer field stays an integer: ticking the box writes 1, not true, so the type in the
    // document does not change.
    Json::Value zero(0);
    JsonCheckBox fromZero(&zero);
    EXPECT_FALSE(fromZero.isChecked());
    fromZero.click();
    EXPECT_EQ(zero.type(), Json::intValue);
    EXPECT_EQ(zero.asInt(), 1);

    // Any nonzero integer counts as ticked, but the original number is not remembered. Unticking 7
    // writes 0.
    Json::Value seven(7);
    JsonCheckBox fromSeven(&seven);
    EXPECT_TRUE(fromSeven.isChecked());
    fromSeven.click();
    EXPECT_EQ(seven.type(), Json::intValue);
    EXPECT_EQ(seven.asInt(), 0);

    // Showing the value again does not write it: 7 stays 7.
    seven = 7;
    // The click above left the box unticked, so reset() has to tick it again. If that counted as
    // an edit, 7 would become 1.
    fromSeven.reset();
    EXPECT_TRUE(fromSeven.isChecked());
    EXPECT_EQ(seven.asInt(), 7);
}

TEST(JsonEditors, AValueOfTheWrongTypeLaterIsLoggedAndLeftAlone) {
    testsupport::LogCapture log;
    Json::Value flag(true);
    JsonCheckBox box(&flag);
    QSignalSpy boxUpdated(&box, &JsonCheckBox::updated);
    // The constructor has already accepted the bool, so the type must be checked again at each
    // use. click() and reset() each log once, which gives the two messages expected below.
    flag = "changed behind its back";
    box.click();
    box.reset();
    EXPECT_EQ(flag, Json::Value("changed behind its back"));
    EXPECT_EQ(boxUpdated.count(), 0);
    EXPECT_EQ(log.messagesContaining("JsonCheckBox requires int or bool input").size(), 2u)
        << log.text();

    Json::Value text("abc");
    JsonLineEdit edit(&text);
    QSignalSpy editUpdated(&edit, &JsonLineEdit::updated);
    text = 5;
    QTest::keyClicks(&edit, "d");
    EXPECT_EQ(text, Json::Value(5));
    EXPECT_EQ(editUpdated.count(), 0);
    EXPECT_TRUE(log.contains("JsonLineEdit requires string input")) << log.text();

    Json::Value number(5);
    JsonSpinBox spin(&number, {0.0, 10.0}, 1.0, 0, QString());
    QSignalSpy spinUpdated(&spin, &JsonSpinBox::updated);
    // A bool is not taken as a number here. Both reset() and setValue() meet the wrong type, so
    // two messages are expected and no updated signal.
    number = true;
    spin.reset();
    spin.setValue(6);
    EXPECT_EQ(number, Json::Value(true));
    EXPECT_EQ(spinUpdated.count(), 0);
    EXPECT_EQ(log.messagesContaining("JsonSpinBox requires numeric input").size(), 2u)
        << log.text();
}

TEST(JsonLineEdit, EditsTheStringAsUtf8WhenTheUserTypes) {
    Json::Value text(u8"D\u00fcse \u2713");
    JsonLineEdit edit(&text);
    EXPECT_EQ(edit.text(), QString::fromUtf8(u8"D\u00fcse \u2713"));
    QSignalSpy updated(&edit, &JsonLineEdit::updated);

    // Text set by code must not reach the document; only typing does. The same holds for clear()
    // below, which empties the field without adding to the count of signals.
    edit.setText("set by the program");
    EXPECT_EQ(text.asString(), u8"D\u00fcse \u2713");
    EXPECT_EQ(updated.count(), 0);

    edit.clear();
    // Each character is sent as the text of a key event. Three characters make three edits, and
    // each of them writes the whole text so far and emits updated once.
    for (const QChar c : QString::fromUtf8(u8"\u00e9t\u00e9")) {
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    EXPECT_EQ(text.asString(), u8"\u00e9t\u00e9");
    EXPECT_EQ(updated.count(), 3);
}

TEST(JsonSpinBox, ShowsItsSettingsAndKeepsIntegersIntegers) {
    Json::Value seven(7);
    JsonSpinBox box(&seven, {0.0, 255.0}, 5.0, 0, " mm/s");
    EXPECT_EQ(box.text(), "7 mm/s");
    EXPECT_EQ(box.singleStep(), 5.0);
    EXPECT_EQ(box.focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(box.focusOnScroll());
    QSignalSpy updated(&box, &JsonSpinBox::updated);

    // Selects the number without its suffix, so that typing 8 replaces the 7. Without the
    // selection the digit would be added to the existing text.
    box.selectAll();
    QTest::keyClicks(&box, "8");
    EXPECT_EQ(seven.type(), Json::intValue);
    EXPECT_EQ(seven.asInt(), 8);
    EXPECT_EQ(updated.count(), 1);

    Json::Value real(0.5);
    JsonSpinBox realBox(&real, {-10.0, 10.0}, 0.25, 2, QString());
    // 1.75 fits two decimals and is exact in binary, so the comparison below needs no tolerance.
    realBox.setValue(1.75);
    EXPECT_EQ(real.type(), Json::realValue);
    EXPECT_EQ(real.asDouble(), 1.75);
}

// The fraction is cut off toward zero, so 2.7 gives 2 and -2.7 gives -2. Whatever then lies
// outside the field's integer type stops at its nearest limit: -2 in an unsigned field becomes 0,
// and 1e30 becomes the largest UInt64.
TEST(JsonSpinBox, EditsOfIntegersAreTruncatedAndHeldWithinTheirType) {
    const struct {
        Json::Value start;
        double edit;
        Json::Value expected;
    } cases[] = {
        {Json::Value(3), 2.7, Json::Value(2)},
        {Json::Value(3), -2.7, Json::Value(-2)},
        {Json::Value(Json::UInt64(3)), 2.7, Json::Value(Json::UInt64(2))},
        // A negative number never wraps around into an unsigned field.
        {Json::Value(Json::UInt64(3)), -2.0, Json::Value(Json::UInt64(0))},
        {Json::Value(Json::UInt64(3)), 1e30, Json::Value(std::numeric_limits<Json::UInt64>::max())},
        {Json::Value(3), -1e30, Json::Value(std::numeric_limits<Json::Int64>::min())},
    };
    for (const auto& c : cases) {
        Json::Value value = c.start;
        // The range has to be wider than the edits, or the box itself would limit 1e30 before the
        // conversion is reached. One decimal keeps 2.7 from being rounded to 3 on entry.
        JsonSpinBox box(&value, {-1e31, 1e31}, 1.0, 1, QString());
        box.setValue(c.edit);
        EXPECT_EQ(value.type(), c.expected.type()) << c.edit;
        EXPECT_EQ(value, c.expected) << c.edit << " gave " << value.toStyledString();
    }
}

TEST(JsonSpinBox, ShowingTheValueAgainNeverWritesIt) {
    // Out of the box's range, or finer than its decimals: it shows what it
    // can, and the document keeps what it holds.
    Json::Value big(300);
    JsonSpinBox byte(&big, {0.0, 255.0}, 1.0, 0, QString());
    Json::Value fine(1.23456789);
    JsonSpinBox twoDecimals(&fine, {0.0, 10.0}, 0.1, 2, QString());
    Json::Value negative(-5);
    JsonSpinBox unsignedRange(&negative, {0.0, 100.0}, 1.0, 0, QString());
    // Watches the first box only.
    QSignalSpy updated(&byte, &JsonSpinBox::updated);

    // The second round starts with the limited or rounded number already on display, which must
    // not be written either: 300 shows as 255, 1.23456789 as 1.23 and -5 as 0.
    for (int round = 0; round < 2; ++round) {
        byte.reset();
        twoDecimals.reset();
        unsignedRange.reset();
        EXPECT_EQ(byte.value(), 255.0);
        EXPECT_EQ(twoDecimals.value(), 1.23);
        EXPECT_EQ(unsignedRange.value(), 0.0);
        EXPECT_EQ(big, Json::Value(300));
        EXPECT_EQ(fine.asDouble(), 1.23456789);
        EXPECT_EQ(negative, Json::Value(-5));
    }
    // reset() emits updated although it writes nothing, so two rounds give two signals.
    EXPECT_EQ(updated.count(), 2);

    // After the document changed elsewhere (a re-read), reset shows the new
    // value and still writes nothing back.
    big = 1000;
    byte.reset();
    EXPECT_EQ(big, Json::Value(1000));
    // Unlike setText() on the line edit, setValue() counts as an edit: 17 differs from the 255 on
    // display and is written.
    byte.setValue(17);
    EXPECT_EQ(big, Json::Value(17));
}

}  // namespace
