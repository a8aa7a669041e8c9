#include <testsupport/qt/animation_clock.h>

#include <QAnimationDriver>
#include <QCoreApplication>

namespace testsupport::qt {

class AnimationClock::Driver : public QAnimationDriver {
public:
    qint64 elapsed() const override { return now; }

    void step(qint64 ms) {
        // An animation started since the last step reaches the timer through
        // two queued calls.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        now += ms;
        advance();
    }

    qint64 now = 0;
};

AnimationClock::AnimationClock() : driver_(std::make_unique<Driver>()) { driver_->install(); }

AnimationClock::~AnimationClock() { driver_->uninstall(); }

void AnimationClock::advance(std::chrono::milliseconds step) { driver_->step(step.count()); }

}  // namespace testsupport::qt
