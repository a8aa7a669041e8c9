// CPU per trivial call of the stand-in under many clients, against a minimal
// echo server on the same loopback: each of N clients makes M calls of
// "hello", one after the other, each waiting for its reply. The counters
// give the CPU each side burns per call (the server's: the process's CPU
// less the clients' threads), so a server that spins or wakes threads for
// nothing shows up even where the wall time hides it.

#include <standin/server.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The caller picks the clock: client threads read their own CPU time, measure() reads that of the
// whole process.
double cpuSeconds(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    // Joins both parts into seconds: 2 s and 500,000,000 ns give 2.5.
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Returns a blocking socket that the caller must close.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    in.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0) {
        throw std::runtime_error(std::string("cannot connect: ") + std::strerror(errno));
    }
    // Without this, small requests could be held back to be merged, and the waiting would distort
    // the run.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// The least a server can do per call: one thread polling every connection
// and writing back what it read.
class EchoServer {
public:
    // The thread starts last because run() uses the listening socket and the pipe. Clients may
    // connect before it runs, as the kernel queues them.
    EchoServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in in{};
        in.sin_family = AF_INET;
        // The port stays 0, so the kernel picks a free one, which getsockname() reports below.
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0 ||
            ::listen(listen_, 256) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
            throw std::runtime_error("cannot start the echo server");
        }
        socklen_t length = sizeof in;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&in), &length);
        port_ = ntohs(in.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    // A byte in the pipe wakes poll() and ends run(). The sockets are closed only after the join,
    // since the thread uses them until then; fds_ also holds the pipe's read end and the listening
    // socket, so only the write end is left over.
    ~EchoServer() {
        (void)!::write(wake_[1], "x", 1);
        thread_.join();
        for (const pollfd& p : fds_) {
            ::close(p.fd);
        }
        ::close(wake_[1]);
    }
    int port() const { return port_; }

private:
    void run() {
        // Slots 0 and 1 are fixed; clients start at index 2, where the loop below begins.
        fds_ = {{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
        char buffer[4096];
        for (;;) {
            // Waits without a timeout, so an idle server uses no CPU. A failed wait, such as one
            // interrupted by a signal, is repeated.
            if (::poll(fds_.data(), fds_.size(), -1) < 0) {
                continue;
            }
            if (fds_[0].revents) {
                return;
            }
            if (fds_[1].revents & POLLIN) {
                // Takes one connection per round; if more are queued, the next poll() returns at
                // once.
                const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    const int one = 1;
                    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    // The new entry has no events yet, so the loop below passes over it until the
                    // next poll().
                    fds_.push_back({fd, POLLIN, 0});
                }
            }
            for (std::size_t i = 2; i < fds_.size(); ++i) {
                if (!fds_[i].revents) {
                    continue;
                }
                const ssize_t n = ::recv(fds_[i].fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    ::close(fds_[i].fd);
                    // The last entry fills the gap and i steps back, so that the moved entry is
                    // looked at too. With clients at 2, 3 and 4, closing 2 moves 4 there, and i
                    // goes to 1 and back to 2.
                    fds_[i--] = fds_.back();
                    fds_.pop_back();
                    continue;
                }
                (void)!::send(fds_[i].fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
            }
        }
    }

    int listen_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    // Belongs to the server thread from its start until the join, so it needs no lock.
    std::vector<pollfd> fds_;
    std::thread thread_;
};

// Runs `clients` clients of `calls` calls each against the port; returns the
// CPU seconds their threads used.
double runClients(int port, int clients, int calls) {
    // The line feed ends the request, and the echo server sends it back, so its replies end the
    // way the clients expect.
    static const std::string request = R"({"jsonrpc":"2.0","method":"hello","id":1})"
                                       "\n";
    std::atomic<long> cpuNanos{0};
    std::atomic<bool> failed{false};
    std::vector<int> fds;
    // All clients are connected before the first call. This thread's CPU is not in the returned
    // sum, so measure() counts it on the server's side.
    for (int i = 0; i < clients; ++i) {
        fds.push_back(connectTo(port));
    }
    std::vector<std::thread> threads;
    for (int fd : fds) {
        // The socket is captured by value because the loop variable changes; the rest is shared by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, fd] {
            const double start = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            char buffer[4096];
            for (int call = 0; call < calls && !failed; ++call) {
                if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
                    static_cast<ssize_t>(request.size())) {
                    failed = true;
                    break;
                }
                // Every reply ends with a line feed.
                for (;;) {
                    // A reply may arrive in pieces. With one request under way per connection, a
                    // line feed as the last byte read means that the reply is complete.
                    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                    if (n <= 0) {
                        failed = true;
                        break;
                    }
                    if (buffer[n - 1] == '\n') {
                        break;
                    }
                }
            }
            cpuNanos += static_cast<long>((cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start) * 1e9);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int fd : fds) {
        ::close(fd);
    }
    // Thrown only after the threads are joined and the sockets closed; one failed client also
    // stops the others before their next call.
    if (failed) {
        throw std::runtime_error("a call failed");
    }
    return static_cast<double>(cpuNanos) * 1e-9;
}

template <typename StartServer>
void measure(benchmark::State& state, StartServer startServer) {
    const int clients = static_cast<int>(state.range(0));
    const int calls = static_cast<int>(state.range(1));
    double serverCpu = 0;
    double clientCpu = 0;
    for (auto _ : state) {
        // The server is made before the first clock reading and destroyed after the second, so
        // neither its start nor its end is counted.
        auto server = startServer();
        const double processBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double clientsCpu = runClients(server->port(), clients, calls);
        const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
        clientCpu += clientsCpu;
        serverCpu += process - clientsCpu;
    }
    // Turns total seconds into microseconds per call: one iteration of 100 clients with 1000 calls
    // gives a factor of 10, so 0.5 s become 5 µs.
    const double perCall = 1e6 / (static_cast<double>(state.iterations()) * clients * calls);
    state.counters["server_cpu_us_per_call"] = serverCpu * perCall;
    state.counters["client_cpu_us_per_call"] = clientCpu * perCall;
    state.counters["calls"] = static_cast<double>(clients) * calls;
}

void BM_EchoServer(benchmark::State& state) {
    measure(state, [] { return std::make_unique<EchoServer>(); });
}

void BM_Standin(benchmark::State& state) {
    measure(state, [] {
        auto server = std::make_unique<standin::Server>();
        // Port 0 asks for a free port, which measure() then gets from port().
        server->start("tcp:127.0.0.1:0");
        return server;
    });
}

}  // namespace

// The arguments are clients and calls per client, so 100,000 calls and then 1000. Real time is
// used because the work is done on other threads while this one waits.
BENCHMARK(BM_EchoServer)
    ->Args({100, 1000})
    ->Args({4, 250})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Standin)
    ->Args({100, 1000})
    ->Args({4, 250})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
