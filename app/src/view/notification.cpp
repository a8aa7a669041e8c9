#include "view/notification.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

namespace {

constexpr int kFadeInMs = 200;
constexpr int kFadeOutMs = 500;
constexpr double kFaint = 0.01;
constexpr double kOpaque = 0.99;

// Fades the widget's opacity from one value to another through a new
// effect, which replaces the widget's current one; the animation deletes
// itself when it ends or when the widget goes.
QPropertyAnimation* fade(QWidget* widget, double from, double to, int ms) {
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(from);
    widget->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity");
    animation->setDuration(ms);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

}  // namespace

Notification::Notification(double lifeTimeMs, QWidget* parent) : TranslucentWidget(parent) {
    if (lifeTimeMs != -1.0) {
        QTimer::singleShot(static_cast<int>(lifeTimeMs), this, &Notification::close);
    }
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    connect(fade(this, kFaint, kOpaque, kFadeInMs), &QAbstractAnimation::finished, this,
            &Notification::unsetGraphicsEffect);
}

Notification::~Notification() = default;

void Notification::close() {
    connect(fade(this, kOpaque, kFaint, kFadeOutMs), &QAbstractAnimation::finished, this,
            &Notification::sendClosed);
}

void Notification::sendClosed() { emit closed(this); }

void Notification::unsetGraphicsEffect() { setGraphicsEffect(nullptr); }
