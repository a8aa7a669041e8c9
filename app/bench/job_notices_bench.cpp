// The notices of the printing program's window when the service announces
// many jobs at once: the GUI thread's CPU time and wall time from the first
// announcement handled to the group laid out and drawn, and the growth of the
// heap in use, for kJobs jobs against 1 job in the same run.
//   gui_cpu_s / gui_wall_s / heap_mb: for kJobs jobs
//   gui_cpu_ratio, heap_ratio: kJobs jobs over 1 job
// Targets: 10,000 jobs in under 1 s of GUI-thread time, under 50 MB of heap.
#include <app_support/program_home.h>

#include "shell/initialize.h"
#include "view/notification_group.h"
#include "view/printer_notifications.h"

#include <brindlex-ui/service/brindlex_qt.h>
#include <standin/scenario.h>

#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>

#include <QApplication>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

// SUITE_BENCH_SMOKE (the tests' smoke run): 500 jobs.
const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;
const int kJobs = kSmoke ? 500 : 10000;

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double heapInUseMB() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

struct Figures {
    double cpu = 0;
    double wall = 0;
    double heap = 0;
};

// One window's notices against a fresh stand-in that announces the jobs,
// printers' and jobs' records included.
Figures announce(int jobs) {
    apptest::ProgramHome home;
    testsupport::Standin standin;
    brindlex::BrindlexQt connection;
    connection.connectToDaemon(*standin.clientAddress());
    if (!testsupport::qt::sentinelRoundTrip(connection.jsonRpc())) std::abort();
    NotificationGroup group(nullptr);
    group.resize(400, 800);
    group.show();
    PrinterNotifications notifications(connection, &group, nullptr);
    QApplication::processEvents();

    malloc_trim(0);
    const double heapBefore = heapInUseMB();
    // The announcements wait in the event queue until the round trip below.
    for (int id = 1; id <= jobs; ++id) {
        Json::Value job(Json::objectValue);
        job["id"] = id;
        job["type"] = "PRINT_JOB";
        job["state"] = "RUNNING";
        job["name"] = "part " + std::to_string(id);
        job["progress"]["name"] = "printing";
        job["progress"]["progress"] = 5;
        standin->addJob(job);
    }
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuSeconds();
    if (!testsupport::qt::sentinelRoundTrip(connection.jsonRpc())) std::abort();
    group.repaint();
    QApplication::processEvents();
    Figures f;
    f.cpu = threadCpuSeconds() - cpuStart;
    f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    f.heap = heapInUseMB() - heapBefore;
    return f;
}

void BM_ManyJobsAnnounced(benchmark::State& state) {
    Figures one, many;
    int n = 0;
    for (auto _ : state) {
        const Figures a = announce(1);
        const Figures b = announce(kJobs);
        one.cpu += a.cpu;
        one.heap += a.heap;
        many.cpu += b.cpu;
        many.wall += b.wall;
        many.heap += b.heap;
        ++n;
        state.SetIterationTime(b.wall);
    }
    state.counters["jobs"] = kJobs;
    state.counters["one_job_cpu_s"] = one.cpu / n;
    state.counters["one_job_heap_mb"] = one.heap / n;
    state.counters["gui_cpu_s"] = many.cpu / n;
    state.counters["gui_wall_s"] = many.wall / n;
    state.counters["heap_mb"] = many.heap / n;
    state.counters["gui_cpu_ratio"] = many.cpu / one.cpu;
    state.counters["heap_ratio"] = many.heap / (one.heap > 0.01 * n ? one.heap : 0.01 * n);
}
BENCHMARK(BM_ManyJobsAnnounced)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSmoke ? 1 : 3);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    initializeResources();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
