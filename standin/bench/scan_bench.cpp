// The stand-in scanner's scan and what the service then does with it; every
// figure is CPU seconds of the one thread doing the work.
//
// BM_ScanSimulation: a whole scan (both lasers, every turntable step) of a
// lumpy ball of about `facets` triangles with the default camera (1280 ×
// 960), on one core, the ray-casting hierarchy built within. Its baseline
// in the same run: one plain ray cast against the same hierarchy for every
// ray of the lasers' fans, the least a scan can cost (a scan also casts a
// ray from the camera to every lit point). Counters: scan_s, rays_s, their
// ratio, and the points.
//
// BM_ProcessAndMesh: that scan (100,000 facets, `steps` per turn) through
// fine alignment, processing and reconstruction with the presets'
// parameters (grid 0.5 mm, 20 neighbours, ...), at octree depth `depth`;
// figures only: the seconds of each stage, the points and triangles.
//
//   standin_scan_bench --benchmark_counters_tabular=true

#include <simscanner/laser_scan.h>
#include <simscanner/scene.h>

#include <standin_geometry/cloud_processing.h>
#include <standin_geometry/point_cloud.h>
#include <standin_geometry/reconstruction.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <vector>

namespace {

// The work is on one thread: its CPU time, which other load on the machine
// disturbs far less than the wall clock.
double cpuNow() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double secondsSince(double start) { return cpuNow() - start; }

// SUITE_BENCH_SMOKE (the tests' smoke run): small objects and few steps.
const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;

// A ball of radius about 40 mm with bumps, of about `facets` triangles.
simscanner::Mesh lumpyBall(int facets) {
    const int segments = std::max(8, int(std::sqrt(facets * 1.25 / 2)));
    const int rings = std::max(4, facets / (2 * segments) + 1);
    constexpr float kPi = 3.14159265358979f;
    const auto at = [&](int ring, int segment) {
        const float theta = kPi * float(ring) / float(rings);
        const float phi = 2 * kPi * float(segment % segments) / float(segments);
        const float r = 40 * (1 + 0.08f * std::sin(5 * theta) * std::sin(4 * phi));
        return simscanner::Vec3{r * std::sin(theta) * std::cos(phi),
                                r * std::sin(theta) * std::sin(phi), r * std::cos(theta)};
    };
    simscanner::Mesh mesh;
    for (int ring = 0; ring < rings; ++ring) {
        for (int s = 0; s < segments; ++s) {
            const simscanner::Vec3 a = at(ring, s);
            const simscanner::Vec3 b = at(ring + 1, s);
            const simscanner::Vec3 c = at(ring + 1, s + 1);
            const simscanner::Vec3 d = at(ring, s + 1);
            if (ring > 0) mesh.corners.insert(mesh.corners.end(), {a, b, d});
            if (ring + 1 < rings) mesh.corners.insert(mesh.corners.end(), {b, c, d});
        }
    }
    return mesh;
}

// Every turntable step with both lasers, into the sides of a cloud.
standin::geometry::PointCloud scan(const simscanner::LaserScan& scanner, int steps) {
    standin::geometry::PointCloud cloud;
    std::vector<simscanner::ScanPoint> measured;
    for (int pass = 0; pass < 2; ++pass) {
        const simscanner::Lasers laser =
            pass == 0 ? simscanner::kRightLaser : simscanner::kLeftLaser;
        for (int step = 0; step < steps; ++step) {
            measured.clear();
            scanner.capture(360.0f * float(step) / float(steps), laser,
                            std::uint64_t(pass * steps + step), measured);
            for (const simscanner::ScanPoint& p : measured) {
                cloud.sides[pass].push_back(
                    {p.position.x, p.position.y, p.position.z, p.normal.x, p.normal.y, p.normal.z});
            }
        }
    }
    return cloud;
}

// One plain ray cast for each ray of the same scan's fans.
std::size_t castFans(const simscanner::Scene& scene, const simscanner::LaserScan& scanner,
                     int steps) {
    std::size_t hits = 0;
    simscanner::TriangleBvh::Hit hit;
    for (int pass = 0; pass < 2; ++pass) {
        const simscanner::Lasers laser =
            pass == 0 ? simscanner::kRightLaser : simscanner::kLeftLaser;
        for (int step = 0; step < steps; ++step) {
            const simscanner::TurntableTurn turn(360.0f * float(step) / float(steps));
            const simscanner::Vec3 origin =
                turn.toTurntable(simscanner::laser(scene, laser).origin);
            for (const simscanner::Vec3& ray : scanner.fan(laser)) {
                hits += scanner.hierarchy().nearest(origin, turn.toTurntable(ray),
                                                    std::numeric_limits<float>::max(), hit);
            }
        }
    }
    return hits;
}

void BM_ScanSimulation(benchmark::State& state) {
    const int facets = kSmoke ? 2000 : int(state.range(0));
    const int steps = kSmoke ? 16 : int(state.range(1));
    const simscanner::Scene scene = simscanner::makeScene(1280, 960, lumpyBall(facets));
    double bestScan = 1e9;
    double bestRays = 1e9;
    std::size_t points = 0;
    for (auto _ : state) {
        double start = cpuNow();
        const simscanner::LaserScan scanner(scene, 0.05f, 1);
        const standin::geometry::PointCloud cloud = scan(scanner, steps);
        const double scanTime = secondsSince(start);
        bestScan = std::min(bestScan, scanTime);
        points = cloud.size();
        start = cpuNow();
        benchmark::DoNotOptimize(castFans(scene, scanner, steps));
        bestRays = std::min(bestRays, secondsSince(start));
        state.SetIterationTime(scanTime);
    }
    state.counters["facets"] = double(scene.object.triangleCount());
    state.counters["steps"] = steps;
    state.counters["points"] = double(points);
    state.counters["scan_s"] = bestScan;
    state.counters["rays_s"] = bestRays;
    state.counters["scan/rays"] = bestScan / bestRays;
}
BENCHMARK(BM_ScanSimulation)
    ->Args({100000, 800})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

void BM_ProcessAndMesh(benchmark::State& state) {
    const int steps = kSmoke ? 8 : int(state.range(0));
    const int depth = kSmoke ? 5 : int(state.range(1));
    const simscanner::Scene scene =
        simscanner::makeScene(1280, 960, lumpyBall(kSmoke ? 2000 : 100000));
    const standin::geometry::PointCloud scanned =
        scan(simscanner::LaserScan(scene, 0.05f, 1), steps);
    double fine = 0;
    double process = 0;
    double mesh = 0;
    std::size_t kept = 0;
    std::size_t triangles = 0;
    for (auto _ : state) {
        standin::geometry::PointCloud cloud = scanned;
        double start = cpuNow();
        standin::geometry::alignFinely(cloud, standin::geometry::FineAlignmentSettings());
        fine = secondsSince(start);
        start = cpuNow();
        standin::geometry::process(cloud, standin::geometry::ProcessSettings());
        process = secondsSince(start);
        kept = cloud.size();
        standin::geometry::ReconstructionSettings settings;
        settings.maxOctreeDepth = depth;
        start = cpuNow();
        triangles = standin::geometry::reconstruct(cloud, settings).triangles.size();
        mesh = secondsSince(start);
        state.SetIterationTime(fine + process + mesh);
    }
    state.counters["points"] = double(scanned.size());
    state.counters["kept"] = double(kept);
    state.counters["triangles"] = double(triangles);
    state.counters["fine_s"] = fine;
    state.counters["process_s"] = process;
    state.counters["mesh_s"] = mesh;
}
BENCHMARK(BM_ProcessAndMesh)
    ->Args({100, 7})
    ->Args({100, 8})
    ->Args({800, 8})
    ->Args({800, 9})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
