#include "request_log.h"

#include <algorithm>
#include <stdexcept>

namespace standin {

void RequestLog::add(int connection, const std::string& method, const Json::Value& params,
                     const Json::Value& id) {
    if (records_.size() >= capacity_) {
        records_.pop_front();
    }
    records_.push_back({++sequence_, connection, method, params, id});
    arrived_.notify_all();
}

void RequestLog::setCapacity(std::size_t records) {
    capacity_ = std::max<std::size_t>(records, 1);
    while (records_.size() > capacity_) {
        records_.pop_front();
    }
}

RequestRecord RequestLog::waitFor(std::unique_lock<std::mutex>& lock, const std::string& method,
                                  std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
            if (method.empty() || it->method == method) {
                return *it;
            }
        }
        if (arrived_.wait_until(lock, deadline) == std::cv_status::timeout) {
            throw std::runtime_error("no request for \"" + method + "\" arrived in time");
        }
    }
}

}  // namespace standin
