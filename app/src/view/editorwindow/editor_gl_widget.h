#pragma once

#include <viewkit/gl_widget.h>

#include <memory>

class AssemblyScene;
class EditorEventHandler;
class EditorState;
class Preferences;
class QGLWidget;
class Scene;

namespace brindlex {
class BrindlexQt;
}

// The 3D editor view of one window. It owns the window's editor state, its
// scene, the event handler that edits the scene with the mouse, the graphics
// scene that draws it all, and a transparent overlay widget that always
// covers the whole viewport; the window lays out its on-canvas panels on the
// overlay and adds it to the graphics scene.
//
// Scene coordinates are the viewport's pixels.
class EditorGLWidget : public Vantrell::GLWidget {
    Q_OBJECT
public:
    EditorGLWidget(brindlex::BrindlexQt& connection, Preferences* preferences,
                   const QGLWidget& shareWidget, Vantrell::Ground::PlatformShape shape,
                   Vantrell::Ground::DrawFlags flags, QWidget* parent);
    ~EditorGLWidget() override;

    AssemblyScene* assemblyScene() const;
    EditorEventHandler* eventHandler() const;
    EditorState* editorState() const;
    QWidget* overlayWidget() const;
    Scene* scene() const;

signals:
    // A frame of the view has been drawn and shown (its buffers swapped).
    void frameDrawn();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
