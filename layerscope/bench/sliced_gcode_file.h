#pragma once

// G-code files that prusa-slicer makes from spheres at the start of a
// benchmark run, of about 20 MB and 90 MB, as users load them.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <zaziv_support/mesh_test_support.h>

#include "bench_files.h"

extern char** environ;

namespace layerscope_bench {

// How a sphere is sliced for a file of about the size named.
struct SliceRecipe {
    const char* name;
    float radius;
    int rings;
    int segments;
    const char* layerHeight;
    const char* infill;
    const char* perimeters;
};

// About 20 MB and 90 MB of G-code; in the smoke run one small file of about
// 200 kB for both.
inline SliceRecipe sliceRecipe(int megabytes) {
    if (smokeRun()) return {"smoke", 8, 16, 32, "0.3", "20%", "2"};
    if (megabytes <= 20) return {"20MB", 40, 64, 128, "0.06", "40%", "3"};
    return {"90MB", 60, 96, 192, "0.03", "40%", "3"};
}

// A G-code file that prusa-slicer makes from a sphere at the start of the
// run, kept in a folder of the run's own (or in the folder that
// LAYERSCOPE_BENCH_CACHE names, where a later run finds it again). Without
// prusa-slicer on the PATH, or when it fails, the synthetic file stands in
// and note() says so.
class SlicedGcodeFile {
public:
    explicit SlicedGcodeFile(const SliceRecipe& recipe) {
        const char* cache = std::getenv("LAYERSCOPE_BENCH_CACHE");
        if (cache && *cache) {
            std::filesystem::create_directories(cache);
            folder_ = cache;
        } else {
            const char* tmp = std::getenv("TMPDIR");
            std::string pattern =
                std::string(tmp && *tmp ? tmp : "/tmp") + "/layerscope-sliced-XXXXXX";
            if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
            folder_ = pattern;
            owned_ = true;
        }
        path_ = folder_ + "/sphere-" + recipe.name + ".gcode";
        if (!std::filesystem::exists(path_)) slice(recipe);
        if (!std::filesystem::exists(path_)) path_ = bigFile().path();
    }
    ~SlicedGcodeFile() {
        if (!owned_) return;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    const std::string& path() const { return path_; }
    unsigned long long size() const { return std::filesystem::file_size(path_); }
    // Empty for a sliced file, else why the synthetic one stands in.
    const std::string& note() const { return note_; }

private:
    static std::string program() {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin";
        size_t at = 0;
        while (at <= dirs.size()) {
            const size_t end = std::min(dirs.find(':', at), dirs.size());
            const std::string candidate = dirs.substr(at, end - at) + "/prusa-slicer";
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
            at = end + 1;
        }
        return std::string();
    }

    void slice(const SliceRecipe& r) {
        const std::string slicer = program();
        if (slicer.empty()) {
            note_ = "prusa-slicer not found: synthetic file";
            return;
        }
        meshtest::Surface sphere = meshtest::sphere(r.rings, r.segments);
        for (meshtest::Point& p : sphere.points) {
            for (float& c : p) c *= r.radius;
        }
        const std::string stl = folder_ + "/sphere-" + r.name + ".stl";
        {
            std::ofstream out(stl, std::ios::binary);
            out << meshtest::binaryStl(sphere);
        }
        const std::string part = path_ + ".part";
        std::vector<std::string> args = {slicer,
                                         "--datadir",
                                         folder_ + "/settings",
                                         "--export-gcode",
                                         "--output",
                                         part,
                                         "--layer-height",
                                         r.layerHeight,
                                         "--fill-density",
                                         r.infill,
                                         "--perimeters",
                                         r.perimeters,
                                         "--bed-shape",
                                         "-100x-100,100x-100,100x100,-100x100",
                                         "--max-print-height",
                                         "200",
                                         "--center",
                                         "0,0",
                                         "--",
                                         stl};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, (folder_ + "/slicer.log").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        pid_t pid = -1;
        const int error = posix_spawn(&pid, slicer.c_str(), &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        int status = 0;
        if (error != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0 || !std::filesystem::exists(part)) {
            note_ = "prusa-slicer failed (" + folder_ + "/slicer.log): synthetic file";
            return;
        }
        std::filesystem::rename(part, path_);
        std::filesystem::remove(stl);
    }

    std::string folder_;
    std::string path_;
    std::string note_;
    bool owned_ = false;
};

// One file of each size for the whole program.
inline const SlicedGcodeFile& slicedFile(int megabytes) {
    static const SlicedGcodeFile small(sliceRecipe(20));
    if (megabytes <= 20 || smokeRun()) return small;
    static const SlicedGcodeFile large(sliceRecipe(90));
    return large;
}

}  // namespace layerscope_bench
