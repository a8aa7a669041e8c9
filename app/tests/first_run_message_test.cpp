#include <shell/initialize.h>
#include <core/preferences.h>
#include <model/machine_selection.h>
#include <view/extruder_messages.h>
#include <view/first_run_message.h>

#include <app_support/program_home.h>
#include "printer_fixtures.h"

#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/wait.h>

#include <brindlex-ui/widgets/machine_combo_box.h>

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace printertest;

// Collects the addresses the program hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() {
        // Qt calls the handler by its name, which works only because open is a slot of a class
        // that goes through moc. Both schemes are caught, so a page opened over plain HTTP is
        // recorded as well.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~UrlCatcher() override {
        // Handlers are registered for the whole process, so they have to go with the catcher, or
        // later tests would not get the desktop's normal handling back.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    std::vector<std::string> urls;

public slots:
    void open(const QUrl& url) { urls.push_back(url.toString().toStdString()); }
};

// The text has to match exactly, including the ampersand that marks the shortcut letter. A miss is
// recorded as a failure that does not stop the test, and the result is null.
QPushButton* button(QWidget* panel, const QString& text) {
    for (QPushButton* b : panel->findChildren<QPushButton*>()) {
        if (b->text() == text) return b;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// The panel's own close button in its header, found by its tool tip.
QAbstractButton* headerCloseButton(QWidget* panel) {
    for (QAbstractButton* b : panel->findChildren<QAbstractButton*>()) {
        // isHidden tells whether the button itself was hidden, whereas isVisible would also depend
        // on its parents being shown.
        if (b->toolTip() == "Close" && !b->isHidden()) return b;
    }
    ADD_FAILURE() << "no visible close button in the header";
    return nullptr;
}

// The texts of the panel's labels from top to bottom, as the user reads them.
QStringList labelTexts(QWidget* panel) {
    QList<QLabel*> labels;
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) labels << label;
    }
    // findChildren follows the object tree and not the layout, so the labels are sorted by height.
    // Positions are mapped to the panel because a label inside a nested widget counts from that
    // widget's corner. The stable sort keeps labels of equal height in the order they were found.
    std::stable_sort(labels.begin(), labels.end(), [panel](QLabel* a, QLabel* b) {
        return a->mapTo(panel, QPoint(0, 0)).y() < b->mapTo(panel, QPoint(0, 0)).y();
    });
    QStringList texts;
    for (QLabel* label : labels) texts << label->text();
    return texts;
}

class FirstRunMessageTest : public ::testing::Test {
protected:
    FirstRunMessageTest() { initializeResources(); }

    // Shows the panel as the window shows it, active for its keys.
    void showActive(QWidget& panel) {
        panel.show();
        panel.activateWindow();
        // A failed ASSERT leaves only this helper; the calling test goes on after it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    }

    // Declared before the preferences, so the program's home is set up before they are built and
    // outlives them.
    apptest::ProgramHome home;
    Preferences preferences{Vantrell::Version(2, 4, 1, 43), nullptr};
    brindlex::BrindlexQt connection;
};

TEST_F(FirstRunMessageTest, WithoutAPrinterClosingSelectsTheChosenModel) {
    struct Way {
        const char* name;
        std::function<void(FirstRunMessage&)> close;
    };
    // Each way of closing has to apply the choice, including Escape and the header button, which a
    // user might take for cancelling.
    const Way ways[] = {
        {"start button", [](FirstRunMessage& p) { button(&p, "&Let's Get Started!")->click(); }},
        {"Return", [](FirstRunMessage& p) { QTest::keyClick(&p, Qt::Key_Return); }},
        {"Enter", [](FirstRunMessage& p) { QTest::keyClick(&p, Qt::Key_Enter); }},
        {"Escape", [](FirstRunMessage& p) { QTest::keyClick(&p, Qt::Key_Escape); }},
        {"header close", [](FirstRunMessage& p) { headerCloseButton(&p)->click(); }},
    };
    // Only archetypes are offered and no printer is attached, which is the condition for the panel
    // to contain a chooser.
    testsupport::Standin standin(scenario(allArchetypes()));
    connectAndSettle(connection, standin);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each round starts again from the CORVELA_2. Without this, a model remembered from an
        // earlier round could make the last check pass although the current way of closing did
        // nothing.
        preferences.setLastMachineType(brindlex::Printer::CORVELA_2);
        MachineSelection selection(connection, &preferences, nullptr);
        ASSERT_EQ(selection.printerKey().name(), "corvela_2");
        FirstRunMessage panel(connection, &selection, nullptr);
        showActive(panel);

        EXPECT_TRUE(labelTexts(&panel).contains("Which Vantrell will you be using today?"));
        brindlex::MachineComboBox* chooser = panel.chooser();
        // Fatal, because the lines below use the chooser directly.
        ASSERT_NE(chooser, nullptr);
        EXPECT_TRUE(chooser->archetypesEnabled());
        EXPECT_EQ(chooser->toolTip().toStdString(),
                  "You can change this at any time from the \"Vantrells\" menu");
        chooser->select(brindlex::Printer::CORVELA_2X);

        way.close(panel);
        EXPECT_FALSE(panel.isVisible());
        EXPECT_EQ(selection.printerKey().name(), "corvela_2x");
    }
}

TEST_F(FirstRunMessageTest, WithAPrinterItGreetsWithoutAQuestion) {
    UrlCatcher catcher;
    testsupport::Standin standin(
        scenario({attached("Bench", kCorvela2, 1), archetype("corvela_2x", kCorvela2X, 2)}));
    connectAndSettle(connection, standin);
    MachineSelection selection(connection, &preferences, nullptr);
    // The attached printer is selected by itself, ahead of the archetype that is also on offer.
    // This is what makes the panel leave out its question.
    ASSERT_EQ(selection.printerKey().name(), "Bench");
    FirstRunMessage panel(connection, &selection, nullptr);
    showActive(panel);

    EXPECT_EQ(panel.chooser(), nullptr);
    // Joining the texts checks their wording, order and number at once: an extra label, such as a
    // leftover question, would add another part between bars.
    EXPECT_EQ(labelTexts(&panel).join('|').toStdString(),
              "Welcome To Loomstead!|"
              "With Loomstead\u2122, it's easy to make things on your Vantrell\u00ae Desktop 3D "
              "Printer.|"
              "If you're new to Loomstead, check out our tutorial to jumpstart your 3D printing "
              "career.");
    for (QLabel* label : panel.findChildren<QLabel*>()) {
        if (label->text() == "Welcome To Loomstead!") {
            EXPECT_TRUE(label->font().bold());
            // The heading is measured against a fresh label's font, so the test does not depend on
            // the desktop's font size: a default of 10 points gives 12.5.
            EXPECT_EQ(label->font().pointSizeF(), QLabel().font().pointSizeF() * 1.25);
        }
    }
    QPushButton* start = button(&panel, "&Let's Get Started!");
    EXPECT_TRUE(start->isDefault());
    // A widget has the focus only while its window is active, so this relies on showActive having
    // waited for activation.
    EXPECT_TRUE(start->hasFocus());
    EXPECT_EQ(start->toolTip().toStdString(), "Continue on to Loomstead");
    QPushButton* tutorial = button(&panel, "&View Tutorial");
    EXPECT_EQ(tutorial->toolTip().toStdString(), "Open tutorial in a browser");
    QStringList actions;
    for (QAction* a : panel.actions()) {
        actions << a->text() + " " + QKeySequence::listToString(a->shortcuts());
    }
    // listToString puts "; " between shortcuts, so the first action owns both Return and Enter,
    // and the second only Esc.
    EXPECT_EQ(actions.join('|').toStdString(), "Close first-run message Return; Enter|Hide Esc");

    // The tutorial opens in the browser; the panel stays.
    tutorial->click();
    EXPECT_EQ(catcher.urls, std::vector<std::string>{kTutorialUrl});
    EXPECT_TRUE(panel.isVisible());

    start->click();
    EXPECT_FALSE(panel.isVisible());
    // With no chooser in the panel, closing it has to leave the attached printer selected.
    EXPECT_EQ(selection.printerKey().name(), "Bench");
}

TEST(ExtruderMessagesTest, OnlyTheLeftOrBothExtrudersAreAskedAbout) {
    apptest::ProgramHome home;
    struct Case {
        int extruder;
        int press;  // -1: nothing is asked
        int answer;
        const char* title;
        const char* error;
    };
    // For the left extruder, pressing code 2 returns 2 and pressing code 0 returns 0, so the
    // pressed code is the answer. The right extruder and the unknown value 5 return 1 without a
    // box, the same answer as pressing code 1.
    const Case cases[] = {
        {0, 2, 2, "This Zaziv is set to use the left extruder", nullptr},
        {0, 0, 0, "This Zaziv is set to use the left extruder", nullptr},
        {2, 1, 1, "This Zaziv is a dual-extrusion Zaziv", nullptr},
        {1, -1, 1, nullptr, "Right extruder never incompatible"},
        {5, -1, 1, nullptr, "Invalid input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extruder);
        testsupport::LogCapture log;
        testsupport::qt::ModalAnswerer answerer;
        // The press is planned ahead because the message box does not return until it is answered.
        // For the silent cases nothing is planned, and the answerer then has to have seen no box.
        if (c.press >= 0) answerer.pressCode(c.press);
        const int answer = showIncompatibleExtruderMessage(
            static_cast<brindlex::SlicerConfiguration::Extruder>(c.extruder), nullptr);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(log.messagesContaining("extruder: " + std::to_string(c.extruder)).size(), 1u);
        if (c.title != nullptr) {
            ASSERT_EQ(answerer.shown().size(), 1u);
            EXPECT_EQ(answerer.last().title.toStdString(), c.title);
            EXPECT_EQ(answerer.last().buttons.join('|').toStdString(),
                      "&Cancel|&Don't Convert|C&onvert");
            EXPECT_EQ(answerer.last().defaultButton.toStdString(), "C&onvert");
        } else {
            EXPECT_TRUE(answerer.shown().empty());
            // The log is the only sign that a case was turned down, since its answer of 1 is also
            // a regular one.
            EXPECT_EQ(log.messagesContaining(c.error).size(), 1u);
        }
    }
}

TEST(ExtruderMessagesTest, TheDualExtrusionHelpOpensThePageToLearnMore) {
    apptest::ProgramHome home;
    Preferences preferences(Vantrell::Version(2, 4, 1, 43), nullptr);
    UrlCatcher catcher;
    {
        testsupport::qt::ModalAnswerer answerer;
        // Code 1 closes the help without opening a page; code 2 in the next block opens it. Each
        // block has its own answerer, so the presses and the boxes seen do not mix.
        answerer.pressCode(1);
        showDualExtrusionHelp(&preferences, nullptr);
        EXPECT_EQ(answerer.last().title.toStdString(), "Dual Extrusion");
        EXPECT_TRUE(catcher.urls.empty());
    }
    {
        testsupport::qt::ModalAnswerer answerer;
        answerer.pressCode(2);
        showDualExtrusionHelp(&preferences, nullptr);
        EXPECT_EQ(catcher.urls, std::vector<std::string>{kDualExtrusionHelpUrl});
    }
    // Silenced by its own setting: nothing shows and no page opens.
    catcher.urls.clear();
    // Written straight into the settings, so the skip is tested without going through the box. The
    // earlier addresses are cleared first, so any page found afterwards comes from the silenced
    // call.
    preferences.settings()->setValue(QStringLiteral("MessageBox/dualExtrusionHelpSkip"), true);
    {
        testsupport::qt::ModalAnswerer answerer;
        showDualExtrusionHelp(&preferences, nullptr);
        EXPECT_TRUE(answerer.shown().empty());
    }
    EXPECT_TRUE(catcher.urls.empty());

    testsupport::LogCapture log;
    showDualExtrusionHelp(nullptr, nullptr);
    // The whole log is compared, so without preferences the call may leave this one message and
    // nothing else. The capture starts just before the call for that reason.
    EXPECT_EQ(log.messages(), std::vector<std::string>{"showDualExtrusionHelp nullptr prefs"});
}

}  // namespace

#include "first_run_message_test.moc"
