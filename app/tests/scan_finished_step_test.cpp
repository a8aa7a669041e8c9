// The last step of a scan, on the test run's X server with a 3D view,
// against the service stand-in and the web stand-in: what it says about the
// saved scan, its private backup when the user wants one, the share flow
// with the sign-in first when nobody is signed in, and the share button
// that leads to the shared thing afterwards.
#include "scan_sharing_fixture.h"
#include "widget_lookup.h"

#include <gallerion/public_zaziv_url.h>
#include <scan/gallerion_upload_widget.h>
#include <scan/library.h>
#include <scan/scan_finished_step_widget.h>
#include <scan/settings.h>

#include <app_support/test_meshes.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/opened_urls.h>
#include <testsupport/qt/wait.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using gallerion_standin::Role;
using ::testing::ElementsAre;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::waitUntil;

// Runs the step widget on the context that the base fixture owns. Base members are built before
// step and destroyed after it, so the context reference the step holds stays valid for the
// widget's whole life.
class ScanFinishedStepTest : public apptest::ScanSharingTest {
protected:
    ScanFinishedStepTest()
        : apptest::ScanSharingTest(gallerion_standin::Scenario::defaults(), true) {
        // With this setting on, start() opens a modal dialog by itself, which would block a test
        // that has no answer ready. The sign-in test below turns it back on.
        context->settings().autoShowShareDialog.setValue(false);
    }

    // Shows a box as the scan and saves it in the library under the name.
    void saveScan(const QString& name) {
        const std::string stl = files.write(
            "scan_mesh.stl", scenetest::boxStl(QVector3D(0, 0, 0), QVector3D(20, 20, 20)));
        ASSERT_NO_THROW(context->loadMesh(stl)) << stl;
        ASSERT_NO_THROW(context->library().saveScan(*context, name)) << log.text();
    }

    // Searches by caption because the same share control reads differently before and after
    // sharing. It is looked up afresh on each call and gives null when neither caption is found.
    QAbstractButton* shareButton() {
        for (QAbstractButton* button : step.findChildren<QAbstractButton*>()) {
            if (button->text() == "Share on Gallerion" || button->text() == "View on Gallerion") {
                return button;
            }
        }
        return nullptr;
    }

    Scan::ScanFinishedStepWidget step{*context};
    testsupport::LogCapture log;
};

TEST_F(ScanFinishedStepTest, WithoutPrivateSyncTheStepSaysWhereTheScanIsAndSendsNothing) {
    // The name holds a tag and an ampersand because the label shows rich text: the markup must
    // arrive escaped, as &lt;b&gt;, next to the label's own line breaks.
    saveScan(QStringLiteral("<b>jar & lid"));
    step.start();
    QLabel* name = nullptr;
    QLabel* sync = nullptr;
    for (QLabel* l : step.findChildren<QLabel*>()) {
        if (l->text().startsWith("Name: ")) name = l;
        if (l->text().startsWith("Syncing")) sync = l;
    }
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(),
              "Name: &lt;b&gt;jar &amp; lid.zaziv<br/><br/>Saved to your Things folder");
    ASSERT_NE(sync, nullptr);
    // The sync label exists but is hidden. isVisibleTo tells whether it would show together with
    // the step, so the check works although the test never shows the step's window.
    EXPECT_FALSE(sync->isVisibleTo(&step));
    ASSERT_NE(shareButton(), nullptr);
    EXPECT_EQ(shareButton()->text(), "Share on Gallerion");
    for (const char* text : {"Print with Loomstead", "Save a copy", "Scan Again"}) {
        EXPECT_NE(apptest::buttonWithText(step, text), nullptr);
    }
    EXPECT_TRUE(web.requestsOf(Role::Api).empty());

    QSignalSpy finished(&step, &Scan::StepWidget::finished);
    apptest::buttonWithText(step, "Scan Again")->click();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(step.isRunning());
}

TEST_F(ScanFinishedStepTest, WithPrivateSyncTheScanIsBackedUpOnce) {
    // Sign-in and the preference are in place before start(), because the backup has to begin from
    // start() alone, without a click.
    signIn();
    preferences.setSyncScansToGallerion(true);
    saveScan(QStringLiteral("My Scan 2"));
    step.start();
    QLabel* sync = nullptr;
    for (QLabel* l : step.findChildren<QLabel*>()) {
        if (l->text() == "Syncing your scan to Gallerion...") sync = l;
    }
    ASSERT_NE(sync, nullptr);
    // Checked before waitUntil runs the event loop, while the upload cannot have finished. The
    // label pointer is kept, since the same label later changes its text.
    EXPECT_TRUE(sync->isVisibleTo(&step));
    ASSERT_TRUE(waitUntil([&] { return sync->text() == "Scan synced to Gallerion"; }))
        << log.text();
    // The whole list of changes is compared, so a second backup would show up as extra entries.
    EXPECT_THAT(apiChanges(), ElementsAre("POST things/", "POST things/1/files",
                                          "POST things/1/files/1/uploaded"));
    // The spaces of "My Scan 2" become underscores in the uploaded file's name.
    EXPECT_EQ(web.server().uploads().at(0).files.at(0).fileName, "My_Scan_2.stl");
    EXPECT_TRUE(log.contains("Gallerion auto-upload finished"));
}

TEST_F(ScanFinishedStepTest, WithoutATokenTheSignInComesFirstAndClosingItChangesNothing) {
    context->settings().autoShowShareDialog.setValue(true);
    saveScan(QStringLiteral("vase"));
    // The answer has to be scripted before start(), which does not return until the modal sign-in
    // is closed.
    ModalAnswerer answerer;
    answerer.reject();
    step.start();
    ASSERT_EQ(answerer.shown().size(), 1u);
    EXPECT_EQ(answerer.last().windowTitle, "Connect to Gallerion");
    EXPECT_EQ(shareButton()->text(), "Share on Gallerion");
    EXPECT_TRUE(step.isRunning());
}

TEST_F(ScanFinishedStepTest, AfterASharingTheButtonOpensTheThingsPageUntilTheNextStart) {
    signIn();
    saveScan(QStringLiteral("vase"));
    std::vector<unsigned> announced;
    // An invalid id is recorded as 0, so that a cleared id and a real one can be told apart in one
    // list of numbers.
    QObject::connect(
        context.get(), &Scan::Context::remoteZazivIDChanged,
        [&](Gallerion::ZazivID id) { announced.push_back(id.isValid() ? id.get() : 0); });
    step.start();
    ModalAnswerer answerer;
    // The share dialog: no photo, the prefilled name, then DONE once shared.
    answerer.run([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Share on Gallerion");
        auto* form = dialog->findChild<Scan::GallerionUploadWidget*>();
        EXPECT_EQ(form->name(), "vase");
        // The zero timer puts the DONE click off until the handlers of uploadFinished have
        // returned and the dialog has had its turn to show that button.
        QObject::connect(form, &Scan::GallerionUploadWidget::uploadFinished, dialog, [dialog] {
            QTimer::singleShot(0, dialog,
                               [dialog] { apptest::buttonWithText(*dialog, "DONE")->click(); });
        });
        apptest::buttonWithText(*dialog, "Skip this step")->click();
        apptest::buttonWithText(*dialog, "SHARE ON GALLERION")->click();
    });
    // The click returns once the dialog has closed, so the results can be read without waiting.
    shareButton()->click();
    ASSERT_EQ(answerer.shown().size(), 1u);
    EXPECT_EQ(shareButton()->text(), "View on Gallerion");
    EXPECT_EQ(context->remoteZazivID().get(), 1u);

    testsupport::qt::OpenedUrls opened;
    shareButton()->click();
    ASSERT_EQ(opened.urls().size(), 1);
    EXPECT_EQ(opened.urls()[0].toString().toStdString(),
              Gallerion::publicZazivUrl(Gallerion::ZazivID(1)));

    // A new start forgets the shared thing. The announcements therefore begin with 0 from the
    // first start, contain 1 from the sharing and end with 0 again; how many lie between is left
    // open.
    step.start();
    EXPECT_EQ(shareButton()->text(), "Share on Gallerion");
    EXPECT_FALSE(context->remoteZazivID().isValid());
    EXPECT_EQ(announced.front(), 0u);
    EXPECT_NE(std::find(announced.begin(), announced.end(), 1u), announced.end());
    EXPECT_EQ(announced.back(), 0u);
}

TEST_F(ScanFinishedStepTest, WithoutASavedScanItSaysSo) {
    // Nothing was loaded or saved, so the step has to cope with an empty context and still build
    // its buttons.
    step.start();
    bool said = false;
    for (QLabel* l : step.findChildren<QLabel*>()) said = said || l->text() == "No scan loaded";
    EXPECT_TRUE(said);
    EXPECT_NE(shareButton(), nullptr);
}

}  // namespace
