/*
 * Stores each request as a numbered record in a bounded deque and lets a thread wait for one by
 * its method name. Adding a record drops the oldest when the deque is full and then wakes the
 * waiters, which search from the newest record backwards. The wait gives up the caller's lock
 * while it sleeps, which is what lets another thread add the record it waits for.
 */
#include "request_log.h"

#include "param_keys.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace standin {

namespace {

// The firmware file an "uploadfirmware" request names, read whole; none when
// the request is another or the file cannot be read.
std::optional<std::string> fileToRead(const std::string& method, const Json::Value& params) {
    if (method != "uploadfirmware" || !params.isObject()) return std::nullopt;
    // Indexing a const object with a missing key gives a null value, which the string test below
    // turns away.
    const Json::Value& path = params[keys::kFirmwarePath];
    if (!path.isString()) return std::nullopt;
    std::ifstream in(path.asString(), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

void RequestLog::add(int connection, const std::string& method, const Json::Value& params,
                     const Json::Value& id) {
    // Room is made before the push, so the size never passes the capacity. With a capacity of 2,
    // three adds leave the records numbered 2 and 3.
    if (records_.size() >= capacity_) {
        records_.pop_front();
    }
    // The firmware file is read now, so the record keeps the bytes as they were on arrival even if
    // the file changes later.
    records_.push_back({++sequence_, connection, method, params, id, fileToRead(method, params)});
    arrived_.notify_all();
}

void RequestLog::setCapacity(std::size_t records) {
    // With a capacity of 0, add would call pop_front on an empty deque.
    capacity_ = std::max<std::size_t>(records, 1);
    while (records_.size() > capacity_) {
        records_.pop_front();
    }
}

RequestRecord RequestLog::waitFor(std::unique_lock<std::mutex>& lock, const std::string& method,
                                  std::chrono::milliseconds timeout) const {
    // One fixed deadline for the whole wait: requests for other methods wake the loop but do not
    // prolong it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The search comes before the first wait, so a record already present is returned at once,
        // however old. A caller that wants a new one has to clear the log first.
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
