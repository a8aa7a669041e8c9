#pragma once

#include <QObject>

#include <memory>

class Preferences;
class QGLWidget;

// The textured cube drawn behind the scene. It loads the six pictures of the
// sky box chosen in the preferences on its first drawing, and again on the
// drawing after the choice changed.
class Skybox : public QObject {
    Q_OBJECT
public:
    // Neither is owned; the GL widget binds and deletes the textures.
    Skybox(QGLWidget* glWidget, Preferences* preferences);
    ~Skybox() override;

    // Draws the cube around the world origin at twice the preferences' sky
    // box scale, without depth test or lighting. Needs the GL widget's
    // context current.
    void renderGL();

signals:
    // The textures were dropped; the next drawing loads new ones.
    void requestRedraw();

public slots:
    // Deletes the textures (when loaded) and asks for a redraw.
    void resetTexture();

private:
    class Private;
    std::unique_ptr<Private> d;
};
