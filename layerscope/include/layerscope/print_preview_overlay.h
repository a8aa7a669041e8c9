#pragma once

#include <QGraphicsObject>
#include <QString>
#include <memory>

namespace layerscope {

class Toolpath;

// What the toolpath view shows over the drawing: how far the file is read,
// or which layer is shown and at what height. It also holds the shown layer,
// which the Up and Down keys of the preview step through: the layers below
// it are drawn dimmed, the ones above it not at all.
class PrintPreviewOverlay : public QGraphicsObject {
    Q_OBJECT
public:
    enum class State { Empty, Loading, Shown, Failed };

    explicit PrintPreviewOverlay(QGraphicsItem* parent = nullptr);
    ~PrintPreviewOverlay() override;

    State state() const;
    // 0 to 100 while loading.
    int loadPercent() const;
    QString errorText() const;
    int layerCount() const;
    // 0 is the lowest layer; -1 while no toolpath is shown.
    int currentLayer() const;
    // The text drawn in the view's top left corner.
    QString text() const;

    // The view's loading steps.
    void startLoading(const QString& fileName);
    void setLoadPercent(int percent);
    // Shows the toolpath from its top layer.
    void showToolpath(std::shared_ptr<const Toolpath> toolpath);
    void showError(const QString& text);

    // Sized to the view by the scene.
    void setArea(const QRectF& area);
    QRectF boundingRect() const override;
    // Nothing here takes the mouse.
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void currentLayerChanged(int layer);

public slots:
    void layerUp();
    void layerDown();
    void setCurrentLayer(int layer);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace layerscope
