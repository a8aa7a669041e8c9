// The toolpath view under a real X server: reading a file on its thread,
// drawing the plate and the layers in the extruders' colours, stepping
// through layers and moving the camera.

#include <gtest/gtest.h>

#include <QGLWidget>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include <testsupport/temp_dir.h>

#include "layerscope/print_preview_overlay.h"
#include "layerscope/toolpath_gl_widget.h"
#include "layerscope/toolpath_scene.h"
#include "toolpath_test_support.h"
#include "viewkit/view_model.h"

namespace {

using layerscope::PrintPreviewOverlay;
using layerscope::ToolpathGLWidget;
using Vantrell::Ground;

// 225 x 145 mm and 150 mm high, centred on the origin in X and Y with its floor at Z 0. The 40 x
// 30 mm sample therefore sits in the middle with bare plate on every side.
const Vantrell::BoundingBox kVolume(QVector3D(-112.5f, -72.5f, 0), QVector3D(112.5f, 72.5f, 150));
// The order in which open() passes these colours matters: a single extruder takes the first, while
// with two extruders T0 takes the second and T1 the third.
const QColor kSingle(200, 40, 160);
const QColor kRight(230, 90, 20);
const QColor kLeft(30, 120, 220);

class ToolpathViewTest : public testing::Test {
protected:
    // Returns a shown widget that has finished reading the file, so tests can grab frames at once.
    // The checks here are EXPECTs because gtest's ASSERT macros cannot be used in a function that
    // returns a value; after a timeout the test still goes on with the widget.
    std::unique_ptr<ToolpathGLWidget> open(const std::string& gcode, bool dual = false) {
        QGLWidget share;
        auto widget = std::make_unique<ToolpathGLWidget>(
            share, dual, std::vector<Vantrell::Material>{Vantrell::materialPLA},
            std::vector<QColor>{kSingle, kRight, kLeft}, kVolume, Ground::Rectangle,
            Ground::SmoothLines);
        // The drawing test checks this frame size, and the mouse test relies on (300, 300) being
        // the middle.
        widget->resize(600, 600);
        widget->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        // The spy is connected before setFile(), so the signal cannot be missed however short the
        // reading is.
        QSignalSpy loaded(widget.get(), &ToolpathGLWidget::fileLoaded);
        widget->setFile(QFileInfo(QString::fromStdString(dir.write("part.gcode", gcode))));
        EXPECT_TRUE(testsupport::qt::waitUntil([&] { return loaded.count() == 1; }));
        return widget;
    }

    // The fixture outlives the test body, so the folder is still there when a test's local widget
    // is destroyed.
    testsupport::TempDir dir{"layerscope"};
};

TEST_F(ToolpathViewTest, ReadsTheFileAndShowsItFromTheTopLayer) {
    auto widget = open(toolpath_test::framesGcode(12));
    PrintPreviewOverlay* overlay = widget->overlayWidget();
    EXPECT_EQ(overlay->state(), PrintPreviewOverlay::State::Shown);
    EXPECT_EQ(overlay->layerCount(), 12);
    // Indices count from 0 and the text from 1. The top layer's height is 0.25 * 12 = 3.00; its
    // opening lift to 3.50 prints nothing and must not be taken for the layer's Z.
    EXPECT_EQ(overlay->currentLayer(), 11);
    EXPECT_EQ(overlay->text(), "Layer 12 of 12, Z 3.00 mm");
    overlay->layerDown();
    EXPECT_EQ(overlay->text(), "Layer 11 of 12, Z 2.75 mm");
}

TEST_F(ToolpathViewTest, DrawsTheShownLayerInTheExtrudersColourOverThePlate) {
    auto widget = open(toolpath_test::framesGcode(12));
    const QImage frame = toolpath_test::grabFrame(*widget);
    ASSERT_EQ(frame.size(), QSize(600, 600));
    const QRect plate = toolpath_test::plateOnScreen(*widget);

    // A single extruder prints in the first colour; the top layer is bright.
    const auto bright = toolpath_test::findColor(frame, kSingle);
    // Only a lower bound, as the exact count depends on how the lines are rasterised. With
    // findColor's tolerance of 2 per channel, blended edge pixels and dimmed layers do not count.
    EXPECT_GT(bright.count, 200);
    EXPECT_TRUE(plate.contains(bright.bounds)) << "plate " << plate.x() << "," << plate.y() << " "
                                               << plate.width() << "x" << plate.height();
    // The plate shows around the part, neither background nor toolpath.
    const QColor background(204, 204, 204);
    // Ten pixels in from the plate's left edge, which lies at X -112.5, while the part reaches
    // only to X -20.
    const QColor besidePart = frame.pixelColor(plate.left() + 10, plate.center().y());
    EXPECT_FALSE(toolpath_test::near(besidePart, background, 6));
    EXPECT_FALSE(toolpath_test::near(besidePart, kSingle, 30));
    EXPECT_TRUE(toolpath_test::near(frame.pixelColor(3, frame.height() - 3), background, 1));
    // Travel is not drawn: nothing halfway along the travel from the cross's
    // right arm to the foot of its upright, while the printed arm beside it
    // shows.
    const auto around = [&](float x, float y) {
        // Counts full-colour pixels in a 9 x 9 square centred on a point of the top layer. The
        // fixed Z of 3.0 fits only a 12-layer file shown from its top.
        const QPointF at = widget->viewModel().worldToScreenFlipped(QVector3D(x, y, 3.0f));
        return toolpath_test::findColor(frame.copy(QRect(at.toPoint() - QPoint(4, 4), QSize(9, 9))),
                                        kSingle)
            .count;
    };
    EXPECT_GT(around(10, 0), 0);
    // The travel runs from (20, 0) to (0, -15), so its midpoint is (10, -7.5).
    EXPECT_EQ(around(10, -7.5f), 0);
    // The other extruders' colours do not show.
    EXPECT_EQ(toolpath_test::findColor(frame, kRight).count, 0);
    EXPECT_EQ(toolpath_test::findColor(frame, kLeft).count, 0);
    // The layer line is written in the top left corner.
    int ink = 0;
    // The background's lightness is 204, so the limit of 120 leaves only the dark strokes of the
    // text.
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 250; ++x) ink += frame.pixelColor(x, y).lightness() < 120;
    }
    EXPECT_GT(ink, 30);
}

TEST_F(ToolpathViewTest, StepsThroughTheLayersDimmingTheOnesBelowAndHidingTheOnesAbove) {
    auto widget = open(toolpath_test::framesGcode(12));
    PrintPreviewOverlay* overlay = widget->overlayWidget();
    const auto top = toolpath_test::findColor(toolpath_test::grabFrame(*widget), kSingle);

    // Eleven steps lead from index 11 to 0; the one after them must stop there and not go
    // negative.
    for (int i = 0; i < 11; ++i) overlay->layerDown();
    EXPECT_EQ(overlay->currentLayer(), 0);
    overlay->layerDown();
    EXPECT_EQ(overlay->currentLayer(), 0);
    const QImage bottomFrame = toolpath_test::grabFrame(*widget);
    const auto bottom = toolpath_test::findColor(bottomFrame, kSingle);
    // The first layer alone is bright, lower on the screen than the top one.
    EXPECT_GT(bottom.count, 200);
    // Screen Y grows downwards, so a larger bottom edge means lower on the screen.
    EXPECT_GT(bottom.bounds.bottom(), top.bounds.bottom());

    overlay->layerUp();
    overlay->layerUp();
    EXPECT_EQ(overlay->currentLayer(), 2);
    const QImage thirdFrame = toolpath_test::grabFrame(*widget);
    // Two layers below, drawn washed towards the background grey.
    const QColor dim(int(200 * 0.45 + 204 * 0.55), int(40 * 0.45 + 204 * 0.55),
                     int(160 * 0.45 + 204 * 0.55));
    // The mix gives about (202, 130, 184), whose green is far from the full colour's 40, so the
    // two cannot be confused. Layer 0 has nothing below it and must show none of it.
    EXPECT_EQ(toolpath_test::findColor(bottomFrame, dim).count, 0);
    EXPECT_GT(toolpath_test::findColor(thirdFrame, dim).count, 20);
    // Nine steps would reach the top from index 2; the others check that the index stops at 11.
    for (int i = 0; i < 20; ++i) overlay->layerUp();
    EXPECT_EQ(overlay->currentLayer(), 11);
}

TEST_F(ToolpathViewTest, TwoExtrudersPrintInTheirOwnColours) {
    // T1 is selected once, before layer index 6, and stays selected, so it prints layers 6 to 11
    // and T0 prints 0 to 5.
    auto widget = open(toolpath_test::framesGcode(12, 6), true);
    PrintPreviewOverlay* overlay = widget->overlayWidget();
    // T1, the left extruder, prints the top layer; T0 the ones below it.
    QImage frame = toolpath_test::grabFrame(*widget);
    EXPECT_GT(toolpath_test::findColor(frame, kLeft).count, 200);
    // T0's layers below are dimmed, to about (215, 152, 121) by the same mix, and so do not match
    // its full colour.
    EXPECT_EQ(toolpath_test::findColor(frame, kRight).count, 0);
    EXPECT_EQ(toolpath_test::findColor(frame, kSingle).count, 0);
    // The last layer of T0. T1's layers are all above it and must be hidden.
    overlay->setCurrentLayer(5);
    frame = toolpath_test::grabFrame(*widget);
    EXPECT_GT(toolpath_test::findColor(frame, kRight).count, 200);
    EXPECT_EQ(toolpath_test::findColor(frame, kLeft).count, 0);
}

TEST_F(ToolpathViewTest, SendsTheLinesToTheGraphicsCardOnce) {
    // Capturing starts before the widget exists, so the messages from reading and from the first
    // drawing are included.
    testsupport::LogCapture log;
    auto widget = open(toolpath_test::framesGcode(12));
    for (int i = 0; i < 4; ++i) {
        widget->overlayWidget()->layerDown();
        toolpath_test::grabFrame(*widget);
    }
    // Neither stepping through layers nor changing the projection may send the lines again, so one
    // message must remain after all these redraws.
    widget->viewModel().orthoViewToggled();
    toolpath_test::grabFrame(*widget);
    EXPECT_EQ(log.messagesContaining("sent to the graphics card").size(), 1u) << log.text();
    // Each layer has six printed lines, four sides and two strokes of the cross, so 12 * 6 = 72.
    // Travels, lifts and moves of the filament alone are not counted.
    EXPECT_EQ(log.messagesContaining("Toolpath: 72 printed lines in 12 layers").size(), 1u)
        << log.text();
    EXPECT_TRUE(log.messagesContaining("glGetError").empty()) << log.text();
}

TEST_F(ToolpathViewTest, DragsOrbitTheViewAndTheWheelZooms) {
    auto widget = open(toolpath_test::framesGcode(3));
    Vantrell::ViewModel& view = widget->viewModel();
    const QQuaternion turned = view.rotation();
    QWidget* surface = widget->viewport();
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    // Built by hand so that it surely reports the left button as held. The button argument is
    // NoButton because a move presses or releases nothing.
    QMouseEvent move(QEvent::MouseMove, QPointF(340, 310), surface->mapToGlobal(QPoint(340, 310)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(340, 310));
    EXPECT_FALSE(qFuzzyCompare(view.rotation(), turned));

    const double zoom = view.zoom();
    // An angle of 120 is one notch of a usual wheel, and one notch must add 0.1 to the zoom.
    QWheelEvent wheel(QPointF(300, 300), QPointF(surface->mapToGlobal(QPoint(300, 300))), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &wheel);
    EXPECT_NEAR(view.zoom(), zoom + 0.1, 1e-4);
}

TEST_F(ToolpathViewTest, AFileThatCannotBeReadIsSaidSo) {
    testsupport::LogCapture log;
    QGLWidget share;
    ToolpathGLWidget widget(share, false, {}, {kSingle}, kVolume, Ground::Rectangle,
                            Ground::SmoothLines);
    QSignalSpy failed(&widget, &ToolpathGLWidget::fileFailed);
    const QString missing = QString::fromStdString(dir.filePath("missing.gcode"));
    widget.setFile(QFileInfo(missing));
    // Checked before waiting, while the failure has not yet been delivered.
    EXPECT_EQ(widget.overlayWidget()->state(), PrintPreviewOverlay::State::Loading);
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return failed.count() == 1; }));
    const QString error = "Cannot read " + missing + ": No such file or directory";
    EXPECT_EQ(failed.at(0).at(0).toString(), error);
    EXPECT_EQ(widget.overlayWidget()->state(), PrintPreviewOverlay::State::Failed);
    EXPECT_EQ(widget.overlayWidget()->text(), error);
    // With no layers to show, the current layer is -1 rather than 0.
    EXPECT_EQ(widget.overlayWidget()->currentLayer(), -1);
    EXPECT_TRUE(log.contains("Toolpath preview: " + error.toStdString())) << log.text();
}

TEST_F(ToolpathViewTest, ALaterFileReplacesOneStillBeingRead) {
    QGLWidget share;
    ToolpathGLWidget widget(share, false, {}, {kSingle}, kVolume, Ground::Rectangle,
                            Ground::SmoothLines);
    QSignalSpy loaded(&widget, &ToolpathGLWidget::fileLoaded);
    widget.setFile(
        QFileInfo(QString::fromStdString(dir.write("a.gcode", toolpath_test::framesGcode(30)))));
    // Called without waiting for the first file. The layer counts, 30 and 4, tell which file ended
    // up shown.
    widget.setFile(
        QFileInfo(QString::fromStdString(dir.write("b.gcode", toolpath_test::framesGcode(4)))));
    // Whatever the first reading posted before it was dropped comes before
    // the second one's end, and is ignored.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return loaded.count() >= 1; }));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(widget.overlayWidget()->layerCount(), 4);
    EXPECT_EQ(widget.file().fileName(), "b.gcode");
}

TEST_F(ToolpathViewTest, TakesTheSizeItIsToldAsItsPreferredSize) {
    QGLWidget share;
    ToolpathGLWidget widget(share, false, {}, {}, kVolume, Ground::Rectangle, Ground::NoFlags);
    QResizeEvent told(QSize(420, 380), widget.geometry().size());
    // Calling the handler directly delivers the event without resizing the widget, so the
    // preferred size changes while the real size does not.
    widget.resizeEvent(&told);
    EXPECT_EQ(widget.sizeHint(), QSize(420, 380));
    EXPECT_NE(widget.size(), QSize(420, 380));
}

}  // namespace
