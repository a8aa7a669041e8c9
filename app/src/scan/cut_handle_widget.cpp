/*
 * Keeps one height in step in three places: the tag's text, the disk and the tag's position on the
 * screen. Drags, the remove button and outside callers all change it through setValue, which ends
 * in updatePosition to project the disk's front edge onto the screen. The view model's updated
 * signal calls updatePosition too, so the tag stays on the disk when the view changes. A drag goes
 * the opposite way, from the screen to the world, with the depth measured at the press.
 */
#include "scan/cut_handle_widget.h"

#include "scan/context.h"
#include "scan/plane_cut_renderable.h"

#include <widgets/layered_button.h>

#include <viewkit/view_model.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Scan {

namespace {
// The radius of the scan area, in millimetres.
constexpr float kRadius = 123.5f;
}  // namespace

class CutHandleWidget::Private {
public:
    Private(Context& context, const QString& name, float initialValue)
        : context(context), name(name), initialValue(initialValue) {}

    // Where the tag points: the front edge of the disk.
    QVector3D anchor() const { return QVector3D(0.0f, -renderable->radius(), value); }

    Context& context;
    QString name;
    float initialValue;
    QHBoxLayout* layout = new QHBoxLayout;
    QLabel* label = new QLabel;
    LayeredButton* removeButton =
        new LayeredButton(CutHandleWidget::tr("Remove %1 cut").arg(name), QString(),
                          QStringLiteral(":/ui/tiny_close"), QString(), false, nullptr);
    std::shared_ptr<PlaneCutRenderable> renderable = std::make_shared<PlaneCutRenderable>(kRadius);
    // The anchor's distance from the screen when the button went down. A mouse position has no
    // depth of its own, so the whole drag is mapped back to the world with this one.
    float pressDepth = 0.0f;
    bool dragging = false;
    float value = 0.0f;
    bool active = true;
};

CutHandleWidget::CutHandleWidget(Context& context, const QString& name, float initialValue)
    : d(std::make_unique<Private>(context, name, initialValue)) {
    d->label->setStyleSheet(QStringLiteral("color: white;"));
    d->layout->addWidget(d->label);
    d->layout->addStretch(1);
    d->layout->addWidget(d->removeButton);
    d->layout->setContentsMargins(12, 2, 2, 2);
    context.addRenderable(d->renderable);

    setLayout(d->layout);
    // Qt then does not fill the widget before paintEvent, so the corners beside the tag's tip are
    // left unpainted.
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowOpacity(0.999);
    context.addSceneWidget(this);

    connect(&context.viewModel(), &Vantrell::ViewModel::updated, this,
            &CutHandleWidget::updatePosition);
    connect(d->removeButton, &QAbstractButton::clicked, this, &CutHandleWidget::reset);

    d->value = initialValue;
    setValue(initialValue);
}

CutHandleWidget::~CutHandleWidget() {
    // The disk leaves the view with the last hold on it, at the next repaint.
    d->renderable.reset();
    d->context.redraw();
}

void CutHandleWidget::setValue(float value) {
    if (!std::isfinite(value)) return;
    // The exact comparison of floats works for reset(), because it passes the stored initial
    // height itself and no computed value.
    if (value != d->initialValue) {
        d->removeButton->setVisible(d->active);
        // Rounds to the nearest whole number, halves upwards: 12.4 gives 12, 12.5 gives 13 and
        // -2.5 gives -2. Only the text is rounded; the stored value keeps its fraction.
        d->label->setText(tr("%1mm").arg(std::floor(double(value) + 0.5), 0, 'f', 0));
    } else {
        d->removeButton->setVisible(false);
        d->label->setText(tr("Drag to set %1 cut").arg(d->name));
    }
    d->renderable->setHeight(value);
    // Must come before updatePosition, which reads the value through anchor().
    d->value = value;
    // The new text can change the tag's size, and updatePosition centres the tag by its height, so
    // the resize comes first.
    adjustSize();
    updatePosition();
}

float CutHandleWidget::value() const { return d->value; }

bool CutHandleWidget::hasCut() const { return !(d->value == d->initialValue); }

void CutHandleWidget::setActive(bool active) {
    d->active = active;
    d->label->setVisible(active);
    d->removeButton->setVisible(active && hasCut());
    // Ends a drag in progress; otherwise further mouse moves would go on changing the height of an
    // inactive handle.
    if (!active) d->dragging = false;
    update();
}

void CutHandleWidget::updatePosition() {
    const QPointF point = d->context.viewModel().worldToScreenFlipped(d->anchor());
    // Puts the middle of the left edge, where paintEvent draws the tip, on the projected point.
    // For a tag 24 high and a point at y 300, the top goes to 288.
    move(QPointF(point.x(), point.y() - height() / 2).toPoint());
    d->context.redraw();
}

void CutHandleWidget::reset() { setValue(d->initialValue); }

void CutHandleWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // The event is already accepted here, so a press that starts no drag is not passed on to the
    // parent widget either.
    if (event->button() != Qt::LeftButton || !d->active) return;
    d->dragging = true;
    d->pressDepth = float(d->context.viewModel().distanceFromScreen(d->anchor()));
}

void CutHandleWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!d->dragging) return;
    event->accept();
    d->dragging = false;
}

void CutHandleWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!d->dragging) return;
    event->accept();
    // In the parent's coordinates, which are the view's.
    const QPointF position = QPointF(pos()) + event->localPos();
    // Only the z of this point is used. Sideways movement does not carry the tag along, as
    // updatePosition puts it back at the disk's front edge.
    const QVector3D world = d->context.viewModel().screenToWorldFlipped(position, d->pressDepth);
    // Far from the scan area the view may give no usable height at all.
    setValue(world.z());
}

void CutHandleWidget::paintEvent(QPaintEvent*) {
    if (!d->active) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 255));
    const int w = width();
    const int h = height();
    QPainterPath path;
    // The outline starts at the tip on the left and slants to the body at half the height: a tag
    // 24 high has its tip at (0, 12) and its left corners at (12, 23) and (12, 0).
    path.moveTo(0, h / 2);
    path.lineTo(h / 2, h - 1);
    path.lineTo(w - 1, h - 1);
    path.lineTo(w - 1, 0);
    path.lineTo(h / 2, 0);
    path.closeSubpath();
    painter.drawPath(path);
}

}  // namespace Scan
