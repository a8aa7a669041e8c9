#pragma once

// The large G-code file of the reading and drawing benchmarks: about 200 MB,
// 4,000,000 printed lines over 1,000 layers, written into a folder of its
// own under the system's temporary folder and removed when the program ends.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace layerscope_bench {

// SUITE_BENCH_SMOKE (the tests' smoke run): 10 layers of 400 lines, about
// 200 kB.
inline bool smokeRun() { return std::getenv("SUITE_BENCH_SMOKE") != nullptr; }
inline int layerCount() { return smokeRun() ? 10 : 1000; }
inline int linesPerLayer() { return smokeRun() ? 400 : 4000; }

class BigGcodeFile {
public:
    BigGcodeFile() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/layerscope-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
        folder_ = pattern;
        path_ = folder_ + "/big.gcode";
        write();
    }
    ~BigGcodeFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    const std::string& path() const { return path_; }
    unsigned long long size() const { return std::filesystem::file_size(path_); }

private:
    // Perimeter-like runs around the plate's centre, with the comments,
    // speed changes, retractions and lifts a slicer writes.
    void write() {
        std::FILE* out = std::fopen(path_.c_str(), "w");
        if (!out) throw std::runtime_error("cannot write " + path_);
        std::fputs("; generated for the benchmark\nG21\nG90\nM82\nM104 S215 T0\nG28\nG92 E0\n",
                   out);
        double e = 0;
        const int layers = layerCount();
        const int lines = linesPerLayer();
        for (int layer = 0; layer < layers; ++layer) {
            const double z = 0.2 * (layer + 1);
            std::fprintf(out, ";LAYER:%d\n;TYPE:WALL-OUTER\nG1 E%.5f F2400\nG1 Z%.3f\n", layer,
                         e - 0.8, z + 0.4);
            std::fprintf(out, "G0 F9000 X-41.000 Y-41.000\nG1 Z%.3f\nG1 E%.5f F2400\n", z, e);
            for (int i = 0; i < lines; ++i) {
                const double t = double(i) / lines;
                const double x = -40 + 80 * t + (i % 7) * 0.113;
                const double y = -40 + 80 * ((i * 37) % lines) / double(lines);
                e += 0.03217;
                std::fprintf(out, "G1 X%.3f Y%.3f E%.5f%s\n", x, y, e,
                             i % 50 == 0 ? " F1800" : " ; sparse infill");
            }
        }
        std::fputs("M104 S0\nM84\n", out);
        if (std::fclose(out) != 0) throw std::runtime_error("cannot write " + path_);
    }

    std::string folder_;
    std::string path_;
};

// One file for the whole program, removed when it ends.
inline const BigGcodeFile& bigFile() {
    static const BigGcodeFile file;
    return file;
}

}  // namespace layerscope_bench
