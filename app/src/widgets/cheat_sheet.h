#pragma once

#include <QWidget>

// The help card over the 3D view, with a close button in its top-right
// corner. The close button and Escape hide it; while shown it takes the
// mouse presses, moves and wheel turns over its area.
class CheatSheet : public QWidget {
public:
    explicit CheatSheet(QWidget* parent);
    ~CheatSheet() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
