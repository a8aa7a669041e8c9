/*
 * Enlarges a widget's font once, using an event filter that waits for the Polish event, sets the
 * font and removes itself.
 */
#include "direct_controls/enlarge_font.h"

#include <QEvent>
#include <QFont>
#include <QObject>
#include <QWidget>

namespace brindlex {

namespace {

class FontEnlarger : public QObject {
public:
    explicit FontEnlarger(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            auto* widget = static_cast<QWidget*>(watched);
            widget->removeEventFilter(this);
            QFont font = widget->font();
            // A font sized in pixels reports -1 points and is left alone. 13 points give 16.25,
            // set as 16.
            if (font.pointSizeF() > 0) {
                font.setPointSize(static_cast<int>(font.pointSizeF() * 1.25));
                widget->setFont(font);
            }
            // Deferred because this object's own method is still running.
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void enlargeFont(QWidget* widget) { new FontEnlarger(widget); }

}  // namespace brindlex
