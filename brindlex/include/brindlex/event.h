#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <brindlex/mutex.h>

namespace Vantrell {

// A list of handlers, each called with one value, keyed by the id that
// addHandler hands out (1 for the first handler, then 2, ...).
template <typename Handler>
class EventBase {
public:
    EventBase() = default;
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;
    virtual ~EventBase() = default;

    // Stores the handler and returns its id. raiseNow is for derived events.
    virtual int addHandler(Handler handler, bool raiseNow) {
        (void)raiseNow;
        std::lock_guard<ILock> guard(lock);
        handlers[++lastId] = std::move(handler);
        return lastId;
    }

protected:
    // The handlers in id order, copied under the lock, so that they can be
    // called while other threads add handlers.
    std::vector<Handler> snapshot() {
        std::lock_guard<ILock> guard(lock);
        std::vector<Handler> copy;
        copy.reserve(handlers.size());
        for (const auto& entry : handlers) {
            copy.push_back(entry.second);
        }
        return copy;
    }

    std::map<int, Handler> handlers;
    Mutex lock;
    int lastId = 0;
};

// An event raised with one value of type T. Handlers run on the thread that
// raises the event.
template <typename T>
class Event : public EventBase<std::function<void(T)>> {
    using Base = EventBase<std::function<void(T)>>;

public:
    using Handler = std::function<void(T)>;

    // Adds the handler; with raiseNow the event is raised again with the last
    // value, which calls every handler, not only the new one.
    int addHandler(Handler handler, bool raiseNow = false) override {
        const int id = Base::addHandler(std::move(handler), raiseNow);
        if (raiseNow) {
            raise(lastRaisedValue());
        }
        return id;
    }

    // Calls every handler in id order with its own copy of the value, then
    // keeps the value. An empty handler raises std::bad_function_call and
    // ends the walk.
    void raise(const T& value) {
        for (const Handler& handler : this->snapshot()) {
            T copy = value;
            handler(std::move(copy));
        }
        std::lock_guard<ILock> guard(this->lock);
        lastValue = value;
    }

    // The value of the last raise: a default value before the first.
    T lastRaisedValue() {
        std::lock_guard<ILock> guard(this->lock);
        return lastValue;
    }

private:
    T lastValue{};
};

}  // namespace Vantrell
