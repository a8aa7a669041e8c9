#pragma once

#include <mutex>

#include <brindlex/ilock.h>

namespace Vantrell {

// A plain, non-recursive mutex. A failure to lock or unlock raises
// std::system_error.
class Mutex : public ILock {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }

private:
    std::mutex mutex_;
};

}  // namespace Vantrell
