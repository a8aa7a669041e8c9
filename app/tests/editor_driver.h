#pragma once

#include <QGraphicsSceneMouseEvent>
#include <QPointF>

class EditorEventHandler;

namespace scenetest {

// Sends synthetic mouse events to an editor's event handler as the graphics
// scene would: the screen and scene positions are the same point, and the
// last scene position is that of the previous event.
class EditorDriver {
public:
    explicit EditorDriver(EditorEventHandler* handler) : handler_(handler) {}

    // Each returns whether the event ended accepted; `accepted` says an item
    // of the view took the event before the handler.
    bool press(QPointF pos, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool accepted = false);
    bool move(QPointF pos, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool accepted = false);
    // `stillHeld` are the buttons that stay down after this release.
    bool release(QPointF pos, Qt::MouseButtons stillHeld = Qt::NoButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool accepted = false);
    bool wheel(QPointF pos, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

private:
    void fill(QGraphicsSceneMouseEvent* event, QPointF pos, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers, bool accepted);

    EditorEventHandler* handler_;
    QPointF last_;
};

}  // namespace scenetest
