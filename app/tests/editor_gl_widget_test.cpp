// The editor's 3D view drawn in a real OpenGL context (run under an X
// server): what it shows, how it passes events on, its camera actions.
#include "editor_view_fixture.h"

#include <controller/editor_event_handler.h>
#include <model/editor_state.h>
#include <model/mesh_node.h>
#include <model/scene.h>
#include <view/editorwindow/assembly_scene.h>
#include <view/editorwindow/renderable.h>
#include <view/editorwindow/view_actions.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include <viewkit/azimuth_zenith_controller.h>
#include <viewkit/view_model.h>

#include <QAction>
#include <QApplication>
#include <QGLWidget>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using editortest::EditorViewFixture;

const QRgb kClearColour = qRgb(204, 204, 204);
const QRgb kSelectedOutline = qRgb(253, 214, 0);

int countPixels(const QImage& image, const std::function<bool(QRgb)>& test) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixel(x, y) | 0xff000000u)) ++count;
        }
    }
    return count;
}

// Fills a rectangle of the view, given in normalised device coordinates,
// with a flat colour, and counts its drawings in a shared log.
class FlatRectangle : public Renderable {
public:
    FlatRectangle(int id, std::vector<int>* drawn, QRectF area = QRectF(), QColor colour = QColor())
        : id_(id), drawn_(drawn), area_(area), colour_(colour) {}

    void render() override {
        drawn_->push_back(id_);
        if (area_.isNull()) return;
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glColor4f(float(colour_.redF()), float(colour_.greenF()), float(colour_.blueF()), 1.0f);
        glRectf(float(area_.left()), float(area_.top()), float(area_.right()),
                float(area_.bottom()));
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopAttrib();
    }

private:
    int id_;
    std::vector<int>* drawn_;
    QRectF area_;
    QColor colour_;
};

TEST_F(EditorViewFixture, DrawsSkyPlateAndThePartInItsExtruderColourOutlinedWhenSelected) {
    preferences.setRightExtruderColor(QColor(40, 190, 60));
    MeshNode* part = addBox({-15, -15, 0}, {15, 15, 30});
    const QImage shown = frame();

    const QPoint centre = pixelOf({0, 0, 15});
    ASSERT_TRUE(shown.rect().contains(centre));
    const QColor partColour = shown.pixelColor(centre);
    SCOPED_TRACE(partColour.name().toStdString());
    EXPECT_GT(partColour.green(), partColour.red() + 40);
    EXPECT_GT(partColour.green(), partColour.blue() + 40);

    // The plate in front of the part, and the sky at the top of the view,
    // are drawn: neither is the cleared background nor the part's colour.
    const QPoint plate = pixelOf({0, -60, 0});
    ASSERT_TRUE(shown.rect().contains(plate));
    const QRgb platePixel = shown.pixel(plate) | 0xff000000u;
    const QRgb skyPixel = shown.pixel(shown.width() / 2, 2) | 0xff000000u;
    EXPECT_NE(platePixel, kClearColour);
    EXPECT_NE(skyPixel, kClearColour);
    EXPECT_NE(platePixel, skyPixel);
    EXPECT_FALSE(QColor(platePixel).green() > QColor(platePixel).red() + 40);

    auto isOutline = [](QRgb p) { return p == kSelectedOutline; };
    EXPECT_EQ(countPixels(shown, isOutline), 0);

    // The part's vertex buffer is uploaded once, not again per frame.
    const GLuint buffer = part->displayList();
    EXPECT_NE(buffer, 0u);

    view().scene()->selectAll();
    ASSERT_TRUE(part->isSelected());
    const QImage selected = frame();
    EXPECT_EQ(part->displayList(), buffer);
    EXPECT_GT(countPixels(selected, isOutline), 100);
    // The outline runs around the part: left of its left edge on the line
    // through its middle.
    const QPoint leftEdge = pixelOf({-15, -15, 15});
    bool outlined = false;
    for (int x = leftEdge.x() - 6; x <= leftEdge.x() + 3; ++x) {
        outlined = outlined || isOutline(selected.pixel(x, leftEdge.y()) | 0xff000000u);
    }
    EXPECT_TRUE(outlined);
}

// The view tells of a frame once it is drawn: what the buffer holds then
// shows the part that was added since the last frame.
TEST_F(EditorViewFixture, TellsOfEachFrameOnceItShowsWhatWasDrawn) {
    preferences.setRightExtruderColor(QColor(40, 190, 60));
    view();
    std::vector<QImage> told;
    QObject::connect(&view(), &EditorGLWidget::frameDrawn, [&] {
        told.push_back(view().qglWidget().grabFrameBuffer().convertToFormat(QImage::Format_RGB32));
    });
    MeshNode* part = addBox({-15, -15, 0}, {15, 15, 30});
    view().viewport()->repaint();

    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(part->displayList(), 0u);
    const QColor centre = told.front().pixelColor(pixelOf({0, 0, 15}));
    SCOPED_TRACE(centre.name().toStdString());
    EXPECT_GT(centre.green(), centre.red() + 40);
}

TEST_F(EditorViewFixture, WithEveryDrawSwitchOffOnlyLivingRenderablesAreDrawnInTheirOrder) {
    for (const char* key : {"Graphics/drawSkyBox", "Graphics/drawMeshes", "Graphics/drawGround"}) {
        preferences.settings()->setValue(QLatin1String(key), false);
    }
    addBox({-15, -15, 0}, {15, 15, 30});

    std::vector<int> drawn;
    auto first = std::make_shared<FlatRectangle>(1, &drawn, QRectF(-1, -1, 1, 2), Qt::red);
    auto second = std::make_shared<FlatRectangle>(2, &drawn);
    auto gone = std::make_shared<FlatRectangle>(3, &drawn, QRectF(0, -1, 1, 2), Qt::blue);
    view().assemblyScene()->addRenderable(first);
    view().assemblyScene()->addRenderable(gone);
    view().assemblyScene()->addRenderable(second);
    gone.reset();  // released before any drawing: never drawn

    QImage shown = frame();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, (std::vector<int>{1, 2}));
    // Left half red, right half the cleared background: no sky, part or
    // plate.
    const int half = shown.width() / 2;
    EXPECT_EQ(countPixels(shown.copy(0, 0, half - 1, shown.height()),
                          [](QRgb p) { return p == qRgb(255, 0, 0); }),
              (half - 1) * shown.height());
    EXPECT_EQ(countPixels(shown.copy(half + 1, 0, shown.width() - half - 1, shown.height()),
                          [](QRgb p) { return p == kClearColour; }),
              (shown.width() - half - 1) * shown.height());

    first.reset();
    drawn.clear();
    shown = frame();
    EXPECT_EQ(drawn, (std::vector<int>{2}));
    EXPECT_EQ(countPixels(shown, [](QRgb p) { return p != kClearColour; }), 0);
}

TEST_F(EditorViewFixture, GLInformationIsLoggedOnceForTwoViews) {
    // An earlier test of this program may have drawn a view and written the
    // line already: what counts is that the second view adds none.
    testsupport::LogCapture log;
    frame();
    const size_t afterFirstView = log.messagesContaining("GL_VENDOR=").size();
    EXPECT_LE(afterFirstView, 1u);
    EditorGLWidget second(connection, &preferences, editortest::sharedGLWidget(),
                          Vantrell::Ground::Circle, Vantrell::Ground::NoFlags, nullptr);
    second.resize(200, 150);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    second.viewport()->repaint();
    frame();

    const std::vector<std::string> lines = log.messagesContaining("GL_VENDOR=");
    EXPECT_EQ(lines.size(), afterFirstView);
    for (const std::string& line : lines) {
        EXPECT_NE(line.find(", GL_RENDERER="), std::string::npos) << line;
        EXPECT_NE(line.find(", GL_VERSION="), std::string::npos) << line;
    }
    EXPECT_FALSE(log.contains("glGetError"));
    EXPECT_FALSE(log.contains("OpenGLScene"));
}

TEST_F(EditorViewFixture, PaintingWithoutOpenGLOnlyLogsThatItNeedsAGLViewport) {
    view();
    testsupport::LogCapture log;
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    {
        QPainter painter(&image);
        view().assemblyScene()->render(&painter);
    }
    EXPECT_EQ(log.messagesContaining("OpenGLScene: drawBackground needs a QGLWidget to be set as "
                                     "viewport on the graphics view")
                  .size(),
              1u);
    EXPECT_EQ(countPixels(image, [](QRgb p) { return p != qRgb(0, 0, 255); }), 0);
}

TEST_F(EditorViewFixture, ResizingKeepsOverlayCameraAndSceneOnTheViewport) {
    for (const QSize size : {QSize(400, 300), QSize(520, 260)}) {
        view().resize(size);
        ASSERT_TRUE(testsupport::qt::waitUntil([&] { return view().viewport()->size() == size; }));
        const QRect r(QPoint(0, 0), size);
        EXPECT_TRUE(testsupport::qt::waitUntil([&] {
            return view().overlayWidget()->geometry() == r && view().viewModel().viewport() == r &&
                   view().sceneRect() == QRectF(r);
        }));
        EXPECT_FLOAT_EQ(view().viewModel().aspect(), float(size.width()) / float(size.height()));
    }
}

TEST_F(EditorViewFixture, PanelsTakeTheirClicksAndTheEditorGetsTheRest) {
    MeshNode* part = addBox({-15, -15, 0}, {15, 15, 30});
    // The overlay as the window sets it up, with a panel's button over the
    // middle of the part; the rest of the overlay is see-through.
    auto* button = new QPushButton(QStringLiteral("Panel"), view().overlayWidget());
    button->setGeometry(
        QRect(QPoint(0, 0), QSize(24, 12)).translated(pixelOf({0, -15, 20}) - QPoint(12, 6)));
    view().assemblyScene()->addWidget(view().overlayWidget());
    view().overlayWidget()->setGeometry(view().viewport()->rect());
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return button->isVisible(); }));

    int presses = 0;
    QObject::connect(view().assemblyScene(), &AssemblyScene::mousePressed,
                     [&](QGraphicsSceneMouseEvent*) { ++presses; });
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    // The button takes the click; the editor hears of it but leaves it.
    QTest::mouseClick(view().viewport(), Qt::LeftButton, Qt::NoModifier,
                      button->geometry().center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(part->isSelected());

    // Beside the button the click reaches the part.
    QTest::mouseClick(view().viewport(), Qt::LeftButton, Qt::NoModifier, pixelOf({8, -15, 5}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(part->isSelected());

    // The wheel zooms the camera.
    const double zoom = view().viewModel().zoom();
    const QPoint middle = view().viewport()->rect().center();
    QWheelEvent wheel(middle, view().viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view().viewport(), &wheel);
    EXPECT_GT(view().viewModel().zoom(), zoom);
}

TEST_F(EditorViewFixture, ControlOneToFourTurnTheCameraToHomeTopSideAndFront) {
    ViewActions actions(view().eventHandler());
    QMenu menu;
    actions.addToMenu(&menu);
    actions.addToMenu(&view());
    // The shortcuts work in the active window. Other test programs share the
    // X server and may take the focus, so the view is made Qt's active
    // window directly before each key instead of through the server.
    auto pressCtrl = [&](Qt::Key key) {
        QApplication::setActiveWindow(&view());
        ASSERT_EQ(QApplication::activeWindow(), &view());
        QTest::keyClick(&view(), key, Qt::ControlModifier);
    };

    struct Case {
        const char* text;
        const char* shortcut;
        Qt::Key key;
        float azimuth, zenith;
    };
    // Home last: the camera starts there.
    const Case cases[] = {
        {"Top View", "Ctrl+2", Qt::Key_2, 180, -90},
        {"Side View", "Ctrl+3", Qt::Key_3, 90, 0},
        {"Front View", "Ctrl+4", Qt::Key_4, 180, 0},
        {"Home View", "Ctrl+1", Qt::Key_1, 168, -20},
    };
    const QList<QAction*> inMenu = menu.actions();
    ASSERT_EQ(inMenu.size(), 4);
    const char* order[] = {"Home View", "Top View", "Side View", "Front View"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(inMenu[i]->text().toStdString(), order[i]);
        EXPECT_EQ(inMenu[i]->shortcut(), QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 1)));
    }

    Vantrell::AzimuthZenithController& camera = view().eventHandler()->azimuthZenithController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        pressCtrl(c.key);
        EXPECT_NEAR(std::remainder(camera.targetAzimuth() - c.azimuth, 360.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(camera.targetZenith(), c.zenith, 1e-3f);
        camera.completeAnimation();
    }

    actions.setEnabled(false);
    for (QAction* action : inMenu) EXPECT_FALSE(action->isEnabled());
    pressCtrl(Qt::Key_2);
    EXPECT_NEAR(camera.targetZenith(), -20.0f, 1e-3f);
}

}  // namespace
