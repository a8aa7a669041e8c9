/*
 * Draws a textured cube around the view and loads its six textures lazily. Drawing loads them
 * while the loaded flag is clear; a change of the sky box preference deletes them, clears the flag
 * and asks for a redraw, which then fetches the new pictures.
 */
#include "view/editorwindow/skybox.h"

#include "core/preferences.h"
#include "view/editorwindow/skybox_faces.h"

#include <brindlex/log.h>
#include <viewkit/gl_util.h>

#include <QGLWidget>
#include <QPixmap>

#include <array>

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

class Skybox::Private {
public:
    std::array<GLuint, 6> textures{};
    bool loaded = false;
    QGLWidget* glWidget;
    Preferences* preferences;
};

Skybox::Skybox(QGLWidget* glWidget, Preferences* preferences)
    : QObject(nullptr), d(std::make_unique<Private>()) {
    d->glWidget = glWidget;
    d->preferences = preferences;
    connect(preferences, &Preferences::skyboxChanged, this, &Skybox::resetTexture);
}

Skybox::~Skybox() = default;

void Skybox::renderGL() {
    glPushMatrix();
    glScalef(2, 2, 2);
    if (!d->loaded) {
        BRINDLEX_LOG_INFO << "Loading skybox textures" << std::endl;
        // Set before the loop, whatever the loading yields, so a missing picture isn't tried again
        // on every drawing.
        d->loaded = true;
        for (int side = 0; side < 6; ++side) {
            const QPixmap picture(
                d->preferences->skyboxImage(static_cast<Preferences::SkyboxSide>(side)));
            d->textures[side] = d->glWidget->bindTexture(picture, GL_TEXTURE_2D, GL_RGBA);
        }
    }
    // Saves the enable flags changed below, so that glPopAttrib() restores depth test, lighting
    // and texturing for later drawing.
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);

    // The matrix above doubles this: at scale 100 the corners lie at ±200, corner 6 (binary 110)
    // at (−200, +200, +200).
    const float s = static_cast<float>(d->preferences->skyBoxScale());
    for (const skybox::Face& face : skybox::kFaces) {
        glBindTexture(GL_TEXTURE_2D, d->textures[face.side]);
        // Without clamping, filtering at a picture's border could mix in its opposite edge and
        // show seams.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBegin(GL_QUADS);
        glColor3f(1, 1, 1);
        for (const skybox::Vertex& vertex : face.vertices) {
            glTexCoord2f(vertex.texCoord.s, vertex.texCoord.t);
            glVertex3f(skybox::cornerSign(vertex.corner, 0) * s,
                       skybox::cornerSign(vertex.corner, 1) * s,
                       skybox::cornerSign(vertex.corner, 2) * s);
        }
        glEnd();
    }
    glPopAttrib();
    glPopMatrix();
    VANTRELL_LOG_GL_ERRORS();
}

void Skybox::resetTexture() {
    // Nothing to delete, and the first drawing reads the current choice anyway.
    if (!d->loaded) {
        return;
    }
    d->loaded = false;
    for (GLuint& texture : d->textures) {
        d->glWidget->deleteTexture(texture);
        texture = 0;
    }
    emit requestRedraw();
}
