#pragma once

#include "view/notification.h"

#include <memory>

class QLabel;

// A notice of a printer that connected or disconnected: a title over the
// printer's name, shown as plain text, for 2 s.
class ConnectionNotification : public Notification {
    Q_OBJECT
public:
    ConnectionNotification(const QString& title, const QString& text, QWidget* parent);
    ~ConnectionNotification() override;

    QLabel* titleLabel() const;
    QLabel* textLabel() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
