/*
 * Draws one line of text over the print view: how far a file has been read, why reading failed, or
 * which layer is shown and at what height. startLoading(), showToolpath() and showError() move it
 * from state to state, and all three go through setCurrentLayer(), which keeps the index within
 * the toolpath held and announces changes. The text is worked out anew at each paint, so the
 * setters only store values and ask for a redraw. An index of -1 means no layer, either because no
 * toolpath is held or because it has none.
 */
#include "layerscope/print_preview_overlay.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <climits>

#include "layerscope/toolpath.h"

namespace layerscope {

class PrintPreviewOverlay::Private {
public:
    State state = State::Empty;
    QString fileName;
    int percent = 0;
    QString error;
    std::shared_ptr<const Toolpath> toolpath;
    int current = -1;
    QRectF area;
};

PrintPreviewOverlay::PrintPreviewOverlay(QGraphicsItem* parent)
    : QGraphicsObject(parent), d(std::make_unique<Private>()) {
    // Neither presses nor hovers are delivered to this item, so it does not take them from the
    // view it covers.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setZValue(1);
}

PrintPreviewOverlay::~PrintPreviewOverlay() = default;

PrintPreviewOverlay::State PrintPreviewOverlay::state() const { return d->state; }
int PrintPreviewOverlay::loadPercent() const { return d->percent; }
QString PrintPreviewOverlay::errorText() const { return d->error; }
int PrintPreviewOverlay::currentLayer() const { return d->current; }

int PrintPreviewOverlay::layerCount() const {
    // Capped, since a count beyond INT_MAX would not survive the conversion to int.
    return d->toolpath ? int(std::min<size_t>(d->toolpath->layerCount(), INT_MAX)) : 0;
}

QString PrintPreviewOverlay::text() const {
    switch (d->state) {
        case State::Empty:
            return QString();
        case State::Loading:
            return tr("Reading %1: %2%").arg(d->fileName).arg(d->percent);
        case State::Failed:
            return d->error;
        case State::Shown:
            break;
    }
    if (d->current < 0) return tr("Nothing to print in %1").arg(d->fileName);
    const ToolpathLayer& layer = d->toolpath->layer(size_t(d->current));
    return tr("Layer %1 of %2, Z %3 mm")
        .arg(d->current + 1)
        .arg(layerCount())
        .arg(double(layer.z), 0, 'f', 2);
}

void PrintPreviewOverlay::startLoading(const QString& fileName) {
    d->state = State::Loading;
    d->fileName = fileName;
    d->percent = 0;
    d->error.clear();
    // The toolpath has to go before setCurrentLayer(): layerCount() is then 0 and the index
    // becomes -1.
    d->toolpath.reset();
    setCurrentLayer(-1);
    update();
}

void PrintPreviewOverlay::setLoadPercent(int percent) {
    d->percent = std::max(0, std::min(100, percent));
    update();
}

void PrintPreviewOverlay::showToolpath(std::shared_ptr<const Toolpath> toolpath) {
    d->state = State::Shown;
    d->toolpath = std::move(toolpath);
    d->current = -2;  // so that the top layer is announced even when it is -1
    setCurrentLayer(layerCount() - 1);
    update();
}

void PrintPreviewOverlay::showError(const QString& text) {
    d->state = State::Failed;
    d->error = text;
    d->toolpath.reset();
    setCurrentLayer(-1);
    update();
}

void PrintPreviewOverlay::layerUp() {
    if (d->current + 1 < layerCount()) setCurrentLayer(d->current + 1);
}

void PrintPreviewOverlay::layerDown() {
    if (d->current > 0) setCurrentLayer(d->current - 1);
}

void PrintPreviewOverlay::setCurrentLayer(int layer) {
    const int count = layerCount();
    // With 5 layers a request for 9 gives 4 and one for -3 gives 0.
    const int clamped = count == 0 ? -1 : std::max(0, std::min(count - 1, layer));
    if (clamped == d->current) return;
    d->current = clamped;
    update();
    emit currentLayerChanged(clamped);
}

void PrintPreviewOverlay::setArea(const QRectF& area) {
    // The scene must hear of the change while boundingRect() still returns the old area, or its
    // item index goes stale.
    prepareGeometryChange();
    d->area = area;
}

QRectF PrintPreviewOverlay::boundingRect() const { return d->area; }

// An empty shape makes hit tests miss, so the overlay is not found under the pointer.
QPainterPath PrintPreviewOverlay::shape() const { return QPainterPath(); }

void PrintPreviewOverlay::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QString line = text();
    if (line.isEmpty()) return;
    painter->save();
    QFont font = painter->font();
    font.setPointSize(11);
    painter->setFont(font);
    painter->setPen(d->state == State::Failed ? QColor(160, 20, 20) : QColor(40, 40, 40));
    painter->drawText(d->area.adjusted(10, 8, -10, -8), Qt::AlignLeft | Qt::AlignTop, line);
    painter->restore();
}

}  // namespace layerscope
