/*
 * Fills a timed notice with two small white labels, one above the other. The base class receives
 * the display time in milliseconds, 2000.0.
 */
#include "view/connection_notification.h"

#include "util/desktop.h"
#include "util/fonts.h"

#include <QLabel>
#include <QVBoxLayout>

class ConnectionNotification::Private {
public:
    Private(const QString& title, const QString& text) : title(title), text(text) {}

    // The labels are members, yet the layout makes them children of the notice. That works because
    // d is destroyed before the QWidget base: each label leaves its parent first and is not
    // deleted twice.
    QLabel title;
    QLabel text;
};

ConnectionNotification::ConnectionNotification(const QString& title, const QString& text,
                                               QWidget* parent)
    : Notification(2000.0, parent), d(new Private(title, text)) {
    for (QLabel* label : {&d->title, &d->text}) {
        // Names come from the service: never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setFont(defaultSmallFont());
        setWhiteText(label);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&d->title, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(&d->text, 0, Qt::AlignLeft | Qt::AlignBottom);
}

ConnectionNotification::~ConnectionNotification() = default;

QLabel* ConnectionNotification::titleLabel() const { return &d->title; }

QLabel* ConnectionNotification::textLabel() const { return &d->text; }
