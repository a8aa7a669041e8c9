#pragma once

#include <QWidget>

#include <memory>

class Notification;

// A column of notices, newest at the bottom; a notice that has closed is
// taken out and deleted.
class NotificationGroup : public QWidget {
    Q_OBJECT
public:
    explicit NotificationGroup(QWidget* parent);
    ~NotificationGroup() override;

public slots:
    void addNotification(Notification* const notification);
    // Moves a notice of the group to the bottom.
    void moveToBottom(Notification* const notification);

private slots:
    void deleteNotification(Notification* const notification);

private:
    class Private;
    std::unique_ptr<Private> d;
};
