/*
 * Checks that finding the nearest hit of a ray through a MeshBvh gives exactly what testing every
 * triangle gives. The first tests build trees directly and send fixed and random rays at ordinary
 * and awkward meshes. The scene tests pick parts before and after their trees exist: a pick tests
 * every triangle and starts a build, and once that build has run, later picks use the tree. Which
 * executor runs the builds is a setting shared by the whole program, so HeldBuilds swaps it for a
 * queue and puts it back when it goes. The last test leaves the builds to the worker thread.
 */
#include "scene_fixture.h"

#include <model/mesh_bvh.h>
#include <model/mesh_node.h>
#include <model/ray_hit.h>

#include <viewkit/geometry.h>
#include <zaziv/mesh.h>

#include <QQuaternion>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using suite::MeshBvh;

namespace {

using Eigen::Vector3f;
using scenetest::boxMesh;
using scenetest::sphereMesh;

LibZaziv::Triangle triangle(const Vector3f& a, const Vector3f& b, const Vector3f& c) {
    // The braces set every field to zero first, so whatever a triangle holds besides its vertices
    // has a definite value.
    LibZaziv::Triangle tri{};
    tri.vertices[0] = {a.x(), a.y(), a.z()};
    tri.vertices[1] = {b.x(), b.y(), b.z()};
    tri.vertices[2] = {c.x(), c.y(), c.z()};
    return tri;
}

// Also takes an empty list, which gives the mesh without triangles that the test of the empty tree
// needs. The bounds are updated once, after the last triangle, before a caller sees the mesh.
std::shared_ptr<LibZaziv::Mesh> soupMesh(const std::vector<LibZaziv::Triangle>& triangles) {
    std::shared_ptr<LibZaziv::Mesh> mesh = LibZaziv::Mesh::emptyMesh("soup", false);
    for (const LibZaziv::Triangle& tri : triangles) mesh->addTriangle(tri);
    mesh->updateAabb();
    return mesh;
}

// Within [-5, 5]: five stacked grids of 200 triangles whose corners and edges
// meet, slivers, triangles without area (one point, three points on a line),
// a triangle twice in both windings and one far larger than the rest.
std::shared_ptr<LibZaziv::Mesh> awkwardMesh() {
    std::vector<LibZaziv::Triangle> triangles;
    for (int z = -2; z <= 2; ++z) {
        for (int x = -5; x < 5; ++x) {
            for (int y = -5; y < 5; ++y) {
                const float fx = float(x), fy = float(y), fz = float(z);
                const Vector3f a(fx, fy, fz), b(fx + 1, fy, fz), c(fx + 1, fy + 1, fz),
                    d(fx, fy + 1, fz);
                // Both halves of a cell are built from the same corner values, so neighbours meet
                // exactly. A ray through a corner or the diagonal can hit several triangles at one
                // distance, where the tree must still give the same answer.
                triangles.push_back(triangle(a, b, c));
                triangles.push_back(triangle(a, c, d));
            }
        }
    }
    for (int i = 0; i < 200; ++i) {
        const float x = -5.0f + 0.05f * float(i);
        // A sliver 10 long and about a thousandth wide. With x running from -5 to 4.95 they lie
        // closely side by side, which makes them hard to separate into boxes.
        triangles.push_back(triangle({x, -5, 0.5f}, {x + 1e-4f, 5, 0.5f}, {x, 5, 0.501f}));
        triangles.push_back(triangle({x, 0.25f, -5}, {x, 0.25f, 5}, {x + 1e-3f, 0.2501f, 5}));
    }
    for (int i = 0; i < 50; ++i) {
        const float s = -4.5f + 0.18f * float(i);
        // A single point, whose bounding box has no extent in any direction; the next one is a
        // line along x, whose box has none in y and z.
        triangles.push_back(triangle({s, s, 1.5f}, {s, s, 1.5f}, {s, s, 1.5f}));
        triangles.push_back(triangle({s, -s, -1.5f}, {s + 1, -s, -1.5f}, {s + 2, -s, -1.5f}));
    }
    const Vector3f a(-3, 3.5f, -3), b(3, 3.5f, -3), c(0, 3.5f, 3);
    triangles.push_back(triangle(a, b, c));
    triangles.push_back(triangle(a, b, c));
    triangles.push_back(triangle(a, c, b));
    // Reaches 100 to each side while the rest stays near 5, so the bounds of every node above it
    // become far larger than its other triangles need.
    triangles.push_back(triangle({-100, 4.5f, -100}, {100, 4.5f, -100}, {0, 4.5f, 100}));
    return soupMesh(triangles);
}

// Triangles of random corners about random centres in [-5, 5].
std::shared_ptr<LibZaziv::Mesh> randomMesh() {
    // A fixed seed, so a failure comes back on the next run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-5.0f, 5.0f), size(-0.8f, 0.8f);
    std::vector<LibZaziv::Triangle> triangles;
    for (int i = 0; i < 2000; ++i) {
        // The order in which the three arguments are drawn is left to the compiler, so another one
        // may give other triangles. The tests can live with that, as they compare two answers for
        // the same mesh.
        const Vector3f centre(place(random), place(random), place(random));
        const auto corner = [&] {
            // Makes a real vector of the sum. Returned as it stands, Eigen's expression would
            // refer to a temporary that is gone when the lambda returns.
            return Vector3f(centre + Vector3f(size(random), size(random), size(random)));
        };
        const Vector3f a = corner(), b = corner(), c = corner();
        triangles.push_back(triangle(a, b, c));
    }
    return soupMesh(triangles);
}

struct NamedMesh {
    const char* name;
    std::shared_ptr<LibZaziv::Mesh> mesh;
};

std::vector<NamedMesh> testMeshes() {
    return {{"sphere", sphereMesh(5, 30, 40)},
            {"box", boxMesh({-1, -2, -3}, {4, 5, 6})},
            {"awkward", awkwardMesh()},
            {"random", randomMesh()}};
}

// The tree's answer and the test of every triangle agree to the last bit,
// and both leave t alone on a miss.
::testing::AssertionResult sameAnswer(const MeshBvh& tree, const LibZaziv::Mesh& mesh,
                                      const Vector3f& origin, const Vector3f& direction) {
    // Both start at the same value that no hit gives. On a miss both must still be -7, so a search
    // that misses but writes its t is caught by the comparison too.
    float everyTriangle = -7.0f, throughTree = -7.0f;
    const bool hit = nearestRayHit(mesh, origin, direction, &everyTriangle);
    const bool treeHit = tree.nearestHit(mesh, origin, direction, &throughTree);
    if (hit == treeHit && everyTriangle == throughTree) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "ray from (" << origin.transpose() << ") along (" << direction.transpose()
           << "): every triangle " << (hit ? "hits at " : "misses, ") << everyTriangle
           << ", the tree " << (treeHit ? "hits at " : "misses, ") << throughTree;
}

// Serves as the start value of t and as the expected result of a miss. That works because a miss
// leaves t alone and the hits in the table are all positive.
constexpr float kMiss = -1.0f;
// Not a number compares unequal even to itself, so it has to be recognised with std::isnan and not
// with ==.
const float kUnpinned = std::numeric_limits<float>::quiet_NaN();

struct RayCase {
    const char* name;
    Vector3f origin;
    Vector3f direction;
    // Where it meets the box (-1, -2, -3) to (4, 5, 6); kUnpinned on its
    // edges and corners, where rounding decides.
    float boxHit;
};

// The hit is counted in lengths of the direction: "not of unit length" goes 8 from y = -10 to y =
// -2 with steps of 4, so it meets at 2. "slanted" reaches y = -2 at 8, where x is 2 and within the
// box; at 6, where x is 4, y is still -4 and outside. The rays from inside expect the far wall, so
// triangles count from behind as well.
const RayCase kRays[] = {
    {"head on", {0, -10, 0}, {0, 1, 0}, 8},
    {"from inside", {0, 0, 0}, {0, 1, 0}, 5},
    {"from inside downwards", {0, 0, 0}, {0, 0, -1}, 3},
    {"away from the part", {0, -10, 0}, {0, -1, 0}, kMiss},
    {"beside the part", {10, -10, 0}, {0, 1, 0}, kMiss},
    {"above the part", {0, -10, 6.5f}, {0, 1, 0}, kMiss},
    {"slanted", {10, -10, 0}, {-1, 1, 0}, 8},
    {"not of unit length", {0, -10, 0}, {0, 4, 0}, 2},
    {"from far away", {0, -1000, 0}, {0, 1, 0}, 998},
    {"just under a face and along it", {-10, 0, 5.5f}, {1, 0, 0}, 9},
    {"in the plane of a face", {-10, 0, 6}, {1, 0, 0}, kUnpinned},
    {"along an edge", {4, -10, 6}, {0, 1, 0}, kUnpinned},
    {"through an edge", {7, 1.5f, 9}, {-1, 0, -1}, kUnpinned},
    {"through a corner", {-4, -5, -6}, {1, 1, 1}, kUnpinned},
    {"through the middle of everything", {0, 0, 10}, {0, 0, -1}, 4},
    {"through grid corners", {1, 1, -10}, {0, 0, 1}, 7},
    {"no direction", {0, -10, 0}, {0, 0, 0}, kMiss},
};

TEST(MeshBvhTest, ATableOfRaysMeetsEveryMeshWhereEveryTriangleDoes) {
    for (const NamedMesh& named : testMeshes()) {
        SCOPED_TRACE(named.name);
        // The tree is given the mesh again with each query, so it must always be the one it was
        // built from.
        const MeshBvh tree(*named.mesh);
        // Triangles without area are counted too; none may be dropped while building.
        EXPECT_EQ(tree.triangleCount(), named.mesh->triangles().size());
        for (const RayCase& ray : kRays) {
            SCOPED_TRACE(ray.name);
            EXPECT_TRUE(sameAnswer(tree, *named.mesh, ray.origin, ray.direction));
        }
    }

    // The table itself, on the box.
    const std::shared_ptr<LibZaziv::Mesh> box = boxMesh({-1, -2, -3}, {4, 5, 6});
    const MeshBvh tree(*box);
    for (const RayCase& ray : kRays) {
        SCOPED_TRACE(ray.name);
        // Those rays were compared with the test of every triangle above, which is all that can be
        // asked of them.
        if (std::isnan(ray.boxHit)) continue;
        float t = kMiss;
        // The result is not looked at: t is fresh for each ray, so it stays kMiss unless something
        // was hit.
        tree.nearestHit(*box, ray.origin, ray.direction, &t);
        EXPECT_FLOAT_EQ(t, ray.boxHit);
    }
}

TEST(MeshBvhTest, RandomRaysAndRaysThroughCornersAndEdgesMeetWhereEveryTriangleDoes) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> around(-8.0f, 8.0f), inside(-5.0f, 5.0f);
    // Three bits, one for each axis. A 5 sets x and z to zero and leaves a ray along y; a 7 leaves
    // no direction at all, which must be a miss for both.
    std::uniform_int_distribution<int> axes(0, 7);
    for (const NamedMesh& named : testMeshes()) {
        SCOPED_TRACE(named.name);
        const LibZaziv::Mesh& mesh = *named.mesh;
        const MeshBvh tree(mesh);
        int hits = 0;
        const auto check = [&](const Vector3f& origin, const Vector3f& direction) {
            EXPECT_TRUE(sameAnswer(tree, mesh, origin, direction));
            float t = 0.0f;
            if (nearestRayHit(mesh, origin, direction, &t)) ++hits;
        };

        // Towards points in the part, some of them along axes only.
        for (int i = 0; i < 400; ++i) {
            const Vector3f origin(around(random), around(random), around(random));
            Vector3f direction = Vector3f(inside(random), inside(random), inside(random)) - origin;
            // Every fourth ray, so 100 of the 400, may lose axes. Zeros in the direction matter
            // because a box test that divides by them gets infinities.
            const int flat = i % 4 == 0 ? axes(random) : 0;
            for (int a = 0; a < 3; ++a) {
                if (flat & (1 << a)) direction[a] = 0.0f;
            }
            check(origin, direction);
        }
        // At corners and the middles of edges of the mesh's own triangles.
        const std::vector<LibZaziv::Triangle>& triangles = mesh.triangles();
        // Takes about 50 triangles spread over the mesh: the 1,504 of the awkward one give a step
        // of 31 and 49 triangles. The + 1 keeps the step from being zero for meshes of fewer than
        // 50.
        for (std::size_t i = 0; i < triangles.size(); i += triangles.size() / 50 + 1) {
            const LibZaziv::Vertex* v = triangles[i].vertices;
            const Vector3f a(v[0].x, v[0].y, v[0].z), b(v[1].x, v[1].y, v[1].z);
            const Vector3f origin(around(random), around(random), around(random));
            // The direction is not brought to unit length, so the corner lies at about t = 1,
            // right where rounding decides between hit and miss.
            check(origin, a - origin);
            check(origin, (a + b) / 2 - origin);
        }
        // Parallel rays across the whole part, straight down on grid
        // corners and edges, and slanted.
        for (int x = -12; x <= 12; ++x) {
            // 25 by 25 places half a unit apart from -6 to 6, so the outermost rays pass beside
            // the grids and every second one falls on whole numbers.
            for (int y = -12; y <= 12; ++y) {
                check({0.5f * float(x), 0.5f * float(y), 9}, {0, 0, -1});
                check({0.5f * float(x), 0.5f * float(y), 9}, {0.3f, 0.2f, -1});
            }
        }
        // Agreement on misses alone would prove little, so a good part of the rays has to hit.
        EXPECT_GT(hits, 500);
    }
}

TEST(MeshBvhTest, TheTreeIsSmallerThanTheTrianglesAndDeepEnoughToSkipMostOfThem) {
    const std::shared_ptr<LibZaziv::Mesh> sphere = sphereMesh(5, 100, 100);
    const MeshBvh tree(*sphere);
    const std::size_t triangles = sphere->triangles().size();
    EXPECT_LT(tree.memoryBytes(), triangles * sizeof(LibZaziv::Triangle) / 2);
    // The lower bound belongs to the upper one: a tree of a single large leaf would be small as
    // well but would still test every triangle.
    EXPECT_GT(tree.nodeCount(), triangles / 8);

    // An empty mesh makes an empty tree that never hits.
    const std::shared_ptr<LibZaziv::Mesh> empty = soupMesh({});
    const MeshBvh none(*empty);
    float t = kMiss;
    EXPECT_FALSE(none.nearestHit(*empty, {0, 0, 10}, {0, 0, -1}, &t));
    EXPECT_EQ(t, kMiss);
}

// Holds the tree builds back until the test runs them.
class HeldBuilds {
public:
    // The queue has no lock, so builds must be started on the thread of the test. The executor
    // keeps a pointer to this object, which must therefore not be moved or copied while it is set.
    HeldBuilds() {
        MeshBvh::setExecutor(
            [this](std::function<void()> job) { jobs_.push_back(std::move(job)); });
    }
    // Has to happen before the queue is gone, or a later build would be pushed into a dead object.
    ~HeldBuilds() { MeshBvh::setExecutor({}); }

    std::size_t count() const { return jobs_.size(); }
    void runAll() {
        std::vector<std::function<void()>> jobs;
        // Emptied before running, so a build started by one of the jobs waits for the next runAll
        // and does not change the list being walked.
        jobs.swap(jobs_);
        for (const auto& job : jobs) job();
    }

private:
    std::vector<std::function<void()>> jobs_;
};

class MeshBvhSceneTest : public scenetest::SceneFixture {
protected:
    // Where the parts are picked: a grid over the view of the plate's
    // middle.
    std::vector<SceneNode*> picksAcrossTheView() const {
        // 31 by 21 places, always in the same order, so two results can be compared entry by
        // entry. A place without a part gives a null pointer, which is compared like any other.
        std::vector<SceneNode*> picks;
        for (int x = -45; x <= 45; x += 3) {
            for (int z = -30; z <= 30; z += 3) {
                picks.push_back(scene->pickNode(screenPoint(QVector3D(float(x), 0, float(z)))));
            }
        }
        return picks;
    }
    // Being a member, it takes over the executor before the body of a test starts and gives it
    // back before the fixture's scene is taken down.
    HeldBuilds builds;
};

TEST_F(MeshBvhSceneTest, TransformedPartsArePickedAlikeBeforeAndAfterTheirTreesAreBuilt) {
    const std::shared_ptr<LibZaziv::Mesh> ball = sphereMesh(10, 20, 40, "ball");
    const std::shared_ptr<LibZaziv::Mesh> other = sphereMesh(8, 24, 30, "other");
    // Below this size no build would be started and the counts further down would fail for the
    // wrong reason.
    ASSERT_GE(ball->triangles().size(), MeshBvh::kMinimumTriangles);
    ASSERT_GE(other->triangles().size(), MeshBvh::kMinimumTriangles);

    MeshNode* plain = addPart(ball);
    // The clone shares the mesh of the first part, so one tree has to serve both, each with its
    // own placement, turn and uneven scale.
    auto* turned = static_cast<MeshNode*>(plain->clone());
    turned->transform().translation = Eigen::Vector3f(25, 0, 5);
    turned->transform().rotation =
        Vantrell::qquatToEigen(QQuaternion::fromAxisAndAngle(0, 0, 1, 30));
    turned->transform().scale = Eigen::Vector3f(1.5f, 0.5f, 1.0f);
    scene->addPart(turned);
    MeshNode* nearer = addPart(other);
    nearer->transform().translation = Eigen::Vector3f(-22, 20, 0);
    nearer->transform().rotation =
        Vantrell::qquatToEigen(QQuaternion::fromAxisAndAngle(1, 0, 0, 45));
    nearer->transform().scale = Eigen::Vector3f(2, 2, 2);
    MeshNode* twin = addPart(ball);                    // at the same place as the first
    MeshNode* box = addBox({-2, 38, -2}, {2, 42, 2});  // in front, too small for a tree
    // The twins lie at exactly the same distance, and the tie goes to the one that comes first
    // among the children. The order is looked up so that the test does not depend on where addPart
    // puts a new part.
    SceneNode* firstOfTwins =
        scene->partsRoot()->children().indexOf(plain) < scene->partsRoot()->children().indexOf(twin)
            ? static_cast<SceneNode*>(plain)
            : twin;

    // Adding parts builds nothing, so that opening a model costs no more;
    // the first picks test every triangle and start one build per mesh.
    EXPECT_EQ(builds.count(), 0u);
    EXPECT_EQ(MeshBvh::built(ball), nullptr);
    const auto expectRightParts = [&] {
        EXPECT_EQ(scene->pickNode(screenPoint({0, 0, 0})), box);
        EXPECT_EQ(scene->pickNode(screenPoint({0, 0, 8})), firstOfTwins);
        EXPECT_EQ(scene->pickNode(screenPoint({25, 0, 5})), turned);
        EXPECT_EQ(scene->pickNode(screenPoint({-22, 0, 0})), nearer);
        // Where it stands before the first.
        EXPECT_EQ(scene->pickNode(screenPoint({-8, 0, 0})), nearer);
        EXPECT_EQ(scene->pickNode(screenPoint({0, 0, 25})), nullptr);
    };
    expectRightParts();
    const std::vector<SceneNode*> before = picksAcrossTheView();
    // Hundreds of picks and five parts, yet two builds: three parts share the ball, the box is too
    // small, and a build that is waiting is not started again.
    EXPECT_EQ(builds.count(), 2u);

    // The count covers all builds since the program started, those of earlier tests included, so
    // only the difference says something.
    const int built = MeshBvh::builtCount();
    builds.runAll();
    EXPECT_EQ(MeshBvh::builtCount(), built + 2);
    ASSERT_NE(MeshBvh::built(ball), nullptr);
    ASSERT_NE(MeshBvh::built(other), nullptr);
    expectRightParts();
    EXPECT_EQ(picksAcrossTheView(), before);

    // Copies of a part, and the parts an undo brings back, use the tree
    // their mesh has.
    scene->addPart(turned->clone());
    scene->selectAll();
    scene->moveSelectionBy(QVector3D(1, 0, 0));
    scene->undo();
    EXPECT_EQ(builds.count(), 0u);
    EXPECT_EQ(MeshBvh::builtCount(), built + 2);
}

TEST_F(MeshBvhSceneTest, AMeshPickedBeforeAnyBuildStartsOneAndItsTreeGoesWithIt) {
    std::shared_ptr<LibZaziv::Mesh> mesh = sphereMesh(10, 20, 40);
    const Vector3f origin(0.3f, 0.2f, 30), down(0, 0, -1);
    float t = 0.0f;
    EXPECT_TRUE(MeshBvh::pick(mesh, origin, down, &t));
    // The ball has a radius of 10 about the origin, so the ray from z = 30 meets it after about
    // 20. The tolerance allows for the flat triangles and for the ray passing a little beside the
    // middle.
    EXPECT_NEAR(t, 20.0f, 0.1f);
    EXPECT_TRUE(MeshBvh::pick(mesh, origin, down, &t));
    EXPECT_EQ(builds.count(), 1u);
    builds.runAll();
    // Held weakly, since a shared pointer here would itself keep the tree alive and the check that
    // it is forgotten could not succeed.
    std::weak_ptr<const MeshBvh> tree = MeshBvh::built(mesh);
    ASSERT_FALSE(tree.expired());
    // Reset, so that the value of the earlier pick cannot pass for a new one.
    t = 0.0f;
    EXPECT_TRUE(MeshBvh::pick(mesh, origin, down, &t));
    EXPECT_NEAR(t, 20.0f, 0.1f);

    // Once the mesh went, the next build forgets its tree.
    mesh.reset();
    const std::shared_ptr<LibZaziv::Mesh> next = sphereMesh(5, 20, 40);
    MeshBvh::startBuilding(next);
    builds.runAll();
    EXPECT_TRUE(tree.expired());

    // A build whose mesh went before it ran builds nothing.
    std::shared_ptr<LibZaziv::Mesh> doomed = sphereMesh(5, 20, 40);
    // The mesh has the same size as the one just built, so it is not turned away for being small.
    // The waiting job must not keep it alive either.
    MeshBvh::startBuilding(doomed);
    doomed.reset();
    const int built = MeshBvh::builtCount();
    builds.runAll();
    EXPECT_EQ(MeshBvh::builtCount(), built);
    // Forgetting drops only trees whose mesh is gone; this one is still held.
    EXPECT_NE(MeshBvh::built(next), nullptr);

    // Small meshes get no tree.
    const std::shared_ptr<LibZaziv::Mesh> box = boxMesh({0, 0, 0}, {1, 1, 1});
    MeshBvh::startBuilding(box);
    EXPECT_EQ(builds.count(), 0u);
}

// Uses no fixture, so the usual executor is in force and the build really runs on another thread.
TEST(MeshBvhTest, TheWorkerThreadBuildsTheTreeThatPicksAsEveryTriangleDoes) {
    const std::shared_ptr<LibZaziv::Mesh> mesh = sphereMesh(10, 60, 80);
    const std::shared_ptr<const MeshBvh> tree = MeshBvh::waitUntilBuilt(mesh);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(MeshBvh::built(mesh), tree);
    // The last start lies inside the ball, where the ray meets the wall from behind.
    for (const Vector3f& origin : {Vector3f(0, 0, 30), Vector3f(3, -4, 20), Vector3f(1, 1, 1)}) {
        // Different start values, so that two searches which both leave t alone cannot look equal.
        float expected = -1.0f, t = -2.0f;
        ASSERT_TRUE(nearestRayHit(*mesh, origin, Vector3f(0.1f, 0, -1), &expected));
        EXPECT_TRUE(MeshBvh::pick(mesh, origin, Vector3f(0.1f, 0, -1), &t));
        EXPECT_EQ(t, expected);
    }
}

}  // namespace
