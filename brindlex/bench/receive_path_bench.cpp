// Receive path of the client (splitter + engine + dispatch) against jsoncpp's
// own parse of the same documents, and a synchronous round trip on loopback
// against a raw TCP ping-pong of the same bytes.
//
// Compare BM_ReceivePath/<n> with BM_JsoncppParse/<n> (bytes per second) and
// BM_SyncRoundTrip with BM_RawPingPong. The round trips run with the client
// and the answering peer on one core and on two (cores:1, cores:2); "Time" is
// the wall time of one call, "CPU" the processor time that the whole process,
// both sides, spends on it (a waiting caller that spins shows there).
#include <brindlex/communication.h>
#include <brindlex/json_rpc.h>
#include <brindlex/json_rpc_notification.h>
#include <brindlex/log.h>
#include <brindlex/synchronous_callback.h>
#include <brindlex/tcp_address.h>

#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <json/writer.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// SUITE_BENCH_SMOKE (the tests' smoke run): the smallest sizes.
const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;

std::string compact(const Json::Value& v) {
    Json::FastWriter writer;
    return writer.write(v);
}

// A "jobchanged" notification as the service sends it while a job runs.
std::string jobChanged(int id, double progress) {
    Json::Value job(Json::objectValue);
    job["id"] = id;
    job["name"] = "My 3D Print";
    job["type"] = "PRINT";
    job["state"] = "RUNNING";
    job["conclusion"] = Json::Value();
    job["machine_name"] = "corvela_dual:serial-0042";
    job["progress"]["name"] = "print";
    job["progress"]["progress"] = progress;
    job["currentstep"]["name"] = "print";
    job["currentstep"]["progress"] = progress;
    job["failure"] = Json::Value();
    job["can_cancel"] = true;
    job["driver_name"] = "s3g";
    job["profile_name"] = "Corvela Dual";
    job["input_file"] = "/home/user/prints/My 3D Print.zaziv";
    job["output_file"] = "/tmp/brindlex/job-42.gcode";
    job["slicer_name"] = "tessaloom";
    Json::Value message(Json::objectValue);
    message["jsonrpc"] = "2.0";
    message["method"] = "jobchanged";
    message["params"] = job;
    return compact(message);
}

// One notification of about 20 MB carrying 300,000 points.
std::string pointCloud() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    Json::Value points(Json::arrayValue);
    for (int i = 0, n = kSmoke ? 1000 : 300000; i < n; ++i) {
        Json::Value p(Json::arrayValue);
        for (int k = 0; k < 3; ++k) p.append(coordinate(random));
        p.append(i);
        points.append(p);
    }
    Json::Value message(Json::objectValue);
    message["jsonrpc"] = "2.0";
    message["method"] = "jobchanged";
    message["params"]["id"] = 1;
    message["params"]["points"] = points;
    return compact(message);
}

struct Workload {
    std::vector<std::string> documents;
    std::string stream;
};

const Workload& workload(int which) {
    static const Workload jobs = [] {
        Workload w;
        const int count = kSmoke ? 20 : 2000;
        for (int i = 0; i < count; ++i)
            w.documents.push_back(jobChanged(i % 50, double(i) / count));
        for (const auto& d : w.documents) w.stream += d;
        return w;
    }();
    static const Workload cloud = [] {
        Workload w;
        w.documents.push_back(pointCloud());
        w.stream = w.documents[0];
        return w;
    }();
    return which == 0 ? jobs : cloud;
}

struct CountingHandler : JsonRpcNotification {
    std::size_t count = 0;
    using JsonRpcNotification::invoke;
    void invoke(const Json::Value& params) override { count += params.size(); }
};

struct NullSink : JsonRpcOutputStream {
    void send(const std::string&) override {}
};

void BM_ReceivePath(benchmark::State& state) {
    const Workload& w = workload(static_cast<int>(state.range(0)));
    auto handler = std::make_shared<CountingHandler>();
    auto sink = std::make_shared<NullSink>();
    JsonRpc rpc;
    rpc.setOutputStream(sink);
    rpc.addMethod("jobchanged", handler);
    for (auto _ : state) {
        // The reader thread hands the engine at most 4096 bytes at a time.
        for (std::size_t at = 0; at < w.stream.size(); at += 4096) {
            rpc.feed(w.stream.data() + at, std::min<std::size_t>(4096, w.stream.size() - at));
        }
    }
    benchmark::DoNotOptimize(handler->count);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.stream.size()));
}
BENCHMARK(BM_ReceivePath)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_JsoncppParse(benchmark::State& state) {
    const Workload& w = workload(static_cast<int>(state.range(0)));
    std::size_t count = 0;
    Json::Reader reader;
    for (auto _ : state) {
        for (const auto& d : w.documents) {
            Json::Value v;
            reader.parse(d.data(), d.data() + d.size(), v, false);
            count += v["params"].size();
        }
    }
    benchmark::DoNotOptimize(count);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.stream.size()));
}
BENCHMARK(BM_JsoncppParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Where the two sides of a round trip run: the calling thread (and the
// threads it starts, the client's reader among them) on the first CPU the
// process may use, the peer on the same CPU or on the next one. The calling
// thread gets its CPUs back at the end.
class Placement {
public:
    explicit Placement(benchmark::State& state) {
        sched_getaffinity(0, sizeof saved_, &saved_);
        std::vector<int> cpus;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) cpus.push_back(cpu);
        }
        const auto cores = static_cast<std::size_t>(state.range(0));
        if (cpus.size() < cores) {
            state.SkipWithError("fewer CPUs than asked for");
            return;
        }
        client_ = cpus[0];
        peer_ = cpus[cores - 1];
        pin(client_);
        valid_ = true;
    }
    ~Placement() { sched_setaffinity(0, sizeof saved_, &saved_); }

    bool valid() const { return valid_; }
    int peer() const { return peer_; }

    // Pins the calling thread.
    static void pin(int cpu) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        sched_setaffinity(0, sizeof set, &set);
    }

private:
    cpu_set_t saved_;
    int client_ = 0;
    int peer_ = 0;
    bool valid_ = false;
};

// A peer on loopback that answers every line with a reply line carrying the
// request's id, the same for both round-trip benchmarks. Its thread runs on
// the given CPU.
class EchoService {
public:
    explicit EchoService(int cpu) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 4);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this, cpu] {
            Placement::pin(cpu);
            serve();
        });
    }
    ~EchoService() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    int port() const { return port_; }

private:
    void serve() {
        int peer = ::accept(listener_, nullptr, nullptr);
        if (peer < 0) return;
        int one = 1;
        ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::string pending;
        char buf[4096];
        while (true) {
            ssize_t n = ::recv(peer, buf, sizeof buf, 0);
            if (n <= 0) break;
            pending.append(buf, static_cast<std::size_t>(n));
            std::size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                std::string id = "0";
                auto at = line.find("\"id\":");
                if (at != std::string::npos) {
                    auto stop = line.find_first_of(",}", at + 5);
                    id = line.substr(at + 5, stop - at - 5);
                }
                const std::string reply =
                    "{\"id\":" + id + ",\"jsonrpc\":\"2.0\",\"result\":{\"ok\":true}}\n";
                ::send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
        }
        ::close(peer);
    }

    int listener_;
    int port_;
    std::thread thread_;
};

// Both round trips: client and peer on one core, then on two; the wall time
// and the processor time of the whole process per call.
void onOneCoreAndOnTwo(benchmark::internal::Benchmark* b) {
    b->ArgName("cores")->Arg(1)->Arg(2);
    b->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
}

void BM_SyncRoundTrip(benchmark::State& state) {
    brindlex::Log::setGlobalLogThreshold(brindlex::Log::ERROR);
    Placement placement(state);
    if (!placement.valid()) return;
    EchoService service(placement.peer());
    brindlex::Communication communication;
    communication.connect(brindlex::TcpAddress("127.0.0.1", service.port()), {});
    Json::Value params(Json::objectValue);
    params["id"] = 42;
    for (auto _ : state) {
        Json::Value result =
            brindlex::SynchronousCallback::invoke(communication.jsonRpc(), "canceljob", params);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_SyncRoundTrip)->Apply(onOneCoreAndOnTwo);

void BM_RawPingPong(benchmark::State& state) {
    Placement placement(state);
    if (!placement.valid()) return;
    EchoService service(placement.peer());
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(service.port()));
    ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int id = 0;
    char buf[4096];
    for (auto _ : state) {
        // The same bytes the engine writes for the same call.
        const std::string request = "{\"id\":" + std::to_string(id++) +
                                    ",\"jsonrpc\":\"2.0\",\"method\":\"canceljob\","
                                    "\"params\":{\"id\":42}}\n";
        ::send(s, request.data(), request.size(), MSG_NOSIGNAL);
        std::string reply;
        while (reply.empty() || reply.back() != '\n') {
            pollfd p{s, POLLIN, 0};
            ::poll(&p, 1, 1000);
            ssize_t n = ::recv(s, buf, sizeof buf, 0);
            if (n <= 0) break;
            reply.append(buf, static_cast<std::size_t>(n));
        }
        benchmark::DoNotOptimize(reply);
    }
    ::close(s);
}
BENCHMARK(BM_RawPingPong)->Apply(onOneCoreAndOnTwo);

}  // namespace

BENCHMARK_MAIN();
