// Scans of the simulated scanner's object, and the service's ids of point
// clouds and meshes, over a real client socket.

#include "raw_client.h"

#include <simscanner/stl.h>

#include <standin/server.h>

#include <standin_geometry/mesh_edits.h>

#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using standin::Scenario;
using standin::Server;
using standin::testing::compactJson;
using standin::testing::parseJson;
using standin::testing::RawClient;

const char kScanner[] = "23C1:B404:VM0001";
// The cube on the turntable: its edge, and the noise of the measurement.
constexpr float kEdge = 40;
// Given to the scanner as scan_noise and reused as the unit of tolerances: 6 * 0.05 = 0.3 bounds a
// scan's worst point and 3 * 0.05 = 0.15 the medians. A change here moves those limits too, but
// not the fixed ones such as 1.5 in the alignment test.
constexpr float kNoise = 0.05f;

// A closed cube of that edge, wound outward, with a corner at the origin.
simscanner::Mesh cube(float edge) {
    // The three low bits of a corner's number pick the far end in x, y and z: 5 is binary 101, so
    // v(5) is (edge, 0, edge).
    const auto v = [&](int i) {
        return simscanner::Vec3{(i & 1) ? edge : 0, (i & 2) ? edge : 0, (i & 4) ? edge : 0};
    };
    // Corner numbers of the six faces, listed so that the right-hand rule gives a normal pointing
    // out. The first row runs (0, 0, 0), (0, edge, 0), (edge, edge, 0), (edge, 0, 0), which faces
    // -z, out of the bottom. Reversing a row would turn its face inside out.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    simscanner::Mesh mesh;
    for (const auto& q : quads) {
        // Splits the face along a diagonal into two triangles that keep the row's winding. Six
        // faces of two triangles make 36 corners, the block size the alignment test counts on when
        // it takes its L apart.
        mesh.corners.insert(mesh.corners.end(), {v(q[0]), v(q[1]), v(q[2])});
        mesh.corners.insert(mesh.corners.end(), {v(q[0]), v(q[2]), v(q[3])});
    }
    return mesh;
}

// How far a point lies from the surface of the box from low to high.
float offBox(const float (&p)[3], simscanner::Vec3 low, simscanner::Vec3 high) {
    // Per axis, the distance from the box's middle less half its extent: positive beyond the
    // faces, negative between them. For a box from -20 to 20, a coordinate of 23 gives 3 and one
    // of 15 gives -5.
    const float d[3] = {std::fabs(p[0] - (low.x + high.x) / 2) - (high.x - low.x) / 2,
                        std::fabs(p[1] - (low.y + high.y) / 2) - (high.y - low.y) / 2,
                        std::fabs(p[2] - (low.z + high.z) / 2) - (high.z - low.z) / 2};
    // Outside, the axes that stick out combine to a straight-line distance, so 3, 4 and -10 give
    // 5. Negative values are clamped to 0, since along those axes the point is level with the box.
    const float outside = std::sqrt(std::max(d[0], 0.0f) * std::max(d[0], 0.0f) +
                                    std::max(d[1], 0.0f) * std::max(d[1], 0.0f) +
                                    std::max(d[2], 0.0f) * std::max(d[2], 0.0f));
    // Inside, the nearest face counts, which is the value closest to zero: -20, -20 and -1 give
    // -1, returned as 1. The result has no sign, so a point too deep counts as much as one too far
    // out.
    const float inside = std::min(0.0f, std::max({d[0], d[1], d[2]}));
    return outside > 0 ? outside : -inside;
}

// How far a point lies from the surface of the cube standing on the
// turntable (centred on its axis).
float offCube(const Json::Value& p) {
    // cube() starts at the origin, but the scanner centres its object, so the box to compare with
    // runs from -20 to 20 in x and y and from 0 to 40 in z.
    const float h = kEdge / 2;
    const float point[3] = {p[0].asFloat(), p[1].asFloat(), p[2].asFloat()};
    return offBox(point, {-h, -h, 0}, {h, h, kEdge});
}

Json::Value machine() {
    Json::Value p(Json::objectValue);
    p["machine_name"] = kScanner;
    return p;
}

// The params of a scan into that cloud.
Json::Value scanParams(int cloud, int steps, int laser) {
    // laser is a set of bits: 1 scans with the right laser, 2 with the left one and 3 with both,
    // one pass after the other. The cylinder set below is far larger than the objects scanned
    // here, so it crops nothing unless a test narrows it.
    Json::Value p = machine();
    p["point_cloud_id"] = cloud;
    p["steps_per_rotation"] = steps;
    p["exposure"] = 0.0;
    p["intensity_threshold"] = 200;
    p["laserline_peak"] = 0;
    p["laser"] = laser;
    p["bounding_cylinder_top"] = 254.0;
    p["bounding_cylinder_bottom"] = 0.0;
    p["bounding_cylinder_radius"] = 125.0;
    p["archive_images"] = 0;
    p["archive_point_clouds"] = 0;
    p["archive_path"] = "";
    return p;
}

Json::Value processParams(int cloud) {
    return parseJson(R"({"point_cloud_id": )" + std::to_string(cloud) + R"(, "grid_size": 0.5,
        "nearest_neighbors": 20, "adaptive_sigma": 2.0, "smoothing_nearest_neighbors": 20,
        "smoothing_iterations": 0, "fixed_cutoff_percent": 0.02, "remove_outliers": 1})");
}

Json::Value fineParams(int cloud) {
    return parseJson(R"({"point_cloud_id": )" + std::to_string(cloud) + R"(, "sample_rate": 0.2,
        "max_samples": 100000, "inlier_ratio": 0.9, "max_iterations": 200})");
}

// The lower octree depth is fixed at 5, so depth should be no smaller. make_manifold is set
// because the test that uses the mesh requires a closed one.
Json::Value reconstructParams(int mesh, int cloud, int depth) {
    return parseJson(R"({"mesh_id": )" + std::to_string(mesh) + R"(, "point_cloud_id": )" +
                     std::to_string(cloud) + R"(, "min_octree_depth": 5, "max_octree_depth": )" +
                     std::to_string(depth) + R"(, "solver_divide": 9, "iso_divide": 9,
        "min_samples": 1, "scale": 1.25, "make_manifold": 1})");
}

Json::Value idParams(const char* key, int id) {
    Json::Value p(Json::objectValue);
    p[key] = id;
    return p;
}

// Works on the whole reply, since the name lies inside it under error, data and name. An accepted
// request gives an empty string, which equals none of the error names expected in this file.
std::string errorOf(RawClient& client, const std::string& method, const Json::Value& params) {
    const Json::Value reply = client.reply(client.request(method, params));
    return reply.isMember("error") ? reply["error"]["data"]["name"].asString() : std::string();
}

// A stand-in whose scanner holds the cube, with scan jobs held so that the
// test steps them, and a client connected to the scanner.
class StandinScan : public ::testing::Test {
protected:
    // Tests that need other objects or a finer picture call start() again, which replaces this
    // server and client.
    void SetUp() override { start({simscanner::encodeStl(cube(kEdge))}, "[320, 240]"); }

    // A stand-in with a scanner per object (on ttyACM0, ttyACM1, ...,
    // serials VM0001, VM0002, ...), each connected.
    void start(const std::vector<std::string>& objects, const char* frameSize) {
        // On a second start() the old client goes before the server it talks to, and both are gone
        // before object files of the same names are written anew.
        client.reset();
        server.reset();
        Scenario scenario;
        // Progress in quarters gives four reports per pass, with 8 turntable steps as with 16, and
        // the report counts in the tests rely on that.
        scenario.settings.jobProgressStep = 25;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            Json::Value scanner(Json::objectValue);
            scanner["port_name"] = "ttyACM" + std::to_string(i);
            scanner["serial"] = "VM000" + std::to_string(i + 1);
            scanner["object"] = folder.write("object" + std::to_string(i) + ".stl", objects[i]);
            scanner["frame_size"] = parseJson(frameSize);
            scanner["scan_noise"] = kNoise;
            scenario.scanners.append(Scenario::completeScanner(scanner, "scanner"));
        }
        server = std::make_unique<Server>(scenario);
        // Port 0 lets the system choose a free port, so the client can ask for the number only
        // after the start.
        server->start("tcp:127.0.0.1:0");
        // Held before a client exists, so no scan can run off by itself. It moves on when a test
        // calls stepJob, which makes the number and order of its notifications predictable.
        server->holdJobs("scan");
        client = std::make_unique<RawClient>(server->port());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            Json::Value port(Json::objectValue);
            port["port_name"] = "ttyACM" + std::to_string(i);
            port["persistent"] = false;
            client->call("connect_to_port", port);
        }
    }

    // Scans into a new cloud and returns it.
    int scanned(int steps, int laser, const std::string& serial = "VM0001") {
        const int cloud = newCloud();
        Json::Value p = scanParams(cloud, steps, laser);
        p["machine_name"] = "23C1:B404:" + serial;
        Json::Value last;
        runScan(client->call("scan", p)["id"].asInt(), last);
        // A scan that fails is recorded as a test failure, but the cloud is returned all the same
        // and later checks run on whatever it holds.
        EXPECT_EQ(last["conclusion"].asString(), "ENDED");
        return cloud;
    }

    // The cloud's points as its file has them: side 0, then side 1.
    std::vector<std::array<float, 6>> points(int cloud) {
        Json::Value save(Json::objectValue);
        save["point_cloud_id"] = cloud;
        save["output_path"] = folder.filePath("points.xyz");
        client->call("point_cloud_save", save);
        std::vector<std::array<float, 6>> out;
        std::istringstream lines(testsupport::readFile(folder.filePath("points.xyz")));
        // A row counts once all six numbers, position and then normal, are read. The end of the
        // file or an unreadable field ends the loop and drops a partial row.
        std::array<float, 6> p;
        while (lines >> p[0] >> p[1] >> p[2] >> p[3] >> p[4] >> p[5]) out.push_back(p);
        return out;
    }

    // The mesh as its STL file has it.
    standin::geometry::TriangleMesh mesh(int id) {
        Json::Value save(Json::objectValue);
        save["mesh_id"] = id;
        save["output_path"] = folder.filePath("mesh.stl");
        client->call("mesh_save", save);
        const std::string bytes = testsupport::readFile(folder.filePath("mesh.stl"));
        // A binary STL has an 80-byte header and a 4-byte triangle count, so 84 bytes hold no
        // triangles. The empty mesh is returned without parsing, which the cut that leaves nothing
        // relies on.
        if (bytes.size() == 84) {
            return standin::geometry::TriangleMesh();
        }
        const simscanner::Mesh soup = simscanner::parseStl(bytes, "mesh.stl");
        // STL repeats the corners of each triangle. Welding joins equal ones so that neighbouring
        // triangles share vertices; without it a cube would have 36 separate corners instead of 8
        // vertices.
        std::vector<std::array<float, 3>> corners;
        for (const simscanner::Vec3& p : soup.corners) corners.push_back({p.x, p.y, p.z});
        return standin::geometry::weldCorners(corners);
    }

    int newCloud() { return client->call("point_cloud_create").asInt(); }

    // One notification of a running scan: its pass, the percentage within that pass, and the
    // points added since the previous report, not the sum so far.
    struct Report {
        std::string pass;
        int progress = 0;
        Json::Value points;
    };
    // Steps a held scan to its end; the reports of its steps and its last
    // record.
    std::vector<Report> runScan(int job, Json::Value& last) {
        std::vector<Report> reports;
        bool running = true;
        while (running) {
            // stepJob tells whether the job still runs after the step. With both lasers and steps
            // of 25 % it is called eight times, and the eighth call returns false.
            running = server->stepJob(job);
            Json::Value n;
            // Notifications of other jobs may still be queued; they are passed over until one of
            // this job comes up.
            do {
                n = client->nextNotification("jobchanged")["params"];
            } while (n["id"].asInt() != job);
            // A step that fails sends the stopped record at once, without a progress report before
            // it, so nothing is added to the reports.
            if (n["state"].asString() == "STOPPED") {
                last = n;
                break;
            }
            reports.push_back({n["progress"]["name"].asString(), n["progress"]["progress"].asInt(),
                               n["progress"]["points"]});
            // The last step of a scan that succeeds sends two notifications: its report at 100 %
            // and then the stopped record, fetched here. Left in the queue, it would reach the
            // next reader instead.
            if (!running) {
                last = client->nextNotification("jobchanged")["params"];
            }
        }
        return reports;
    }

    // Declared first and so destroyed last: the client goes, then the server, and the object files
    // are removed after both.
    testsupport::TempDir folder{"standin-scan"};
    std::unique_ptr<Server> server;
    std::unique_ptr<RawClient> client;
};

TEST_F(StandinScan, PointsLieOnTheVisibleSurfaceAndComeAsIncrementsOfBothPasses) {
    const int cloud = newCloud();
    const int job = client->call("scan", scanParams(cloud, 16, 3))["id"].asInt();
    Json::Value last;
    const std::vector<Report> reports = runScan(job, last);
    EXPECT_EQ(last["state"].asString(), "STOPPED");
    EXPECT_EQ(last["conclusion"].asString(), "ENDED");
    // The stopped record carries no points, so whoever follows a scan has to gather them from the
    // reports.
    EXPECT_FALSE(last["progress"].isMember("points"));

    // Four steps of 25 % per pass, the right laser's pass first; each report
    // brings the points of its four turntable steps.
    std::vector<std::string> passes;
    std::vector<int> progress;
    std::size_t total = 0;
    std::size_t perPass[2] = {};
    int bottom = 0;
    int top = 0;
    float worst = 0;
    for (const Report& r : reports) {
        passes.push_back(r.pass);
        progress.push_back(r.progress);
        EXPECT_GT(r.points.size(), 0u) << r.pass << " " << r.progress;
        total += r.points.size();
        perPass[r.pass == "left_scan" ? 1 : 0] += r.points.size();
        for (const Json::Value& p : r.points) {
            ASSERT_EQ(p.size(), 6u);
            worst = std::max(worst, offCube(p));
            // The cube's bottom lies on the turntable, out of the camera's
            // sight; its top is seen.
            const bool inner =
                std::max(std::fabs(p[0].asFloat()), std::fabs(p[1].asFloat())) < kEdge / 2 - 1;
            // Inner means within 19 of the axis in both x and y. The side faces lie at 20 and the
            // margin of 1 is twenty times the noise, so their points drop out. What is left
            // belongs to the bottom or the top, told apart at half height.
            bottom += inner && p[2].asFloat() < kEdge / 2;
            top += inner && p[2].asFloat() > kEdge / 2;
            // Normals are of unit length and face out of the cube.
            const float n[3] = {p[3].asFloat(), p[4].asFloat(), p[5].asFloat()};
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1, 1e-4);
            // The normal has to agree with the direction from the cube's middle, (0, 0, 20), to
            // the point. For a top point (5, 5, 40) with normal (0, 0, 1) the product is 20; a
            // normal turned inward would give -20.
            EXPECT_GT(
                n[0] * p[0].asFloat() + n[1] * p[1].asFloat() + n[2] * (p[2].asFloat() - kEdge / 2),
                0);
        }
    }
    EXPECT_EQ(passes,
              (std::vector<std::string>{"right_scan", "right_scan", "right_scan", "right_scan",
                                        "left_scan", "left_scan", "left_scan", "left_scan"}));
    EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 100, 25, 50, 75, 100}));
    EXPECT_GT(perPass[0], 100u);
    EXPECT_GT(perPass[1], 100u);
    EXPECT_LT(worst, 6 * kNoise);
    EXPECT_EQ(bottom, 0);
    EXPECT_GT(top, 20);

    // The cloud holds every point reported: the right pass on side 0, the
    // left one on side 1; its file has a line per point.
    const std::string saved = folder.filePath("scan.xyz");
    Json::Value save(Json::objectValue);
    save["point_cloud_id"] = cloud;
    save["output_path"] = saved;
    client->call("point_cloud_save", save);
    const std::string text = testsupport::readFile(saved);
    EXPECT_EQ(std::size_t(std::count(text.begin(), text.end(), '\n')), total);
    std::string first = text.substr(0, text.find('\n'));
    // Five blanks separate six values: three of the position and three of the normal.
    EXPECT_EQ(std::count(first.begin(), first.end(), ' '), 5) << first;

    // The scan is measured alike when repeated; the live view's turntable
    // stands at 0 again.
    const int again = newCloud();
    const int second = client->call("scan", scanParams(again, 16, 3))["id"].asInt();
    runScan(second, last);
    save["point_cloud_id"] = again;
    save["output_path"] = folder.filePath("again.xyz");
    client->call("point_cloud_save", save);
    // The whole text is compared, so the noise too has to repeat exactly for the same object and
    // params.
    EXPECT_EQ(testsupport::readFile(folder.filePath("again.xyz")), text);
    EXPECT_EQ(server->scanners()[0]["turntable_angle"].asFloat(), 0);
}

TEST_F(StandinScan, OneLaserScansOnePassAndTheCylinderCropsThePoints) {
    struct Case {
        int laser;
        const char* pass;
        float top;     // of the bounding cylinder
        float radius;  // of the bounding cylinder
    };
    std::size_t uncropped = 0;
    // The two uncropped cases come first because they set the count the cropped ones are held
    // against. The cube reaches 20 from the axis at the middle of its sides and about 28.3 at its
    // upright edges, so a radius of 21 cuts those edges away, and a top of 30 takes off the upper
    // quarter.
    for (const Case& c : {Case{1, "right_scan", 254, 125}, Case{2, "left_scan", 254, 125},
                          Case{2, "left_scan", 30, 125}, Case{1, "right_scan", 254, 21}}) {
        SCOPED_TRACE(std::to_string(c.laser) + " " + std::to_string(c.top) + " " +
                     std::to_string(c.radius));
        Json::Value p = scanParams(newCloud(), 8, c.laser);
        p["bounding_cylinder_top"] = c.top;
        p["bounding_cylinder_radius"] = c.radius;
        Json::Value last;
        const std::vector<Report> reports = runScan(client->call("scan", p)["id"].asInt(), last);
        EXPECT_EQ(last["conclusion"].asString(), "ENDED");
        // Eight turntable steps in quarters give four reports of two steps each; a second pass
        // would make it eight.
        ASSERT_EQ(reports.size(), 4u);
        float high = 0;
        float far = 0;
        std::size_t count = 0;
        for (const Report& r : reports) {
            EXPECT_EQ(r.pass, c.pass);
            count += r.points.size();
            for (const Json::Value& point : r.points) {
                high = std::max(high, point[2].asFloat());
                far = std::max(far, std::hypot(point[0].asFloat(), point[1].asFloat()));
            }
        }
        // There is no tolerance here or for the radius: a point that was kept may not lie outside
        // the cylinder even by the noise.
        EXPECT_LE(high, c.top);
        // The highest point must lie close to the lower of the cylinder's top and the cube's:
        // above 39 uncropped, above 29 with a top of 30.
        EXPECT_GT(high, std::min(c.top, kEdge) - 1);
        EXPECT_LE(far, c.radius);
        // Each laser plane holds the axis, so it meets the cube's sides at
        // least half an edge away from it.
        EXPECT_GT(far, std::min(c.radius, kEdge / 2) - 1);
        // The cropped scans keep fewer points.
        if (c.top == 254 && c.radius == 125) {
            // Keeps the larger count of the two lasers, and a cropped scan with either has to stay
            // below it.
            uncropped = std::max(uncropped, count);
        } else {
            EXPECT_LT(count, uncropped);
        }
    }
}

TEST_F(StandinScan, ScansOfCloudsDestroyedOrScannersUnpluggedFail) {
    const int cloud = newCloud();
    const int job = client->call("scan", scanParams(cloud, 8, 3))["id"].asInt();
    EXPECT_TRUE(server->stepJob(job));
    // The job is under way when its cloud disappears. The notification of this first step is read
    // off so that the next one is the failure.
    client->nextNotification("jobchanged");
    Json::Value destroy(Json::objectValue);
    destroy["point_cloud_id"] = cloud;
    client->call("point_cloud_destroy", destroy);
    // The loss shows at the next step: stepJob returns false, and the record names the cause in
    // its exception text.
    EXPECT_FALSE(server->stepJob(job));
    const Json::Value failed = client->nextNotification("jobchanged")["params"];
    EXPECT_EQ(failed["conclusion"].asString(), "FAILED");
    EXPECT_NE(failed["failure"]["exception"].asString().find("destroyed"), std::string::npos)
        << compactJson(failed);

    struct Case {
        const char* what;
        Json::Value params;
        const char* error;
    };
    // These three requests get a live cloud each, so a refusal can come only from the parameter
    // under test. Such requests fail in the reply itself, unlike the job above, which was accepted
    // and failed later.
    Json::Value stranger = scanParams(newCloud(), 8, 3);
    stranger["machine_name"] = "23C1:B404:NOBODY";
    Json::Value noSteps = scanParams(newCloud(), 0, 3);
    Json::Value noLaser = scanParams(newCloud(), 8, 0);
    const std::vector<Case> cases = {
        {"a cloud destroyed", scanParams(cloud, 8, 3), "InvalidPointCloudIdError"},
        {"a cloud never made", scanParams(99, 8, 3), "InvalidPointCloudIdError"},
        {"no such scanner", stranger, "UnknownMachineError"},
        {"no steps", noSteps, "InvalidParamsError"},
        {"no laser", noLaser, "InvalidParamsError"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(*client, "scan", c.params), c.error) << c.what;
    }

    // This job is held and not stepped at all; detaching the scanner is what ends it.
    const int unplugged = client->call("scan", scanParams(newCloud(), 8, 1))["id"].asInt();
    server->detachScanner("ttyACM0");
    Json::Value last;
    do {
        last = client->nextNotification("jobchanged")["params"];
    } while (last["id"].asInt() != unplugged || last["state"].asString() != "STOPPED");
    EXPECT_EQ(last["conclusion"].asString(), "FAILED");
}

TEST_F(StandinScan, ProcessedAndReconstructedScanOfACubeIsAClosedMeshOfTheCube) {
    // Replaces the 320 by 240 picture of SetUp with a finer one, which together with 64 turntable
    // steps gives a denser cloud for the reconstruction.
    start({simscanner::encodeStl(cube(kEdge))}, "[640, 480]");
    const int cloud = scanned(64, 3);
    const std::size_t raw = points(cloud).size();
    // The order matters: alignment works on the two sides, one per laser pass, and processing then
    // merges them, after which there are no two sides left to align.
    EXPECT_TRUE(client->call("point_cloud_fine_alignment", fineParams(cloud)).isNull());
    EXPECT_TRUE(client->call("point_cloud_process", processParams(cloud)).isNull());
    // Both sides in one now, thinned to the grid, each point with a normal
    // of unit length.
    const std::vector<std::array<float, 6>> processed = points(cloud);
    // Thinning must drop points yet keep more than an eighth of them, so a cloud nearly emptied by
    // the outlier removal fails here.
    EXPECT_LT(processed.size(), raw);
    EXPECT_GT(processed.size(), raw / 8);
    for (const auto& p : processed) {
        ASSERT_NEAR(p[3] * p[3] + p[4] * p[4] + p[5] * p[5], 1, 1e-3);
    }

    const int made = client->call("mesh_create").asInt();
    EXPECT_TRUE(
        client->call("mesh_reconstruct_point_cloud", reconstructParams(made, cloud, 7)).isNull());
    const standin::geometry::TriangleMesh surface = mesh(made);
    EXPECT_GT(surface.triangles.size(), 100u);
    // The camera does not see the underside, so the cloud is open at z = 0 and the reconstruction
    // has to close it.
    EXPECT_TRUE(standin::geometry::isClosed(surface));
    const auto box = standin::geometry::bounds(surface);
    // 0.02 * 40 = 0.8, far more than the noise, since a reconstructed surface only approximates
    // the points.
    const float tolerance = 0.02f * kEdge;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(box[0][i], i == 2 ? 0 : -kEdge / 2, tolerance);
        EXPECT_NEAR(box[1][i], i == 2 ? kEdge : kEdge / 2, tolerance);
    }
}

TEST_F(StandinScan, AlignmentMovesTheSecondSideOntoTheFirst) {
    // An L of two blocks, and the same turned by 50 degrees about the
    // turntable's axis, each on a scanner of its own.
    const auto block = [&](simscanner::Vec3 low, simscanner::Vec3 size) {
        // Stretches and shifts a unit cube, whose coordinates are 0 or 1, to the box from low to
        // low + size. The sizes are positive, so the winding stays outward.
        simscanner::Mesh out = cube(1);
        for (simscanner::Vec3& p : out.corners) {
            p = {low.x + p.x * size.x, low.y + p.y * size.y, low.z + p.z * size.z};
        }
        return out;
    };
    simscanner::Mesh l = block({0, 0, 0}, {50, 30, 15});
    const simscanner::Mesh tower = block({0, 0, 15}, {15, 15, 30});
    // The base's 36 corners come first and the tower's 36 after them; the boxes further down are
    // taken from the list by that order. The tower stands on the base from z = 15 to 45.
    l.corners.insert(l.corners.end(), tower.corners.begin(), tower.corners.end());
    simscanner::Mesh turned = l;
    const float a = 50 * 3.14159265f / 180;
    for (simscanner::Vec3& p : turned.corners) {
        // Rotation about z through the origin: the corner (50, 0) goes to about (32.1, 38.3).
        p = {std::cos(a) * p.x - std::sin(a) * p.y, std::sin(a) * p.x + std::cos(a) * p.y, p.z};
    }
    start({simscanner::encodeStl(l), simscanner::encodeStl(turned)}, "[640, 480]");
    // One laser means one pass, so these clouds have points on side 0 alone, and side 1 of the
    // first is free to take the second scan.
    const int first = scanned(48, 1, "VM0001");
    const int second = scanned(48, 1, "VM0002");
    // Saved files list side 0 before side 1, so this count is also the index at which the second
    // scan's points begin once they are loaded.
    const std::size_t firstCount = points(first).size();
    // The second scan becomes side 1 of the first cloud.
    EXPECT_TRUE(client
                    ->call("point_cloud_load_from_id",
                           parseJson("{\"point_cloud_id\": " + std::to_string(second) +
                                     ", \"side\": 0, \"destination_point_cloud_id\": " +
                                     std::to_string(first) + ", \"destination_side\": 1}"))
                    .isNull());
    // The L as the first scanner holds it, and the median distance of the
    // cloud's points (from `from` on) from its surface.
    const simscanner::Mesh placed = simscanner::placedOnTurntable(l);
    simscanner::Vec3 low[2];
    simscanner::Vec3 high[2];
    for (int b = 0; b < 2; ++b) {
        // Both ends start at the block's first corner, so the box comes out right whatever the
        // signs. Block 0 covers corners 0 to 35 and block 1 corners 36 to 71. Their extremes are
        // the block exactly, because its faces are parallel to the axes.
        low[b] = high[b] = placed.corners[std::size_t(36 * b)];
        for (std::size_t i = 36 * b; i < 36 * std::size_t(b + 1); ++i) {
            const simscanner::Vec3 c = placed.corners[i];
            low[b] = {std::min(low[b].x, c.x), std::min(low[b].y, c.y), std::min(low[b].z, c.z)};
            high[b] = {std::max(high[b].x, c.x), std::max(high[b].y, c.y),
                       std::max(high[b].z, c.z)};
        }
    }
    const auto apart = [&](std::size_t from) {
        // Fetches the cloud afresh, so the same lambda measures before and after an alignment. At
        // least one point has to follow from that index on, or there is no middle element to
        // return.
        const std::vector<std::array<float, 6>> all = points(first);
        std::vector<float> off;
        for (std::size_t i = from; i < all.size(); ++i) {
            const float p[3] = {all[i][0], all[i][1], all[i][2]};
            off.push_back(std::min(offBox(p, low[0], high[0]), offBox(p, low[1], high[1])));
        }
        // Puts just the middle element in its sorted place. A median lets a minority of stray
        // points pass without deciding the result.
        std::nth_element(off.begin(), off.begin() + std::ptrdiff_t(off.size() / 2), off.end());
        return off[off.size() / 2];
    };
    EXPECT_LT(apart(0), 3 * kNoise);
    // Before aligning, the second scan is still turned by 50 degrees and has to be well off;
    // otherwise the smaller limits below would prove nothing.
    EXPECT_GT(apart(firstCount), 1.5f);
    EXPECT_TRUE(
        client->call("point_cloud_coarse_alignment", idParams("point_cloud_id", first)).isNull());
    // The coarse step has to come within 0.3; the fine one, starting from there, must reach three
    // times the noise, 0.15.
    EXPECT_LT(apart(firstCount), 0.3f);
    EXPECT_TRUE(client->call("point_cloud_fine_alignment", fineParams(first)).isNull());
    EXPECT_LT(apart(firstCount), 3 * kNoise);
    EXPECT_LT(apart(0), 3 * kNoise);
    // Aligning moves points without dropping any, and the source cloud still exists after it was
    // copied from.
    EXPECT_EQ(points(first).size(), firstCount + points(second).size());
}

TEST_F(StandinScan, MeshesAreCutClosedCopiedPlacedAndLoaded) {
    // The cube from 0 to 40 in every direction, loaded from a file.
    const std::string stl = folder.write("cube.stl", simscanner::encodeStl(cube(kEdge)));
    const int original = client->call("mesh_create").asInt();
    Json::Value load = idParams("mesh_id", original);
    load["input_path"] = stl;
    EXPECT_TRUE(client->call("mesh_load", load).isNull());
    EXPECT_EQ(mesh(original).triangles.size(), 12u);
    EXPECT_EQ(mesh(original).vertices.size(), 8u);

    struct Case {
        const char* plane;
        float low;  // of the part kept, in z
        float high;
    };
    // The part on the side the normal points to is kept: z = 10 with an upward normal leaves 10 to
    // 40, z = 30 with a downward one leaves 0 to 30. The normal of length 2 shows that it need not
    // be a unit vector. The plane at 50 lies above the cube, so nothing is left, which a high of 0
    // marks.
    for (const Case& c : {Case{R"({"point": [0, 0, 10], "normal": [0, 0, 1]})", 10, 40},
                          Case{R"({"point": [5, 5, 30], "normal": [0, 0, -2]})", 0, 30},
                          Case{R"({"point": [0, 0, 50], "normal": [0, 0, 1]})", 0, 0}}) {
        SCOPED_TRACE(c.plane);
        const int copy = client->call("mesh_create").asInt();
        Json::Value p = idParams("mesh_id", original);
        p["destination_mesh_id"] = copy;
        EXPECT_TRUE(client->call("mesh_copy", p).isNull());
        Json::Value cut = idParams("mesh_id", copy);
        cut["plane"] = parseJson(c.plane);
        EXPECT_TRUE(client->call("mesh_cut_plane", cut).isNull());
        const standin::geometry::TriangleMesh part = mesh(copy);
        if (c.high == 0) {
            EXPECT_TRUE(part.triangles.empty());
            continue;
        }
        // Cutting opens the cube, so being closed again means that the cut was capped.
        EXPECT_TRUE(standin::geometry::isClosed(part));
        const auto box = standin::geometry::bounds(part);
        EXPECT_FLOAT_EQ(box[0][2], c.low);
        EXPECT_FLOAT_EQ(box[1][2], c.high);
        EXPECT_FLOAT_EQ(box[0][0], 0);
        EXPECT_FLOAT_EQ(box[1][0], kEdge);
        // Standing on the platform.
        EXPECT_TRUE(client->call("mesh_place_on_platform", idParams("mesh_id", copy)).isNull());
        const auto placed = standin::geometry::bounds(mesh(copy));
        EXPECT_FLOAT_EQ(placed[0][2], 0);
        // Placing shifts without scaling, so the top ends at the part's height: 40 - 10 = 30 in
        // the first case, 30 - 0 = 30 in the second.
        EXPECT_FLOAT_EQ(placed[1][2], c.high - c.low);
    }
    // The original was not touched by its copies' cuts.
    EXPECT_EQ(mesh(original).triangles.size(), 12u);

    // The target already holds the cube. The refused loads and the refused cut have to leave it
    // alone, which the triangle count at the end checks.
    Json::Value bad = idParams("mesh_id", original);
    bad["input_path"] = folder.write("text.stl", "no mesh at all");
    EXPECT_EQ(errorOf(*client, "mesh_load", bad), "InvalidMeshFileError");
    bad["input_path"] = folder.filePath("gone.stl");
    EXPECT_EQ(errorOf(*client, "mesh_load", bad), "InputFileNotFoundError");
    Json::Value flat = idParams("mesh_id", original);
    // A zero normal has no direction, so there is no side to keep.
    flat["plane"] = parseJson(R"({"point": [0, 0, 1], "normal": [0, 0, 0]})");
    EXPECT_EQ(errorOf(*client, "mesh_cut_plane", flat), "InvalidParamsError");
    EXPECT_EQ(mesh(original).triangles.size(), 12u);
}

TEST(StandinServiceObjects, IdsStayAliveUntilDestroyedAndUnknownOnesAreRefused) {
    testsupport::Standin standin;
    RawClient client(standin.port());
    const auto id = [](const char* key, int value) {
        Json::Value p(Json::objectValue);
        p[key] = value;
        return p;
    };
    const int a = client.call("point_cloud_create").asInt();
    const int b = client.call("point_cloud_create").asInt();
    const int m = client.call("mesh_create").asInt();
    EXPECT_NE(a, b);
    EXPECT_EQ(standin.alivePointClouds(), (std::vector<int>{a, b}));
    EXPECT_EQ(standin.aliveMeshes(), (std::vector<int>{m}));

    EXPECT_TRUE(client.call("point_cloud_destroy", id("point_cloud_id", a)).isNull());
    EXPECT_TRUE(client.call("mesh_destroy", id("mesh_id", m)).isNull());
    EXPECT_EQ(standin.alivePointClouds(), (std::vector<int>{b}));
    EXPECT_TRUE(standin.aliveMeshes().empty());
    EXPECT_EQ(client.call("standin.service_objects"),
              parseJson("{\"point_clouds\": [" + std::to_string(b) + "], \"meshes\": []}"));
    // A new id is never one handed out before.
    const int c = client.call("point_cloud_create").asInt();
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);

    // Every method refuses ids that are gone or were never handed out.
    const testsupport::TempDir folder("standin-objects");
    const std::string out = folder.filePath("out");
    // params is JSON text with placeholders: A is the destroyed cloud, B the live one, M the
    // destroyed mesh and OUT a path in the temporary folder. They are filled in before sending, as
    // the ids are known only at run time.
    struct Case {
        const char* method;
        const char* params;
        const char* error;
    };
    const std::string gone = std::to_string(a);
    const std::string live = std::to_string(b);
    const std::string mesh = std::to_string(m);
    // Two rows stand out. mesh_load also names a file that does not exist, yet the id is what gets
    // reported, so it is checked first. The last row has live ids but asks for side 2, while a
    // cloud has sides 0 and 1.
    const std::vector<Case> cases = {
        {"point_cloud_destroy", R"({"point_cloud_id": A})", "InvalidPointCloudIdError"},
        {"point_cloud_save", R"({"point_cloud_id": A, "output_path": "OUT"})",
         "InvalidPointCloudIdError"},
        {"point_cloud_crop",
         R"({"point_cloud_id": 77, "side": 0, "bounding_cylinder_top": 1,
             "bounding_cylinder_bottom": 0, "bounding_cylinder_radius": 1})",
         "InvalidPointCloudIdError"},
        {"point_cloud_load_from_id",
         R"({"point_cloud_id": B, "side": 0, "destination_point_cloud_id": A,
             "destination_side": 1})",
         "InvalidPointCloudIdError"},
        {"point_cloud_coarse_alignment", R"({"point_cloud_id": A})", "InvalidPointCloudIdError"},
        {"point_cloud_fine_alignment",
         R"({"point_cloud_id": A, "sample_rate": 0.2, "max_samples": 100, "inlier_ratio": 0.9,
             "max_iterations": 10})",
         "InvalidPointCloudIdError"},
        {"point_cloud_process",
         R"({"point_cloud_id": A, "grid_size": 0.5, "nearest_neighbors": 20,
             "adaptive_sigma": 2.0, "smoothing_nearest_neighbors": 20, "smoothing_iterations": 0,
             "fixed_cutoff_percent": 0.02, "remove_outliers": 1})",
         "InvalidPointCloudIdError"},
        {"mesh_destroy", R"({"mesh_id": M})", "InvalidMeshIdError"},
        {"mesh_save", R"({"mesh_id": M, "output_path": "OUT"})", "InvalidMeshIdError"},
        {"mesh_copy", R"({"mesh_id": M, "destination_mesh_id": 5})", "InvalidMeshIdError"},
        {"mesh_load", R"({"mesh_id": M, "input_path": "/no/such.stl"})", "InvalidMeshIdError"},
        {"mesh_place_on_platform", R"({"mesh_id": M})", "InvalidMeshIdError"},
        {"mesh_cut_plane", R"({"mesh_id": M, "plane": {"point": [0, 0, 1], "normal": [0, 0, 1]}})",
         "InvalidMeshIdError"},
        {"mesh_reconstruct_point_cloud",
         R"({"mesh_id": M, "point_cloud_id": B, "min_octree_depth": 5, "max_octree_depth": 6,
             "solver_divide": 6, "iso_divide": 6, "min_samples": 1, "scale": 1.25,
             "make_manifold": 1})",
         "InvalidMeshIdError"},
        {"point_cloud_load_from_id",
         R"({"point_cloud_id": B, "side": 2, "destination_point_cloud_id": B,
             "destination_side": 1})",
         "InvalidParamsError"},
    };
    for (const Case& c : cases) {
        std::string text = c.params;
        // OUT is replaced last, so that capital letters in the folder's path cannot be mistaken
        // for the other placeholders.
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"A", gone},
                                       {"B", live},
                                       {"M", mesh},
                                       {"OUT", out}}) {
            // The search goes on behind the inserted text, so a replacement that contains its own
            // placeholder is not replaced again and the loop ends.
            for (std::size_t at = text.find(from); at != std::string::npos;
                 at = text.find(from, at + to.size())) {
                // A single capital followed by a letter belongs to a longer word and stays. A
                // placeholder standing for an id is followed by a comma or a brace.
                if (from.size() == 1 && at + 1 < text.size() && std::isalpha(text[at + 1])) {
                    continue;
                }
                text.replace(at, from.size(), to);
            }
        }
        EXPECT_EQ(errorOf(client, c.method, parseJson(text)), c.error) << c.method << " " << text;
    }
    // access() gives 0 for a file that exists, so this fails if a refused save created its output.
    EXPECT_NE(::access(out.c_str(), F_OK), 0);
    // Nothing refused was made or destroyed.
    EXPECT_EQ(standin.alivePointClouds(), (std::vector<int>{b, c}));
    EXPECT_TRUE(standin.aliveMeshes().empty());
}

}  // namespace
