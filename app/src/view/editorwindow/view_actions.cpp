/*
 * Builds a fixed set of camera actions from a table and wires each one straight to a navigation
 * slot of the event handler. The same action objects serve every widget they are added to, so
 * enabling or disabling them here shows everywhere at once.
 */
#include "view/editorwindow/view_actions.h"

#include <viewkit/event_handler.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QWidget>

#include <array>

namespace {

struct ViewActionInfo {
    const char* text;
    const char* shortcut;
    void (Vantrell::EventHandler::*slot)();
};

// The texts are only marked for translation here; the constructor translates them, and its context
// string must match the one in this table.
const std::array<ViewActionInfo, 4> kViewActions{{
    {QT_TRANSLATE_NOOP("ViewActions", "Home View"), "Ctrl+1", &Vantrell::EventHandler::navHome},
    {QT_TRANSLATE_NOOP("ViewActions", "Top View"), "Ctrl+2", &Vantrell::EventHandler::navTop},
    {QT_TRANSLATE_NOOP("ViewActions", "Side View"), "Ctrl+3", &Vantrell::EventHandler::navSide},
    {QT_TRANSLATE_NOOP("ViewActions", "Front View"), "Ctrl+4", &Vantrell::EventHandler::navFront},
}};

}  // namespace

class ViewActions::Private {
public:
    // Same order and length as the table, since one index runs over both.
    std::array<QAction*, 4> actions{};
};

ViewActions::ViewActions(Vantrell::EventHandler* eventHandler) : d(std::make_unique<Private>()) {
    for (std::size_t i = 0; i < kViewActions.size(); ++i) {
        const ViewActionInfo& info = kViewActions[i];
        // Created without a parent, so the destructor has to delete it; that also takes it out of
        // the widgets showing it.
        auto* action = new QAction(QCoreApplication::translate("ViewActions", info.text), nullptr);
        action->setShortcut(QKeySequence(QString::fromLatin1(info.shortcut)));
        QObject::connect(action, &QAction::triggered, eventHandler, info.slot);
        d->actions[i] = action;
    }
}

ViewActions::~ViewActions() {
    for (QAction* action : d->actions) {
        delete action;
    }
}

void ViewActions::addToMenu(QWidget* widget) {
    for (QAction* action : d->actions) {
        widget->addAction(action);
    }
}

void ViewActions::setEnabled(bool enabled) {
    for (QAction* action : d->actions) {
        action->setEnabled(enabled);
    }
}
