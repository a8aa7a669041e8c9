// The toolpath preview dialog under a real X server: a printer from a
// stand-in of the service, a sample G-code file, the keys, the buttons and
// what the view shows.

#include <brindlex-ui/layerscope_dialog/layerscope_dialog.h>
#include <brindlex-ui/service/brindlex_qt.h>

#include <layerscope/print_preview_overlay.h>
#include <layerscope/toolpath_gl_widget.h>
#include <layerscope/toolpath_scene.h>
#include <viewkit/view_model.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "toolpath_test_support.h"

namespace {

using brindlex::LayerscopeDialog;
using layerscope::ToolpathGLWidget;

// The two colours are far apart, so that a search of a grabbed frame can tell which extruder's
// plastic it found.
const QColor kRight(230, 90, 20);
const QColor kLeft(30, 120, 220);
const std::vector<Vantrell::Material> kMaterials = {Vantrell::materialPLA, Vantrell::materialABS,
                                                    Vantrell::materialHIPS};

// Offers one printer with a single toolhead and one with two, with different build volumes, so
// that a dialog using the wrong printer's data is noticed.
standin::Scenario printers() {
    standin::Scenario scenario;
    Json::Value single(Json::objectValue);
    single["name"] = "Single";
    single["canPrint"] = true;
    single["build_volume"] = Json::Value(Json::arrayValue);
    // Width, depth and height in that order. The dialog tests expect the first two to be centred
    // on the origin and the height to start at 0.
    for (int side : {225, 145, 150}) single["build_volume"].append(side);
    scenario.printers.append(standin::Scenario::completePrinter(single, "single"));
    Json::Value dual(Json::objectValue);
    dual["name"] = "Dual";
    dual["canPrint"] = true;
    dual["numberOfToolheads"] = 2;
    dual["build_volume"] = Json::Value(Json::arrayValue);
    for (int side : {246, 152, 155}) dual["build_volume"].append(side);
    scenario.printers.append(standin::Scenario::completePrinter(dual, "dual"));
    return scenario;
}

class LayerscopeDialogTest : public testing::Test {
protected:
    void SetUp() override { service.connectToDaemon(*standin.clientAddress()); }

    // An unknown name is recorded as a failure, but the null pointer is still returned and the
    // test runs on with it.
    const brindlex::Printer* printer(const char* name) {
        const brindlex::Printer* p = service.printerFromKey(brindlex::MachineName(name));
        EXPECT_NE(p, nullptr) << name;
        return p;
    }

    // The file name is the same at each call, so a test has one sample file at a time. With
    // sampleFile(8, 4), layers 4 to 7 are printed by T1 and the ones below by the other extruder.
    QString sampleFile(int layers = 8, int firstT1Layer = -1) {
        return QString::fromStdString(
            dir.write("sliced.gcode", toolpath_test::framesGcode(layers, firstT1Layer)));
    }

    // The caller gets a bare pointer. A dialog run with exec() deletes itself on closing and is
    // held in a QPointer; one that is only inspected goes into a unique_ptr. An empty file name
    // stands for the default sample.
    LayerscopeDialog* dialogFor(const char* name, const QString& acceptText,
                                const QString& file = QString()) {
        return new LayerscopeDialog(file.isEmpty() ? sampleFile() : file, printer(name), kMaterials,
                                    {kRight, kRight, kLeft}, acceptText);
    }

    // Compares the whole caption and takes the first match. If there is none, it records a failure
    // and also returns null.
    static QPushButton* button(QWidget* dialog, const QString& text) {
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == text) return b;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    testsupport::TempDir dir{"layerscope-dialog"};
    testsupport::Standin standin{printers()};
    brindlex::BrindlexQt service;
};

TEST_F(LayerscopeDialogTest, ShowsTheFileStepsThroughLayersAndAcceptsWithTheFocusedButton) {
    // The QPointer turns null when the dialog deletes itself, which is how the end of the test
    // sees that it is gone.
    QPointer<LayerscopeDialog> dialog = dialogFor("Single", "Make It!");
    QSignalSpy accepted(dialog.data(), &QDialog::accepted);
    testsupport::qt::ModalAnswerer answerer;
    // This has to be set up before exec(), which blocks in its own event loop until the dialog
    // closes. The steps run inside that loop while the dialog is open, and an ASSERT in them
    // leaves only the lambda, not the test.
    answerer.run([&](QWidget* shown) {
        ASSERT_EQ(shown, dialog.data());
        auto* view = shown->findChild<ToolpathGLWidget*>();
        ASSERT_NE(view, nullptr);
        QPushButton* accept = button(shown, "Make It!");
        ASSERT_NE(accept, nullptr);
        // Keys go to the active window; the X server here has no window
        // manager to make it so.
        shown->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        EXPECT_EQ(QApplication::focusWidget(), accept);
        EXPECT_EQ(view->size(), QSize(600, 600));

        layerscope::PrintPreviewOverlay* overlay = view->overlayWidget();
        // Layers can only be stepped through once the overlay is in the Shown state. With eight
        // layers counted from 0, the view then starts at the top one, 7.
        ASSERT_TRUE(testsupport::qt::waitUntil(
            [&] { return overlay->state() == layerscope::PrintPreviewOverlay::State::Shown; }));
        EXPECT_EQ(overlay->currentLayer(), 7);

        // The view shows the part over the plate in the extruder's colour.
        const QImage frame = toolpath_test::grabFrame(*view);
        const auto part = toolpath_test::findColor(frame, kRight);
        // A lower bound instead of an exact count, so that small differences in drawing do not
        // matter.
        EXPECT_GT(part.count, 150);
        EXPECT_TRUE(toolpath_test::plateOnScreen(*view).contains(part.bounds));

        // The keys reach the view while the accept button keeps the focus.
        QTest::keyClick(accept, Qt::Key_Down);
        // Two presses lead from 7 to 5, and Up then leads back to 6. The events are sent to the
        // button, so they count only if the dialog passes them on to the view.
        QTest::keyClick(accept, Qt::Key_Down);
        EXPECT_EQ(overlay->currentLayer(), 5);
        QTest::keyClick(accept, Qt::Key_Up);
        EXPECT_EQ(overlay->currentLayer(), 6);
        // O switches between the two projections, so it is pressed twice to see both directions.
        Vantrell::ViewModel* camera = view->toolpathScene()->viewModel();
        EXPECT_EQ(camera->projectionMode(), Vantrell::ViewModel::Perspective);
        QTest::keyClick(accept, Qt::Key_O);
        EXPECT_EQ(camera->projectionMode(), Vantrell::ViewModel::Orthographic);
        QTest::keyClick(accept, Qt::Key_O);
        EXPECT_EQ(camera->projectionMode(), Vantrell::ViewModel::Perspective);
        EXPECT_EQ(QApplication::focusWidget(), accept);

        // Ends exec(); without a click here the dialog would stay open.
        QTest::mouseClick(accept, Qt::LeftButton);
    });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_EQ(accepted.count(), 1);
    // Deletion on close is deferred to the event loop, so the pointer may still be set when exec()
    // returns.
    EXPECT_TRUE(testsupport::qt::waitUntil([&] { return dialog.isNull(); }));
}

TEST_F(LayerscopeDialogTest, CancelRejects) {
    QPointer<LayerscopeDialog> dialog = dialogFor("Single", "Export!");
    QSignalSpy accepted(dialog.data(), &QDialog::accepted);
    QSignalSpy rejected(dialog.data(), &QDialog::rejected);
    testsupport::qt::ModalAnswerer answerer;
    // The answer is arranged before exec() blocks. The answerer also keeps what it saw, so the
    // captions and the title can be checked after the dialog has closed.
    answerer.pressCaption("Cancel");
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    EXPECT_EQ(answerer.last().buttons, QStringList({"Cancel", "Export!"}));
    EXPECT_EQ(answerer.last().windowTitle, "Toolpath Visualization");
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_TRUE(testsupport::qt::waitUntil([&] { return dialog.isNull(); }));
}

TEST_F(LayerscopeDialogTest, IsLaidOutWithTheQuestionBetweenTheButtons) {
    // This dialog is never opened or closed, so WA_DeleteOnClose does not come into play and the
    // unique_ptr can own it.
    std::unique_ptr<LayerscopeDialog> dialog(dialogFor("Single", "Export!"));
    EXPECT_EQ(dialog->windowTitle(), "Toolpath Visualization");
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(dialog->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(dialog->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QPushButton* cancel = button(dialog.get(), "Cancel");
    QPushButton* accept = button(dialog.get(), "Export!");
    ASSERT_TRUE(cancel && accept);
    // Equal minimum and maximum widths pin the button at 150, whatever the length of its caption.
    EXPECT_EQ(cancel->minimumWidth(), 150);
    EXPECT_EQ(cancel->maximumWidth(), 150);
    EXPECT_EQ(accept->minimumWidth(), 150);
    EXPECT_EQ(accept->maximumWidth(), 150);
    auto* question = dialog->findChild<QLabel*>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), "Are you happy with this preview?");
    EXPECT_EQ(question->alignment(), Qt::AlignRight | Qt::AlignVCenter);

    auto* view = dialog->findChild<ToolpathGLWidget*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->sizeHint(), QSize(600, 600));
    EXPECT_EQ(view->file().fileName(), "sliced.gcode");

    // Up, Down and O, and no other key of its own.
    QStringList keys;
    // Collected in the order in which the actions were added, so a new, missing or reordered
    // shortcut fails the comparison.
    for (QAction* action : dialog->actions()) keys << action->shortcut().toString();
    EXPECT_EQ(keys, QStringList({"Up", "Down", "O"}));
}

TEST_F(LayerscopeDialogTest, BuildsTheViewFromThePrintersVolumeAndExtruders) {
    struct Case {
        const char* printer;
        bool dual;
        Vantrell::BoundingBox volume;
    };
    // The expected boxes are the printers' sizes with width and depth halved around the origin:
    // 225 by 145 by 150 gives -112.5 to 112.5, -72.5 to 72.5 and 0 to 150.
    const Case cases[] = {
        {"Single", false,
         Vantrell::BoundingBox(QVector3D(-112.5f, -72.5f, 0), QVector3D(112.5f, 72.5f, 150))},
        {"Dual", true, Vantrell::BoundingBox(QVector3D(-123, -76, 0), QVector3D(123, 76, 155))},
    };
    for (const Case& c : cases) {
        std::unique_ptr<LayerscopeDialog> dialog(dialogFor(c.printer, "Make It!"));
        auto* view = dialog->findChild<ToolpathGLWidget*>();
        ASSERT_NE(view, nullptr) << c.printer;
        EXPECT_EQ(view->isDualExtruder(), c.dual) << c.printer;
        EXPECT_EQ(view->buildVolume(), c.volume) << c.printer;
        EXPECT_EQ(view->materials(), kMaterials) << c.printer;
        // A rectangle with smooth lines and nothing else, whatever the
        // program's own plate settings are.
        EXPECT_EQ(view->platformShape(), Vantrell::Ground::Rectangle) << c.printer;
        EXPECT_EQ(int(view->groundFlags()), 0x10) << c.printer;
        // The flags and the bounds are read again from the scene's own ground, to see that the
        // widget's settings reached what is drawn.
        EXPECT_EQ(int(view->toolpathScene()->ground().flags()), 0x10) << c.printer;
        EXPECT_EQ(view->toolpathScene()->ground().machineBounds(), c.volume) << c.printer;
    }
}

TEST_F(LayerscopeDialogTest, ATwoExtruderPrinterShowsEachExtrudersColour) {
    QPointer<LayerscopeDialog> dialog = dialogFor("Dual", "Make It!", sampleFile(8, 4));
    testsupport::qt::ModalAnswerer answerer;
    answerer.run([&](QWidget* shown) {
        auto* view = shown->findChild<ToolpathGLWidget*>();
        ASSERT_NE(view, nullptr);
        // Nothing is drawn before the X server shows the dialog.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        // All eight layers must be loaded before a frame is grabbed, or the layers of T1 at the
        // top could still be missing.
        ASSERT_TRUE(
            testsupport::qt::waitUntil([&] { return view->overlayWidget()->layerCount() == 8; }));
        // T1, the left extruder, prints the top layers.
        EXPECT_GT(toolpath_test::findColor(toolpath_test::grabFrame(*view), kLeft).count, 150);
        // Layer 2 lies below layer 4, where T1 takes over, so the right extruder's colour must be
        // on view here.
        view->overlayWidget()->setCurrentLayer(2);
        EXPECT_GT(toolpath_test::findColor(toolpath_test::grabFrame(*view), kRight).count, 150);
        QTest::mouseClick(button(shown, "Cancel"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
}

TEST_F(LayerscopeDialogTest, WithoutAPrinterItLogsAndDoesNotOpen) {
    testsupport::LogCapture log;
    // No answerer is set up in this test: exec() has to return by itself, and would block if the
    // dialog opened.
    QPointer<LayerscopeDialog> dialog = new LayerscopeDialog(sampleFile(), nullptr, kMaterials,
                                                             {kRight, kRight, kLeft}, "Make It!");
    QSignalSpy accepted(dialog.data(), &QDialog::accepted);
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(log.contains("no printer given, the preview is not shown")) << log.text();
    // A dialog that was never shown must still delete itself after exec(), as nobody else owns it
    // here.
    EXPECT_TRUE(testsupport::qt::waitUntil([&] { return dialog.isNull(); }));
}

}  // namespace
