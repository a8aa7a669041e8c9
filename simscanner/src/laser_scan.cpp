#include <simscanner/laser_scan.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace simscanner {

namespace {

constexpr float kTwoPi = 6.28318530717959f;
// No fan is sampled by more rays than this.
constexpr std::size_t kMaxRays = 8192;
// A point the camera's ray reaches within this fraction of its distance
// counts as the point itself.
constexpr float kSeen = 1 - 1e-4f;

// splitmix64: a stream of well-mixed numbers from any seed.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In (0, 1].
    float uniform() { return float((next() >> 40) + 1) * (1.0f / 16777216.0f); }
    // Standard normal (Box and Muller).
    float normal() {
        const float r = std::sqrt(-2 * std::log(uniform()));
        return r * std::cos(kTwoPi * uniform());
    }

private:
    std::uint64_t state_;
};

// The rays of a laser's fan that can meet the object: the slice of its plane
// through the object's bounding cylinder, seen from the laser, in steps of
// about one pixel of the camera.
std::vector<Vec3> fanOf(const LineLaser& laser, const Mesh& object, const Camera& camera) {
    std::vector<Vec3> fan;
    if (object.corners.empty()) {
        return fan;
    }
    float radius = 0;
    float low = std::numeric_limits<float>::max();
    float high = -low;
    for (const Vec3& p : object.corners) {
        radius = std::max(radius, std::hypot(p.x, p.y));
        low = std::min(low, p.z);
        high = std::max(high, p.z);
    }
    // In the plane: `across` horizontal from the laser's foot toward the
    // axis, `up` vertical.
    const Vec3 up{0, 0, 1};
    const Vec3 across = normalized(Vec3{-laser.origin.x, -laser.origin.y, 0});
    float first = std::numeric_limits<float>::max();
    float last = -first;
    for (float s : {-radius, radius}) {
        for (float z : {low, high}) {
            const Vec3 v = across * s + up * z - laser.origin;
            const float angle = std::atan2(dot(v, up), dot(v, across));
            first = std::min(first, angle);
            last = std::max(last, angle);
        }
    }
    const float pixel = 1.0f / std::max(1.0f, camera.fx);
    const std::size_t count =
        std::min(kMaxRays, std::size_t(std::ceil((last - first) / pixel)) + 1);
    fan.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float angle =
            count > 1 ? first + (last - first) * float(i) / float(count - 1) : first;
        fan.push_back(across * std::cos(angle) + up * std::sin(angle));
    }
    return fan;
}

}  // namespace

LaserScan::LaserScan(const Scene& scene, float noise, std::uint64_t seed)
    : camera_(scene.camera), noise_(noise), seed_(seed), bvh_(scene.object) {
    for (int i = 0; i < 2; ++i) {
        origins_[i] = scene.lasers[i].origin;
        fans_[i] = fanOf(scene.lasers[i], scene.object, camera_);
    }
}

void LaserScan::capture(float degrees, Lasers laser, std::uint64_t step,
                        std::vector<ScanPoint>& points) const {
    const int which = laser == kLeftLaser ? 1 : 0;
    // The object stays put; the laser and the camera turn the other way.
    const TurntableTurn turn(degrees);
    const Vec3 origin = turn.toTurntable(origins_[which]);
    const Vec3 eye = turn.toTurntable(camera_.position);
    Random random(seed_ ^ (step * 2 + std::uint64_t(which)) * 0xD1B54A32D192ED03ull);
    TriangleBvh::Hit hit;
    for (const Vec3& ray : fans_[which]) {
        if (!bvh_.nearest(origin, turn.toTurntable(ray), std::numeric_limits<float>::max(), hit)) {
            continue;
        }
        const Vec3 lit = origin + turn.toTurntable(ray) * hit.t;
        const Vec3 sight = lit - eye;
        if (bvh_.occluded(eye, sight, kSeen)) {
            continue;
        }
        float x = 0;
        float y = 0;
        if (!project(camera_, turn.toWorld(lit), x, y) || x < 0 || y < 0 ||
            x >= float(camera_.width) || y >= float(camera_.height)) {
            continue;
        }
        const Vec3 normal = dot(hit.normal, sight) > 0 ? hit.normal * -1.0f : hit.normal;
        const float error = noise_ > 0 ? noise_ * random.normal() : 0.0f;
        points.push_back({lit + normalized(sight) * error, normal});
    }
}

}  // namespace simscanner
