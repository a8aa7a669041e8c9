// The scanner's service tools against the service stand-in: calibration
// files saved and loaded through transfer folders, the capture utility, the
// archive switches and the camera calibration from single pictures.

#include "scan_scanner_fixture.h"

#include <scan/camera_calibration_step_widget.h>
#include <scan/debug/archive_dialog.h>
#include <scan/debug/capture_step_widget.h>
#include <scan/gallery_widget_item.h>
#include <scan/load_calibration.h>
#include <scan/save_calibration.h>
#include <scan/settings.h>

#include <testsupport/file_reads.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/scripted_file_dialogs.h>
#include <testsupport/qt/wait.h>

#include <standin/answer.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using scantest::visibleButton;
using scantest::visibleLabels;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::ScriptedFileDialogs;
using testsupport::qt::waitUntil;

// One error answer shared by the failure tests, which install it with setAnswer under the name of
// a request. It is returned by value, so a test can adjust its own copy, as the failed camera
// capture does by setting times to 1.
standin::Answer refusal() {
    standin::Answer answer;
    answer.kind = standin::Answer::Kind::Error;
    answer.errorName = "RefusedByTestError";
    answer.message = "refused by the test";
    return answer;
}

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// expected bytes fails in both cases instead of needing a check of its own.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion leaves just this helper, not the calling test, which goes on with the failure
// recorded. The QFile closes on return, so the bytes are written out before the caller uses the
// path.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The signals of a calibration file object, in order.
template <typename T>
std::vector<std::string>* follow(T& object) {
    // The list belongs to the followed object: the destroyed handler below frees it. The returned
    // pointer is therefore valid only while that object lives, and callers must copy the list
    // before then.
    auto* events = new std::vector<std::string>;
    QObject::connect(&object, &T::canceled, [events] { events->push_back("canceled"); });
    QObject::connect(&object, &T::finished, [events] { events->push_back("finished"); });
    QObject::connect(&object, &T::failed, [events] { events->push_back("failed"); });
    QObject::connect(&object, &QObject::destroyed, [events] { delete events; });
    return events;
}

// Runs one calibration file object per call of save() or load(), from its dialog to its closing
// signal. A test first queues the dialog answers and any service answer, then compares the
// returned signals as a whole list, so an extra signal fails it as much as a missing one.
class ScanCalibrationToolsTest : public ::testing::Test, protected scantest::ScannerFixture {
protected:
    // The path need not exist; tests also use this to name a target inside a folder that is
    // missing.
    QString home(const QString& name) const { return QDir::home().absoluteFilePath(name); }
    // Saves the service's calibration to `path`, answering the dialogs as
    // queued; the object's signals.
    std::vector<std::string> save() {
        Scan::SaveCalibration saving(*context);
        std::vector<std::string>* events = follow(saving);
        // The signals are connected before this call, so one that is sent before chooseFile()
        // returns is recorded too.
        saving.chooseFile(nullptr);
        EXPECT_TRUE(waitUntil([&] { return !events->empty(); }));
        // The wait ends at the first signal. Settling before the list is copied gives a second,
        // unwanted signal the chance to show up in the result.
        settle();
        // The copy is made before the local object is destroyed, which is when the list behind the
        // pointer is deleted.
        return *events;
    }
    // The counterpart of save(), with the same order: connect, choose, wait, settle, copy. The
    // caller's scripted dialogs must already be in place.
    std::vector<std::string> load() {
        Scan::LoadCalibration loading(*context);
        std::vector<std::string>* events = follow(loading);
        loading.chooseFile();
        EXPECT_TRUE(waitUntil([&] { return !events->empty(); }));
        settle();
        return *events;
    }
};

TEST_F(ScanCalibrationToolsTest,
       SavingHasTheServiceWriteIntoATransferFolderAndReplacesTheUsersFile) {
    const QString path = home("bench.yml");
    // An existing file at the chosen path brings up the replace question, which is why two dialog
    // answers are queued and two calls are expected below.
    write(path, "old calibration\n");
    ScriptedFileDialogs dialogs;
    dialogs.choose(path).replace(true);

    EXPECT_EQ(save(), std::vector<std::string>{"finished"});
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[0].title, "Save Velmarine calibration");
    EXPECT_EQ(dialogs.calls()[0].filters, "Velmarine calibration (*.yml)");
    const std::vector<standin::RequestRecord> sent = requests("savecalibration");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params["machine_name"].asString(), machineName());
    const QString written = QString::fromStdString(sent[0].params["output_path"].asString());
    // The service never writes where the user chose.
    EXPECT_NE(written, path);
    EXPECT_TRUE(written.startsWith(temporaryPath() + "/")) << written.toStdString();
    // Both the service's output file and its folder are gone once the save has finished, so the
    // user's file has to be complete by itself.
    EXPECT_FALSE(QFileInfo::exists(written));
    EXPECT_TRUE(transferFolders().isEmpty());
    // The format line and the machine name come from the service's calibration; neither occurs in
    // the old text, so finding them shows that the content was replaced.
    const QByteArray saved = contents(path);
    EXPECT_TRUE(saved.contains("format: \"Velmarine calibration\"")) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QByteArray::fromStdString(machineName())));
}

TEST_F(ScanCalibrationToolsTest, AFailedSaveKeepsTheOldFileAndTellsTheUser) {
    // The two cases fail at different points. With refused set, the service answers with an error;
    // otherwise it answers normally and the save fails because the target folder does not exist.
    struct Case {
        const char* name;
        QString path;
        bool refused;
    };
    const QString existing = home("kept.yml");
    const Case cases[] = {
        {"service refuses", existing, true},
        {"folder missing", home("no such folder/new.yml"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew in each pass, so both cases start from the same bytes. In the second case
        // this file is not the target and must simply stay as it was.
        write(existing, "old calibration\n");
        (*standin)->clearAnswers();
        // Answers were cleared just before, so the refusal from the first case cannot carry over
        // and become the reason why the second one fails.
        if (c.refused) (*standin)->setAnswer("savecalibration", refusal());
        ScriptedFileDialogs dialogs;
        dialogs.choose(c.path);
        // The replace question belongs to an existing target: it is queued for kept.yml but not
        // for new.yml, whose folder is missing.
        if (QFileInfo::exists(c.path)) dialogs.replace(true);
        // The answerer has to be ready before save(), because the message box appears while that
        // call is still running.
        ModalAnswerer answers;
        answers.pressCaption("&OK");
        EXPECT_EQ(save(), std::vector<std::string>{"failed"});
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.last().title, "Save calibration failed");
        EXPECT_EQ(contents(existing), "old calibration\n");
        // A failed save must not create the missing folder as a side effect.
        EXPECT_FALSE(QFileInfo::exists(home("no such folder")));
        EXPECT_TRUE(transferFolders().isEmpty());
    }
}

TEST_F(ScanCalibrationToolsTest, CancelingEitherDialogSendsNothing) {
    ScriptedFileDialogs dialogs;
    // One cancel for each dialog, used in order: the first by save(), the second by load(). That
    // makes calls()[1] the load dialog.
    dialogs.cancel().cancel();
    EXPECT_EQ(save(), std::vector<std::string>{"canceled"});
    EXPECT_EQ(load(), std::vector<std::string>{"canceled"});
    EXPECT_EQ(dialogs.calls()[1].title, "Load Velmarine calibration");
    EXPECT_TRUE(requests("savecalibration").empty());
    EXPECT_TRUE(requests("loadcalibration").empty());
    EXPECT_TRUE(transferFolders().isEmpty());
}

TEST_F(ScanCalibrationToolsTest, LoadingHandsTheServiceACopyInAFolderThatGoesAfterwards) {
    const QString path = home("saved.yml");
    {
        // The block ends the first script before the second is set up, so each run has its own
        // queue. The file does not exist yet, so no replace answer is needed.
        ScriptedFileDialogs dialogs;
        dialogs.choose(path);
        ASSERT_EQ(save(), std::vector<std::string>{"finished"});
    }
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    EXPECT_EQ(load(), std::vector<std::string>{"finished"});
    EXPECT_TRUE(log.contains("Calibration loaded successfully"));
    const std::vector<standin::RequestRecord> sent = requests("loadcalibration");
    ASSERT_EQ(sent.size(), 1u);
    const QString read = QString::fromStdString(sent[0].params["input_path"].asString());
    EXPECT_NE(read, path);
    // The copy keeps the user's file name; what differs is the folder, checked on the next line.
    EXPECT_EQ(QFileInfo(read).fileName(), "saved.yml");
    EXPECT_TRUE(read.startsWith(temporaryPath() + "/")) << read.toStdString();
    EXPECT_TRUE(transferFolders().isEmpty());
    // Removing the transfer folder takes away the copy, while the user's own file has to remain.
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(ScanCalibrationToolsTest, AFileTheServiceRefusesIsReportedAndItsCopyRemoved) {
    const QString path = home("broken.yml");
    write(path, "format: \"something else\"\n");
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    ModalAnswerer answers;
    answers.pressCaption("&OK");
    EXPECT_EQ(load(), std::vector<std::string>{"failed"});
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.last().title, "Load calibration failed");
    EXPECT_EQ(answers.last().text, "Check log for more information");
    // One request shows that the file did reach the service, so the failure came from its answer
    // and not from an earlier check in the loader.
    EXPECT_EQ(requests("loadcalibration").size(), 1u);
    EXPECT_TRUE(transferFolders().isEmpty());
}

// The capture utility's picture windows, open now.
std::vector<QLabel*> pictureWindows() {
    std::vector<QLabel*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* label = qobject_cast<QLabel*>(widget);
        // A label without a picture returns a null pixmap here, which leaves out plain text
        // labels. The visibility test leaves out windows that are closed but not yet deleted.
        if (label && label->isVisible() && !label->pixmap(Qt::ReturnByValue).isNull()) {
            windows.push_back(label);
        }
    }
    return windows;
}

// Holds a started capture step and records its canceled and failed signals. Tests queue the file
// dialog first, then call capture(), then look at the request, the file, the status and the
// picture windows.
class ScanCaptureTest : public ScanCalibrationToolsTest {
protected:
    ScanCaptureTest() {
        // The step starts before the handlers are connected, so events holds just what happens
        // after the start.
        step.start();
        QObject::connect(&step, &Scan::StepWidget::canceled,
                         [this] { events.push_back("canceled"); });
        QObject::connect(&step, &Scan::StepWidget::failed, [this] { events.push_back("failed"); });
    }
    // A picture window left open would be counted by pictureWindows() in the next test. The
    // function returns a separate list, so deleting windows while going through it is fine.
    ~ScanCaptureTest() override {
        for (QLabel* window : pictureWindows()) delete window;
    }
    // Finds the status by its prefix among the visible labels. Without such a label the result is
    // a null string, which matches neither state that capture() waits for.
    QString status() {
        for (const QString& text : visibleLabels(step)) {
            if (text.startsWith("Status: ")) return text;
        }
        return QString();
    }
    // Clicks "Capture" and waits until the capture has been dealt with.
    void capture() {
        // The status is idle before the click as well, so the wait relies on the click having
        // changed it by the time the condition is first checked.
        visibleButton(step, "Capture")->click();
        ASSERT_TRUE(waitUntil(
            [&] { return status() == "Status: idle" || status() == "Status: capture failed"; }));
    }

    Scan::CaptureStepWidget step{*context};
    std::vector<std::string> events;
};

TEST_F(ScanCaptureTest, ACaptureWithBothLasersIsSavedAndShownInAWindowThatGoesWhenClosed) {
    EXPECT_EQ(status(), "Status: idle");
    // With every box of the step ticked, the request must carry laser 3, the value for both lasers
    // together.
    for (QCheckBox* box : step.findChildren<QCheckBox*>()) box->setChecked(true);
    step.findChild<QDoubleSpinBox*>()->setValue(0.5);
    const QString path = home("capture.png");
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    capture();

    const std::vector<standin::RequestRecord> sent = requests("captureimage");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params["laser"].asInt(), 3);
    EXPECT_DOUBLE_EQ(sent[0].params["exposure"].asDouble(), 0.5);
    // The service writes under a fixed name of its own; the user's name, capture.png, is used for
    // the copy made afterwards.
    EXPECT_EQ(
        QFileInfo(QString::fromStdString(sent[0].params["output_path"].asString())).fileName(),
        "camera_capture.png");
    EXPECT_EQ(dialogs.calls()[0].title, "Save Image");
    EXPECT_EQ(dialogs.calls()[0].filters, "Portable Network Graphic (*.png)");
    // The hex escape ends at the P, which is no hex digit, so this compares the first four bytes
    // of the PNG signature.
    EXPECT_TRUE(contents(path).startsWith("\x89PNG"));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(visibleButton(step, "Capture")->isEnabled());

    const std::vector<QLabel*> windows = pictureWindows();
    // Must stop the test on failure, since the first window is accessed right after it.
    ASSERT_EQ(windows.size(), 1u);
    // Upright: the camera's 160 x 120 turned, 800 high.
    EXPECT_EQ(windows[0]->pixmap(Qt::ReturnByValue).size(), QSize(600, 800));
    // A QPointer turns null when its widget is destroyed, so the wait below tells a deleted window
    // from one that is merely hidden.
    QPointer<QLabel> window(windows[0]);
    window->close();
    ASSERT_TRUE(waitUntil([&] { return window.isNull(); }));
}

TEST_F(ScanCaptureTest, AnExistingFileIsReplacedWholeOnceTheUserAgreed) {
    const QString path = home("existing.png");
    // This text does not begin with the PNG signature, so the check after the capture can tell the
    // new content from the old.
    write(path, "older picture");
    ScriptedFileDialogs dialogs;
    dialogs.choose(path).replace(true);
    capture();
    EXPECT_TRUE(contents(path).startsWith("\x89PNG"));
    EXPECT_FALSE(log.contains("Image copy failed"));
    // The pattern has wildcards on both sides and hidden files are listed, so a temporary or
    // backup file named after existing.png would appear here as well.
    EXPECT_EQ(QDir::home().entryList({"*existing*"}, QDir::Files | QDir::Hidden),
              QStringList{"existing.png"});
}

TEST_F(ScanCaptureTest, ACopyThatCannotBeMadeIsToldToTheUser) {
    ScriptedFileDialogs dialogs;
    // The service can still take the picture; what fails is copying it into a folder that does not
    // exist. The picture window is therefore expected all the same.
    dialogs.choose(home("no such folder/capture.png"));
    ModalAnswerer answers;
    answers.pressCaption("&OK");
    capture();
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.last().title, "Image copy failed");
    EXPECT_TRUE(log.contains("Image copy failed"));
    EXPECT_EQ(pictureWindows().size(), 1u);
}

TEST_F(ScanCaptureTest, CancelingTheSaveStillShowsThePictureAndLeavesTheStep) {
    ScriptedFileDialogs dialogs;
    dialogs.cancel();
    capture();
    // Declining to save drops the copy and ends the step as canceled, but the picture has been
    // taken by then and is still opened.
    EXPECT_EQ(events, std::vector<std::string>{"canceled"});
    EXPECT_EQ(pictureWindows().size(), 1u);
}

TEST_F(ScanCaptureTest, AFailedCaptureAllowsAnotherAttempt) {
    (*standin)->setAnswer("captureimage", refusal());
    // No file dialog is scripted, because a refused capture is expected to end before a target is
    // asked for.
    capture();
    EXPECT_EQ(status(), "Status: capture failed");
    EXPECT_TRUE(visibleButton(step, "Capture")->isEnabled());
    EXPECT_TRUE(pictureWindows().empty());
    // The failure stays inside the step: it sends neither canceled nor failed, which leaves the
    // user in place to press the button again.
    EXPECT_TRUE(events.empty());
}

TEST_F(ScanCalibrationToolsTest, TheArchiveSwitchesStoreEachToggleAtOnce) {
    Scan::Settings& settings = context->settings();
    // Switched on before the dialog is built, so this box must start out checked while an
    // untouched one starts unchecked.
    settings.archivePointClouds.setValue(true);
    Scan::ArchiveDialog dialog(*context, nullptr);
    std::vector<QString> boxes;
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) boxes.push_back(box->text());
    // Comparing the whole list makes an added, missing, renamed or reordered switch fail the test.
    EXPECT_EQ(boxes, (std::vector<QString>{"Archive Scan Images", "Archive Point Clouds",
                                           "Archive Camera Calibration Images",
                                           "Archive Turntable Calibration Images",
                                           "Archive Laser Calibration Images"}));
    EXPECT_EQ(dialog.windowTitle(), "Ark of the Bishop");
    const auto boxNamed = [&](const QString& text) {
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
            if (box->text() == text) return box;
        }
        // The cast gives both returns the same type; a bare nullptr would make the lambda's return
        // type ambiguous and not compile.
        return static_cast<QCheckBox*>(nullptr);
    };
    EXPECT_TRUE(boxNamed("Archive Point Clouds")->isChecked());
    EXPECT_FALSE(boxNamed("Archive Laser Calibration Images")->isChecked());
    // No button is pressed after the toggle, so the setting read next must have been stored by the
    // toggle itself.
    boxNamed("Archive Laser Calibration Images")->setChecked(true);
    EXPECT_TRUE(settings.archiveLaserCalibration.value());
    boxNamed("Archive Point Clouds")->setChecked(false);
    EXPECT_FALSE(settings.archivePointClouds.value());
    EXPECT_FALSE(settings.archiveScanImages.value());
}

// Holds a started camera calibration step and records its finished signal. Tests fill the gallery
// through captureOne(), then use the check boxes and the CALIBRATE button.
class ScanCameraCalibrationTest : public ScanCalibrationToolsTest {
protected:
    ScanCameraCalibrationTest() {
        QObject::connect(&step, &Scan::StepWidget::finished,
                         [this] { events.push_back("finished"); });
        step.start();
    }
    QPushButton* button(const char* text) { return visibleButton(step, text); }
    void captureOne() {
        // Comparing with the count from before works at any point in a test, even after other
        // pictures or a refused attempt.
        const std::size_t before = requests("capture_image_auto_exposure").size();
        button("CAPTURE")->click();
        // Without this check, the wait below could succeed on the enabled state from before the
        // click and return before the picture is there.
        EXPECT_FALSE(button("CAPTURE")->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return button("CAPTURE")->isEnabled(); }));
        ASSERT_EQ(requests("capture_image_auto_exposure").size(), before + 1);
    }
    // The items come in the order of the step's child objects; the calibration test relies on that
    // being the order of capture.
    std::vector<Scan::GalleryWidgetItem*> items() {
        auto found = step.findChildren<Scan::GalleryWidgetItem*>();
        return std::vector<Scan::GalleryWidgetItem*>(found.begin(), found.end());
    }

    Scan::CameraCalibrationStepWidget step{*context};
    std::vector<std::string> events;
};

TEST_F(ScanCameraCalibrationTest, SevenCheckedPicturesCalibrateFromTheCheckedOnesInOrder) {
    EXPECT_FALSE(button("CALIBRATE")->isEnabled());
    // Eight is one more than the seven needed, so one picture can be unchecked while calibration
    // stays possible.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        captureOne();
        // For i = 5 there are six pictures and the button is off; i = 6 brings the seventh and
        // turns it on.
        EXPECT_EQ(button("CALIBRATE")->isEnabled(), i + 1 >= 7);
    }
    std::vector<std::string> names;
    for (const auto& r : requests("capture_image_auto_exposure")) {
        names.push_back(QFileInfo(QString::fromStdString(r.params["output_path"].asString()))
                            .fileName()
                            .toStdString());
    }
    EXPECT_EQ(names.front(), "camera_calibration_0.png");
    EXPECT_EQ(names.back(), "camera_calibration_7.png");

    std::vector<Scan::GalleryWidgetItem*> gallery = items();
    ASSERT_EQ(gallery.size(), 8u);
    // Leaves seven of eight checked, which is still enough. Unchecking index 5 as well leaves six
    // and turns the button off, and checking it again restores seven.
    gallery[2]->findChild<QCheckBox*>()->setChecked(false);
    EXPECT_TRUE(button("CALIBRATE")->isEnabled());
    gallery[5]->findChild<QCheckBox*>()->setChecked(false);
    EXPECT_FALSE(button("CALIBRATE")->isEnabled());
    gallery[5]->findChild<QCheckBox*>()->setChecked(true);

    button("CALIBRATE")->click();
    ASSERT_TRUE(waitUntil([&] { return !events.empty(); }));
    const std::vector<standin::RequestRecord> sent = requests("calibratecamera");
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::string> used;
    for (const Json::Value& path : sent[0].params["input_paths"]) {
        used.push_back(QFileInfo(QString::fromStdString(path.asString())).fileName().toStdString());
    }
    // Picture 2 is left out. Picture 5, unchecked and checked again, keeps its place between 4 and
    // 6 instead of moving to the end.
    EXPECT_EQ(used,
              (std::vector<std::string>{"camera_calibration_0.png", "camera_calibration_1.png",
                                        "camera_calibration_3.png", "camera_calibration_4.png",
                                        "camera_calibration_5.png", "camera_calibration_6.png",
                                        "camera_calibration_7.png"}));
    EXPECT_EQ(events, std::vector<std::string>{"finished"});
}

TEST_F(ScanCameraCalibrationTest, AFailedCalibrationIsShownAndTheGalleryStays) {
    // Seven pictures are the fewest that enable the CALIBRATE button.
    for (int i = 0; i < 7; ++i) captureOne();
    (*standin)->setAnswer("calibratecamera", refusal());
    ModalAnswerer answers;
    answers.pressCaption("&OK");
    button("CALIBRATE")->click();
    ASSERT_TRUE(answers.waitForShown());
    EXPECT_EQ(answers.last().title, "Camera calibration failed");
    EXPECT_EQ(answers.last().text, "An error during camera calibration. Verify inputs.");
    EXPECT_TRUE(button("CAPTURE")->isEnabled());
    EXPECT_TRUE(button("CALIBRATE")->isEnabled());
    EXPECT_EQ(items().size(), 7u);
    EXPECT_TRUE(events.empty());
    // The step goes on running with its pictures and both buttons usable, so the user can
    // calibrate again without capturing anew.
    EXPECT_TRUE(step.isRunning());
}

TEST_F(ScanCameraCalibrationTest, AFailedCaptureIsShownAndAnotherCanBeTaken) {
    standin::Answer once = refusal();
    once.times = 1;
    (*standin)->setAnswer("capture_image_auto_exposure", once);
    ModalAnswerer answers;
    answers.pressCaption("&OK");
    button("CAPTURE")->click();
    ASSERT_TRUE(answers.waitForShown());
    EXPECT_EQ(answers.last().title, "Image capture failed");
    EXPECT_EQ(answers.last().text, "An error occurred while capturing an image from the camera.");
    // An assertion, because captureOne() below has to begin with an enabled button.
    ASSERT_TRUE(button("CAPTURE")->isEnabled());
    EXPECT_TRUE(items().empty());
    captureOne();
    EXPECT_EQ(items().size(), 1u);
}

}  // namespace
