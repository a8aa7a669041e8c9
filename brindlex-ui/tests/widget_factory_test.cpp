/*
 * Checks which windows a WidgetFactory opens, reuses, refuses or runs modally, against a test
 * service that offers two connected printers and an archetype. A test takes a printer by name from
 * the fixture's service, hands it to the factory with a shared parent widget, then looks at that
 * parent's visible children, the captured log or the requests the server recorded. Answers to
 * modal dialogs have to be queued before the call that opens them, because such a call blocks.
 * Closed windows are destroyed through a deferred event, which a test has to deliver before it
 * counts again.
 */
#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/wait.h>
#include <testsupport/scoped_home.h>
#include <testsupport/temp_dir.h>
#include "machine_dialog_support.h"
#include "service_fixture.h"

#include <brindlex-ui/control_panel/control_panel.h>
#include <brindlex-ui/control_panel/port_list_view.h>
#include <brindlex-ui/core/widget_factory.h>
#include <brindlex-ui/direct_controls/direct_controls_dialog.h>
#include <brindlex-ui/firmware_upload/firmware_upload_dialog.h>
#include <brindlex-ui/make_dialog/make_gcode_dialog.h>
#include <brindlex-ui/make_dialog/make_zaziv_dialog.h>
#include <brindlex-ui/onboard_preferences/onboard_preferences.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two connected printers and the archetype of their model.
standin::Scenario twoPrinters() {
    // The archetype goes through completePrinter with canPrint off, unlike the two printers on
    // COM1 and COM2. The tests find it later under the name corvela_2.
    Json::Value archetype(Json::objectValue);
    archetype["canPrint"] = false;
    archetype["profile_name"] = "corvela_2";
    archetype["printerType"] = "The Corvela 2";
    return machines::scenario({machines::printer("First", "The Corvela 2", 1, "COM1"),
                               machines::printer("Second", "The Corvela 2X", 2, "COM2"),
                               standin::Scenario::completePrinter(archetype, "archetype")});
}

class WidgetFactoryTest : public testing::Test {
protected:
    WidgetFactoryTest() {
        fixture.connect();
        parent.show();
    }
    ~WidgetFactoryTest() override {
        // Windows opened without a parent belong to nobody else.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Only parentless widgets are deleted here, because a window with a parent is deleted
            // by that parent and would otherwise be freed twice. The parent member is skipped
            // since it is not on the heap. This body runs before the members are destroyed, so the
            // service still exists while these windows go.
            if (widget != &parent && widget->parent() == nullptr) delete widget;
        }
    }

    // An unknown name records a failure but still returns null, so the caller goes on with a null
    // printer.
    brindlex::Printer* printer(const char* key) {
        brindlex::Printer* p = fixture.service->printerFromKey(brindlex::MachineName(key));
        EXPECT_NE(p, nullptr) << key;
        return p;
    }

    // The order of these members matters. The home is in place before the service fixture starts,
    // and the factory is built from the fixture's service. Destruction runs the other way: the
    // parent goes first and takes its child windows along while factory and service are still
    // alive.
    testsupport::ScopedHome home;
    test::ServiceFixture fixture{twoPrinters()};
    brindlex::WidgetFactory factory{*fixture.service};
    QWidget parent;
};

// The open windows of one kind under the test's parent.
template <typename W>
std::vector<W*> windowsUnder(QWidget& parent) {
    std::vector<W*> found;
    for (W* window : parent.findChildren<W*>()) {
        // findChildren also returns hidden windows and those nested deeper; only visible ones
        // count as open.
        if (window->isVisible()) found.push_back(window);
    }
    return found;
}

struct Kind {
    const char* name;
    // Holds a pointer to a member function, so the factory it is called on is passed as the first
    // argument.
    std::function<void(brindlex::WidgetFactory&, brindlex::Printer*, QWidget*)> show;
    std::function<std::vector<QWidget*>(QWidget&)> open;
};

template <typename W>
std::function<std::vector<QWidget*>(QWidget&)> windowsOf() {
    // Each pointer is widened to QWidget*, which lets the different dialog classes share one table
    // and one test loop.
    return [](QWidget& parent) {
        std::vector<QWidget*> found;
        for (W* w : windowsUnder<W>(parent)) found.push_back(w);
        return found;
    };
}

const Kind kKinds[] = {
    {"direct controls", &brindlex::WidgetFactory::showDirectControls,
     windowsOf<brindlex::DirectControlsDialog>()},
    {"onboard preferences", &brindlex::WidgetFactory::showOnboardPreferences,
     windowsOf<brindlex::ui::OnboardPreferences>()},
    {"firmware upload", &brindlex::WidgetFactory::showFirmwareUploadDialog,
     windowsOf<brindlex::ui::FirmwareUploadDialog>()},
};

TEST_F(WidgetFactoryTest, OneWindowOfEachKindPerPrinterUntilItIsClosed) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        kind.show(factory, printer("First"), &parent);
        std::vector<QWidget*> open = kind.open(parent);
        ASSERT_EQ(open.size(), 1u);
        // The QPointer turns null when the window is destroyed, which a raw pointer could not
        // show.
        QPointer<QWidget> first = open[0];
        EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));

        // A second request raises the same window; another printer gets its own.
        kind.show(factory, printer("First"), &parent);
        // Comparing the pointers, not just the count, proves that the same window was kept.
        EXPECT_EQ(kind.open(parent), open);
        kind.show(factory, printer("Second"), &parent);
        ASSERT_EQ(kind.open(parent).size(), 2u);

        // Closed, the window goes, and the next request opens a new one.
        first->close();
        // With WA_DeleteOnClose, close() only schedules the deletion. No event loop runs here, so
        // the deferred delete has to be sent by hand before the pointer can be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(first.isNull());
        ASSERT_EQ(kind.open(parent).size(), 1u);
        // For the onboard preferences this is the third dialog built, after one for each printer.
        // The repeated request above built none, so the final count of reads is 3 x 2 = 6.
        kind.show(factory, printer("First"), &parent);
        EXPECT_EQ(kind.open(parent).size(), 2u);
        // Leaves the parent empty, so that the next kind again starts from exactly one open
        // window.
        for (QWidget* window : kind.open(parent)) delete window;
    }
    // Each dialog reads the map twice: a test read, then the form's own.
    EXPECT_EQ(machines::requests(fixture.server, "read_eeprom").size(), 6u);
}

TEST_F(WidgetFactoryTest, NullAndArchetypePrintersAreRefusedWithTheirReason) {
    testsupport::LogCapture log;
    brindlex::Printer* archetype = printer("corvela_2");
    // The cast gives both elements of the list the same type; a bare nullptr would not compile
    // here.
    for (brindlex::Printer* p : {static_cast<brindlex::Printer*>(nullptr), archetype}) {
        SCOPED_TRACE(p ? "archetype" : "null");
        log.clear();
        testsupport::qt::ModalAnswerer seen;
        // Queued before the call, since the message box blocks until it is answered. A new
        // answerer per pass keeps the count of shown dialogs at one.
        seen.pressCaption("&OK");
        factory.showOnboardPreferences(p, &parent);
        ASSERT_EQ(seen.shown().size(), 1u);
        EXPECT_EQ(seen.last().title, "Error displaying onboard preferences");
        EXPECT_EQ(seen.last().text, "Printer is not connected.");
        // The user sees the same text in both cases; only the log tells a null printer from an
        // archetype.
        EXPECT_NE(log.text().find(p ? "Archetype machine" : "Null machine"), std::string::npos);
        EXPECT_TRUE(windowsUnder<brindlex::ui::OnboardPreferences>(parent).empty());
    }
    // Both refusals happen before the service is asked for anything.
    EXPECT_TRUE(machines::requests(fixture.server, "read_eeprom").empty());

    // Direct controls need a printer.
    log.clear();
    factory.showDirectControls(nullptr, &parent);
    EXPECT_TRUE(windowsUnder<brindlex::DirectControlsDialog>(parent).empty());
    EXPECT_NE(log.text().find("Null machine"), std::string::npos);

    // The firmware upload dialog opens without a printer and offers nothing.
    factory.showFirmwareUploadDialog(nullptr, &parent);
    auto uploads = windowsUnder<brindlex::ui::FirmwareUploadDialog>(parent);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]->windowTitle(), "Upload Firmware");
}

TEST_F(WidgetFactoryTest, OnboardPreferencesTheServiceCannotReadOpenNothing) {
    // The printer itself is valid here, so it is the failing read that has to stop the dialog: one
    // message box and no window.
    fixture.server.refuse("read_eeprom", "MissingEepromMapError", "no map");
    testsupport::qt::ModalAnswerer seen;
    seen.pressCaption("&OK");
    factory.showOnboardPreferences(printer("First"), &parent);
    EXPECT_EQ(seen.shown().size(), 1u);
    EXPECT_TRUE(windowsUnder<brindlex::ui::OnboardPreferences>(parent).empty());
}

TEST_F(WidgetFactoryTest, OneControlPanelWhoseRequestsFollowTheSameRule) {
    factory.showControlPanel();
    factory.showControlPanel();
    // The panel is opened without a parent, so it is searched for among all open windows and not
    // under the test's parent.
    const auto panels = machines::openWindows<brindlex::ControlPanel>();
    ASSERT_EQ(panels.size(), 1u);
    brindlex::ControlPanel* panel = panels[0];
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Dialog));
    // Without this attribute, closing the panel hides it and does not destroy it, which is why the
    // test deletes it itself below.
    EXPECT_FALSE(panel->testAttribute(Qt::WA_DeleteOnClose));

    // A window opened from elsewhere is raised by the panel's request.
    factory.showDirectControls(printer("First"), &parent);
    // COM1 is the port of First, so the click asks for the window that is already open. It has to
    // stay the only one, and the panel must gain no child of its own.
    ASSERT_EQ(panel->portList().portNameFromSelection(), "COM1");
    machines::button(panel, "&Direct Controls")->click();
    EXPECT_EQ(windowsUnder<brindlex::DirectControlsDialog>(parent).size(), 1u);
    EXPECT_TRUE(panel->findChildren<brindlex::DirectControlsDialog*>().empty());

    // The panel's own requests open windows parented to it.
    machines::button(panel, "&Upload Firmware")->click();
    EXPECT_EQ(panel->findChildren<brindlex::ui::FirmwareUploadDialog*>().size(), 1u);

    // Once the panel is gone, the next call builds a new one.
    QPointer<brindlex::ControlPanel> gone = panel;
    delete panel;
    factory.showControlPanel();
    const auto again = machines::openWindows<brindlex::ControlPanel>();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(gone.isNull());
}

TEST_F(WidgetFactoryTest, MakeDialogsRunOneAfterTheOtherWindowModally) {
    std::vector<std::string> shown;
    // Runs inside the dialog's own event loop. It notes the class name first and then closes the
    // dialog, which lets the blocked factory call return.
    std::function<void(QWidget*)> close = [&](QWidget* modal) {
        shown.push_back(modal->metaObject()->className());
        EXPECT_EQ(modal->windowModality(), Qt::WindowModal);
        EXPECT_EQ(modal->parentWidget(), &parent);
        modal->close();
    };
    testsupport::qt::ModalAnswerer answerer;
    // One queued action answers one dialog, hence the same action twice for the two calls.
    answerer.run(close).run(close);
    testsupport::TempDir folder;
    QSettings settings(QString::fromStdString(folder.filePath("settings.ini")),
                       QSettings::IniFormat);
    factory.showMakeZazivDialog("/tmp/a.zaziv", brindlex::SlicerConfiguration::RIGHT, &settings,
                                printer("First"), "/tmp", false, &parent);
    // The first call returned only once its dialog was closed.
    EXPECT_EQ(shown, std::vector<std::string>{"brindlex::MakeZazivDialog"});
    factory.showMakeGCodeDialog("/tmp/a.gcode", &settings, printer("First"), "/tmp", false,
                                &parent);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"brindlex::MakeZazivDialog", "brindlex::MakeGCodeDialog"}));
    // They deleted themselves.
    EXPECT_TRUE(
        testsupport::qt::waitUntil([&] { return parent.findChildren<QDialog*>().empty(); }));
}

TEST_F(WidgetFactoryTest, NoUnfinishedExportsWhileNoneRuns) {
    // The baseline: a factory that has started no export reports an empty list.
    EXPECT_TRUE(factory.unfinishedExportJobs().isEmpty());
}

}  // namespace
