#include "view/notification_group.h"

#include "view/notification.h"

#include <QVBoxLayout>

class NotificationGroup::Private {
public:
    QVBoxLayout layout;
};

NotificationGroup::NotificationGroup(QWidget* parent) : QWidget(parent), d(new Private) {
    setLayout(&d->layout);
}

NotificationGroup::~NotificationGroup() {
    // The notices go with the group, before the layout they sit in.
    qDeleteAll(findChildren<Notification*>(QString(), Qt::FindDirectChildrenOnly));
}

void NotificationGroup::addNotification(Notification* const notification) {
    d->layout.addWidget(notification);
    connect(notification, &Notification::closed, this, &NotificationGroup::deleteNotification);
}

void NotificationGroup::moveToBottom(Notification* const notification) {
    if (d->layout.indexOf(notification) < 0) return;
    d->layout.removeWidget(notification);
    d->layout.addWidget(notification);
}

void NotificationGroup::deleteNotification(Notification* const notification) {
    d->layout.removeWidget(notification);
    notification->hide();
    // Later: the notice's own fade-out is still announcing its end.
    notification->deleteLater();
}
