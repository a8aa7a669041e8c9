// The point-cloud node in the editor view: drawn from its points, a list
// that grows between frames, a replaced list, the point size it leaves
// behind; and the view's renderables and camera actions as the scanner uses
// them.

#include "editor_view_fixture.h"

#include <core/preferences.h>
#include <model/point_cloud_node.h>
#include <model/scene.h>
#include <view/editorwindow/assembly_scene.h>
#include <view/editorwindow/renderable.h>

#include <QColor>
#include <QImage>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using editortest::EditorViewFixture;
using Point = PointCloudNode::Point;

const QRgb kClearColour = qRgb(204, 204, 204);

// Reads the GL point size when the view draws it, after the scene's parts.
class PointSizeProbe : public Renderable {
public:
    void render() override {
        GLfloat size = 0;
        glGetFloatv(GL_POINT_SIZE, &size);
        sizes.push_back(size);
    }
    std::vector<float> sizes;
};

// A point facing the camera's side of the plate.
Point at(float x, float y, float z) { return Point{x, y, z, 0, 0, 1}; }

class ScanPointCloudNodeTest : public EditorViewFixture {
protected:
    ScanPointCloudNodeTest() {
        // Only the parts and the renderables: the rest is the cleared grey.
        for (const char* key : {"Graphics/drawSkyBox", "Graphics/drawGround"}) {
            preferences.settings()->setValue(QLatin1String(key), false);
        }
        node = new PointCloudNode;
        view().scene()->addPart(node);
        view().assemblyScene()->addRenderable(probe);
    }

    // Whether a point is drawn at the world position: a square of three by
    // three pixels around its pixel in the points' colour (lit, red above
    // green), and nothing else near it.
    bool drawnAt(const QImage& shown, QVector3D world) {
        const QPoint p = pixelOf(world);
        int covered = 0;
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                const QColor c = shown.pixelColor(p + QPoint(dx, dy));
                if (c.rgb() == kClearColour) continue;
                if (c.red() <= c.green()) return false;
                ++covered;
            }
        }
        return covered == 9;
    }

    PointCloudNode* node = nullptr;
    std::shared_ptr<PointSizeProbe> probe = std::make_shared<PointSizeProbe>();
};

TEST_F(ScanPointCloudNodeTest, ANodeWithoutPointsDrawsNothingAndLeavesThePointSizeAtOne) {
    EXPECT_EQ(node->name().toStdString(), "PointCloudNode");
    const QImage shown = frame();
    int other = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            other += (shown.pixel(x, y) | 0xff000000u) != kClearColour;
    }
    EXPECT_EQ(other, 0);
    ASSERT_FALSE(probe->sizes.empty());
    EXPECT_EQ(probe->sizes.back(), 1.0f);
}

TEST_F(ScanPointCloudNodeTest, PointsAreDrawnThreePixelsWideAndTheSizeIsPutBack) {
    node->setPoints(std::vector<Point>{at(-30, 0, 20), at(30, 0, 40)});
    const QImage shown = frame();
    EXPECT_TRUE(drawnAt(shown, {-30, 0, 20}));
    EXPECT_TRUE(drawnAt(shown, {30, 0, 40}));
    EXPECT_FALSE(drawnAt(shown, {0, 0, 30}));
    EXPECT_EQ(probe->sizes.back(), 1.0f);
}

TEST_F(ScanPointCloudNodeTest, AGrowingListShowsItsNewPointsAndAReplacedListOnlyItsOwn) {
    auto live = std::make_shared<std::vector<Point>>();
    live->push_back(at(-30, 0, 20));
    node->setGrowingPoints(live);
    EXPECT_TRUE(drawnAt(frame(), {-30, 0, 20}));

    // Grown many times over (the buffer is made again) and given again:
    // nothing is copied, every point shows.
    for (int i = 0; i < 20000; ++i) live->push_back(at(100, 100, 0));
    live->push_back(at(30, 0, 40));
    node->setGrowingPoints(live);
    EXPECT_EQ(&node->points(), live.get());
    QImage shown = frame();
    EXPECT_TRUE(drawnAt(shown, {-30, 0, 20}));
    EXPECT_TRUE(drawnAt(shown, {30, 0, 40}));

    // A copy of a shorter list: the points past it are gone.
    node->setPoints(std::vector<Point>{at(0, 0, 30)});
    EXPECT_NE(&node->points(), live.get());
    shown = frame();
    EXPECT_TRUE(drawnAt(shown, {0, 0, 30}));
    EXPECT_FALSE(drawnAt(shown, {-30, 0, 20}));
    EXPECT_FALSE(drawnAt(shown, {30, 0, 40}));

    node->setPoints(std::vector<Point>{});
    shown = frame();
    EXPECT_FALSE(drawnAt(shown, {0, 0, 30}));
}

TEST_F(ScanPointCloudNodeTest, ACopyOfTheNodeIsAPlainNodeWithoutPoints) {
    node->setPoints(std::vector<Point>{at(0, 0, 30)});
    std::unique_ptr<SceneNode> copy(node->clone());
    EXPECT_EQ(dynamic_cast<PointCloudNode*>(copy.get()), nullptr);
    EXPECT_EQ(copy->name().toStdString(), "PointCloudNode");
}

}  // namespace
