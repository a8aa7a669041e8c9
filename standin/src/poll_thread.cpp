/*
 * Runs one thread that sleeps in ppoll on an eventfd and on the sockets of its connections. Other
 * threads hand connections over through the mutex-guarded incoming_ and then wake it; it moves
 * them into a list of its own, which needs no lock. Each round takes the new connections, checks
 * stop_, gives every connection a turn, sleeps until a socket, a wake or the earliest due time,
 * and serves what became ready. The destructor joins the thread before it closes the eventfd the
 * thread polls.
 */
#include "poll_thread.h"

#include <cerrno>
#include <cstdint>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace standin {

PollThread::PollThread() {
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        throw std::system_error(errno, std::generic_category(), "cannot create an event");
    }
    // A constructor that throws gets no destructor call, so the descriptor has to be closed here
    // when the thread cannot start.
    try {
        thread_ = std::thread([this] { run(); });
    } catch (...) {
        ::close(wakeFd_);
        throw;
    }
}

PollThread::~PollThread() {
    stop_ = true;
    // Cleared so that the wake below writes even when an earlier wake has left the flag set.
    wakePending_ = false;
    wake();
    thread_.join();
    ::close(wakeFd_);
}

void PollThread::add(std::shared_ptr<ClientConnection> connection) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        incoming_.push_back(std::move(connection));
    }
    wake();
}

void PollThread::wake() {
    // Only the first wake since the flag was cleared writes: ten calls in a row cost one write.
    if (!wakePending_.exchange(true)) {
        const std::uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
    }
}

void PollThread::run() {
    using Clock = ClientConnection::Clock;
    std::vector<std::shared_ptr<ClientConnection>> connections;
    std::vector<pollfd> fds;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& connection : incoming_) {
                connections.push_back(std::move(connection));
            }
            incoming_.clear();
        }
        if (stop_) {
            break;
        }
        // Every connection writes what it can; those done leave.
        const auto now = Clock::now();
        // While this stays at max nothing is due, and ppoll gets a null time-out and waits without
        // limit.
        auto due = Clock::time_point::max();
        fds.clear();
        fds.push_back({wakeFd_, POLLIN, 0});
        for (std::size_t i = 0; i < connections.size();) {
            const int events = connections[i]->turn(now, due);
            if (events < 0) {
                // The last connection fills the gap, so i stays put and the moved one still gets
                // its turn.
                connections[i] = std::move(connections.back());
                connections.pop_back();
                continue;
            }
            // Only connections that stay are pushed, so fds[i + 1] belongs to connections[i]; the
            // loop after ppoll relies on that.
            fds.push_back({connections[i]->fd(), static_cast<short>(events), 0});
            ++i;
        }
        timespec timeout{};
        if (due != Clock::time_point::max()) {
            // A due time already past gives a zero time-out, not a negative one. With 1.5 s left,
            // tv_sec is 1 and tv_nsec 500000000.
            const auto left = std::max(Clock::duration::zero(), due - now);
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
            timeout.tv_sec = seconds.count();
            timeout.tv_nsec =
                std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count();
        }
        const int ready = ::ppoll(fds.data(), fds.size(),
                                  due == Clock::time_point::max() ? nullptr : &timeout, nullptr);
        if (ready <= 0) {
            continue;
        }
        if (fds[0].revents) {
            // Emptied before the flag is cleared: a wake between the two
            // finds the flag still set and writes nothing, but its work was
            // queued before it and the turn below takes it. The other way
            // round the read would swallow a wake whose flag stays set, and
            // every later wake would be skipped.
            std::uint64_t count;
            (void)!::read(wakeFd_, &count, sizeof count);
            wakePending_ = false;
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            const short revents = fds[i].revents;
            if (!revents) {
                continue;
            }
            const auto& connection = connections[i - 1];
            if (revents & POLLOUT) {
                connection->writable();
            }
            // This tests what was asked for, not what was reported: a connection that wanted input
            // meets an error or hang-up in readAvailable, and only one that did not is closed
            // here.
            if (fds[i].events & POLLIN) {
                connection->readAvailable(connection);
            } else if (revents & (POLLERR | POLLHUP | POLLNVAL)) {
                connection->close();
            }
        }
    }
    for (const auto& connection : connections) {
        connection->finish();
    }
}

}  // namespace standin
