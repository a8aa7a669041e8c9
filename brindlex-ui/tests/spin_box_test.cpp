/*
 * Runs one set of tests on both SpinBox and DoubleSpinBox, using real key and wheel events. The
 * fixture hides the difference between their int and double signals. The triggered signal carries
 * the step after an arrow key, but the typed value after Return or Enter, so the tests compare it
 * with the box's value separately.
 */
#include "brindlex-ui/widgets/spin_box.h"
#include "brindlex-ui/widgets/double_spin_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// The same behaviour is asked of both spin boxes.
template <typename Box>
class SpinBoxTest : public testing::Test {
protected:
    using Value = decltype(std::declval<Box>().value());
    // The signal's signature depends on the value type. The string form of SIGNAL gives both
    // branches the same type, so one function can serve both boxes.
    static const char* triggeredSignal() {
        return std::is_same<Value, int>::value ? SIGNAL(triggered(int)) : SIGNAL(triggered(double));
    }
    static Value valueOf(const QList<QVariant>& args) { return args.at(0).value<Value>(); }
};

using Boxes = testing::Types<SpinBox, DoubleSpinBox>;
// Each TYPED_TEST below runs once per type in Boxes.
TYPED_TEST_SUITE(SpinBoxTest, Boxes);

// Delivers a wheel turn the way the application delivers one from the
// window system: to the widget under the pointer, then to each parent in
// turn while the event stays ignored. (Events sent from code are not passed
// on to parents by the toolkit itself.)
void wheel(QWidget* target, int angle) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // The event keeps the position within the first widget on its way up. It is set to accepted
    // before each delivery, since the widget before has just ignored it; only a widget that
    // ignores it again passes it on.
    for (QWidget* w = target; w; w = w->parentWidget()) {
        event.accept();
        QApplication::sendEvent(w, &event);
        if (event.isAccepted()) return;
    }
}

TYPED_TEST(SpinBoxTest, ArrowStepsReportTheStepAmount) {
    TypeParam box;
    box.setRange(0, 100);
    box.setSingleStep(5);
    box.setValue(10);
    QSignalSpy spy(&box, this->triggeredSignal());
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_Up);
    ASSERT_EQ(spy.count(), 2);
    // The value goes from 10 to 15 to 20, but each signal carries the 5 that was added. The step
    // down below carries -5.
    EXPECT_EQ(this->valueOf(spy.at(0)), 5);
    EXPECT_EQ(this->valueOf(spy.at(1)), 5);
    EXPECT_EQ(box.value(), 20);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(this->valueOf(spy.at(2)), -5);
}

TYPED_TEST(SpinBoxTest, ReturnAndEnterReportTheTypedValue) {
    TypeParam box;
    box.setRange(0, 100);
    box.setSuffix(" mm");
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // A new spy for each key, so that the count starts at zero again.
        QSignalSpy spy(&box, this->triggeredSignal());
        // Typing then replaces the old text; in the second round the field already holds "42 mm".
        box.template findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(&box, "42");
        QTest::keyClick(&box, key);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(this->valueOf(spy.at(0)), 42);
        EXPECT_EQ(box.value(), 42);
    }
}

TYPED_TEST(SpinBoxTest, BackspaceAtTheEndStepsOverTheSuffix) {
    TypeParam box;
    box.setRange(0, 500);
    box.setSuffix(" mm");
    box.setValue(123);
    const QString text = box.template findChild<QLineEdit*>()->text();
    // With the text "123 mm" the cursor starts at 6. The first Backspace deletes nothing and moves
    // it to 3, in front of the suffix; the second removes the 3 and leaves "12 mm".
    box.template findChild<QLineEdit*>()->setCursorPosition(text.length());
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.template findChild<QLineEdit*>()->text(), text);
    EXPECT_EQ(box.template findChild<QLineEdit*>()->cursorPosition(), text.length() - 3);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.template findChild<QLineEdit*>()->text(), text.left(text.length() - 4) + " mm");
}

TYPED_TEST(SpinBoxTest, WheelGoesToTheScrollingFormWhenSwitchedOff) {
    QScrollArea area;
    area.resize(200, 100);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* box = new TypeParam;
    box->setRange(0, 100);
    box->setValue(50);
    layout->addWidget(box);
    // Makes the content far taller than the area's 100 pixels, so that there is something to
    // scroll.
    layout->addSpacing(1000);
    area.setWidget(content);
    area.show();
    QApplication::processEvents();
    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    EXPECT_TRUE(box->focusOnScroll());
    // One notch down. The box takes it, so its value drops from 50 to 49 and the form stays where
    // it is.
    wheel(box, -120);
    EXPECT_EQ(box->value(), 49);
    EXPECT_EQ(bar->value(), 0);

    box->setFocusOnScroll(false);
    EXPECT_FALSE(box->focusOnScroll());
    EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);
    // The same notch now passes through the box to the scroll area: the value stays at 49 and the
    // bar moves.
    wheel(box, -120);
    EXPECT_EQ(box->value(), 49);
    EXPECT_GT(bar->value(), 0);

    box->setFocusOnScroll(true);
    EXPECT_EQ(box->focusPolicy(), Qt::WheelFocus);
}

}  // namespace
