#pragma once

#include <QAction>

#include <functional>

namespace Scan {

// A menu action whose handler is connected to its triggered() from the start.
class PreConnectedAction : public QAction {
    Q_OBJECT
public:
    PreConnectedAction(const QString& text, std::function<void()> handler,
                       QObject* parent = nullptr);
};

}  // namespace Scan
