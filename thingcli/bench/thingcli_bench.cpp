// Adding a million-facet binary STL to a thing archive (thingcli -r) against
// a plain STL repair tool reading and checking the same file (admesh) plus
// gzip -6 compressing it: all three run as child processes, back to back in
// each iteration, and the ratio of their times is the figure. Without admesh
// installed the comparison is skipped with a message.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <testsupport/program_folder.h>
#include <zaziv_support/mesh_test_support.h>

namespace {

using Clock = std::chrono::steady_clock;

// SUITE_BENCH_SMOKE (the tests' smoke run): a small sphere.
const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;
// 500 rings of 1000 segments: 1,000,000 facets.
const int kRings = kSmoke ? 11 : 501;
const int kSegments = kSmoke ? 20 : 1000;

struct Run {
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;  // user and system time: steadier on a busy machine
    double peakMiB = 0;     // the child's most resident memory
};

// Runs `arguments` (the program first, found on PATH) with standard output
// going to `output` and standard error dropped; the time is the wall time
// from start to exit.
Run runChild(const std::vector<std::string>& arguments, const std::string& output) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Run run;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (out < 0 || null < 0 || dup2(out, 1) < 0 || dup2(null, 2) < 0) _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    run.peakMiB = double(usage.ru_maxrss) / 1024;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

bool onPath(const std::string& program) {
    return runChild({"sh", "-c", "command -v " + program}, "/dev/null").ok;
}

struct Input {
    meshtest::TempDir dir;
    std::string stl;
    double fileMiB = 0;

    Input() {
        const std::string bytes = meshtest::binaryStl(meshtest::sphere(kRings, kSegments));
        fileMiB = double(bytes.size()) / (1 << 20);
        stl = dir.write("sphere.stl", bytes);
    }
};

const Input& input() {
    static const Input shared;
    return shared;
}

void BM_AddRatio(benchmark::State& state) {
    if (!onPath("admesh") || !onPath("gzip")) {
        // Not an error: the comparison needs tools the suite does not install.
        const char* const kMessage =
            "skipped: admesh or gzip is not installed, no baseline to compare with";
        std::fprintf(stderr, "BM_AddRatio %s\n", kMessage);
        state.SetLabel(kMessage);
        for (auto _ : state) state.SetIterationTime(0);
        return;
    }
    const Input& in = input();
    const std::string thingcli = testsupport::programFolder() + "/thingcli";
    const std::string archive = in.dir.path("sphere.zaziv");
    const std::string gzipped = in.dir.path("sphere.stl.gz");
    const std::string log = in.dir.path("out.txt");
    double add = 0, admesh = 0, gzip = 0, addCpu = 0, baselineCpu = 0;
    double addPeak = 0, admeshPeak = 0;
    for (auto _ : state) {
        const Run a = runChild({thingcli, "-r", in.stl, archive}, log);
        const Run b = runChild({"admesh", in.stl}, log);
        const Run g = runChild({"gzip", "-6", "-c", in.stl}, gzipped);
        if (!a.ok || !b.ok || !g.ok) {
            state.SkipWithError("a child process failed");
            return;
        }
        add += a.seconds;
        admesh += b.seconds;
        gzip += g.seconds;
        addCpu += a.cpuSeconds;
        baselineCpu += b.cpuSeconds + g.cpuSeconds;
        addPeak = a.peakMiB;
        admeshPeak = b.peakMiB;
        state.SetIterationTime(a.seconds);
    }
    const double iterations = double(state.iterations());
    state.counters["file_MiB"] = in.fileMiB;
    state.counters["thingcli_s"] = add / iterations;
    state.counters["admesh_s"] = admesh / iterations;
    state.counters["gzip_s"] = gzip / iterations;
    state.counters["time_ratio"] = add / (admesh + gzip);
    state.counters["cpu_ratio"] = addCpu / baselineCpu;
    state.counters["thingcli_peak_MiB"] = addPeak;
    state.counters["admesh_peak_MiB"] = admeshPeak;
    state.counters["peak_to_file"] = addPeak / in.fileMiB;
}
BENCHMARK(BM_AddRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kSmoke ? 1 : 5);

}  // namespace

BENCHMARK_MAIN();
