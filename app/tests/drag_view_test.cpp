// The read-out of a transform drag: its labels in the graphics scene and its
// lines in the view (run under an X server).
#include "editor_view_fixture.h"

#include <controller/editor_event_handler.h>
#include <view/editorwindow/assembly_scene.h>
#include <view/editorwindow/drag_view.h>
#include <widgets/label.h>

#include <testsupport/log_capture.h>
#include <viewkit/azimuth_zenith_controller.h>
#include <viewkit/view_model.h>

#include <QGraphicsProxyWidget>
#include <QSettings>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::string text(const QString& s) { return s.toStdString(); }

class DragViewTest : public editortest::EditorViewFixture {
protected:
    // Builds the view with the sky and plate switched off, so that only the
    // read-out differs from the cleared background, and looks straight down
    // on the plate.
    void SetUp() override {
        for (const char* key : {"Graphics/drawSkyBox", "Graphics/drawGround"}) {
            preferences.settings()->setValue(QLatin1String(key), false);
        }
        handler = view().eventHandler();
        dragView = std::make_unique<DragView>(view().scene(), view().viewModel(), handler, nullptr);
        view().assemblyScene()->setDragView(dragView.get());
        handler->navTop();
        handler->azimuthZenithController().completeAnimation();
        for (QGraphicsItem* item : view().assemblyScene()->items(Qt::AscendingOrder)) {
            if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item)) {
                if (auto* label = dynamic_cast<Label*>(proxy->widget())) labels.push_back(label);
            }
        }
        ASSERT_EQ(labels.size(), 3u);
    }

    void TearDown() override { dragView.reset(); }  // before the view's scene

    std::vector<std::string> texts() const {
        return {text(labels[0]->text()), text(labels[1]->text()), text(labels[2]->text())};
    }

    void move(QVector3D start, QVector3D current) {
        Vantrell::Translation t;
        t.start = start;
        t.current = current;
        emit handler->moveTransform(t);
    }

    void turn(double startAngle, double angle) {
        Vantrell::Rotation r;
        r.startAngle = startAngle;
        r.angle = angle;
        emit handler->turnTransform(r);
    }

    EditorEventHandler* handler = nullptr;
    std::unique_ptr<DragView> dragView;
    std::vector<Label*> labels;  // first, second, third
};

TEST(DragViewFormatTest, MillimetresHaveOneDecimalDegreesNoneAndWrapAtAFullTurn) {
    struct Case {
        double value;
        const char* millimetres;
        const char* degrees;
    };
    const Case cases[] = {
        {12.5, "12.5mm", "13\u00b0"},   {0.06, "0.1mm", "0\u00b0"},
        {44.6, "44.6mm", "45\u00b0"},   {-3.27, "-3.3mm", "-3\u00b0"},
        {370.0, "370.0mm", "10\u00b0"}, {720.2, "720.2mm", "0\u00b0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(text(formatMillimetres(c.value)), c.millimetres);
        EXPECT_EQ(text(formatDegrees(float(c.value))), c.degrees);
    }
}

TEST_F(DragViewTest, MoveLabelsShowOnlyDistancesAboveFiveHundredthsOfAMillimetre) {
    handler->switchToTranslateMode();
    emit handler->startTransform(QStringLiteral("Move"));
    struct Case {
        QVector3D delta;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {{0.04f, 0, 0}, {"", "", ""}},
        {{0.06f, 0, 0}, {"0.1mm", "", ""}},
        {{12.5f, -3.27f, 7}, {"12.5mm", "-3.3mm", "7.0mm"}},
        {{0, -0.045f, 0.055f}, {"", "", "0.1mm"}},
    };
    const QVector3D start(5, 5, 2);
    for (const Case& c : cases) {
        move(start, start + c.delta);
        EXPECT_EQ(texts(), c.shown);
    }

    emit handler->finishTransform();
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "", ""}));
}

TEST_F(DragViewTest, AxisLabelsSitBesideTheirLinesAwayFromTheOtherLine) {
    handler->switchToTranslateMode();
    emit handler->startTransform(QStringLiteral("Move"));
    const QVector3D start(0, 0, 0), current(40, 30, 0);
    move(start, current);
    const QPoint a = pixelOf(start), b = pixelOf({40, 0, 0}), c = pixelOf({0, 30, 0});
    // Seen from the top the x line is level and the y line upright.
    ASSERT_LE(std::abs(a.y() - b.y()), 1);
    ASSERT_LE(std::abs(a.x() - c.x()), 1);

    // Each label sits 4 pixels off the middle of its line, along the line
    // and across it towards the side away from the other line.
    const QRect x = labels[0]->geometry();
    EXPECT_NEAR(x.center().x(), (a.x() + b.x()) / 2 - 4, 2);
    if (c.y() < a.y()) {  // y line above: the x label goes below
        EXPECT_NEAR(x.top(), a.y() + 4, 2);
    } else {
        EXPECT_NEAR(x.bottom(), a.y() - 4, 2);
    }
    const QRect y = labels[1]->geometry();
    EXPECT_NEAR(y.center().y(), (a.y() + c.y()) / 2 - 4, 2);
    if (b.x() > a.x()) {  // x line to the right: the y label goes left
        EXPECT_NEAR(y.right(), a.x() - 4, 2);
    } else {
        EXPECT_NEAR(y.left(), a.x() + 4, 2);
    }
}

TEST_F(DragViewTest, TurnAndScaleLabelsAndPayloadsOfAnotherModeAreRefused) {
    testsupport::LogCapture log;
    handler->switchToRotateMode();
    emit handler->startTransform(QStringLiteral("Rotate"));
    turn(10, 54.6);
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "", "45\u00b0"}));

    move({0, 0, 0}, {20, 0, 0});
    Vantrell::Rescale rescale;
    rescale.size = QVector3D(20, 10.26f, 30);
    emit handler->scaleTransform(rescale);
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "", "45\u00b0"}));
    EXPECT_TRUE(log.contains("Something is wrong in DragView::moveDrag"));
    EXPECT_TRUE(log.contains("Something is wrong in DragView::scaleDrag"));

    handler->switchToScaleMode();
    emit handler->scaleTransform(rescale);
    EXPECT_EQ(texts(), (std::vector<std::string>{"20.0mm", "10.3mm", "30.0mm"}));
    turn(0, 90);
    EXPECT_TRUE(log.contains("Something is wrong in DragView::turnDrag"));
    EXPECT_EQ(text(labels[2]->text()), "30.0mm");
}

// Whether a pixel near the point shows the colour test.
bool near(const QImage& image, QPoint p, const std::function<bool(const QColor&)>& test,
          int reach = 2) {
    for (int y = p.y() - reach; y <= p.y() + reach; ++y) {
        for (int x = p.x() - reach; x <= p.x() + reach; ++x) {
            if (image.rect().contains(x, y) && test(image.pixelColor(x, y))) return true;
        }
    }
    return false;
}

bool reddish(const QColor& c) { return c.red() > c.green() + 80 && c.red() > c.blue() + 80; }
bool white(const QColor& c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; }

TEST_F(DragViewTest, MoveLinesAreDrawnOverPartsAndGoWithTheDrag) {
    preferences.setRightExtruderColor(QColor(128, 128, 128));
    addBox({10, -5, 0}, {20, 5, 10});  // over the middle of the x line
    handler->switchToTranslateMode();
    const QPoint hidden = pixelOf({15, 0, 0});
    const QPoint free = pixelOf({30, 0, 0});

    emit handler->startTransform(QStringLiteral("Move"));
    move({0, 0, 0}, {40, 0, 0});
    QImage shown = frame();
    EXPECT_TRUE(near(shown, hidden, reddish));
    EXPECT_TRUE(near(shown, free, reddish));

    emit handler->finishTransform();
    shown = frame();
    EXPECT_FALSE(near(shown, hidden, reddish));
    EXPECT_FALSE(near(shown, free, reddish));
}

TEST_F(DragViewTest, TheTurnArcShowsOnlyBeyondEightDegrees) {
    handler->switchToRotateMode();
    emit handler->startTransform(QStringLiteral("Rotate"));
    const QPoint centre = pixelOf({0, 0, 0});
    // Any white pixel on the ray from the centre at the angle, between the
    // spokes' common start and the angle label further out.
    auto whiteOnRay = [&](const QImage& image, double degrees) {
        const QPoint far = pixelOf(QVector3D(float(1000 * std::cos(degrees * M_PI / 180)),
                                             float(1000 * std::sin(degrees * M_PI / 180)), 0));
        const QPointF direction =
            QPointF(far - centre) / std::hypot(far.x() - centre.x(), far.y() - centre.y());
        for (int r = 60; r < 135; ++r) {
            const QPoint p = (QPointF(centre) + direction * r).toPoint();
            if (image.rect().contains(p) && white(image.pixelColor(p))) return true;
        }
        return false;
    };
    struct Case {
        double angle;
        bool arc;
    };
    for (const Case c : {Case{8, false}, Case{30, true}}) {
        SCOPED_TRACE(c.angle);
        turn(0, c.angle);
        const QImage shown = frame();
        EXPECT_TRUE(whiteOnRay(shown, 0));        // the start spoke
        EXPECT_TRUE(whiteOnRay(shown, c.angle));  // the current one
        EXPECT_EQ(whiteOnRay(shown, c.angle < 10 ? c.angle / 2 : 6), c.arc);
    }
}

}  // namespace
