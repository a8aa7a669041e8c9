#pragma once

#include <chrono>
#include <memory>

namespace testsupport::qt {

// Drives Qt's animations by the test's own clock while it lives: they move
// only when advance() is called, by exactly the time given, so that a test
// sees an animation half-way whatever the load of the machine.
class AnimationClock {
public:
    AnimationClock();
    ~AnimationClock();
    AnimationClock(const AnimationClock&) = delete;
    AnimationClock& operator=(const AnimationClock&) = delete;

    // Moves every running animation on by the time.
    void advance(std::chrono::milliseconds step);

    class Driver;

private:
    std::unique_ptr<Driver> driver_;
};

}  // namespace testsupport::qt
