// A print job whose model part is about 100 MB (a few hundred kB in the
// smoke run) through the whole render filter, against libxml2's streaming
// reader merely reading the same model document, in the same run:
//   time_ratio    filter time / reading time, both in CPU time of the
//                 thread (everything runs on it), so that other load on
//                 the machine does not skew them (aim: at most 3)
//   wall_ratio    the same in elapsed time
//   memory_ratio  growth of the peak resident size during the filter /
//                 the model part's size (aim: below 2)
//   memory_per_stl_byte  the same growth / the binary STL size of the mesh
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <time.h>

#include <libxml/xmlreader.h>
#include <unistd.h>

#include <winlayer/print_ticket_services.h>

#include <meshpipe_support/model_xml.h>
#include <meshpipe_support/package_builder.h>
#include <meshpipe_support/pipeline_doubles.h>

#include "render_filter.h"

namespace {

namespace fs = std::filesystem;

bool smoke() { return std::getenv("SUITE_BENCH_SMOKE") != nullptr; }

// A value in kB from /proc/self/status ("VmHWM", "VmRSS").
long statusKilobytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::atol(line.c_str() + prefix.size());
    }
    return 0;
}

// Starts the peak resident size afresh from the current one.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear);
}

double seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

double threadSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

void readWithLibxml2(const std::string& xml) {
    xmlTextReaderPtr reader = xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr,
                                                 nullptr, XML_PARSE_NONET | XML_PARSE_COMPACT);
    int result;
    while ((result = xmlTextReaderRead(reader)) == 1) {
    }
    xmlFreeTextReader(reader);
    if (result != 0) std::abort();
}

void BM_FilterAgainstReading(benchmark::State& state) {
    const unsigned cells = smoke() ? 30 : 580;
    const std::string model = meshpipe_support::gridModel(cells);
    const std::string ticket = meshpipe_support::ticketXml({{"psk3d:Job3DQuality", "psk3d:High"}});
    const std::string package = meshpipe_support::printPackage(model, ticket);
    const double triangles = 4.0 * cells * cells + 8.0 * cells;
    const double stlBytes = 84 + 50 * triangles;
    char folder[] = "/tmp/meshpipe-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("MESHPIPE_HANDOFF_ROOT", folder, 1);
    winlayer::PrintTicketServices::addPrinter(meshpipe_support::PipelineJob::kPrinterName);

    double filterSeconds = 0, readSeconds = 0, filterCpu = 0, readCpu = 0, peakGrowth = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double cpu = threadSeconds();
        readWithLibxml2(model);
        readCpu += threadSeconds() - cpu;
        readSeconds += seconds(std::chrono::steady_clock::now() - start);

        meshpipe_support::PipelineJob job(package, ticket);
        const bool peakReset = resetPeak();
        const long before = statusKilobytes("VmRSS");
        start = std::chrono::steady_clock::now();
        cpu = threadSeconds();
        auto* filter = new MS3DPrintDriver_Render_Filter::RenderFilter();
        const HRESULT hr = job.run(filter);
        filter->Release();
        filterCpu += threadSeconds() - cpu;
        filterSeconds += seconds(std::chrono::steady_clock::now() - start);
        if (peakReset)
            peakGrowth = std::max(peakGrowth, 1024.0 * (statusKilobytes("VmHWM") - before));
        if (FAILED(hr)) {
            state.SkipWithError("the filter failed");
            break;
        }
        fs::remove_all(fs::path(job.portDataPath()).parent_path());
    }
    fs::remove_all(folder);
    state.counters["model_MB"] = model.size() / 1e6;
    state.counters["package_MB"] = package.size() / 1e6;
    state.counters["triangles"] = triangles;
    state.counters["time_ratio"] = readCpu > 0 ? filterCpu / readCpu : 0;
    state.counters["wall_ratio"] = readSeconds > 0 ? filterSeconds / readSeconds : 0;
    state.counters["memory_ratio"] = peakGrowth / static_cast<double>(model.size());
    state.counters["memory_per_stl_byte"] = peakGrowth / stlBytes;
}

}  // namespace

BENCHMARK(BM_FilterAgainstReading)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
