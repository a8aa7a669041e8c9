#include "model/mesh_bvh.h"

#include "model/ray_hit.h"

#include <zaziv/mesh.h>

#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <utility>

namespace suite {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Split candidates along the longest side of a node.
constexpr int kBins = 16;
// Ranges this small become leaves without weighing a split; ranges up to the
// largest leaf stay leaves when no split is cheaper.
constexpr std::uint32_t kSmallLeaf = 4;
constexpr std::uint32_t kLargestLeaf = 16;
// A triangle test costs 1; visiting an inner node (testing both children's
// boxes) about as much as two.
constexpr float kNodeCost = 2.0f;
// The deepest leaf, so that the walk's stack of kStackSize entries holds
// every node still to visit (at most one per level, plus the current one).
constexpr int kMaxDepth = 60;
constexpr int kStackSize = 64;
// Boxes are widened by this share of the largest coordinate when walked:
// the triangle test rounds, and a triangle it finds must never lie in a box
// the ray is said to miss.
constexpr float kSlack = 1e-5f;

// One triangle while the tree is built: its box and its index in the mesh.
// The sum of the box's corners stands for its centre.
struct Item {
    float min[3];
    float max[3];
    std::uint32_t index;

    float centre(int axis) const { return min[axis] + max[axis]; }
};

struct Box {
    float min[3];
    float max[3];

    static Box empty() {
        return Box{{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}};
    }

    void add(const float (&low)[3], const float (&high)[3]) {
        for (int a = 0; a < 3; ++a) {
            min[a] = std::min(min[a], low[a]);
            max[a] = std::max(max[a], high[a]);
        }
    }
    void add(const Box& other) { add(other.min, other.max); }
    // Half the surface.
    float area() const {
        const float x = max[0] - min[0], y = max[1] - min[1], z = max[2] - min[2];
        if (!(x >= 0.0f)) return 0.0f;  // empty
        return x * y + y * z + z * x;
    }
};

struct Bin {
    Box box;
    std::uint32_t count;
};

// A triangle with a corner that is not finite gets a box of all finite
// space, centred on the origin: it is then in every walk, as it is in the
// test of every triangle. Returns whether the corners are finite.
bool makeItem(const LibZaziv::Triangle& tri, std::uint32_t index, Item* item) {
    item->index = index;
    const LibZaziv::Vertex& a = tri.vertices[0];
    const LibZaziv::Vertex& b = tri.vertices[1];
    const LibZaziv::Vertex& c = tri.vertices[2];
    const float corners[3][3] = {{a.x, b.x, c.x}, {a.y, b.y, c.y}, {a.z, b.z, c.z}};
    bool finite = true;
    for (int axis = 0; axis < 3; ++axis) {
        const float* v = corners[axis];
        item->min[axis] = std::min(v[0], std::min(v[1], v[2]));
        item->max[axis] = std::max(v[0], std::max(v[1], v[2]));
        finite = finite && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
    }
    if (!finite) {
        for (int axis = 0; axis < 3; ++axis) {
            item->min[axis] = -std::numeric_limits<float>::max();
            item->max[axis] = std::numeric_limits<float>::max();
        }
    }
    return finite;
}

// The bins of a range's centres along the longest side of its box.
struct Binning {
    int axis;
    int count;
    float start;
    float scale;

    int bin(const Item& item) const {
        const int b = int((item.centre(axis) - start) * scale);
        return std::min(std::max(b, 0), count - 1);
    }
};

// Where a range of triangles splits best into two.
struct Split {
    Binning binning;
    // The last bin of the lower side.
    int last;
    float cost;
    Box lower;
    Box upper;
};

// The split of a range, whose triangles `bounds` holds, by binning their
// centres (kBins bins, fewer for fewer triangles) that the surface areas
// of the two sides weigh least; false when the centres do not spread.
bool bestSplit(const Item* items, std::uint32_t count, const Box& bounds, Split* split) {
    Binning& binning = split->binning;
    binning.axis = 0;
    for (int a = 1; a < 3; ++a) {
        if (bounds.max[a] - bounds.min[a] > bounds.max[binning.axis] - bounds.min[binning.axis]) {
            binning.axis = a;
        }
    }
    binning.count = int(std::min<std::uint32_t>(kBins, count));
    // Centres are sums of two corners.
    binning.start = 2.0f * bounds.min[binning.axis];
    const float extent = 2.0f * bounds.max[binning.axis] - binning.start;
    binning.scale = extent > 0.0f ? float(binning.count) / extent : 0.0f;
    if (!(binning.scale > 0.0f) || !std::isfinite(binning.scale)) return false;

    Bin bins[kBins];
    for (int b = 0; b < binning.count; ++b) bins[b] = Bin{Box::empty(), 0};
    for (std::uint32_t i = 0; i < count; ++i) {
        Bin& bin = bins[binning.bin(items[i])];
        bin.box.add(items[i].min, items[i].max);
        ++bin.count;
    }

    // The box, and its area times the count, of the upper side of each split.
    Box uppers[kBins];
    float upperCosts[kBins];
    Box box = Box::empty();
    std::uint32_t above = 0;
    for (int b = binning.count - 1; b > 0; --b) {
        box.add(bins[b].box);
        above += bins[b].count;
        uppers[b] = box;
        upperCosts[b] = box.area() * float(above);
    }
    const float area = std::max(bounds.area(), std::numeric_limits<float>::min());
    split->cost = kInfinity;
    box = Box::empty();
    std::uint32_t below = 0;
    for (int b = 0; b + 1 < binning.count; ++b) {
        box.add(bins[b].box);
        below += bins[b].count;
        if (below == 0 || below == count) continue;
        const float cost = kNodeCost + (box.area() * float(below) + upperCosts[b + 1]) / area;
        if (cost < split->cost) {
            split->cost = cost;
            split->last = b;
            split->lower = box;
            split->upper = uppers[b + 1];
        }
    }
    return split->cost < kInfinity;
}

Box boundsOf(const Item* items, std::uint32_t count) {
    Box box = Box::empty();
    for (std::uint32_t i = 0; i < count; ++i) box.add(items[i].min, items[i].max);
    return box;
}

}  // namespace

MeshBvh::MeshBvh(const LibZaziv::Mesh& mesh) {
    const std::vector<LibZaziv::Triangle>& triangles = mesh.triangles();
    if (triangles.empty()) return;
    const std::uint32_t total = std::uint32_t(triangles.size());

    // The largest finite coordinate, for the slack of the walk.
    float largest = 0.0f;
    std::vector<Item> items(total);
    for (std::uint32_t i = 0; i < total; ++i) {
        Item& item = items[i];
        if (!makeItem(triangles[i], i, &item)) continue;
        for (int a = 0; a < 3; ++a) {
            largest = std::max(largest, std::max(std::fabs(item.min[a]), std::fabs(item.max[a])));
        }
    }

    struct Task {
        std::uint32_t node;
        std::uint32_t begin;
        std::uint32_t end;
        int depth;
        Box bounds;
    };
    Task tasks[kStackSize];
    int pending = 0;
    // Leaves of two to four triangles take about half a node per triangle;
    // growing or shrinking the array copies it.
    nodes_.reserve(total / 2 + total / 8 + 1);
    nodes_.push_back(Node{});
    tasks[pending++] = Task{0, 0, total, 0, boundsOf(items.data(), total)};

    while (pending > 0) {
        const Task task = tasks[--pending];
        Item* range = items.data() + task.begin;
        const std::uint32_t count = task.end - task.begin;
        Node& node = nodes_[task.node];
        std::copy(task.bounds.min, task.bounds.min + 3, node.min);
        std::copy(task.bounds.max, task.bounds.max + 3, node.max);
        node.first = task.begin;
        node.count = count;
        if (count <= kSmallLeaf || task.depth >= kMaxDepth) continue;

        std::uint32_t lower = 0;
        Split split{};
        Box lowerBounds, upperBounds;
        if (bestSplit(range, count, task.bounds, &split)) {
            if (split.cost >= float(count) && count <= kLargestLeaf) continue;
            lower = std::uint32_t(std::partition(range, range + count,
                                                 [&split](const Item& item) {
                                                     return split.binning.bin(item) <= split.last;
                                                 }) -
                                  range);
            lowerBounds = split.lower;
            upperBounds = split.upper;
        } else if (count <= kLargestLeaf) {
            continue;
        }
        if (lower == 0 || lower == count) {
            // Centres all alike, or a box without finite extent: halve the
            // range along the longest side.
            const int axis = split.binning.axis;
            lower = count / 2;
            std::nth_element(
                range, range + lower, range + count,
                [axis](const Item& a, const Item& b) { return a.centre(axis) < b.centre(axis); });
            lowerBounds = boundsOf(range, lower);
            upperBounds = boundsOf(range + lower, count - lower);
        }

        const std::uint32_t children = std::uint32_t(nodes_.size());
        nodes_[task.node].first = children;
        nodes_[task.node].count = 0;
        nodes_.push_back(Node{});
        nodes_.push_back(Node{});
        const int depth = task.depth + 1;
        tasks[pending++] = Task{children + 1, task.begin + lower, task.end, depth, upperBounds};
        tasks[pending++] = Task{children, task.begin, task.begin + lower, depth, lowerBounds};
    }
    if (nodes_.capacity() - nodes_.size() > nodes_.size() / 16) nodes_.shrink_to_fit();

    order_.resize(total);
    for (std::uint32_t i = 0; i < total; ++i) order_[i] = items[i].index;

    slack_ = kSlack * largest;
}

std::size_t MeshBvh::memoryBytes() const {
    return sizeof(*this) + nodes_.capacity() * sizeof(Node) +
           order_.capacity() * sizeof(std::uint32_t);
}

bool MeshBvh::nearestHit(const LibZaziv::Mesh& mesh, const Eigen::Vector3f& origin,
                         const Eigen::Vector3f& direction, float* t) const {
    const std::vector<LibZaziv::Triangle>& triangles = mesh.triangles();
    // Not the mesh the tree was made for: test every triangle.
    if (triangles.size() != order_.size()) return nearestRayHit(mesh, origin, direction, t);
    if (!rayMeetsBox(mesh.aabb(), origin, direction) || nodes_.empty()) return false;

    const TriangleRay ray(origin, direction);
    const float o[3] = {origin.x(), origin.y(), origin.z()};
    float inverse[3];
    bool along[3];  // the ray runs across this axis
    for (int a = 0; a < 3; ++a) {
        along[a] = direction[a] != 0.0f;
        inverse[a] = along[a] ? 1.0f / direction[a] : 0.0f;
    }
    const float slack =
        std::max(slack_, kSlack * std::max({std::fabs(o[0]), std::fabs(o[1]), std::fabs(o[2])}));

    float nearest = kInfinity;
    // Where the ray enters the widened box of the node, if it does before
    // the nearest hit so far.
    const auto enters = [&](const Node& node, float* at) {
        float enter = 0.0f;
        float leave = nearest;
        for (int a = 0; a < 3; ++a) {
            const float low = node.min[a] - slack;
            const float high = node.max[a] + slack;
            if (!along[a]) {
                if (o[a] < low || o[a] > high) return false;
                continue;
            }
            float near = (low - o[a]) * inverse[a];
            float far = (high - o[a]) * inverse[a];
            if (near > far) std::swap(near, far);
            enter = std::max(enter, near);
            leave = std::min(leave, far);
        }
        *at = enter;
        return enter <= leave;
    };

    struct Visit {
        std::uint32_t node;
        float enter;
    };
    Visit stack[kStackSize];
    int pending = 0;
    float enter = 0.0f;
    if (!enters(nodes_[0], &enter)) return false;
    stack[pending++] = Visit{0, enter};
    while (pending > 0) {
        const Visit visit = stack[--pending];
        if (visit.enter > nearest) continue;
        const Node& node = nodes_[visit.node];
        if (node.count > 0) {
            const std::uint32_t* index = order_.data() + node.first;
            for (std::uint32_t i = 0; i < node.count; ++i) {
                float distance = 0.0f;
                // Geometry behind the origin is never picked.
                if (rayMeetsTriangle(ray, triangles[index[i]], &distance) && distance >= 0.0f &&
                    distance < nearest) {
                    nearest = distance;
                }
            }
            continue;
        }
        float enterFirst = 0.0f, enterSecond = 0.0f;
        const bool first = enters(nodes_[node.first], &enterFirst);
        const bool second = enters(nodes_[node.first + 1], &enterSecond);
        // The nearer child on top, visited first.
        if (first && second) {
            const bool firstNearer = enterFirst <= enterSecond;
            stack[pending++] =
                firstNearer ? Visit{node.first + 1, enterSecond} : Visit{node.first, enterFirst};
            stack[pending++] =
                firstNearer ? Visit{node.first, enterFirst} : Visit{node.first + 1, enterSecond};
        } else if (first) {
            stack[pending++] = Visit{node.first, enterFirst};
        } else if (second) {
            stack[pending++] = Visit{node.first + 1, enterSecond};
        }
    }
    if (!(nearest < kInfinity)) return false;
    *t = nearest;
    return true;
}

// Sharing one tree per mesh

namespace {

struct Entry {
    std::weak_ptr<LibZaziv::Mesh> mesh;
    std::shared_ptr<const MeshBvh> tree;
    bool building = true;
};

struct Sharing {
    std::mutex mutex;
    std::condition_variable finished;
    std::map<const LibZaziv::Mesh*, Entry> entries;
    MeshBvh::Executor executor;
    int built = 0;
};

Sharing& sharing() {
    static auto* shared = new Sharing;  // lives as long as the process; workers reach it to the end
    return *shared;
}

// One thread, leaving the other cores to the GUI and drawing; it stays, so
// that handing it a build costs the GUI thread only a wake-up. At exit the
// builds not yet started are dropped and the running one is waited for.
struct Worker {
    Worker() {
        pool.setMaxThreadCount(1);
        pool.setExpiryTimeout(-1);
    }
    ~Worker() {
        pool.clear();
        pool.waitForDone();
    }
    QThreadPool pool;
};

QThreadPool& workerPool() {
    static Worker worker;
    return worker.pool;
}

bool sameOwner(const std::weak_ptr<LibZaziv::Mesh>& a, const std::weak_ptr<LibZaziv::Mesh>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// The entry of this very mesh (not of an earlier one at its address); the
// lock is held.
Entry* entryOf(Sharing& shared, const LibZaziv::Mesh* address,
               const std::weak_ptr<LibZaziv::Mesh>& mesh) {
    const auto found = shared.entries.find(address);
    if (found == shared.entries.end() || !sameOwner(found->second.mesh, mesh)) return nullptr;
    return &found->second;
}

void build(const LibZaziv::Mesh* address, const std::weak_ptr<LibZaziv::Mesh>& weak) {
    std::shared_ptr<const MeshBvh> tree;
    std::shared_ptr<LibZaziv::Mesh> mesh = weak.lock();
    if (mesh) {
        try {
            tree = std::make_shared<const MeshBvh>(*mesh);
        } catch (const std::bad_alloc&) {
            // Picked by testing every triangle.
        }
    }
    Sharing& shared = sharing();
    {
        const std::lock_guard<std::mutex> lock(shared.mutex);
        if (Entry* entry = entryOf(shared, address, weak)) {
            entry->tree = tree;
            entry->building = false;
            if (tree) ++shared.built;
        }
    }
    shared.finished.notify_all();
    // The mesh may go here, outside the lock, when every node of it went.
}

}  // namespace

void MeshBvh::startBuilding(const std::shared_ptr<LibZaziv::Mesh>& mesh) {
    if (!mesh || mesh->triangles().size() < kMinimumTriangles) return;
    Sharing& shared = sharing();
    Executor executor;
    // The trees of meshes that went: freeing them takes the worker's time,
    // not the GUI thread's.
    std::vector<std::shared_ptr<const MeshBvh>> gone;
    {
        const std::lock_guard<std::mutex> lock(shared.mutex);
        if (entryOf(shared, mesh.get(), mesh)) return;
        for (auto it = shared.entries.begin(); it != shared.entries.end();) {
            if (!it->second.mesh.expired()) {
                ++it;
                continue;
            }
            if (it->second.tree) gone.push_back(std::move(it->second.tree));
            it = shared.entries.erase(it);
        }
        shared.entries[mesh.get()] = Entry{mesh, nullptr, true};
        executor = shared.executor;
    }
    std::function<void()> job = [address = mesh.get(), weak = std::weak_ptr<LibZaziv::Mesh>(mesh),
                                 gone = std::move(gone)]() mutable {
        gone.clear();
        build(address, weak);
    };
    if (executor) {
        executor(std::move(job));
    } else {
        workerPool().start(std::move(job));
    }
}

std::shared_ptr<const MeshBvh> MeshBvh::built(const std::shared_ptr<LibZaziv::Mesh>& mesh) {
    if (!mesh) return nullptr;
    Sharing& shared = sharing();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    const Entry* entry = entryOf(shared, mesh.get(), mesh);
    return entry ? entry->tree : nullptr;
}

std::shared_ptr<const MeshBvh> MeshBvh::waitUntilBuilt(
    const std::shared_ptr<LibZaziv::Mesh>& mesh) {
    startBuilding(mesh);
    if (!mesh) return nullptr;
    Sharing& shared = sharing();
    std::unique_lock<std::mutex> lock(shared.mutex);
    const Entry* entry = nullptr;
    shared.finished.wait(lock, [&] {
        entry = entryOf(shared, mesh.get(), mesh);
        return !entry || !entry->building;
    });
    return entry ? entry->tree : nullptr;
}

bool MeshBvh::pick(const std::shared_ptr<LibZaziv::Mesh>& mesh, const Eigen::Vector3f& origin,
                   const Eigen::Vector3f& direction, float* t) {
    if (!rayMeetsBox(mesh->aabb(), origin, direction)) return false;
    if (mesh->triangles().size() >= kMinimumTriangles) {
        if (const std::shared_ptr<const MeshBvh> tree = built(mesh)) {
            return tree->nearestHit(*mesh, origin, direction, t);
        }
        startBuilding(mesh);
    }
    return nearestRayHit(*mesh, origin, direction, t);
}

int MeshBvh::builtCount() {
    Sharing& shared = sharing();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.built;
}

void MeshBvh::setExecutor(Executor executor) {
    Sharing& shared = sharing();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    shared.executor = std::move(executor);
}

}  // namespace suite
