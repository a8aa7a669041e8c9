/*
 * Draws the build platform with fixed-function OpenGL: a dark margin, a translucent plate, two
 * grids, a logo and the outline of the build volume, the last four chosen by flags. renderGL turns
 * the current machine box into shapes through the plate functions and paints them in layers. The
 * box changes at once through setMachineBounds or gradually through two animations, one per
 * corner, and each change emits requestRedraw. Drawing needs a current GL context with the view's
 * matrices already loaded.
 */
#include "viewkit/ground.h"

#include <QEasingCurve>
#include <QGLWidget>
#include <QImage>
#include <QOpenGLContext>
#include <QPropertyAnimation>

#include "gl_util/gl_headers.h"
#include "viewkit/gl_util.h"
#include "viewkit/plate_geometry.h"
#include "viewkit/view_model.h"

namespace Vantrell {
namespace {

constexpr int kAnimationMs = 500;
constexpr int kFineGridStep = 2;
constexpr int kCoarseGridSpacing = 10;
// The grid reaches 10 * 25 = 250 units from the origin along each axis and holds 8 lines per step,
// 200 in all.
constexpr int kCoarseGridCount = 25;
constexpr int kDiskSegments = 64;

// Called once the private part is in place: the animation reads the
// property when it is given its target.
void setupAnimation(QPropertyAnimation& animation, QObject* target, const char* property) {
    animation.setTargetObject(target);
    animation.setPropertyName(property);
    animation.setDuration(kAnimationMs);
    animation.setEasingCurve(QEasingCurve::OutQuart);
}

void drawLines(const std::vector<plate::Line>& lines) {
    glBegin(GL_LINES);
    for (const plate::Line& line : lines) {
        Vantrell::glVertex3f(line.from);
        Vantrell::glVertex3f(line.to);
    }
    glEnd();
}

}  // namespace

class Ground::Private {
public:
    Private(QGLWidget* glWidget, const BoundingBox& box, PlatformShape shape, DrawFlags flags)
        : glWidget(glWidget),
          logo(QStringLiteral(":/platform_logo.png")),
          machineBox(box),
          shape(shape),
          flags(flags),
          coarseGrid(plate::coarseGridLines(QColor(26, 26, 26, 128), kCoarseGridSpacing,
                                            kCoarseGridCount)) {}

    QGLWidget* glWidget;
    QImage logo;
    BoundingBox machineBox;
    QPropertyAnimation minAnimation;
    QPropertyAnimation maxAnimation;
    PlatformShape shape;
    DrawFlags flags;

    // Line lists drawn every frame: the coarse grid never changes, the fine
    // grid only with the build volume.
    const std::vector<plate::ShadedLine> coarseGrid;
    std::vector<plate::Line> fineGrid;
    BoundingBox fineGridBox;  // the box fineGrid was made for
    bool fineGridValid = false;

    // Anisotropic filtering of the logo, looked up once in the first frame:
    // without the extension the parameter is not set at all.
    bool anisotropyKnown = false;
    bool anisotropySupported = false;
    GLfloat maxAnisotropy = 1.0f;

    bool has(DrawFlags flag) const { return (flags & flag) != 0; }

    void drawPlatform(const plate::Outline& outline) {
        switch (shape) {
            case Rectangle:
                drawPlatformRect(outline);
                break;
            case Circle:
                drawPlatformCircle();
                break;
            default:
                break;
        }
    }

    // The caller's colour paints the margin fan, which also runs under the plate; the
    // half-transparent white plate is then blended on top. The current colour is left white, so
    // renderGL sets it again before the second pass.
    void drawPlatformRect(const plate::Outline& outline) {
        glNormal3f(0.0f, 0.0f, 1.0f);
        glBegin(GL_TRIANGLE_FAN);
        for (const QVector3D& p : plate::marginFan(outline)) Vantrell::glVertex3f(p);
        glEnd();
        ::glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
        glBegin(GL_QUADS);
        for (const QVector3D& p : plate::plateQuad(outline)) Vantrell::glVertex3f(p);
        glEnd();
    }

    void drawPlatformCircle() {
        const float rx = std::max(machineBox.max().x() - machineBox.min().x(), 0.0f) / 2.0f;
        const float ry = std::max(machineBox.max().y() - machineBox.min().y(), 0.0f) / 2.0f;
        glNormal3f(0.0f, 0.0f, 1.0f);
        glDrawDiskXY(rx + plate::kMargin, ry + plate::kMargin, kDiskSegments);
        ::glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
        glDrawDiskXY(rx, ry, kDiskSegments);
    }

    const std::vector<plate::Line>& fineGridLines() {
        // Each step of a bounds animation changes the box and so makes a new list, while a still
        // box reuses the old one. The caller gets a reference to the cache itself, whose contents
        // the next rebuild replaces.
        if (!fineGridValid || fineGridBox != machineBox) {
            fineGrid = plate::fineGridLines(machineBox, kFineGridStep);
            fineGridBox = machineBox;
            fineGridValid = true;
        }
        return fineGrid;
    }

    void drawCoarseGrid() {
        glBegin(GL_LINES);
        for (const plate::ShadedLine& line : coarseGrid) {
            // A vertex takes the colour current at its call, so each end's colour has to be set
            // before its vertex. Interpolation between the two makes the line fade.
            Vantrell::glColor4f(line.fromColor);
            Vantrell::glVertex3f(line.from);
            Vantrell::glColor4f(line.toColor);
            Vantrell::glVertex3f(line.to);
        }
        glEnd();
    }

    void lookUpAnisotropy() {
        // Set even when there is no context or extension, so the lookup is not repeated on later
        // frames.
        anisotropyKnown = true;
        const QOpenGLContext* context = QOpenGLContext::currentContext();
        anisotropySupported =
            context &&
            context->hasExtension(QByteArrayLiteral("GL_EXT_texture_filter_anisotropic"));
        if (anisotropySupported) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    }

    void drawLogo(QPointF anchor, float height) {
        // Without the host's logo there is nothing worth texturing.
        if (logo.isNull() || !glWidget) return;
        // Lighting would shade the image, and texturing left on would affect later shapes, so both
        // are switched for this quad alone and put back below.
        glDisable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glWidget->bindTexture(logo, GL_TEXTURE_2D, GL_RGBA,
                              QGLContext::InvertedYBindOption | QGLContext::MipmapBindOption |
                                  QGLContext::LinearFilteringBindOption);
        if (!anisotropyKnown) lookUpAnisotropy();
        if (anisotropySupported) {
            // The parameter belongs to the bound texture, so this has to follow bindTexture.
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, maxAnisotropy);
        }
        ::glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glBegin(GL_QUADS);
        for (const plate::TexturedVertex& v : plate::logoQuad(anchor, height)) {
            glTexCoord2f(float(v.texCoord.x()), float(v.texCoord.y()));
            Vantrell::glVertex3f(v.position);
        }
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_LIGHTING);
    }

    void drawCylinderOutline(const ViewModel& view) {
        drawLines(plate::cylinderSilhouette(machineBox, view));
        glDrawLineLoop(plate::cylinderTopRing(machineBox));
    }
};

Ground::Ground(QGLWidget* glWidget, const BoundingBox& machineBox, PlatformShape shape,
               DrawFlags flags, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(glWidget, machineBox, shape, flags)) {
    setupAnimation(d->minAnimation, this, "min");
    setupAnimation(d->maxAnimation, this, "max");
}

Ground::~Ground() {
    // Both are stopped while d is still whole, so no further animation step reaches the box during
    // teardown.
    d->minAnimation.stop();
    d->maxAnimation.stop();
}

void Ground::setMachineBounds(const BoundingBox& box) {
    d->machineBox = box;
    emit requestRedraw();
}

void Ground::animateMachineBounds(const BoundingBox& box) {
    // No start value is set, so QPropertyAnimation begins from the property's current value when
    // it leaves the stopped state. Stopping first lets a new target given in mid-flight continue
    // from where the corner is now, over a full 500 ms.
    d->minAnimation.stop();
    d->minAnimation.setEndValue(box.min());
    d->minAnimation.start();
    d->maxAnimation.stop();
    d->maxAnimation.setEndValue(box.max());
    d->maxAnimation.start();
}

const BoundingBox& Ground::machineBounds() const { return d->machineBox; }

QVector3D Ground::getMin() const { return d->machineBox.min(); }
QVector3D Ground::getMax() const { return d->machineBox.max(); }

void Ground::setMin(const QVector3D& p) {
    d->machineBox.setMin(p);
    emit requestRedraw();
}

void Ground::setMax(const QVector3D& p) {
    d->machineBox.setMax(p);
    emit requestRedraw();
}

Ground::PlatformShape Ground::shape() const { return d->shape; }
Ground::DrawFlags Ground::flags() const { return d->flags; }

void Ground::renderGL(const ViewModel& viewModel) {
    const plate::Outline outline = plate::outline(d->machineBox);
    const BoundingBox& box = d->machineBox;

    glLineWidth(1.0f);
    if (d->has(SmoothLines)) {
        glEnable(GL_LINE_SMOOTH);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    }
    // The layers lie at nearly the same height. Without depth writes they do not hide one another
    // or block what is drawn later, and they blend in drawing order.
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);

    // The plate is wound clockwise seen from above, so its front faces point
    // down: from above the margin shows darker than from below.
    glCullFace(GL_FRONT);
    ::glColor4f(0.0f, 0.0f, 0.0f, 0.78f);
    d->drawPlatform(outline);
    glCullFace(GL_BACK);
    ::glColor4f(0.0f, 0.0f, 0.0f, 0.4f);
    d->drawPlatform(outline);

    if (d->has(FineGrid)) {
        ::glColor4f(0.1f, 0.1f, 0.1f, 0.1f);
        drawLines(d->fineGridLines());
    }
    if (d->has(CoarseGrid)) d->drawCoarseGrid();

    // The logo quad is wound like the plate, so culling front faces shows it from above and hides
    // it from below, where it would read mirrored. It starts at the margin's outer front edge,
    // centred in x, and reaches inwards.
    glCullFace(GL_FRONT);
    if (d->has(Logo)) {
        d->drawLogo(QPointF((box.xmin() + box.xmax()) / 2.0, box.ymin() - plate::kMargin),
                    outline.height);
    }
    glDisable(GL_CULL_FACE);
    // Needed for the bounds below and for the next frame: glClear leaves the depth buffer alone
    // while the mask is off.
    glDepthMask(GL_TRUE);

    if (d->has(MachineBounds)) {
        ::glColor4f(0.1f, 0.1f, 0.1f, 0.5f);
        if (d->shape == Rectangle) {
            glDrawBoundingBox(box);
        } else if (d->shape == Circle) {
            d->drawCylinderOutline(viewModel);
        }
    }
    VANTRELL_LOG_GL_ERRORS();
}

// Combining two enumerators gives an int, which does not convert back to the enum without the
// cast.
Ground::DrawFlags operator|(Ground::DrawFlags a, Ground::DrawFlags b) {
    return Ground::DrawFlags(int(a) | int(b));
}

}  // namespace Vantrell
