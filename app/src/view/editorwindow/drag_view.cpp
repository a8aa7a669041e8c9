/*
 * Shows a running transform drag as GL lines and as numbers in three labels. The event handler's
 * signals deliver a payload to a slot, which stores it and sets and places the labels at once; the
 * lines follow when the drawing pass calls renderGL, which picks the stored payload by the
 * handler's mode. On-screen lengths are given in pixels and turned into world lengths with a
 * factor measured anew in each frame. All modes share the same three labels, so ending a drag
 * clears them all.
 */
#include "view/editorwindow/drag_view.h"

#include "controller/editor_event_handler.h"
#include "widgets/label.h"

#include <brindlex/log.h>
#include <viewkit/bounding_box.h>
#include <viewkit/gl_util.h>
#include <viewkit/view_model.h>

#include <QGraphicsScene>
#include <QPoint>
#include <QPointF>

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kSpokeLength = 256.0f;  // pixels
// Lies between the arc at 128 and the spoke ends at 256, so the number stands clear of the arc.
constexpr float kAngleLabelRadius = 160.0f;
constexpr float kArcRadius = 128.0f;
constexpr int kArcSegments = 40;
// Also the gap left between the arc's end and the current angle. At a radius of 128 pixels, 8
// degrees are about 18 pixels, enough for the 15-pixel arrow head.
constexpr double kArcMinimumDegrees = 8.0;
// Smaller moves would be shown as zero: 0.04 rounds to 0.0mm, while 0.06 gives 0.1mm.
constexpr float kMoveLabelThreshold = 0.05f;  // millimetres
constexpr int kLabelGap = 4;                  // pixels off the segment

struct Colour {
    float r, g, b, a;
};
constexpr Colour kMoveX{0.8f, 0.0f, 0.0f, 0.8f};
constexpr Colour kMoveY{0.0f, 0.8f, 0.0f, 0.8f};
constexpr Colour kMoveZ{0.0f, 0.0f, 0.8f, 0.8f};
constexpr Colour kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Colour kGrey{0.5f, 0.5f, 0.5f, 1.0f};

void setColour(const Colour& c) { glColor4f(c.r, c.g, c.b, c.a); }

void vertex(const QVector3D& p) { glVertex3f(p.x(), p.y(), p.z()); }

// An arrow head along +z with its base on the origin, without base.
void drawCone(int segments, float radius, float height) {
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(0.0f, 0.0f, height);
    // Runs to segments inclusive, so the last rim point repeats the first and closes the fan: 8
    // segments need 9 rim points.
    for (int i = 0; i <= segments; ++i) {
        const double a = 2.0 * kPi * i / segments;
        glVertex3f(float(radius * std::cos(a)), float(radius * std::sin(a)), 0.0f);
    }
    glEnd();
}

// Which way a label goes from the segment P-Q: away from Q along the
// segment S = P-Q, or across T = P-R when S has no length on the screen.
QPointF labelSideDirection(QPointF p, QPointF q, QPointF r) {
    // Divides by the length, so both uses first check that the difference is not zero.
    auto normalised = [](float x, float y) {
        const float length = std::sqrt(x * x + y * y);
        return QPointF(x / length, y / length);
    };
    if (std::abs(p.x() - q.x()) > 1e-12 || std::abs(p.y() - q.y()) > 1e-12) {
        return normalised(float(p.x() - q.x()), float(p.y() - q.y()));
    }
    if (std::abs(p.x() - r.x()) > 1e-12 || std::abs(p.y() - r.y()) > 1e-12) {
        const float dx = float(p.x() - r.x()), dy = float(p.y() - r.y());
        return normalised(dy, dx);
    }
    // All three points fall on one spot, so there is no direction to derive; the label goes below,
    // as y grows downwards on the screen.
    return QPointF(0, 1);
}

// Puts the label 4 pixels off the middle of the segment, on the side the
// direction points to.
void placeLabel(Label& label, QPoint p1, QPoint p2, QPointF direction) {
    // The offset runs from the segment's middle to the label's top left corner. Take a 40 by 20
    // label on a segment from (100,100) to (200,200), pointing down: the middle is (150,150), the
    // offset (-40,0), and with the gap the label moves to (106,154). Its top right corner then
    // sits 4 pixels left of and below the middle.
    const int w = label.width();
    const int h = label.height();
    const QPoint m(qRound((float(p1.x()) + float(p2.x())) / 2.0f),
                   qRound((float(p1.y()) + float(p2.y())) / 2.0f));
    const bool right = direction.x() > 0;
    const bool down = direction.y() > 0;
    int ox = 0, oy = 0;
    if (p1.x() == p2.x()) {
        // A segment without length also ends up here, as its x values are equal.
        ox = right ? 0 : -w;
        oy = -h / 2;
    } else if (p1.y() == p2.y()) {
        ox = -(w / 2);
        oy = down ? 0 : -h;
    } else if ((p2.x() - p1.x() > 0) == (p2.y() - p1.y() > 0)) {
        // The segment falls from upper left to lower right, so the free sides are lower left and
        // upper right.
        ox = down ? -w : 0;
        oy = down ? 0 : -h;
    } else {
        // The segment rises to the right, so the free sides are lower right and upper left.
        ox = right ? 0 : -w;
        oy = right ? 0 : -h;
    }
    // Pushes the label further the way its offset already goes; an offset of zero counts as right
    // or down.
    auto gap = [](int v) { return v < 0 ? -kLabelGap : kLabelGap; };
    label.move(m.x() + ox + gap(ox), m.y() + oy + gap(oy));
}

}  // namespace

QString formatMillimetres(double millimetres) {
    return QStringLiteral("%1mm").arg(millimetres, 0, 'f', 1);
}

QString formatDegrees(float degrees) {
    return QStringLiteral("%1%2")
        .arg(double(std::fmod(degrees, 360.0f)), 0, 'f', 0)
        .arg(QChar(0x00B0));
}

class DragView::Private {
public:
    Private(Vantrell::ViewModel* viewModel, EditorEventHandler* eventHandler)
        : viewModel(viewModel), eventHandler(eventHandler) {}

    // Rounds to whole pixels, which lets placeLabel test for upright and level segments with plain
    // equality.
    QPoint screen(const QVector3D& world) const {
        return viewModel->worldToScreenFlipped(world).toPoint();
    }

    // Finds the world length of one screen pixel by unprojecting two neighbouring pixels at the
    // depth of the world origin. If that gives 0.5, a 256-pixel spoke becomes 128 units long.
    void updatePixelSize() {
        const QVector3D origin(0, 0, 0);
        const double depth = viewModel->distanceFromScreen(origin);
        const QVector3D p0 = viewModel->screenToWorld(QPointF(0, 0), depth);
        const QVector3D p1 = viewModel->screenToWorld(QPointF(1, 0), depth);
        pixelSize = (p1 - p0).length();
    }

    void drawArrowHead() { drawCone(8, 5.0f * pixelSize, 15.0f * pixelSize); }

    // The lines start on the plate below the drag's start, not at its height, and the z line shows
    // only the difference. From (10,20,5) to (40,20,12) the x line ends at (40,20,0) and the z
    // line at (10,20,7), and y gets no arrow head.
    void drawMove() {
        const QVector3D s = translation.start;
        const QVector3D c = translation.current;
        const QVector3D foot(s.x(), s.y(), 0.0f);
        const QVector3D xEnd(c.x(), s.y(), 0.0f);
        const QVector3D yEnd(s.x(), c.y(), 0.0f);
        const QVector3D zEnd(s.x(), s.y(), c.z() - s.z());
        // With lighting on, the lines would not simply take the colours set here.
        glDisable(GL_LIGHTING);
        glBegin(GL_LINES);
        setColour(kMoveX);
        vertex(foot);
        vertex(xEnd);
        setColour(kMoveY);
        vertex(foot);
        vertex(yEnd);
        setColour(kMoveZ);
        vertex(foot);
        vertex(zEnd);
        glEnd();

        // Without a move along the axis the rotation axis below would be zero and the head would
        // have no direction.
        if (s.x() != c.x()) {
            glPushMatrix();
            setColour(kMoveX);
            glTranslatef(xEnd.x(), xEnd.y(), xEnd.z());
            // A quarter turn about +y takes the cone from +z to +x. For a negative move the axis
            // flips and the head points to -x; only the sign counts, as glRotatef normalises the
            // axis.
            glRotatef(90.0f, 0.0f, c.x() - s.x(), 0.0f);
            drawArrowHead();
            glPopMatrix();
        }
        if (s.y() != c.y()) {
            glPushMatrix();
            setColour(kMoveY);
            glTranslatef(yEnd.x(), yEnd.y(), yEnd.z());
            // The sign is reversed compared with x, because it takes a quarter turn about -x to
            // bring +z to +y.
            glRotatef(90.0f, s.y() - c.y(), 0.0f, 0.0f);
            drawArrowHead();
            glPopMatrix();
        }
        if (s.z() != c.z()) {
            glPushMatrix();
            setColour(kMoveZ);
            glTranslatef(zEnd.x(), zEnd.y(), zEnd.z());
            if (c.z() - s.z() < 0) {
                glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
            }
            drawArrowHead();
            glPopMatrix();
        }
        glEnable(GL_LIGHTING);
    }

    void drawTurn(const Vantrell::Rotation& r) {
        const QVector3D p1 = r.vectorZ(r.startAngle, kSpokeLength * pixelSize);
        const QVector3D p2 = r.vectorZ(r.angle, kSpokeLength * pixelSize);
        // Halfway between the two angles. updateTurnLabel reads this anchor when it places the
        // number.
        turnLabelAnchor = r.vectorZ(float(r.startAngle) / 2.0f + float(r.angle) / 2.0f,
                                    kAngleLabelRadius * pixelSize);
        glDisable(GL_LIGHTING);
        setColour(kWhite);
        glBegin(GL_LINES);
        vertex(r.center);
        vertex(p1);
        vertex(r.center);
        vertex(p2);
        glEnd();
        if (r.angle - r.startAngle > kArcMinimumDegrees) {
            // The arc is drawn from this end back to the start angle. For a turn from 10 to 100
            // degrees it goes from 92 to 10 in 40 steps of 2.05 degrees.
            const double arcEnd = r.angle - kArcMinimumDegrees;
            glBegin(GL_LINE_STRIP);
            for (int i = 0; i <= kArcSegments; ++i) {
                const double t = double(i) / kArcSegments;
                vertex(r.vectorZ((1.0 - t) * arcEnd + t * r.startAngle, kArcRadius * pixelSize));
            }
            glEnd();
            const QVector3D head = r.vectorZ(arcEnd, kArcRadius * pixelSize);
            glPushMatrix();
            glTranslatef(head.x(), head.y(), head.z());
            glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
            // GL applies this rotation to the cone before the one above. Together they lay the
            // head into the xy plane along the circle's tangent: at angle 0 it points to +y, at 90
            // to -x.
            glRotatef(float(r.angle + 180.0), 0.0f, 1.0f, 0.0f);
            drawArrowHead();
            glPopMatrix();
        }
        glEnable(GL_LIGHTING);
    }

    void drawScale() {
        Vantrell::BoundingBox box;
        box.addPoint(rescale.center - rescale.size / 2.0f);
        box.addPoint(rescale.center + rescale.size / 2.0f);
        setColour(kWhite);
        glBegin(GL_LINES);
        // The edges come as a flat list of points, which GL_LINES takes in pairs.
        for (const QVector3D& p : Vantrell::boundingBoxEdges(box)) {
            vertex(p);
        }
        glEnd();
        setColour(kGrey);
        glBegin(GL_LINES);
        vertex(rescale.origin);
        vertex(rescale.pointer);
        glEnd();
    }

    void updateMoveLabels() {
        const QVector3D s = translation.start;
        const QVector3D c = translation.current;
        const QVector3D delta = c - s;
        // The index in this array is the axis, so first, second and third stand for x, y and z.
        Label* labels[3] = {&first, &second, &third};
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(delta[axis]) > kMoveLabelThreshold) {
                labels[axis]->setText(formatMillimetres(delta[axis]));
            } else {
                labels[axis]->clear();
            }
        }
        // The same corner points as in drawMove, projected to the screen, so each number sits at
        // its line.
        const QPoint a = screen(QVector3D(s.x(), s.y(), 0.0f));
        const QPoint b = screen(QVector3D(c.x(), s.y(), 0.0f));
        const QPoint cc = screen(QVector3D(s.x(), c.y(), 0.0f));
        const QPoint dd = screen(QVector3D(s.x(), s.y(), delta.z()));
        // The x label goes to the side away from the y line, and the y label below it away from
        // the x line, which keeps both out of the corner between them.
        placeLabel(first, a, b, labelSideDirection(a, cc, b));
        placeLabel(second, a, cc, labelSideDirection(a, b, cc));
        // With no x part in the direction, a z line that is upright on the screen gets its label
        // on the left.
        placeLabel(third, a, dd, QPointF(0, 1));
    }

    void updateTurnLabel() {
        third.setText(formatDegrees(float(rotation.angle - rotation.startAngle)));
        const QPoint centre = screen(turnLabelAnchor);
        // Centres the label on the anchor, so the size is read after the text is set.
        third.move(centre.x() - third.width() / 2, centre.y() - third.height() / 2);
    }

    void updateScaleLabels() {
        first.setText(formatMillimetres(rescale.size.x()));
        second.setText(formatMillimetres(rescale.size.y()));
        third.setText(formatMillimetres(rescale.size.z()));
        const QVector3D min = rescale.center - rescale.size / 2.0f;
        const QVector3D max = rescale.center + rescale.size / 2.0f;
        // The three labelled edges meet in the box's minimum corner.
        const QPoint p0 = screen(min);
        const QPoint px = screen(QVector3D(max.x(), min.y(), min.z()));
        const QPoint py = screen(QVector3D(min.x(), max.y(), min.z()));
        const QPoint pz = screen(QVector3D(min.x(), min.y(), max.z()));
        placeLabel(first, p0, px, labelSideDirection(p0, py, px));
        placeLabel(second, p0, py, labelSideDirection(p0, px, py));
        // Here the direction points right, so an upright z edge has its label on the right.
        placeLabel(third, p0, pz, QPointF(1, 0));
    }

    // A payload for another mode than the current one (the mode switched in
    // the middle of a drag) is dropped.
    bool modeIs(EditorEventHandler::TransformMode mode, const char* slot) const {
        if (eventHandler->mode() == mode) {
            return true;
        }
        BRINDLEX_LOG_ERROR << "Something is wrong in DragView::" << slot << std::endl;
        return false;
    }

    Vantrell::ViewModel* viewModel;
    EditorEventHandler* eventHandler;
    // The last payload of each mode; a slot overwrites only its own.
    Vantrell::Translation translation;
    Vantrell::Rotation rotation;
    Vantrell::Rescale rescale;
    bool active = false;
    // Members and not heap objects, though embedding ties each label to a proxy that would delete
    // it: they have to be destroyed first, and then take their proxies with them.
    Label first{0, QString(), nullptr};
    Label second{0, QString(), nullptr};
    Label third{0, QString(), nullptr};
    // World length of one pixel, zero until the first frame of a drag is drawn.
    float pixelSize = 0.0f;
    QVector3D turnLabelAnchor{0, 0, 0};
};

DragView::DragView(Scene* scene, Vantrell::ViewModel* viewModel, EditorEventHandler* eventHandler,
                   QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(viewModel, eventHandler)) {
    (void)scene;
    connect(eventHandler, &EditorEventHandler::startTransform, this, &DragView::newDrag);
    connect(eventHandler, &EditorEventHandler::moveTransform, this, &DragView::moveDrag);
    connect(eventHandler, &EditorEventHandler::turnTransform, this, &DragView::turnDrag);
    connect(eventHandler, &EditorEventHandler::scaleTransform, this, &DragView::scaleDrag);
    connect(eventHandler, &EditorEventHandler::finishTransform, this, &DragView::endDrag);
}

DragView::DragView(Scene* scene, Vantrell::ViewModel& viewModel, EditorEventHandler* eventHandler,
                   QObject* parent)
    : DragView(scene, &viewModel, eventHandler, parent) {}

DragView::~DragView() = default;

// Call it once, since a widget can be embedded in only one proxy.
void DragView::addToScene(QGraphicsScene* scene) {
    for (Label* label : {&d->first, &d->second, &d->third}) {
        label->setWindowOpacity(0.999);
        label->setAttribute(Qt::WA_NoSystemBackground, true);
        label->resize(1, 1);
        scene->addWidget(label);
    }
}

void DragView::renderGL() {
    if (!d->active) {
        return;
    }
    // Drawn over everything, whatever is in front.
    glDisable(GL_DEPTH_TEST);
    glLineWidth(2.0f);
    // Has to precede the drawing below, which scales its pixel lengths with the result.
    d->updatePixelSize();
    switch (d->eventHandler->mode()) {
        case EditorEventHandler::TranslateMode:
            d->drawMove();
            break;
        case EditorEventHandler::RotateMode:
            d->drawTurn(d->rotation);
            break;
        case EditorEventHandler::ScaleMode:
            d->drawScale();
            break;
        case EditorEventHandler::CameraMode:
            break;
    }
    // Sets fixed values instead of restoring saved ones, so callers get the depth test on and a
    // line width of 1.
    glEnable(GL_DEPTH_TEST);
    glLineWidth(1.0f);
}

void DragView::newDrag() { d->active = true; }

void DragView::moveDrag(Vantrell::Translation translation) {
    if (!d->modeIs(EditorEventHandler::TranslateMode, "moveDrag")) {
        return;
    }
    // Stored first, because updateMoveLabels reads the member; the other two drag slots keep the
    // same order.
    d->translation = translation;
    d->updateMoveLabels();
}

void DragView::turnDrag(Vantrell::Rotation rotation) {
    if (!d->modeIs(EditorEventHandler::RotateMode, "turnDrag")) {
        return;
    }
    d->rotation = rotation;
    d->updateTurnLabel();
}

void DragView::scaleDrag(Vantrell::Rescale rescale) {
    if (!d->modeIs(EditorEventHandler::ScaleMode, "scaleDrag")) {
        return;
    }
    d->rescale = rescale;
    d->updateScaleLabels();
}

void DragView::endDrag() {
    // Stops the lines from the next frame on. The payloads stay stored, but renderGL does not look
    // at them while inactive.
    d->active = false;
    d->first.clear();
    d->second.clear();
    d->third.clear();
}
