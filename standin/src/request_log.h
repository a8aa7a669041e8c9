#pragma once

#include <standin/request_record.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

// The latest requests and notifications the stand-in received, in order of
// arrival: a ring of a fixed number of records, the oldest giving way (their
// sequence numbers go on counting). Not locked itself: every call is made
// with the lock passed to waitFor held.
class RequestLog {
public:
    static constexpr std::size_t kDefaultCapacity = 10000;

    void add(int connection, const std::string& method, const Json::Value& params,
             const Json::Value& id);
    std::vector<RequestRecord> records() const { return {records_.begin(), records_.end()}; }
    void clear() { records_.clear(); }
    // At least 1; drops the oldest records beyond it.
    void setCapacity(std::size_t records);
    // Waits until a record of `method` (any record when empty) is there and
    // returns the latest; throws std::runtime_error after the time-out.
    RequestRecord waitFor(std::unique_lock<std::mutex>& lock, const std::string& method,
                          std::chrono::milliseconds timeout) const;

private:
    std::deque<RequestRecord> records_;
    std::size_t capacity_ = kDefaultCapacity;
    long sequence_ = 0;
    mutable std::condition_variable arrived_;
};

}  // namespace standin
