// Following a scan job: 200 "jobchanged" notifications that each add 2,000
// points to the job. Measures the whole road (the stand-in writing, the
// client reading and updating its record, the GUI thread's watcher) and counts
// the bytes allocated on the GUI thread, where the watcher runs: the job
// watch, against a watcher that copies the job on every notification.
#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex-ui/service/job_watch.h>

#include <brindlex/log.h>
#include <brindlex/tcp_address.h>

#include <standin/scenario.h>
#include <standin/server.h>

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

// Runs one notification load against two watchers and compares their time and the memory they
// request. The replaced operator new adds to a shared byte count while counting is on and the
// caller is the GUI thread, which the environment records when it is first built. The shared loop
// prepares a job and its updates with the timer paused, switches counting on, lets a second thread
// send the updates and processes events until the watcher reports the end. Each benchmark supplies
// just the function that starts its watcher.
std::atomic<bool> counting{false};
std::atomic<std::uint64_t> guiBytes{0};
std::thread::id guiThread;

}  // namespace

// Replaces the program-wide allocator, so it has to stand outside the unnamed namespace. It sums
// requested sizes and never subtracts freed ones. The flag is tested first, so guiThread is
// compared only while counting is on.
void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed) && std::this_thread::get_id() == guiThread) {
        guiBytes.fetch_add(size, std::memory_order_relaxed);
    }
    // malloc may answer size 0 with null, which would be taken for a failure here, so at least 1
    // byte is requested.
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

// Both forms use free because operator new above takes its memory from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// SUITE_BENCH_SMOKE (the tests' smoke run): the smallest sizes.
const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;
const int kNotifications = kSmoke ? 5 : 200;
const int kPointsPerNotification = kSmoke ? 20 : 2000;

// Every benchmark follows jobs of its own: one counter for the whole program,
// so no run reuses an id whose record an earlier run filled with points.
int nextJobId = 1000;

class QuietLog : public brindlex::Log {
public:
    std::ostream& append(const Metadata&) override { return nullStream(); }
};

struct Environment {
    Environment() {
        static int argc = 1;
        static char name[] = "brindlex-ui-job-watch-bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        guiThread = std::this_thread::get_id();
        brindlex::Log::setGlobalLog(&log, brindlex::Log::NO_FLUSH);
        standin::Scenario scenario = standin::Scenario::defaults();
        scenario.settings.jobStepMs = 1000000;
        server = std::make_unique<standin::Server>(scenario);
        server->start("tcp:127.0.0.1:0");
        service = std::make_unique<brindlex::BrindlexQt>();
        service->connectToDaemon(brindlex::TcpAddress("127.0.0.1", server->port()));
    }
    QuietLog log;
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<standin::Server> server;
    std::unique_ptr<brindlex::BrindlexQt> service;
};

Environment& environment() {
    // Never deleted, so the application, server and client are not torn down at exit.
    static Environment* env = new Environment;
    return *env;
}

Json::Value jobUpdate(int id, int step) {
    Json::Value job(Json::objectValue);
    job["id"] = id;
    job["name"] = "scan";
    job["type"] = "SCAN_JOB";
    // Steps count from 0: of 200 notifications, step 199 ends the job, with progress 199 * 100 /
    // 200 = 99.
    const bool last = step + 1 == kNotifications;
    job["state"] = last ? "STOPPED" : "RUNNING";
    if (last) job["conclusion"] = "ENDED";
    Json::Value progress(Json::objectValue);
    progress["name"] = "Scanning";
    progress["progress"] = step * 100 / kNotifications;
    Json::Value points(Json::arrayValue);
    points.resize(kPointsPerNotification);
    for (int i = 0; i < kPointsPerNotification; ++i) {
        Json::Value point(Json::arrayValue);
        // Step 3, point 10 gives 6.5, 7.0 and so on up to 9.0.
        for (int c = 0; c < 6; ++c) point.append(static_cast<double>(step + i + c) * 0.5);
        points[i] = point;
    }
    progress["points"] = points;
    job["progress"] = progress;
    return standin::Scenario::completeJob(job, "job");
}

// The watcher the job watch replaces: it reads a copy of the job on every
// notification.
class CopyingWatch : public QObject {
public:
    CopyingWatch(brindlex::BrindlexQt& service, int id, QObject* parent = nullptr)
        : QObject(parent), service(service), id(id) {
        // Passing this as context ends the connection with the watch. Once ended is set, later
        // notifications return before the copy is made.
        connect(&service, &brindlex::BrindlexQt::jobChanged, this, [this](int changed) {
            if (changed != this->id || ended) return;
            ended = this->service.jobFromID(changed).conclusion() == brindlex::ENDED;
        });
    }
    brindlex::BrindlexQt& service;
    int id;
    bool ended = false;
};

// startWatch returns an owning pointer to an object whose finished() turns true when the job's end
// has been seen.
template <typename StartWatch>
void follow(benchmark::State& state, StartWatch startWatch) {
    Environment& env = environment();
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int id = ++nextJobId;
        std::vector<Json::Value> updates;
        // Built ahead, so making the JSON falls outside both the timing and the byte count.
        for (int step = 0; step < kNotifications; ++step) updates.push_back(jobUpdate(id, step));
        env.server->notify("jobadded", standin::Scenario::completeJob(
                                           [&] {
                                               Json::Value job(Json::objectValue);
                                               job["id"] = id;
                                               job["name"] = "scan";
                                               job["state"] = "PENDING";
                                               return job;
                                           }(),
                                           "job"));
        auto watch = startWatch(*env.service, id);
        // jobFromID throws until the client has read the "jobadded" notification, so events are
        // processed until it succeeds.
        for (bool known = false; !known;) {
            QCoreApplication::processEvents();
            try {
                env.service->jobFromID(id);
                known = true;
            } catch (const std::exception&) {
            }
        }
        QCoreApplication::processEvents();
        guiBytes = 0;
        counting = true;
        state.ResumeTiming();

        // The stand-in is told from a thread of its own, so the count holds
        // only what the GUI thread does with the notifications.
        std::thread sender([&] {
            for (const Json::Value& update : updates) env.server->notify("jobchanged", update);
        });
        while (!watch->finished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The sender reads updates by reference, so it must be joined before that vector goes out
        // of scope.
        sender.join();

        state.PauseTiming();
        // Counting stops before the watch is destroyed, which keeps its teardown out of the
        // result.
        counting = false;
        bytes += guiBytes;
        watch.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // kAvgIterations divides by the iterations: 18 MB over 3 runs shows as 6 MB.
    state.counters["gui_thread_bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    state.counters["points"] = kNotifications * kPointsPerNotification;
}

struct JobWatchRun {
    std::unique_ptr<brindlex::JobWatch> watch;
    bool ended = false;
    bool finished() const { return ended; }
};

struct CopyingRun {
    std::unique_ptr<CopyingWatch> watch;
    bool finished() const { return watch->ended; }
};

void BM_JobWatch(benchmark::State& state) {
    follow(state, [](brindlex::BrindlexQt& service, int id) {
        auto run = std::make_unique<JobWatchRun>();
        run->watch = std::make_unique<brindlex::JobWatch>(service, "bench");
        // Connected before the job id is set, so an end signalled from then on is caught. The raw
        // pointer stays valid when run is returned, because moving a unique_ptr does not move the
        // object.
        QObject::connect(run->watch.get(), &brindlex::JobWatch::ended,
                         [r = run.get()] { r->ended = true; });
        run->watch->setJobID(id);
        return run;
    });
}

void BM_CopyOnEveryNotification(benchmark::State& state) {
    follow(state, [](brindlex::BrindlexQt& service, int id) {
        auto run = std::make_unique<CopyingRun>();
        run->watch = std::make_unique<CopyingWatch>(service, id);
        return run;
    });
}

// Real time is used because the work is spread over several threads, which the main thread's CPU
// time would miss.
BENCHMARK(BM_JobWatch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyOnEveryNotification)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
