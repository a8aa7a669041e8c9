/*
 * Finds actions, menu entries and buttons of the main window by the text shown on them, so a test
 * can drive the program through what its user sees. The lookups walk Qt's own action and child
 * lists afresh at each call and keep nothing between calls.
 */
#include "window_controls.h"

#include "view/editorwindow/editor_gl_widget.h"
#include "window/loomstead_window.h"
#include "widgets/label.h"
#include "widgets/layered_button.h"

#include <QAction>
#include <QList>
#include <QMenu>

namespace apptest {

QAction* findAction(QWidget* window, const QString& text) {
    for (QAction* action : window->actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

EditorGLWidget* viewOf(LoomsteadWindow* window) {
    return dynamic_cast<EditorGLWidget*>(window->centralWidget());
}

// The view's overlay is searched before the window, so its button wins when a caption occurs in
// both. The window's central widget must be the view, as viewOf's result is used unchecked.
LayeredButton* overlayButton(LoomsteadWindow* window, const QString& caption) {
    // The caption is a label of the button's own.
    const QList<LayeredButton*> buttons =
        viewOf(window)->overlayWidget()->findChildren<LayeredButton*>() +
        window->findChildren<LayeredButton*>();
    for (LayeredButton* b : buttons) {
        for (QWidget* child : b->findChildren<QWidget*>()) {
            auto label = dynamic_cast<Label*>(child);
            if (label && label->text() == caption) return b;
        }
    }
    return nullptr;
}

QStringList menuEntries(QMenu* menu) {
    QStringList list;
    for (QAction* action : menu->actions()) list << (action->isSeparator() ? "-" : action->text());
    return list;
}

QMenu* submenu(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions()) {
        // A plain action of the same text is passed over, because it has no menu.
        if (action->menu() && action->text() == title) return action->menu();
    }
    return nullptr;
}

}  // namespace apptest
