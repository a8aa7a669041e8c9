// The tool popouts beside the 3D view, the camera buttons over it and the
// help card.

#include "widget_lookup.h"

#include <shell/initialize.h>
#include <widgets/cheat_sheet.h>
#include <widgets/label.h>
#include <widgets/layered_button.h>
#include <widgets/navigation_controls.h>
#include <widgets/popout.h>
#include <widgets/popout_group.h>
#include <widgets/popout_holder.h>
#include <widgets/view_popout.h>

#include <brindlex-ui/widgets/push_button.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// std::string lets a failed comparison print readable text.
std::string text(const QString& s) { return s.toStdString(); }

// The caption of a picture button (Label has no meta-object of its own).
Label* captionOf(QWidget& button) {
    for (QWidget* child : button.findChildren<QWidget*>()) {
        if (auto* label = dynamic_cast<Label*>(child)) {
            return label;
        }
    }
    return nullptr;
}

// Searches all descendants, hidden ones too, and returns the first match, or null when no tool tip
// fits.
LayeredButton* buttonWithToolTip(QWidget& parent, const char* tip) {
    for (LayeredButton* button : parent.findChildren<LayeredButton*>()) {
        if (button->toolTip() == QLatin1String(tip)) {
            return button;
        }
    }
    return nullptr;
}

// A plain popout with a title and one button in its footer.
class TitledPopout : public Popout {
public:
    explicit TitledPopout(const QString& title) : Popout(title, nullptr) {
        buttonLayout->addWidget(new PushButton(QStringLiteral("Apply")));
    }
};

// The tool column as the main window builds it: checkable buttons, one
// checkable action each, the click and check wiring, and the popouts of
// look, move and turn in this order.
class PopoutGroupTest : public ::testing::Test {
protected:
    // The values index buttons, actions and popouts alike, so they must keep the order in which
    // SetUp() fills those lists.
    enum Tool { Look, Move, Turn, ToolCount };

    void SetUp() override {
        initializeResources();
        const char* names[] = {"Look", "Move", "Turn"};
        const char* overlays[] = {":/ui/transformbuttons/look.png",
                                  ":/ui/transformbuttons/move.png",
                                  ":/ui/transformbuttons/turn.png"};
        for (int i = 0; i < ToolCount; ++i) {
            auto* button = new LayeredButton(QString::fromLatin1(names[i]), QString(),
                                             QStringLiteral(":/ui/transformbuttons/background"),
                                             QString::fromLatin1(overlays[i]), true, nullptr);
            // The group is the action's parent and deletes it.
            auto* action = new QAction(QString::fromLatin1(names[i]), &group);
            action->setCheckable(true);
            // A click triggers the action, and the action passes its new checked state back to the
            // button. Triggering an action from code therefore updates the button too, and
            // setChecked() emits no clicked(), so the pair cannot loop.
            QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
            QObject::connect(action, &QAction::triggered, button, &QAbstractButton::setChecked);
            // The cast gives both branches the common type Popout*, without which the conditional
            // would not compile.
            Popout* popout = i == Look ? static_cast<Popout*>(new ViewPopout(nullptr))
                                       : new TitledPopout(QString::fromLatin1(names[i]));
            buttons.push_back(button);
            actions.push_back(action);
            popouts.push_back(popout);
            // The first tool added becomes the current one without a trigger, so Look has to come
            // first for the tests below.
            group.addPopout(button, popout, action);
        }
        group.show();
        // The holder hides while it paints, which takes running events. A test that started sooner
        // would still find a popout open.
        ASSERT_TRUE(testsupport::qt::waitUntil([this] { return !holder()->isPopoutShown(); }))
            << "the holder did not hide at its first paint";
    }

    PopoutHolder* holder() { return group.findChild<PopoutHolder*>(); }

    // The popout shown, or -1 when the holder shows nothing.
    int shown() {
        if (!holder()->isPopoutShown()) {
            return -1;
        }
        for (int i = 0; i < ToolCount; ++i) {
            if (holder()->pages()->currentWidget() == popouts[i]) {
                return i;
            }
        }
        // Something is shown that is none of the three popouts. Kept apart from -1 so that a test
        // expecting nothing cannot pass by mistake.
        return -2;
    }

    PopoutGroup group{nullptr};
    std::vector<LayeredButton*> buttons;
    std::vector<QAction*> actions;
    std::vector<Popout*> popouts;
};

TEST_F(PopoutGroupTest, TheHolderHidesAtItsFirstPaintButKeepsThePopoutsSize) {
    EXPECT_TRUE(holder()->isVisible());
    // Hidden means that the holder has switched to page 1, not that the widget is invisible. It
    // keeps its place in the layout that way, at least as wide as the Look popout wants to be.
    EXPECT_EQ(holder()->currentIndex(), 1);
    EXPECT_GE(holder()->width(), popouts[Look]->sizeHint().width());
    EXPECT_EQ(group.currentAction(), actions[Look]);
    // painting again changes nothing
    holder()->repaint();
    EXPECT_EQ(holder()->currentIndex(), 1);
}

TEST_F(PopoutGroupTest, ASecondTriggerOfTheCurrentToolOpensItsPopout) {
    struct Step {
        int trigger;
        int shownAfter;  // -1: nothing
    };
    // The steps build on one another, each starting from the state the last one left. In the
    // closing row Look opens because Turn was open, closes at its second trigger, then Turn only
    // becomes current and opens at the step after.
    const Step steps[] = {
        {Look, Look},  // the first tool is current from the start
        {Look, -1},    // again: it closes
        {Move, -1},    // another tool with nothing open: it only becomes current
        {Move, Move},  // the second trigger opens it
        {Turn, Turn},  // with a popout open, another tool's opens at once
        {Look, Look}, {Look, -1}, {Turn, -1}, {Turn, Turn},
    };
    int index = 0;
    for (const Step& step : steps) {
        actions[step.trigger]->trigger();
        EXPECT_EQ(shown(), step.shownAfter) << "step " << index;
        EXPECT_EQ(group.currentAction(), actions[step.trigger]) << "step " << index;
        // Holds for the steps that close a popout too: closing it does not uncheck the tool.
        EXPECT_TRUE(buttons[step.trigger]->isChecked()) << "step " << index;
        ++index;
    }
}

TEST_F(PopoutGroupTest, ClickingTheButtonsWorksLikeTriggeringTheActions) {
    QTest::mouseClick(buttons[Move], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(shown(), -1);
    EXPECT_TRUE(buttons[Move]->isChecked());
    // Only one tool looks pressed at a time.
    EXPECT_FALSE(buttons[Look]->isChecked());
    QTest::mouseClick(buttons[Move], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(shown(), Move);
    EXPECT_TRUE(buttons[Move]->isChecked()) << "a second click keeps the tool";
}

TEST_F(PopoutGroupTest, APopoutsCloseButtonHidesTheHolderUntilTheNextTrigger) {
    actions[Look]->trigger();
    ASSERT_EQ(shown(), Look);
    // Searched inside the Look popout, so that another popout's close button cannot be picked.
    LayeredButton* close = buttonWithToolTip(*popouts[Look], "Close");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(shown(), -1);
    EXPECT_TRUE(holder()->isVisible());
    // One trigger is enough to open it again: closing left Look as the current tool, so this
    // counts as a repeated trigger.
    actions[Look]->trigger();
    EXPECT_EQ(shown(), Look);
}

TEST_F(PopoutGroupTest, DisablingAToolHidesItsButtonAndClosesItsOpenPopout) {
    // The first trigger only makes Move current, as nothing is open yet; the second opens its
    // popout.
    actions[Move]->trigger();
    actions[Move]->trigger();
    ASSERT_EQ(shown(), Move);

    // another tool: only its button goes
    actions[Turn]->setEnabled(false);
    // toggleActionEnabled() goes by the action's enabled state, so setEnabled() has to come before
    // it.
    group.toggleActionEnabled(actions[Turn]);
    EXPECT_FALSE(buttons[Turn]->isVisible());
    EXPECT_EQ(shown(), Move);

    // the current one: its popout closes too
    actions[Move]->setEnabled(false);
    group.toggleActionEnabled(actions[Move]);
    EXPECT_FALSE(buttons[Move]->isVisible());
    EXPECT_EQ(shown(), -1);

    for (int tool : {Move, Turn}) {
        actions[tool]->setEnabled(true);
        group.toggleActionEnabled(actions[tool]);
        EXPECT_TRUE(buttons[tool]->isVisible());
    }
    // Enabling brings the buttons back but does not reopen the popout that disabling closed.
    EXPECT_EQ(shown(), -1);
}

TEST_F(PopoutGroupTest, AnActionThatWasNeverAddedIsLoggedAndChangesNothing) {
    // Turn's popout is opened first so that the check for no change has something to lose.
    actions[Turn]->trigger();
    actions[Turn]->trigger();
    // Started after the triggers, so the one entry expected can only come from the calls that
    // follow.
    testsupport::LogCapture log;
    QAction stranger(nullptr);
    // Disabled, because that is the state which hides the button and closes the popout of a tool
    // the group knows.
    stranger.setEnabled(false);
    group.toggleActionEnabled(&stranger);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.entries().front().severity, brindlex::Log::ERROR);
    EXPECT_EQ(shown(), Turn);
    for (LayeredButton* button : buttons) {
        EXPECT_TRUE(button->isVisible());
    }
}

TEST_F(PopoutGroupTest, TextsInThePopoutsAreWhite) {
    QPalette dark = QApplication::palette();
    // With black as the application's text colour, white labels must get their colour from the
    // popouts or the group.
    dark.setColor(QPalette::WindowText, Qt::black);
    QApplication::setPalette(dark);
    // Built under the black palette, while the Look popout existed before it was set. The loop
    // below covers both orders.
    TitledPopout late(QStringLiteral("Late"));
    QAction action(nullptr);
    group.addPopout(
        new LayeredButton(QString(), QString(), QString(),
                          QStringLiteral(":/ui/transformbuttons/info.png"), true, nullptr),
        &late, &action);
    for (Popout* popout : {popouts[Look], static_cast<Popout*>(&late)}) {
        for (QLabel* label : popout->findChildren<QLabel*>()) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 255, 255))
                << text(label->text());
        }
    }
    // The palette belongs to the whole application and would leak into later tests. The checks
    // above are EXPECTs, so this line is reached even when one fails.
    QApplication::setPalette(QPalette());
}

// ---------------------------------------------------------------------------
// Popout and ViewPopout

TEST(ViewPopoutTest, EachButtonAsksForItsView) {
    initializeResources();
    ViewPopout popout(nullptr);
    popout.show();
    struct Case {
        const char* caption;
        const char* toolTip;
        void (ViewPopout::*signal)();
    };
    const Case cases[] = {
        {"Top", "Top view", &ViewPopout::viewFromTop},
        {"Side", "Side view", &ViewPopout::viewFromSide},
        {"Front", "Front view", &ViewPopout::viewFromFront},
        {"Reset View", "Reset view", &ViewPopout::viewFromHome},
    };
    // QSignalSpy can be neither copied nor moved, hence the pointers.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const Case& c : cases) {
        spies.push_back(std::make_unique<QSignalSpy>(&popout, c.signal));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        QAbstractButton* button =
            apptest::buttonWithText(popout, QString::fromLatin1(cases[i].caption));
        ASSERT_NE(button, nullptr) << cases[i].caption;
        EXPECT_EQ(text(button->toolTip()), cases[i].toolTip);
        QTest::mouseClick(button, Qt::LeftButton);
        for (std::size_t j = 0; j < spies.size(); ++j) {
            // The counts add up over the clicks. After "Side", i = 1, the first two spies stand at
            // 1 and the last two at 0, so a button that sends a wrong or a second signal is caught
            // at once.
            EXPECT_EQ(spies[j]->count(), j <= i ? 1 : 0) << cases[i].caption << " / " << j;
        }
    }
    bool titled = false;
    for (QLabel* label : popout.findChildren<QLabel*>()) {
        titled = titled || label->text() == QLatin1String("Change View:");
    }
    EXPECT_TRUE(titled);
}

TEST(ViewPopoutTest, TheMessagePageKeepsTheFooterUsable) {
    initializeResources();
    ViewPopout popout(nullptr);
    popout.show();
    // Both buttons are looked up before the page changes, so the checks below follow the same two
    // widgets through every state.
    QAbstractButton* top = apptest::buttonWithText(popout, QStringLiteral("Top"));
    QAbstractButton* reset = apptest::buttonWithText(popout, QStringLiteral("Reset View"));

    popout.disable(QStringLiteral("No objects selected."));
    auto* stack = popout.findChild<QStackedWidget*>();
    ASSERT_NE(stack, nullptr);
    // The message is a page of its own in the stack, a label that takes the place of the content.
    auto* message = qobject_cast<QLabel*>(stack->currentWidget());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(text(message->text()), "No objects selected.");
    // Not visible because its page is no longer the current one. Reset View stands outside that
    // page and stays usable.
    EXPECT_FALSE(top->isVisible());
    EXPECT_FALSE(popout.contentWidget()->isEnabled());
    EXPECT_TRUE(reset->isEnabled());
    // A disabled button would ignore the click, so the signal shows that the footer really works
    // and does not just look enabled.
    QSignalSpy home(&popout, &ViewPopout::viewFromHome);
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(home.count(), 1);

    // The text counts only when the popout is being disabled; here the content page simply
    // returns.
    popout.setEnabledness(true, QStringLiteral("unused"));
    EXPECT_TRUE(top->isVisible());
    EXPECT_TRUE(top->isEnabled());
    popout.setEnabledness(false, QStringLiteral("Nothing here."));
    // The label found earlier is read again: a new message replaces the text and does not create
    // another label.
    EXPECT_EQ(text(message->text()), "Nothing here.");
    EXPECT_FALSE(top->isEnabled());
}

TEST(PixmapLabelTest, AMissingPictureGivesAnEmptyLabel) {
    initializeResources();
    // pixmapLabel() returns a label without a parent, so the caller has to delete it.
    std::unique_ptr<QLabel> missing(pixmapLabel(QStringLiteral(":/ui/no_such_view.png")));
    ASSERT_NE(missing, nullptr);
    // pixmap() returns a pointer here and may be null when no picture was set. A null pointer and
    // a null picture both count as empty.
    EXPECT_TRUE(!missing->pixmap() || missing->pixmap()->isNull());
    std::unique_ptr<QLabel> top(pixmapLabel(QStringLiteral(":/ui/transformbuttons/look_top.png")));
    ASSERT_NE(top->pixmap(), nullptr);
    EXPECT_FALSE(top->pixmap()->isNull());
    EXPECT_EQ(top->parent(), nullptr);
}

// ---------------------------------------------------------------------------
// NavigationControls

TEST(NavigationControlsTest, TheZoomPairStandsFourPixelsRightOfTheHomePicture) {
    initializeResources();
    NavigationControls controls(nullptr);
    LayeredButton* home = buttonWithToolTip(controls, "Reset view");
    LayeredButton* zoomIn = buttonWithToolTip(controls, "Zoom in");
    ASSERT_NE(home, nullptr);
    ASSERT_NE(zoomIn, nullptr);
    // The panel is found through its button. The parent check below makes sure that its position
    // is relative to the controls.
    QWidget* zoomPanel = zoomIn->parentWidget();
    ASSERT_EQ(zoomPanel->parentWidget(), &controls);
    // the home picture: the 64-pixel file button with the home symbol
    ASSERT_EQ(home->iconRect(), QRect(0, 0, 64, 64));

    controls.resize(controls.sizeHint());
    controls.show();
    // 64 pixels of picture plus a gap of 4 give x = 68.
    EXPECT_EQ(zoomPanel->pos(), QPoint(68, 0));
    EXPECT_EQ(home->pos(), QPoint(0, 0));

    // a home button of 80 x 90 (picture and caption) and a zoom panel of
    // 30 x 70
    home->resize(80, 90);
    zoomPanel->resize(30, 70);
    // The panel's place depends on the 64-pixel picture and not on the button's width of 80: 68 +
    // 30 = 98 wide. The height is that of the taller one, 90 against 70.
    EXPECT_EQ(controls.sizeHint(), QSize(98, 90));
    // More room than the hint asks for is left empty: both children keep their sizes and stay at
    // the top left.
    controls.resize(120, 120);
    EXPECT_EQ(zoomPanel->geometry(), QRect(68, 0, 30, 70));
    EXPECT_EQ(home->geometry(), QRect(0, 0, 80, 90));
}

TEST(NavigationControlsTest, EachButtonAnnouncesItsMove) {
    initializeResources();
    NavigationControls controls(nullptr);
    controls.resize(controls.sizeHint());
    controls.show();
    struct Case {
        const char* toolTip;
        void (NavigationControls::*signal)();
    };
    const Case cases[] = {
        {"Zoom in", &NavigationControls::navIn},
        {"Zoom out", &NavigationControls::navOut},
        {"Reset view", &NavigationControls::navHome},
    };
    for (const Case& c : cases) {
        // New spies for each case, so the counts start at zero. A sum of 1 together with 1 on the
        // expected spy rules out the other two signals.
        QSignalSpy in(&controls, &NavigationControls::navIn);
        QSignalSpy out(&controls, &NavigationControls::navOut);
        QSignalSpy home(&controls, &NavigationControls::navHome);
        LayeredButton* button = buttonWithToolTip(controls, c.toolTip);
        ASSERT_NE(button, nullptr) << c.toolTip;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(in.count() + out.count() + home.count(), 1) << c.toolTip;
        QSignalSpy* expected = c.signal == &NavigationControls::navIn    ? &in
                               : c.signal == &NavigationControls::navOut ? &out
                                                                         : &home;
        EXPECT_EQ(expected->count(), 1) << c.toolTip;
    }
    // The caption differs from the tool tip it is found by. Using the lookup without a null check
    // relies on the loop above, which stops the test if this button is not there.
    Label* caption = captionOf(*buttonWithToolTip(controls, "Reset view"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(text(caption->text()), "Home View");
    EXPECT_TRUE(caption->isVisible());
}

// ---------------------------------------------------------------------------
// CheatSheet

class CheatSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        initializeResources();
        sheet.show();
        QApplication::setActiveWindow(&sheet);
        // Activation arrives through the event loop, so the setup waits for it and stops the test
        // if the window does not become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    }
    CheatSheet sheet{nullptr};
};

TEST_F(CheatSheetTest, ShowsTheHelpCardWithACloseButtonOverItsTopRightCorner) {
    QLabel* picture = nullptr;
    for (QLabel* label : sheet.findChildren<QLabel*>()) {
        // Taking only direct children of the sheet leaves out labels that belong to widgets inside
        // it, such as its buttons.
        if (label->pixmap() && !label->pixmap()->isNull() && label->parentWidget() == &sheet) {
            picture = label;
        }
    }
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixmap()->size(), QSize(714, 567));
    EXPECT_TRUE(picture->isVisible());
    LayeredButton* close = buttonWithToolTip(sheet, "Close");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    // The button's corner is mapped into the sheet's coordinates, which is right at any depth of
    // nesting.
    const QRect closeRect(close->mapTo(&sheet, QPoint(0, 0)), close->size());
    EXPECT_EQ(closeRect.top(), 9);
    // QRect::right() is the last column inside, left + width - 1, so it is taken from the sheet's
    // last column. In a sheet 714 wide, 713 - 704 leaves the same gap of 9 as at the top.
    EXPECT_EQ(sheet.width() - 1 - closeRect.right(), 9);
}

TEST_F(CheatSheetTest, EscapeHidesIt) {
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(CheatSheetTest, TheCloseButtonHidesIt) {
    QTest::mouseClick(buttonWithToolTip(sheet, "Close"), Qt::LeftButton, Qt::NoModifier,
                      QPoint(3, 3));
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(CheatSheetTest, TakesWheelTurnsOnlyWhileShown) {
    // The shown case runs first, then the same sheet is hidden, so visibility is the only thing
    // that differs between the two events.
    for (bool visible : {true, false}) {
        sheet.setVisible(visible);
        QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Events are created accepted. Clearing the mark first means that a true result can only
        // come from the delivery below.
        wheel.ignore();
        QApplication::sendEvent(&sheet, &wheel);
        EXPECT_EQ(wheel.isAccepted(), visible) << "visible " << visible;
    }
}

}  // namespace
