#pragma once

namespace Vantrell {

// A lock that can be taken and released.
class ILock {
public:
    virtual ~ILock() = default;
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

}  // namespace Vantrell
