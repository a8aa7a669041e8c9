// Drawing of mesh nodes and their shared vertex buffers, in a real OpenGL
// context (run under an X server).
#include "scene_fixture.h"

#include <model/mesh_node.h>
#include <model/scene.h>
#include <view/mesh_buffer_cache.h>
#include <view/mesh_buffers.h>

#include <app_support/test_meshes.h>
#include <zaziv/mesh.h>

#include <QGLWidget>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_1>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Pixel = std::array<int, 3>;

// The program's one shared context, kept for the whole test program as the
// application keeps its hidden widget.
QGLWidget& sharedWidget() {
    // Created at the first call and never deleted, so the context outlives every test here and no
    // destructor touches it at program exit.
    static QGLWidget* widget = new QGLWidget;
    return *widget;
}

// Needs a current context, because currentContext() is null without one. Tests that drop the
// context must make it current again before they ask.
bool isBuffer(GLuint name) {
    return QOpenGLContext::currentContext()->functions()->glIsBuffer(name) == GL_TRUE;
}

// A 0.5-wide square facing the viewer, in the middle of a 64 x 64 picture.
std::shared_ptr<LibZaziv::Mesh> square() {
    // Both corners have z = 0, so the box is a flat sheet. With the identity matrices that draw()
    // sets, -0.5 and 0.5 land at pixels 16 and 48 of 64.
    return scenetest::boxMesh({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, "square");
}

class MeshNodeGLTest : public scenetest::SceneFixture {
protected:
    // The context is made current for each test anew, since one of the tests releases it. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(sharedWidget().isValid());
        sharedWidget().makeCurrent();
        ASSERT_NE(QOpenGLContext::currentContext(), nullptr);
    }

    // Draws the node alone and reads the pixel at the centre and the one
    // just outside its left edge.
    std::array<Pixel, 2> draw(MeshNode& node) {
        // A new target for each call, so no pixel of an earlier draw can be read back. Its size
        // has to match the viewport and the pixel positions below.
        QOpenGLFramebufferObject target(64, 64, QOpenGLFramebufferObject::CombinedDepthStencil);
        EXPECT_TRUE(target.bind());
        glViewport(0, 0, 64, 64);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        // With both matrices at identity the node's coordinates are clip coordinates, running from
        // -1 to 1 across the picture.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        node.renderGL();
        // Whatever renderGL does with lighting, the state is off again for the GL code that runs
        // next.
        glDisable(GL_LIGHTING);
        glFinish();
        std::array<Pixel, 2> pixels;
        // (32, 32) lies inside the square. (14, 32) is two pixels left of its edge at 16, so it
        // stays black unless something is drawn around the square.
        const int at[2][2] = {{32, 32}, {14, 32}};
        for (int i = 0; i < 2; ++i) {
            unsigned char rgba[4] = {0, 0, 0, 0};
            // Reads from the framebuffer that is bound, so this has to come before release().
            glReadPixels(at[i][0], at[i][1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            pixels[std::size_t(i)] = {rgba[0], rgba[1], rgba[2]};
        }
        target.release();
        return pixels;
    }
};

// A mesh big enough to be written by several threads comes out whole and in
// the order of its faces, each corner with its face's normal.
TEST_F(MeshNodeGLTest, ABigMeshIsUploadedWholeInTheOrderOfItsFaces) {
    const std::shared_ptr<LibZaziv::Mesh> mesh = scenetest::sphereMesh(20, 200, 400, "big");
    const LibZaziv::IndexedMesh& part = mesh->getConnectedMeshes().at(0);
    ASSERT_EQ(mesh->getConnectedMeshes().size(), 1u);
    ASSERT_GT(part.n_faces(), 150000u);

    const std::shared_ptr<const MeshBuffers> buffers = MeshBufferCache::acquire(mesh);
    ASSERT_NE(buffers, nullptr);
    // Three corners for each face: corners are written out per face and not shared, as each
    // carries the normal of its own face.
    const std::size_t corners = 3 * part.n_faces();
    std::vector<MeshBuffers::Corner> read(corners + 1);
    // Reading a buffer back is not part of the plain QOpenGLFunctions set, which keeps to what
    // OpenGL ES 2.0 offers, so the 2.1 functions are fetched. The pointer is null if the context
    // cannot supply them.
    auto* gl = QOpenGLContext::currentContext()->versionFunctions<QOpenGLFunctions_2_1>();
    ASSERT_NE(gl, nullptr);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffers->buffer());
    GLint size = 0;
    gl->glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    ASSERT_EQ(std::size_t(size), corners * sizeof(MeshBuffers::Corner));
    gl->glGetBufferSubData(GL_ARRAY_BUFFER, 0, size, read.data());
    // Left bound, the buffer would make later vertex pointers in client memory count as offsets
    // into it.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Mismatches are counted and checked once at the end, since a failure for each corner could
    // print several hundred thousand messages.
    std::size_t at = 0, wrong = 0;
    for (auto face = part.faces_begin(); face != part.faces_end(); ++face) {
        const auto& n = part.normal(*face);
        // The walk has to visit faces and corners in the order the buffer was written in; at runs
        // on across the faces and is the index into the buffer.
        for (auto corner = part.cfv_iter(*face); corner.is_valid(); ++corner, ++at) {
            const auto& p = part.point(*corner);
            const MeshBuffers::Corner& c = read[at];
            bool same = true;
            for (int i = 0; i < 3; ++i) {
                // Positions must match exactly after the conversion to float. Normal components
                // are stored scaled by 127 and rounded, so they may be off by half a step: 0.6
                // gives 76.2, is stored as 76, and differs by 0.2.
                same = same && c.position[i] == float(p[i]) &&
                       std::abs(c.normal[i] - n[i] * 127.0) <= 0.5 + 1e-9;
            }
            if (!same) ++wrong;
        }
    }
    EXPECT_EQ(at, corners);
    EXPECT_EQ(wrong, 0u);
}

TEST_F(MeshNodeGLTest, TwoNodesOnOneMeshShareOneBufferFreedWithTheLast) {
    std::shared_ptr<LibZaziv::Mesh> mesh = square();
    // The plain pointer serves as the key for entryCount() and keeps nothing alive; the weak
    // pointer below tells when the mesh itself is gone.
    const LibZaziv::Mesh* key = mesh.get();
    const std::weak_ptr<LibZaziv::Mesh> watched = mesh;
    auto* first = new MeshNode(mesh, nullptr);
    auto* duplicate = new MeshNode(mesh, nullptr);
    auto* neverDrawn = new MeshNode(mesh, nullptr);
    // Without the test's own reference the mesh lives only as long as something on the nodes' side
    // holds it, which the checks on watched rely on.
    mesh.reset();

    draw(*first);
    draw(*duplicate);
    const GLuint buffer = first->displayList();
    ASSERT_NE(buffer, 0u);
    EXPECT_EQ(duplicate->displayList(), buffer);
    // Entries count nodes that have drawn, not nodes that exist: three nodes stand on the mesh,
    // but only two have been drawn.
    EXPECT_EQ(MeshBufferCache::entryCount(key), 2);
    EXPECT_TRUE(isBuffer(buffer));

    delete neverDrawn;  // held no entry
    EXPECT_EQ(MeshBufferCache::entryCount(key), 2);
    delete first;
    EXPECT_EQ(MeshBufferCache::entryCount(key), 1);
    EXPECT_TRUE(isBuffer(buffer));
    EXPECT_FALSE(watched.expired());

    delete duplicate;
    // The context is current here, so the last entry takes the buffer with it at once and nothing
    // is left pending.
    EXPECT_EQ(MeshBufferCache::entryCount(key), 0);
    EXPECT_FALSE(isBuffer(buffer));
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(MeshBufferCache::pendingCount(), 0);
}

TEST_F(MeshNodeGLTest, ANodeGoneWithoutAContextFreesItsBufferAtTheNextDraw) {
    auto doomed = std::make_unique<MeshNode>(square(), nullptr);
    MeshNode survivor(scenetest::boxMesh({-0.2f, -0.2f, 0}, {0.2f, 0.2f, 0}, "other"), nullptr);
    draw(*doomed);
    draw(survivor);
    const GLuint buffer = doomed->displayList();
    ASSERT_NE(buffer, 0u);

    // A GL buffer can only be deleted with a context current. Destroying the node now has to park
    // the buffer's name as pending instead.
    sharedWidget().doneCurrent();
    ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);
    doomed.reset();
    EXPECT_EQ(MeshBufferCache::pendingCount(), 1);
    MeshBufferCache::deletePending();  // still no context: it waits
    EXPECT_EQ(MeshBufferCache::pendingCount(), 1);

    // Nothing was deleted while no context was current...
    sharedWidget().makeCurrent();
    EXPECT_TRUE(isBuffer(buffer));
    // ...and the next draw frees it.
    draw(survivor);
    // The survivor had its own buffer already, so the pending one is freed by an ordinary draw and
    // not just by an upload.
    EXPECT_EQ(MeshBufferCache::pendingCount(), 0);
    EXPECT_FALSE(isBuffer(buffer));
    EXPECT_TRUE(isBuffer(survivor.displayList()));
}

// Undo and redo put copies of the saved nodes in place of the live ones:
// the copies draw from the buffer the mesh already has, uploading nothing.
TEST_F(MeshNodeGLTest, UndoAndRedoOfAMoveDrawFromTheBufferTheMeshHas) {
    MeshNode* part = addPart(square());
    draw(*part);
    const GLuint buffer = part->displayList();
    ASSERT_NE(buffer, 0u);
    // Taken after the first draw, so the mesh's one upload is already counted and a later rise
    // means a new one.
    const int uploads = MeshBufferCache::uploadCount();
    const QVector3D start = scenetest::translation(part);
    // The shift of 0.25 is 8 of 64 pixels: a square that starts at the origin moves from 16..48 to
    // 24..56 and still covers pixel 32.
    scene->translate(part, {0.25f, 0, 0});

    struct Step {
        const char* what;
        void (Scene::*edit)();
        float x;
    };
    const Step steps[] = {{"undo", &Scene::undo, 0.0f},
                          {"redo", &Scene::redo, 0.25f},
                          {"undo again", &Scene::undo, 0.0f}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        (scene.get()->*step.edit)();
        // Looked up again at each step, because the edit replaces the nodes and part may no longer
        // exist.
        ASSERT_EQ(scene->partsRoot()->children().size(), 1);
        auto* shown = dynamic_cast<MeshNode*>(scene->partsRoot()->children().front());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(scenetest::translation(shown), start + QVector3D(step.x, 0, 0));
        // Drawn where it is (the moved square still covers the centre).
        EXPECT_NE(draw(*shown)[0], (Pixel{0, 0, 0}));
        EXPECT_EQ(shown->displayList(), buffer);
        EXPECT_TRUE(isBuffer(buffer));
        // The equal name alone would not prove reuse, since GL may hand out a freed name again.
        // The unchanged upload count does.
        EXPECT_EQ(MeshBufferCache::uploadCount(), uploads);
    }
}

TEST_F(MeshNodeGLTest, ColoursFollowTheToolheadAndTheHighlight) {
    // 230 differs from the 200 used without a machine selection, so the centre pixel shows which
    // of the two colours was taken.
    preferences.setRightExtruderColor(QColor(230, 230, 230));
    const Pixel dark{0, 0, 0};
    const Pixel selectedOutline{253, 214, 0};
    const Pixel hoverOutline{217, 158, 0};
    struct Case {
        const char* what;
        bool withMachine, selected, hovered;
        Pixel inside, outside;
    };
    // The two pixels are the centre and the point outside the left edge, in the order draw()
    // returns them. A dark outside pixel means that no outline was drawn.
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
        // A new node for each case, so no flag carries over. The toolhead is left at its default,
        // for which the right extruder's colour is expected.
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
