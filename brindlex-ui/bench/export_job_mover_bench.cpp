// The export job mover placing a finished 500 MB export at the user's path,
// against cp(1) copying the same file in the same run: the time from the
// job's end until the export is in place, and how much the process's peak
// memory grows meanwhile.
//
// Counters: cp_s (cp's time), ratio (mover / cp), peak_growth_MB.
#include <brindlex-ui/make_dialog/export_job_mover.h>
#include <brindlex-ui/service/brindlex_qt.h>

#include <brindlex/log.h>
#include <brindlex/tcp_address.h>

#include <standin/scenario.h>
#include <standin/server.h>

#include <QApplication>
#include <QDir>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// SUITE_BENCH_SMOKE (the tests' smoke run): a small file, one run.
const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;
const long long kOutputBytes = kSmoke ? 4LL * 1000 * 1000 : 500LL * 1000 * 1000;

class QuietLog : public brindlex::Log {
public:
    std::ostream& append(const Metadata&) override { return nullStream(); }
};

// A size line of /proc/self/status ("VmHWM:" the peak resident size since
// the last reset, "VmRSS:" the resident size now), in kB.
long statusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The field has to start the line and include its colon: stol then skips the padding and
        // stops at the unit, so "VmRSS:   20480 kB" gives 20480.
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    }
    return 0;
}

// Lets the peak start again from the current size.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void writeOutput(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + path);
    std::vector<char> block(1 << 20);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
    // Writes blocks of 1 MiB and a shorter last one: 500,000,000 bytes make 476 full blocks and
    // one of 877,824 bytes. A short write is treated as a failure, not continued.
    for (long long left = kOutputBytes; left > 0;) {
        const auto n = static_cast<std::size_t>(std::min<long long>(left, block.size()));
        if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) {
            throw std::runtime_error("cannot write " + path);
        }
        block[0]++;
        left -= static_cast<long long>(n);
    }
    ::close(fd);
}

double runCp(const std::string& from, const std::string& to) {
    const char* argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
    // The clock covers the spawn and the wait, so cp's process start-up counts towards its time.
    const auto start = Clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        throw std::runtime_error("cannot run cp");
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("cp failed");
    return seconds;
}

struct Environment {
    Environment() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps referring to argc and argv while it lives, so they are static rather
        // than locals of the constructor.
        static int argc = 1;
        static char name[] = "brindlex-ui-export-job-mover-bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        brindlex::Log::setGlobalLog(&log, brindlex::Log::NO_FLUSH);
        server = std::make_unique<standin::Server>(standin::Scenario::defaults());
        // Port 0 lets the system pick a free port, so the server must be started before port() is
        // asked below.
        server->start("tcp:127.0.0.1:0");
        service = std::make_unique<brindlex::BrindlexQt>();
        service->connectToDaemon(brindlex::TcpAddress("127.0.0.1", server->port()));
        const QByteArray folderName =
            QDir::temp().filePath("export-mover-bench-XXXXXX").toLocal8Bit();
        // mkdtemp replaces the X's in place, so it needs a writable copy, which then holds the
        // real folder's path.
        std::string pattern = folderName.toStdString();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        folder = pattern;
        output = folder + "/output.x3g";
        writeOutput(output);
    }
    // rmdir takes only an empty folder, so the files have to go first.
    ~Environment() {
        std::remove(output.c_str());
        std::remove((folder + "/by-cp.x3g").c_str());
        std::remove((folder + "/export.x3g").c_str());
        ::rmdir(folder.c_str());
    }

    Json::Value job(int id, bool ended) const {
        Json::Value j(Json::objectValue);
        j["id"] = id;
        j["name"] = "export";
        j["type"] = "PRINT_TO_FILE_JOB";
        j["state"] = ended ? "STOPPED" : "RUNNING";
        j["conclusion"] = ended ? Json::Value("ENDED") : Json::Value();
        j["machine_name"] = Json::Value();
        j["profile_name"] = Json::Value();
        j["failure"] = Json::Value();
        Json::Value progress(Json::objectValue);
        progress["name"] = "Slicing";
        progress["progress"] = ended ? 100 : 0;
        j["progress"] = progress;
        return j;
    }

    // Runs the event loop until the condition holds.
    template <typename Condition>
    void runUntil(Condition condition) const {
        // processEvents returns once nothing is pending, so this loop keeps polling the condition;
        // after five minutes it throws instead of hanging.
        const auto deadline = Clock::now() + std::chrono::minutes(5);
        while (!condition()) {
            if (Clock::now() > deadline) throw std::runtime_error("timed out");
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    // Declared first and so destroyed last: the global log points here while the members below
    // shut down.
    QuietLog log;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<standin::Server> server;
    std::unique_ptr<brindlex::BrindlexQt> service;
    std::string folder;
    std::string output;
};

Environment& environment() {
    static Environment e;
    return e;
}

void BM_MoverCopiesAFinishedExport(benchmark::State& state) {
    Environment& e = environment();
    brindlex::ExportJobMover* mover = brindlex::ExportJobMover::instance(*e.service);
    const std::string byCp = e.folder + "/by-cp.x3g";
    const std::string destination = e.folder + "/export.x3g";
    int id = 5000;
    double cpSeconds = 0, moverSeconds = 0;
    long growthKb = 0;
    for (auto _ : state) {
        // With both targets gone, cp and the mover each create a new file; the sync keeps earlier
        // unwritten data from slowing cp.
        std::remove(byCp.c_str());
        std::remove(destination.c_str());
        ::sync();
        const double cp = runCp(e.output, byCp);

        ++id;
        e.server->notify("jobadded", e.job(id, false));
        e.runUntil([&] {
            try {
                e.service->jobFromID(id);
                return true;
            } catch (const std::exception&) {
                return false;
            }
        });
        mover->add(id, QString::fromStdString(destination), QString::fromStdString(e.output));
        ::sync();
        // The reset follows the sync and comes right before the base size is read, so the later
        // peak minus that base is the growth of the timed part alone: 61,440 kB over 51,200 kB is
        // 10,240 kB, reported as 10 MB.
        resetPeak();
        const long before = statusKb("VmRSS:");
        const auto start = Clock::now();
        e.server->notify("jobchanged", e.job(id, true));
        e.runUntil([&] { return mover->unfinishedJobs().isEmpty(); });
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        growthKb = std::max(growthKb, statusKb("VmHWM:") - before);
        state.SetIterationTime(seconds);
        cpSeconds += cp;
        moverSeconds += seconds;
        if (::access(destination.c_str(), F_OK) != 0) state.SkipWithError("no export");
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["cp_s"] = cpSeconds / runs;
    // Total over total, not a mean of ratios: 2.5 s against 2.0 s gives 1.25.
    state.counters["ratio"] = moverSeconds / cpSeconds;
    state.counters["peak_growth_MB"] = static_cast<double>(growthKb) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kOutputBytes);
}
// Manual time reports what SetIterationTime was given, which leaves out cp, the syncs and the wait
// for the job to be known.
BENCHMARK(BM_MoverCopiesAFinishedExport)
    ->UseManualTime()
    ->Iterations(kSmoke ? 1 : 5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
