/*
 * Builds a real editor view for tests and reads back what it paints. The helpers all reach the
 * view through view(), so whichever runs first creates it, and preferences have to be changed
 * before that.
 */
#include "editor_view_fixture.h"

#include <app_support/test_meshes.h>

#include <shell/initialize.h>
#include <model/editor_state.h>
#include <model/mesh_node.h>
#include <model/scene.h>

#include <viewkit/view_model.h>

#include <QGLWidget>
#include <QTest>

namespace editortest {

QGLWidget& sharedGLWidget() {
    // Made on the first call, which must come after the QApplication exists. It is never deleted,
    // so no widget is destroyed during static teardown, after the application has gone.
    static QGLWidget* widget = new QGLWidget;
    return *widget;
}

EditorViewFixture::EditorViewFixture() { initializeResources(); }

EditorViewFixture::~EditorViewFixture() = default;

EditorGLWidget& EditorViewFixture::view() {
    if (!editor) {
        EXPECT_TRUE(sharedGLWidget().isValid());
        editor = std::make_unique<EditorGLWidget>(
            connection, &preferences, sharedGLWidget(), Vantrell::Ground::Rectangle,
            Vantrell::Ground::MachineBounds | Vantrell::Ground::FineGrid, nullptr);
        editor->resize(400, 300);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }
    return *editor;
}

MeshNode* EditorViewFixture::addBox(QVector3D min, QVector3D max) {
    auto* node =
        new MeshNode(scenetest::boxMesh(min, max), view().editorState()->machineSelection());
    node->setToolhead(RIGHT_TOOLHEAD);
    EXPECT_TRUE(view().scene()->addNode(node));
    return node;
}

QImage EditorViewFixture::frame() {
    // Paints synchronously, so scene changes made just before are in the grabbed picture.
    view().viewport()->repaint();
    // The software renderer swaps by copying, so the back buffer still holds
    // the finished frame, items included.
    return view().qglWidget().grabFrameBuffer().convertToFormat(QImage::Format_RGB32);
}

QPoint EditorViewFixture::pixelOf(QVector3D world) {
    const QPointF p = view().viewModel().worldToScreenFlipped(world);
    // Rounds, then goes one row up: (10.6, 20.4) becomes pixel (11, 19).
    return QPoint(qRound(p.x()), qRound(p.y()) - 1);
}

}  // namespace editortest
