/*
 * Checks small widgets by setting them up in code and reading back their size hints, texts, arrows
 * and signals. None of them is shown: clicks and value changes are made by direct calls, so no
 * event loop is needed. Signals are counted with QSignalSpy, which must be attached before the
 * change it is to see.
 */
#include "brindlex-ui/widgets/collapse_expand_header.h"
#include "brindlex-ui/widgets/elided_label.h"
#include "brindlex-ui/widgets/push_button.h"
#include "brindlex-ui/widgets/spin_box.h"
#include "brindlex-ui/widgets/spin_slider.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

TEST(PushButton, TightWidthIsTheCaptionWithoutMnemonicMarkerPlus24) {
    PushButton button("&Save");
    // Taken before the switch, to show that tight mode changes only the width and can be undone
    // completely.
    const QSize loose = button.sizeHint();
    EXPECT_FALSE(button.isTight());
    button.setTight(true);
    const QFontMetrics metrics(button.font());
    EXPECT_EQ(button.sizeHint().width(), metrics.horizontalAdvance("Save") + 24);
    EXPECT_EQ(button.sizeHint().height(), loose.height());
    button.setTight(false);
    EXPECT_EQ(button.sizeHint(), loose);
}

TEST(ElidedLabel, ElidesInTheMiddleAndAsksForOneLine) {
    const QString text = "C:/Users/someone/Documents/Models/a very long folder name/part.zaziv";
    brindlex::ElidedLabel label(text);
    // A width hint of 0 lets a layout make the label narrower than its text.
    EXPECT_EQ(label.sizeHint(), QSize(0, QFontMetrics(label.font()).height()));
    EXPECT_EQ(label.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(label.sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);

    // 120 pixels are too few for this path, so the middle gives way to an ellipsis (U+2026) while
    // both ends stay readable. text() must still return the full path.
    label.resize(120, 20);
    const QString shown = label.elidedText();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("C:")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("zaziv")) << shown.toStdString();
    EXPECT_EQ(label.text(), text);

    // Ten pixels more than the text needs, so nothing may be cut.
    label.resize(QFontMetrics(label.font()).horizontalAdvance(text) + 10, 20);
    EXPECT_EQ(label.elidedText(), text);
}

TEST(CollapseExpandHeader, ArrowFollowsTheCheckedState) {
    brindlex::CollapseExpandHeader header("Advanced");
    EXPECT_TRUE(header.isCheckable());
    EXPECT_TRUE(header.autoRaise());
    EXPECT_EQ(header.text(), "Advanced");
    EXPECT_EQ(header.arrowType(), Qt::RightArrow);
    QSignalSpy spy(&header, SIGNAL(toggled(bool)));
    header.click();
    EXPECT_EQ(header.arrowType(), Qt::DownArrow);
    header.click();
    EXPECT_EQ(header.arrowType(), Qt::RightArrow);
    // One signal for each of the two clicks.
    EXPECT_EQ(spy.count(), 2);
}

TEST(SpinSlider, BothPartsShowOneValueAnnouncedOncePerChange) {
    SpinSlider widget;
    widget.setRange(0, 255);
    QSignalSpy spy(&widget, SIGNAL(valueChanged(int)));

    widget.setValue(40);
    EXPECT_EQ(widget.slider()->value(), 40);
    EXPECT_EQ(widget.spinBox()->value(), 40);

    widget.slider()->setValue(100);
    EXPECT_EQ(widget.spinBox()->value(), 100);

    widget.spinBox()->setValue(7);
    EXPECT_EQ(widget.slider()->value(), 7);

    widget.setValue(7);    // no change, no announcement
    widget.setValue(999);  // clamped to the range
    EXPECT_EQ(widget.value(), 255);

    // Six changes were asked for, or attempted, but setValue(7) changed nothing and 999 arrived as
    // 255. ASSERT is used because reading a missing entry of the spy would crash.
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 40);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 100);
    EXPECT_EQ(spy.at(2).at(0).toInt(), 7);
    EXPECT_EQ(spy.at(3).at(0).toInt(), 255);

    widget.setRange(0, 100);  // narrowing clamps the value: shown and announced
    EXPECT_EQ(widget.slider()->value(), 100);
    EXPECT_EQ(widget.spinBox()->value(), 100);
    ASSERT_EQ(spy.count(), 5);
    EXPECT_EQ(spy.at(4).at(0).toInt(), 100);
}

}  // namespace
