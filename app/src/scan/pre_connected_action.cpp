/*
 * Runs the stored handler on each trigger, dropping the checked flag; the handler must not be
 * empty.
 */
#include "scan/pre_connected_action.h"

Scan::PreConnectedAction::PreConnectedAction(const QString& text, std::function<void()> handler,
                                             QObject* parent)
    : QAction(text, parent) {
    connect(this, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}
