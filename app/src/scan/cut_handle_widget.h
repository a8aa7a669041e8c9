#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Scan {

class Context;

// The control of one crop height: a small black tag at the edge of the scan
// area in the 3D view, dragged up or down with the left button, with a
// translucent disk that the view draws at the chosen height. The tag shows
// the height in millimetres once it differs from the initial one, and a
// button that puts it back.
//
// The handle puts itself into the view's graphics scene and its disk into
// the view's renderables; deleting it takes both away.
class CutHandleWidget : public QWidget {
    Q_OBJECT
public:
    // `name` is the handle's name as the user reads it ("bottom", "top").
    CutHandleWidget(Context& context, const QString& name, float initialValue);
    ~CutHandleWidget() override;

    // Heights that are not finite numbers are ignored.
    void setValue(float value);
    float value() const;
    // Whether the value differs from the initial height.
    bool hasCut() const;
    // An inactive handle paints nothing, hides its text and button, ignores
    // presses and keeps its value.
    void setActive(bool active);

public slots:
    // Follows the view: the tag's point on the disk's front edge.
    void updatePosition();
    // Back to the initial height.
    void reset();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
