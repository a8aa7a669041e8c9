/*
 * Answers ray queries against a mesh through a tree of bounding boxes. The constructor has Builder
 * arrange the triangle numbers so that each leaf covers one unbroken range, then copies the
 * triangles in that order. Both nearest and occluded run the same cast, which walks the tree with
 * a small stack and skips boxes that start no nearer than the best hit so far. The node layout is
 * a contract between Builder and cast: a left child follows its parent directly, and only the
 * right child's index is stored.
 */
#include <simscanner/triangle_bvh.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace simscanner {

namespace {

constexpr float kBig = std::numeric_limits<float>::max();
constexpr std::uint32_t kLeafSize = 4;
constexpr int kBins = 12;
// Past this depth the builder halves by count, so no hierarchy of up to
// 2^32 triangles gets deeper than the traversal's stack.
constexpr int kMedianDepth = 48;
constexpr int kStackDepth = 96;

// Starts inside out, so the first point added sets both ends.
struct Box {
    Vec3 low{kBig, kBig, kBig};
    Vec3 high{-kBig, -kBig, -kBig};

    void add(Vec3 p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    void add(const Box& b) {
        add(b.low);
        add(b.high);
    }
    // Half the surface area, which is enough because areas are only compared with each other. A
    // box that holds no point gives 0.
    float area() const {
        const Vec3 d = high - low;
        return d.x < 0 ? 0 : d.x * d.y + d.y * d.z + d.z * d.x;
    }
};

float axisOf(Vec3 p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// The ray's entry into the box, or a value past tMax when it misses.
inline float enter(Vec3 low, Vec3 high, Vec3 origin, Vec3 inverse, float tMax) {
    // Starting from 0 cuts off what lies behind the origin, so an origin inside the box yields 0.
    float t0 = 0;
    float t1 = tMax;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float inv[3] = {inverse.x, inverse.y, inverse.z};
    const float lo[3] = {low.x, low.y, low.z};
    const float hi[3] = {high.x, high.y, high.z};
    for (int i = 0; i < 3; ++i) {
        float a = (lo[i] - o[i]) * inv[i];
        float b = (hi[i] - o[i]) * inv[i];
        // A ray running down an axis meets the high side first. From 5 toward a slab of 2 to 4
        // with inverse -1, a = 3 and b = 1 become 1 and 3.
        if (a > b) std::swap(a, b);
        // NaN (0 · inf) keeps the other bound.
        t0 = a > t0 ? a : t0;
        t1 = b < t1 ? b : t1;
    }
    return t0 <= t1 ? t0 : kBig;
}

}  // namespace

// Builds the hierarchy depth first, each left child right after its parent.
class TriangleBvh::Builder {
public:
    Builder(const Mesh& mesh, std::vector<Node>& nodes) : nodes_(nodes) {
        const std::size_t count = mesh.triangleCount();
        boxes_.resize(count);
        centres_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            for (int k = 0; k < 3; ++k) boxes_[i].add(mesh.corners[3 * i + k]);
            centres_[i] = (boxes_[i].low + boxes_[i].high) * 0.5f;
        }
        order.resize(count);
        std::iota(order.begin(), order.end(), 0u);
        // Only an estimate: leaves may hold fewer than kLeafSize triangles, so the vector can
        // still grow and move during the build.
        nodes_.reserve(count ? 2 * (count / kLeafSize + 1) : 1);
        nodes_.push_back(Node());
        build(0, 0, std::uint32_t(count), 0);
    }

    std::vector<std::uint32_t> order;

private:
    // Fills a node that the caller has just appended, covering order[first, first + n). In a leaf,
    // first is a position in the triangle order and count is above 0; in an inner node, first is
    // the right child's index and count stays 0. An empty mesh leaves a root with count 0 too,
    // which is why cast checks for triangles before it looks at nodes.
    void build(std::uint32_t node, std::uint32_t first, std::uint32_t n, int depth) {
        Box bounds;
        Box centreBounds;
        for (std::uint32_t i = first; i < first + n; ++i) {
            bounds.add(boxes_[order[i]]);
            centreBounds.add(centres_[order[i]]);
        }
        nodes_[node].low = bounds.low;
        nodes_[node].high = bounds.high;
        // Four triangles or fewer are a leaf at once. A larger range becomes one as well when
        // split returns 0.
        std::uint32_t leftCount = n > kLeafSize ? split(first, n, bounds, centreBounds, depth) : 0;
        if (leftCount == 0) {
            nodes_[node].first = first;
            nodes_[node].count = n;
            return;
        }
        // The node being built is still the last one here, so this index is node + 1, as cast
        // assumes. Nodes are reached by index throughout, since push_back may move them.
        const std::uint32_t left = std::uint32_t(nodes_.size());
        nodes_.push_back(Node());
        build(left, first, leftCount, depth + 1);
        // Known only now, because the whole left subtree has been appended in between.
        const std::uint32_t right = std::uint32_t(nodes_.size());
        nodes_.push_back(Node());
        nodes_[node].first = right;
        build(right, first + leftCount, n - leftCount, depth + 1);
    }

    // Sorts order[first, first + n) into two parts and returns the size of
    // the first; 0 when a leaf is cheaper. The split of least surface-area
    // cost over binned centres; past kMedianDepth, halves by count so that
    // no hierarchy gets deeper than the traversal's stack.
    std::uint32_t split(std::uint32_t first, std::uint32_t n, const Box& bounds,
                        const Box& centreBounds, int depth) {
        const auto begin = order.begin() + first;
        const auto end = begin + n;
        if (depth >= kMedianDepth) {
            const Vec3 d = centreBounds.high - centreBounds.low;
            const int axis = d.x >= d.y && d.x >= d.z ? 0 : d.y >= d.z ? 1 : 2;
            // Halving bounds the depth: at most 2^32 triangles shrink to 4 in 30 halvings, so
            // leaves lie no deeper than 48 + 30 = 78, within the stack's 96. It also works when
            // centres coincide, and n / 2 is never 0 as n exceeds kLeafSize.
            std::nth_element(begin, begin + n / 2, end, [&](std::uint32_t a, std::uint32_t b) {
                return axisOf(centres_[a], axis) < axisOf(centres_[b], axis);
            });
            return n / 2;
        }
        int bestAxis = -1;
        int bestBin = 0;
        // The cost of leaving the range whole, which a split has to beat. Ten triangles in a box
        // of area 6 cost 60; two halves of five with area 2 each cost 20 and win.
        float bestCost = float(n) * bounds.area();
        for (int axis = 0; axis < 3; ++axis) {
            const float lo = axisOf(centreBounds.low, axis);
            const float extent = axisOf(centreBounds.high, axis) - lo;
            // Centres that share one coordinate cannot be separated along this axis, and the scale
            // below would divide by zero.
            if (!(extent > 0)) continue;
            Box binBoxes[kBins];
            std::uint32_t binCounts[kBins] = {};
            const float scale = kBins / extent;
            for (auto it = begin; it != end; ++it) {
                // The centre at the far end scales to about 12, one past the last bin, hence the
                // clamp to 11.
                const int bin =
                    std::min(kBins - 1, int((axisOf(centres_[*it], axis) - lo) * scale));
                binBoxes[bin].add(boxes_[*it]);
                ++binCounts[bin];
            }
            // Entry b stands for bins b to 11. A cut after bin b therefore pairs the running left
            // side with entry b + 1.
            float rightArea[kBins] = {};
            std::uint32_t rightCount[kBins] = {};
            Box right;
            std::uint32_t count = 0;
            for (int b = kBins - 1; b > 0; --b) {
                right.add(binBoxes[b]);
                count += binCounts[b];
                rightArea[b] = right.area();
                rightCount[b] = count;
            }
            Box left;
            count = 0;
            for (int b = 0; b < kBins - 1; ++b) {
                left.add(binBoxes[b]);
                count += binCounts[b];
                const float cost =
                    float(count) * left.area() + float(rightCount[b + 1]) * rightArea[b + 1];
                // Both sides must hold triangles: a left count of 0 would be taken for a leaf, and
                // an empty right side would pass the same range down again.
                if (count > 0 && rightCount[b + 1] > 0 && cost < bestCost) {
                    bestCost = cost;
                    bestAxis = axis;
                    bestBin = b;
                }
            }
        }
        if (bestAxis < 0) {
            return 0;
        }
        const float lo = axisOf(centreBounds.low, bestAxis);
        const float scale = kBins / (axisOf(centreBounds.high, bestAxis) - lo);
        // Has to compute the bin exactly as the counting loop did, or a side counted as filled
        // could come out empty.
        const auto middle = std::partition(begin, end, [&](std::uint32_t i) {
            return std::min(kBins - 1, int((axisOf(centres_[i], bestAxis) - lo) * scale)) <=
                   bestBin;
        });
        return std::uint32_t(middle - begin);
    }

    std::vector<Node>& nodes_;
    std::vector<Box> boxes_;
    std::vector<Vec3> centres_;
};

TriangleBvh::TriangleBvh(const Mesh& mesh) {
    Builder builder(mesh, nodes_);
    triangles_.reserve(builder.order.size());
    for (std::uint32_t i : builder.order) {
        const Vec3 a = mesh.corners[3 * i];
        // Stored in leaf order, so a leaf's range indexes triangles_ directly. The edges from
        // corner a are what the intersection test needs, and i keeps the triangle's number in the
        // mesh for the Hit.
        triangles_.push_back({a, mesh.corners[3 * i + 1] - a, mesh.corners[3 * i + 2] - a, i});
    }
}

// On a miss, hit is left as it was.
bool TriangleBvh::nearest(Vec3 origin, Vec3 direction, float tMax, Hit& hit) const {
    return cast<false>(origin, direction, tMax, &hit);
}

bool TriangleBvh::occluded(Vec3 origin, Vec3 direction, float tMax) const {
    return cast<true>(origin, direction, tMax, nullptr);
}

// With AnyHit the first hit inside tMax ends the walk and found is never set, so the null hit
// pointer is not touched. Distances are multiples of direction, which need not have unit length:
// with a direction of length 2, t = 3 lies 6 away.
template <bool AnyHit>
bool TriangleBvh::cast(Vec3 origin, Vec3 direction, float tMax, Hit* hit) const {
    if (triangles_.empty()) {
        return false;
    }
    const Vec3 inverse{1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z};
    std::uint32_t stack[kStackDepth];
    int top = 0;
    float best = tMax;
    std::uint32_t found = ~0u;
    std::uint32_t node = 0;
    if (enter(nodes_[0].low, nodes_[0].high, origin, inverse, best) >= best) {
        return false;
    }
    for (;;) {
        const Node& n = nodes_[node];
        if (n.count > 0) {
            for (std::uint32_t i = n.first; i < n.first + n.count; ++i) {
                // Möller and Trumbore.
                const Triangle& tri = triangles_[i];
                const Vec3 p = cross(direction, tri.ac);
                const float det = dot(tri.ab, p);
                // The ray runs along the triangle's plane, or the triangle has no area. The sign
                // of det is not looked at, so both faces can be hit.
                if (std::fabs(det) < 1e-12f) continue;
                const float inv = 1.0f / det;
                const Vec3 s = origin - tri.a;
                const float u = dot(s, p) * inv;
                if (u < 0 || u > 1) continue;
                const Vec3 q = cross(s, tri.ab);
                const float v = dot(direction, q) * inv;
                if (v < 0 || u + v > 1) continue;
                const float t = dot(tri.ac, q) * inv;
                // Strict at both ends: a surface at the origin or exactly at tMax does not count,
                // and of two equal hits the first one met stays.
                if (t > 0 && t < best) {
                    if (AnyHit) return true;
                    best = t;
                    found = i;
                }
            }
        } else {
            const std::uint32_t left = node + 1;
            const std::uint32_t right = n.first;
            // Passing best as the limit prunes more boxes with each nearer hit.
            const float tl = enter(nodes_[left].low, nodes_[left].high, origin, inverse, best);
            const float tr = enter(nodes_[right].low, nodes_[right].high, origin, inverse, best);
            const bool hitLeft = tl < best;
            const bool hitRight = tr < best;
            if (hitLeft && hitRight) {
                // The nearer box first; the other waits.
                node = tl <= tr ? left : right;
                // Not tested again when popped, even if best has shrunk by then; the test on t
                // still rejects farther triangles.
                stack[top++] = tl <= tr ? right : left;
                continue;
            }
            if (hitLeft || hitRight) {
                node = hitLeft ? left : right;
                continue;
            }
        }
        if (top == 0) break;
        node = stack[--top];
    }
    if (found == ~0u) {
        return false;
    }
    const Triangle& tri = triangles_[found];
    hit->t = best;
    hit->index = tri.index;
    // Follows the winding of the corners and is not turned toward the ray.
    hit->normal = normalized(cross(tri.ab, tri.ac));
    return true;
}

}  // namespace simscanner
