/*
 * Checks a colour combo box against a table of nine named RGB values and a colour label against
 * the exact style sheet text it produces. The table's order is both the enumerator order and the
 * row order, so a single loop can test the conversions in both directions along with each row's
 * text and swatch. The remaining combo box tests cover colours outside the table, selections that
 * must be ignored, and the order in which the two change signals arrive.
 */
#include "brindlex-ui/util/style_utils.h"
#include "brindlex-ui/widgets/color_combo_box.h"
#include "brindlex-ui/widgets/color_label.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using brindlex::ColorComboBox;

struct NamedColour {
    ColorComboBox::Color value;
    const char* name;
    QColor rgb;
};

// Entry n must have enumerator value n and sit in row n of the box: Red is 0, White is 7 and Black
// is 8.
const NamedColour kTable[] = {
    {ColorComboBox::Red, "Vantrell True Red", QColor(192, 30, 52)},
    {ColorComboBox::Orange, "Vantrell True Orange", QColor(255, 88, 0)},
    {ColorComboBox::Yellow, "Vantrell True Yellow", QColor(249, 223, 121)},
    {ColorComboBox::Green, "Vantrell True Green", QColor(0, 149, 48)},
    {ColorComboBox::Blue, "Vantrell True Blue", QColor(0, 113, 209)},
    {ColorComboBox::Purple, "Vantrell True Purple", QColor(89, 5, 141)},
    {ColorComboBox::Gray, "Vantrell True Gray", QColor(140, 140, 140)},
    {ColorComboBox::White, "Vantrell True White", QColor(235, 235, 235)},
    {ColorComboBox::Black, "Vantrell True Black", QColor(60, 60, 60)},
};

TEST(ColorComboBox, TableOfNamedColours) {
    ColorComboBox box;
    // The loop below walks kTable and not the box, so a surplus tenth row would go unnoticed
    // without this count.
    ASSERT_EQ(box.count(), 9);
    int row = 0;
    for (const NamedColour& c : kTable) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(c.value), row);
        EXPECT_EQ(ColorComboBox::colorToQColor(c.value), c.rgb);
        EXPECT_EQ(ColorComboBox::colorToQColor(c.value).alpha(), 255);
        EXPECT_EQ(ColorComboBox::colorToString(c.value), c.name);
        EXPECT_EQ(ColorComboBox::qcolorToColor(c.rgb), c.value);
        EXPECT_EQ(box.itemText(row), c.name);
        EXPECT_EQ(box.itemData(row, Qt::DecorationRole).value<QColor>(), c.rgb);
        ++row;
    }
    // A new box stands on row 0, so it reports Red before anything has been selected.
    EXPECT_EQ(box.color(), ColorComboBox::Red);
    EXPECT_EQ(box.qcolor(), QColor(192, 30, 52));
}

TEST(ColorComboBox, ColoursOutsideTheTable) {
    struct Case {
        QColor color;
        ColorComboBox::Color expected;
    };
    // A match needs all four channels. An alpha of 128, or a blue of 53 where the table has 52,
    // already gives UnknownColor. Pure black misses too, because the table's Black is (60, 60,
    // 60).
    const Case cases[] = {
        {QColor(192, 30, 52, 255), ColorComboBox::Red},
        {QColor(192, 30, 52, 128), ColorComboBox::UnknownColor},
        {QColor(192, 30, 53), ColorComboBox::UnknownColor},
        {QColor(0, 0, 0), ColorComboBox::UnknownColor},
    };
    for (const Case& c : cases) EXPECT_EQ(ColorComboBox::qcolorToColor(c.color), c.expected);
    for (int value : {9, 10, -1}) {
        const auto color = static_cast<ColorComboBox::Color>(value);
        EXPECT_EQ(ColorComboBox::colorToQColor(color), QColor(0, 0, 0));
        EXPECT_EQ(ColorComboBox::colorToString(color), "Unknown Color");
    }
}

TEST(ColorComboBox, SelectingAColourNotInTheListChangesNothing) {
    ColorComboBox box;
    box.selectColor(ColorComboBox::Blue);
    ASSERT_EQ(box.color(), ColorComboBox::Blue);
    // The spy starts after Blue has been selected, so that change is not counted. The signature in
    // SIGNAL picks the QColor overload of the two signals that share this name.
    QSignalSpy spy(&box, SIGNAL(colorChanged(QColor)));
    box.selectColor(QColor(1, 2, 3));
    box.selectColor(QColor(0, 113, 209, 100));
    box.selectColor(ColorComboBox::UnknownColor);
    EXPECT_EQ(box.color(), ColorComboBox::Blue);
    EXPECT_EQ(spy.count(), 0);
}

TEST(ColorComboBox, ChangingTheRowEmitsTheValueThenTheColour) {
    ColorComboBox box;
    QStringList order;
    QObject::connect(&box, qOverload<ColorComboBox::Color>(&ColorComboBox::colorChanged),
                     [&](ColorComboBox::Color c) { order << QString("value %1").arg(c); });
    QObject::connect(&box, qOverload<const QColor&>(&ColorComboBox::colorChanged),
                     [&](const QColor& c) { order << "colour " + c.name(); });
    box.selectColor(QColor(235, 235, 235));
    // White is row 7 and 235 is eb in hexadecimal. Comparing the whole list also proves that one
    // change emits each signal once.
    EXPECT_EQ(order, (QStringList{"value 7", "colour #ebebeb"}));
    order.clear();
    box.setCurrentIndex(0);
    EXPECT_EQ(order, (QStringList{"value 0", "colour #c01e34"}));
}

TEST(ColorLabel, StartsBlackWithRoundedGreyBorder) {
    brindlex::ColorLabel label;
    // The disabled background comes from the application palette, which differs between platforms,
    // so the expected text is built from it at run time.
    const QString disabled =
        brindlex::rgbString(QGuiApplication::palette().color(QPalette::Disabled, QPalette::Button));
    EXPECT_EQ(label.color(), QColor(0, 0, 0));
    EXPECT_EQ(label.styleSheet(),
              "QLabel {border: 1px solid rgb(92,92,92); border-radius: 4px; background-color: "
              "rgb(0,0,0);} QLabel:disabled {background-color: " +
                  disabled + ";}");
    label.setColor(QColor(255, 88, 0));
    EXPECT_EQ(label.color(), QColor(255, 88, 0));
    EXPECT_TRUE(label.styleSheet().contains("background-color: rgb(255,88,0);}"));
}

}  // namespace
