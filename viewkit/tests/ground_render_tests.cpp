/*
 * Draws the ground into a real GL window and judges the result by the pixels read back. A test
 * asks the fixture's draw() for a PlateView that shares the hidden widget's context; its paintGL()
 * sets up the view, draws, records the GL error and copies the framebuffer into an image. Colours
 * are then looked up by pixel, or by world point through the same view model that drew the frame.
 * The hidden widget is a fixture member, so it outlives the views held in the test bodies.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <QGLWidget>
#include <QQuaternion>
#include <QTest>

#include "test_support.h"

#include <testsupport/log_capture.h>
#include "viewkit/ground.h"
#include "viewkit/view_model.h"

using Vantrell::BoundingBox;
using Vantrell::Ground;
using Vantrell::ViewModel;

namespace {

const BoundingBox kBox(QVector3D(-142.5f, -74, 0), QVector3D(142.5f, 74, 150));

// A 640 x 480 view looking straight down on the plate that keeps what it drew.
class PlateView : public QGLWidget {
public:
    PlateView(const QGLWidget* share, Ground::PlatformShape shape, Ground::DrawFlags flags)
        : QGLWidget(nullptr, share), ground(this, kBox, shape, flags) {
        setFixedSize(640, 480);
        view.setZoom(0.25);
        // The eye sits on the +y side, so turning the scene by -90 degrees about x makes the
        // plate's top face it: (0, 0, 1) goes to (0, 1, 0).
        view.setRotation(QQuaternion::fromAxisAndAngle(1, 0, 0, -90));
    }

    void resizeGL(int w, int h) override {
        glViewport(0, 0, w, h);
        view.resize(w, h);
    }

    void paintGL() override {
        // Errors left by earlier GL calls are drained first, so errorAfterDrawing speaks for
        // setupView() and renderGL() alone.
        while (glGetError() != GL_NO_ERROR) {
        }
        view.setupView();
        ground.renderGL(view);
        errorAfterDrawing = glGetError();
        glFinish();
        QImage image(width(), height(), QImage::Format_RGBA8888);
        // Scanlines of a QImage are aligned to 4 bytes, so the packed rows must be too.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width(), height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        // glReadPixels delivers the bottom row first, while QImage counts rows from the top.
        frame = image.mirrored();
        ++frames;
    }

    // The frame's colour at a world point, found through the view model.
    QColor at(const QVector3D& p) const {
        const QPointF s = view.worldToScreenFlipped(p);
        // The flipped row is H + 1 - y: the middle of the 480 rows, y = 240, comes back as 241.
        // Taking off one gives the image row.
        return frame.pixelColor(int(s.x()), int(s.y()) - 1);
    }

    ViewModel view;
    Ground ground;
    QImage frame;
    GLenum errorAfterDrawing = GL_NO_ERROR;
    int frames = 0;
};

class GroundRenderTest : public testing::Test {
protected:
    void SetUp() override {
        hidden = std::make_unique<QGLWidget>();
        ASSERT_TRUE(hidden->isValid());
    }

    std::unique_ptr<PlateView> draw(Ground::PlatformShape shape, Ground::DrawFlags flags) {
        auto view = std::make_unique<PlateView>(hidden.get(), shape, flags);
        view->show();
        // ASSERT macros return without a value, so a function with a result has to use EXPECT; a
        // caller may still get a view without a frame.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // updateGL() paints at once, so the frame is there when the lines below read it.
        view->updateGL();
        EXPECT_GT(view->frames, 0);
        EXPECT_EQ(view->frame.size(), QSize(640, 480));
        return view;
    }

    static void expectGrey(const QColor& c, int value, int tolerance, const char* where) {
        // Passing the colour's own red as the value turns this into a test that the three channels
        // agree, whatever the shade.
        EXPECT_NEAR(c.red(), value, tolerance) << where;
        EXPECT_NEAR(c.green(), value, tolerance) << where;
        EXPECT_NEAR(c.blue(), value, tolerance) << where;
    }

    std::unique_ptr<QGLWidget> hidden;
};

TEST_F(GroundRenderTest, PlateShowsAtTheCentreAndBackgroundAtTheCorner) {
    testsupport::LogCapture log;
    auto view = draw(Ground::Rectangle, Ground::NoFlags);
    ASSERT_FALSE(view->frame.isNull());
    EXPECT_EQ(view->errorAfterDrawing, GLenum(GL_NO_ERROR));
    EXPECT_TRUE(log.messagesContaining("glGetError").empty());

    const QColor background = view->frame.pixelColor(2, 2);
    expectGrey(background, 204, 1, "corner");
    expectGrey(view->frame.pixelColor(637, 477), 204, 1, "other corner");

    // Dark margin under the half-white plate: lighter than the bare margin,
    // clearly apart from the background.
    const QColor plate = view->at(QVector3D(30, 20, 0));
    // y = 79 lies between the plate's edge at 74 and the margin's edge at 83.
    const QColor margin = view->at(QVector3D(0, 79, 0));
    expectGrey(plate, plate.red(), 2, "plate");
    expectGrey(margin, margin.red(), 2, "margin");
    EXPECT_LT(margin.red(), plate.red());
    EXPECT_GT(std::abs(plate.red() - background.red()), 20);
    EXPECT_LT(margin.red(), 100);
    // The light is a point: the shade changes a little across the plate.
    expectGrey(view->frame.pixelColor(320, 240), plate.red(), 4, "centre");
    // Outside the margin the background shows again.
    expectGrey(view->at(QVector3D(0, 95, 0)), 204, 1, "behind the plate");
    // The front tab reaches 6 units past the margin.
    expectGrey(view->at(QVector3D(0, -87, 0)), margin.red(), 4, "tab");
    // The tab is 12 units wide at y = -83 and ends in a point at y = -89, so at y = -87 it spans x
    // from -2 to 2.
    expectGrey(view->at(QVector3D(20, -87, 0)), 204, 1, "beside the tab");
}

TEST_F(GroundRenderTest, EverythingDrawsWithoutAGLError) {
    for (const Ground::PlatformShape shape : {Ground::Rectangle, Ground::Circle}) {
        testsupport::LogCapture log;
        auto view = draw(shape, Ground::MachineBounds | Ground::CoarseGrid | Ground::FineGrid |
                                    Ground::Logo | Ground::SmoothLines);
        EXPECT_EQ(view->errorAfterDrawing, GLenum(GL_NO_ERROR)) << shape;
        EXPECT_TRUE(log.messagesContaining("glGetError").empty()) << shape;
        // A second frame: the logo texture and the driver limits are reused.
        view->updateGL();
        EXPECT_EQ(view->errorAfterDrawing, GLenum(GL_NO_ERROR)) << shape;
        EXPECT_TRUE(log.messagesContaining("glGetError").empty()) << shape;
    }
}

TEST_F(GroundRenderTest, LogoLiesOnTheFrontMargin) {
    auto view = draw(Ground::Rectangle, Ground::Logo);
    // The test logo is a solid red square.
    const QColor logo = view->at(QVector3D(0, -63, 0));
    EXPECT_NEAR(logo.red(), 208, 6);
    EXPECT_NEAR(logo.green(), 16, 6);
    EXPECT_NEAR(logo.blue(), 16, 6);
    // The logo spans x from -20 to 20 and y from -83 to -43, so x = 30 is beside it at the height
    // of its middle.
    const QColor beside = view->at(QVector3D(30, -63, 0));
    EXPECT_EQ(beside.red(), beside.green());
}

}  // namespace
