// Following a scan of 500,000 points that arrive in 800 progress reports of
// 625 points: the GUI thread's time per report from the client's job signal
// to the points being handed to the view's point-cloud node (the scan flow's
// progress, then Context::showPointCloud, as the scan step does), against
// the same reports followed by reading the job's whole record and showing a
// copy of its points, in the same run. Thread CPU time, so that other load
// on the machine counts little.
//   flow_us_per_update, flow_last_us_per_update: every report, the last 100
//   copy_us_per_update, copy_last_us_per_update: the whole-copy baseline
//   flow_points_shown_without_copy: 1 when the node shows the flow's list
// Target: flow_us_per_update (and its last) under 5000, not growing with the
// points held.
//   build/test/bin/app_scan_progress_bench
#include "scan/context.h"
#include "scan/scan_flow.h"
#include "scan/velmarine_selection.h"
#include "shell/initialize.h"

#include <app_support/program_home.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>

#include <brindlex-ui/service/brindlex_qt.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <numeric>
#include <set>
#include <vector>

namespace {

const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The progress of report `i` of `updates`, with its points.
Json::Value report(int i, int updates, int pointsPerUpdate) {
    const int half = updates / 2;
    Json::Value progress(Json::objectValue);
    progress["name"] = i < half ? "right_scan" : "left_scan";
    progress["progress"] = (i % half + 1) * 100 / half;
    Json::Value points(Json::arrayValue);
    for (int k = 0; k < pointsPerUpdate; ++k) {
        const double a = 0.001 * (i * pointsPerUpdate + k);
        Json::Value point(Json::arrayValue);
        for (double v :
             {60 * std::cos(a), 60 * std::sin(a), 0.01 * k, std::cos(a), std::sin(a), 0.0}) {
            point.append(v);
        }
        points.append(point);
    }
    progress["points"] = points;
    Json::Value members(Json::objectValue);
    members["state"] = "RUNNING";
    members["progress"] = progress;
    return members;
}

struct Timing {
    double meanUs = 0;
    double lastUs = 0;  // the last 100 reports
};

Timing timingOf(const std::vector<double>& seconds) {
    Timing t;
    if (seconds.empty()) return t;
    t.meanUs = std::accumulate(seconds.begin(), seconds.end(), 0.0) / seconds.size() * 1e6;
    const std::size_t last = std::min<std::size_t>(100, seconds.size());
    t.lastUs = std::accumulate(seconds.end() - last, seconds.end(), 0.0) / last * 1e6;
    return t;
}

class Session {
public:
    Session() {
        // Connected first, so that it runs first of all the receivers of
        // each report: the start of the GUI thread's work on it.
        // (With a receiver of the GUI thread, so that it runs there, queued.)
        QObject::connect(&connection, &brindlex::BrindlexQt::jobChanged, &connection,
                         [this](int) { start = threadSeconds(); });
        connection.connectToDaemon(*standin.clientAddress());
        context = std::make_unique<Scan::Context>(standin.address(), connection, nullptr, nullptr,
                                                  nullptr);
        testsupport::qt::waitUntil([&] { return context->velmarineSelection().isConnected(); });
        standin->holdJobs("scan");
    }

    // Sends the reports to the scan job; the time of each from its signal
    // to the end of its handling (lastEnd, set by the handler).
    std::vector<double> drive(int job, int updates, int pointsPerUpdate, int& handled) {
        std::vector<double> seconds;
        for (int i = 0; i < updates; ++i) {
            const Json::Value members = report(i, updates, pointsPerUpdate);
            const int before = handled;
            standin->changeJob(job, members);
            testsupport::qt::waitUntil([&] { return handled > before; });
            seconds.push_back(lastEnd - start);
        }
        return seconds;
    }

    int scanJob() {
        int id = -1;
        testsupport::qt::waitUntil([&] {
            for (const brindlex::Job& job : connection.jobs()) {
                if (job.type() == brindlex::Job::SCAN_JOB && !seenJobs.count(job.id()))
                    id = job.id();
            }
            return id >= 0;
        });
        seenJobs.insert(id);
        return id;
    }

    apptest::ProgramHome home;
    testsupport::Standin standin{standin::Scenario::withScanner()};
    brindlex::BrindlexQt connection;
    std::unique_ptr<Scan::Context> context;
    std::set<int> seenJobs;
    double start = 0;
    double lastEnd = 0;
};

void BM_ScanProgress(benchmark::State& state) {
    const int updates = kSmoke ? 20 : 800;
    const int pointsPerUpdate = kSmoke ? 10 : int(state.range(0)) / 800;
    initializeResources();
    Timing flowTiming;
    Timing copyTiming;
    bool shownWithoutCopy = false;
    for (auto _ : state) {
        Session session;
        // The subject: the scan flow, its points shown as the step does.
        Scan::ScanFlow flow(*session.context);
        int reports = 0;
        const brindlex::ScanPointCloud* flowPoints = nullptr;
        QObject::connect(&flow, &Scan::ScanFlow::progressChanged,
                         [&](const brindlex::ScanPointCloud& points, double) {
                             session.context->showPointCloud(points);
                             session.lastEnd = threadSeconds();
                             flowPoints = &points;
                             ++reports;
                         });
        flow.start();
        const int flowJob = session.scanJob();
        testsupport::qt::waitUntil([&] { return reports > 0; });
        reports = 0;
        flowTiming = timingOf(session.drive(flowJob, updates, pointsPerUpdate, reports));
        shownWithoutCopy = flowPoints && &session.context->pointCloudNode()->points() == flowPoints;

        // The baseline: the whole record read and a copy shown per report.
        // A flow only starts its job: it goes before the reports.
        int copyJob = -1;
        {
            Scan::ScanFlow starter(*session.context);
            starter.start();
            copyJob = session.scanJob();
        }
        flow.disconnect();
        int copies = 0;
        QObject::connect(&session.connection, &brindlex::BrindlexQt::jobChanged,
                         &session.connection, [&](int id) {
                             if (id != copyJob) return;
                             const brindlex::ScanPointCloud points =
                                 session.connection.jobFromID(id).progress().points;
                             session.context->showPointCloud(points);
                             session.lastEnd = threadSeconds();
                             ++copies;
                         });
        copyTiming = timingOf(session.drive(copyJob, updates, pointsPerUpdate, copies));
    }
    state.counters["points"] = double(updates) * pointsPerUpdate;
    state.counters["updates"] = updates;
    state.counters["flow_us_per_update"] = flowTiming.meanUs;
    state.counters["flow_last_us_per_update"] = flowTiming.lastUs;
    state.counters["copy_us_per_update"] = copyTiming.meanUs;
    state.counters["copy_last_us_per_update"] = copyTiming.lastUs;
    state.counters["flow_points_shown_without_copy"] = shownWithoutCopy ? 1 : 0;
}
BENCHMARK(BM_ScanProgress)->Arg(500000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
