#pragma once

#include <app_support/program_home.h>

#include <core/preferences.h>
#include <view/editorwindow/editor_gl_widget.h>

#include <brindlex-ui/service/brindlex_qt.h>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QVector3D>

#include <gtest/gtest.h>

#include <memory>

class MeshNode;
class QGLWidget;

namespace editortest {

// The program's one hidden GL widget whose context the views share; it
// lives as long as the test program, as the application's does.
QGLWidget& sharedGLWidget();

// One editor view of 400 x 300 pixels in a home of its own, with a service
// connection that never connects (the default build volume). The view is
// made on demand so that a test can change the preferences first.
class EditorViewFixture : public ::testing::Test {
protected:
    EditorViewFixture();
    ~EditorViewFixture() override;

    // Builds, shows and waits for the view.
    EditorGLWidget& view();
    // A selectable part of the box on the right toolhead.
    MeshNode* addBox(QVector3D min, QVector3D max);
    // Paints the view now and returns what it shows (widget pixels, y down).
    QImage frame();
    // Where the view shows the world point, on the pixel grid.
    QPoint pixelOf(QVector3D world);

    apptest::ProgramHome home;
    brindlex::BrindlexQt connection;
    Preferences preferences{Vantrell::Version(2, 4, 1, 43), nullptr};
    std::unique_ptr<EditorGLWidget> editor;
};

}  // namespace editortest
