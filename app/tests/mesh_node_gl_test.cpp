// Drawing of mesh nodes and their shared display lists, in a real OpenGL
// context (run under an X server).
#include "scene_fixture.h"

#include <view/display_list_cache.h>
#include <model/mesh_node.h>

#include <QGLWidget>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using Pixel = std::array<int, 3>;

// The program's one shared context, kept for the whole test program as the
// application keeps its hidden widget.
QGLWidget& sharedWidget() {
    static QGLWidget* widget = new QGLWidget;
    return *widget;
}

// A 0.5-wide square facing the viewer, in the middle of a 64 x 64 picture.
std::shared_ptr<LibZaziv::Mesh> square() {
    return scenetest::boxMesh({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, "square");
}

class MeshNodeGLTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(sharedWidget().isValid());
        sharedWidget().makeCurrent();
        ASSERT_NE(QOpenGLContext::currentContext(), nullptr);
    }

    // Draws the node alone and reads the pixel at the centre and the one
    // just outside its left edge.
    std::array<Pixel, 2> draw(MeshNode& node) {
        QOpenGLFramebufferObject target(64, 64, QOpenGLFramebufferObject::CombinedDepthStencil);
        EXPECT_TRUE(target.bind());
        glViewport(0, 0, 64, 64);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        node.renderGL();
        glDisable(GL_LIGHTING);
        glFinish();
        std::array<Pixel, 2> pixels;
        const int at[2][2] = {{32, 32}, {14, 32}};
        for (int i = 0; i < 2; ++i) {
            unsigned char rgba[4] = {0, 0, 0, 0};
            glReadPixels(at[i][0], at[i][1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            pixels[std::size_t(i)] = {rgba[0], rgba[1], rgba[2]};
        }
        target.release();
        return pixels;
    }
};

TEST_F(MeshNodeGLTest, TwoNodesOnOneMeshShareOneListFreedWithTheLast) {
    std::shared_ptr<LibZaziv::Mesh> mesh = square();
    const LibZaziv::Mesh* key = mesh.get();
    const std::weak_ptr<LibZaziv::Mesh> watched = mesh;
    auto* first = new MeshNode(mesh, nullptr);
    auto* duplicate = new MeshNode(mesh, nullptr);
    auto* neverDrawn = new MeshNode(mesh, nullptr);
    mesh.reset();

    draw(*first);
    draw(*duplicate);
    const GLuint list = first->displayList();
    ASSERT_NE(list, 0u);
    EXPECT_EQ(duplicate->displayList(), list);
    EXPECT_EQ(DisplayListCache::entryCount(key), 2);
    EXPECT_TRUE(glIsList(list));

    delete neverDrawn;  // held no entry
    EXPECT_EQ(DisplayListCache::entryCount(key), 2);
    delete first;
    EXPECT_EQ(DisplayListCache::entryCount(key), 1);
    EXPECT_TRUE(glIsList(list));
    EXPECT_FALSE(watched.expired());

    delete duplicate;
    EXPECT_EQ(DisplayListCache::entryCount(key), 0);
    EXPECT_FALSE(glIsList(list));
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(DisplayListCache::pendingCount(), 0);
}

TEST_F(MeshNodeGLTest, ANodeGoneWithoutAContextFreesItsListAtTheNextDraw) {
    auto doomed = std::make_unique<MeshNode>(square(), nullptr);
    MeshNode survivor(scenetest::boxMesh({-0.2f, -0.2f, 0}, {0.2f, 0.2f, 0}, "other"), nullptr);
    draw(*doomed);
    draw(survivor);
    const GLuint list = doomed->displayList();
    ASSERT_NE(list, 0u);

    sharedWidget().doneCurrent();
    ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);
    doomed.reset();
    EXPECT_EQ(DisplayListCache::pendingCount(), 1);
    DisplayListCache::deletePending();  // still no context: it waits
    EXPECT_EQ(DisplayListCache::pendingCount(), 1);

    // Nothing was deleted while no context was current...
    sharedWidget().makeCurrent();
    EXPECT_TRUE(glIsList(list));
    // ...and the next draw frees it.
    draw(survivor);
    EXPECT_EQ(DisplayListCache::pendingCount(), 0);
    EXPECT_FALSE(glIsList(list));
    EXPECT_TRUE(glIsList(survivor.displayList()));
}

TEST_F(MeshNodeGLTest, ColoursFollowTheToolheadAndTheHighlight) {
    preferences.setRightExtruderColor(QColor(230, 230, 230));
    const Pixel dark{0, 0, 0};
    const Pixel selectedOutline{253, 214, 0};
    const Pixel hoverOutline{217, 158, 0};
    struct Case {
        const char* what;
        bool withMachine, selected, hovered;
        Pixel inside, outside;
    };
    const Case cases[] = {
        {"no machine selection: grey", false, false, false, {200, 200, 200}, dark},
        {"grey, hovered", false, false, true, {255, 255, 255}, hoverOutline},
        {"right extruder colour", true, false, false, {230, 230, 230}, dark},
        {"light colour highlighted at full intensity",
         true,
         true,
         false,
         {255, 255, 255},
         selectedOutline},
        {"selected wins over hovered", true, true, true, {255, 255, 255}, selectedOutline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshNode node(square(), c.withMachine ? state.machineSelection() : nullptr);
        node.setSelectable(true);
        node.setSelected(c.selected);
        node.setHovered(c.hovered);
        const std::array<Pixel, 2> pixels = draw(node);
        EXPECT_EQ(pixels[0], c.inside);
        EXPECT_EQ(pixels[1], c.outside);
    }
}

}  // namespace
