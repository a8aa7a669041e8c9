#pragma once

#include <QMargins>
#include <QWidget>

#include <memory>

class QEvent;

// A widget drawn over the 3D view: a dark, almost opaque rounded rectangle
// behind its children. While visible it takes the mouse presses, moves and
// wheel turns that reach it, so that they do not reach the view below.
class TranslucentWidget : public QWidget {
public:
    explicit TranslucentWidget(QWidget* parent);
    ~TranslucentWidget() override;

    // Edge offsets of the painted rectangle: each is added to the matching
    // edge coordinate of the widget's rectangle (right and bottom too, so
    // the default 3, 3, 3, 3 moves the rectangle 3 pixels right and down).
    // Used at the next paint.
    void setMargins(const QMargins& margins);
    void setMargins(int left, int top, int right, int bottom);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

namespace suite {

// Accepts the event while the widget is visible; otherwise leaves it as it
// came. The on-canvas widgets call it for the mouse events they keep from
// the view below.
void acceptWhileVisible(const QWidget& widget, QEvent* event);

}  // namespace suite
