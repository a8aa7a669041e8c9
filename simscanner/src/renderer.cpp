#include <simscanner/renderer.h>

#include <algorithm>
#include <cmath>

namespace simscanner {

namespace {

constexpr float kPi = 3.14159265358979f;

enum Material : std::uint8_t { kBackground = 0, kTurntable = 1, kObject = 2 };

struct Colour {
    float r, g, b;
};
// The colours at full light and normal exposure.
constexpr Colour kColours[] = {{14, 14, 18}, {72, 72, 78}, {222, 216, 204}};

// Surfaces nearer the camera than this are left out.
constexpr float kNearMillimetres = 1;
// Where the light comes from: above, in front and a little to the left.
const Vec3 kLight = normalized(Vec3{-0.4f, -1.0f, 1.3f});
constexpr float kAmbient = 0.22f;

// The laser sheet is this thick, at least this many pixels at its depth.
constexpr float kLaserHalfWidthMillimetres = 0.5f;
constexpr float kLaserHalfWidthPixels = 1.6f;
// A surface point lies in the laser's light when nothing in the laser's
// plane is nearer the laser along its direction, give or take this much.
constexpr float kShadowToleranceMillimetres = 1.5f;

float gainOf(float exposure) { return exposure <= 0 ? 1.0f : std::min(4.0f, 2.0f * exposure); }

std::uint8_t clampByte(float v) { return std::uint8_t(v <= 0 ? 0 : v >= 255 ? 255 : v + 0.5f); }

// Narrows [from, to] to the pixels x >= x0 of a row where the edge function
// w + step * (x - x0) is not below zero, and a pixel more on either side.
void narrow(float w, float step, int x0, int& from, int& to) {
    if (step > 0) {
        from = std::max(from, x0 + int(std::floor(-w / step)) - 1);
    } else if (step < 0) {
        to = std::min(to, x0 + int(std::ceil(w / -step)) + 1);
    } else if (w < 0) {
        to = from - 1;
    }
}

}  // namespace

// The surfaces in one laser's plane as the laser sees them: for each
// direction of its fan, how far the nearest surface is. Built from where the
// triangles cross the plane, so it costs one test per triangle.
class LaserShadow {
public:
    static constexpr int kBins = 4096;

    void reset(const LineLaser& laser) {
        origin_ = laser.origin;
        normal_ = laser.plane.normal;
        toward_ = normalized(Vec3{-laser.origin.x, -laser.origin.y, 0});
        across_ = cross(normal_, toward_);
        nearest_.assign(kBins, INFINITY);  // allocates once
    }

    // Adds the part of the triangle (world corners) that lies in the plane.
    void add(Vec3 a, Vec3 b, Vec3 c) {
        const float da = dot(normal_, a - origin_);
        const float db = dot(normal_, b - origin_);
        const float dc = dot(normal_, c - origin_);
        if ((da > 0 && db > 0 && dc > 0) || (da < 0 && db < 0 && dc < 0)) {
            return;
        }
        Vec3 ends[2];
        int n = 0;
        const auto crossing = [&](Vec3 p, float dp, Vec3 q, float dq) {
            if (n < 2 && ((dp <= 0 && dq > 0) || (dp > 0 && dq <= 0))) {
                ends[n++] = p + (q - p) * (dp / (dp - dq));
            }
        };
        crossing(a, da, b, db);
        crossing(b, db, c, dc);
        crossing(c, dc, a, da);
        if (n == 2) {
            addSegment(ends[0], ends[1]);
        }
    }

    bool lit(Vec3 point) const {
        float distance;
        const int bin = binOf(point, distance);
        return bin >= 0 && distance <= nearest_[bin] + kShadowToleranceMillimetres;
    }

private:
    int binOf(Vec3 point, float& distance) const {
        const Vec3 d = point - origin_;
        const float along = dot(d, toward_);
        const float up = dot(d, across_);
        distance = std::sqrt(along * along + up * up);
        const float angle = std::atan2(up, along);
        const int bin = int((angle + kPi / 2) / kPi * kBins);
        return bin >= 0 && bin < kBins ? bin : -1;
    }

    void addSegment(Vec3 p, Vec3 q) {
        float rp, rq;
        int bp = binOf(p, rp);
        int bq = binOf(q, rq);
        if (bp < 0 || bq < 0) {
            return;
        }
        if (bp > bq) {
            std::swap(bp, bq);
            std::swap(rp, rq);
        }
        const int span = bq - bp;
        for (int bin = bp; bin <= bq; ++bin) {
            const float r = span == 0 ? std::min(rp, rq) : rp + (rq - rp) * float(bin - bp) / span;
            nearest_[bin] = std::min(nearest_[bin], r);
        }
    }

    Vec3 origin_;
    Vec3 normal_;
    Vec3 toward_;
    Vec3 across_;
    std::vector<float> nearest_;
};

class Renderer::Private {
public:
    void rasterize(const std::vector<Vec3>& world, std::uint8_t material);
    // The mesh's corners where the turn puts them.
    const std::vector<Vec3>& place(const Mesh& mesh, const TurntableTurn& turn,
                                   std::vector<Vec3>& out);

    const Camera* camera = nullptr;
    int width = 0;
    int height = 0;
    // Per pixel: 1 / depth of the nearest surface (0: none), its material
    // and its brightness.
    std::vector<float> inverseDepth;
    std::vector<std::uint8_t> material;
    std::vector<std::uint8_t> shade;
    // Per corner of the mesh being drawn: image x, y and 1 / depth.
    std::vector<float> projected;
    // The corners of the turntable and of the object in the world.
    std::vector<Vec3> turntableCorners;
    std::vector<Vec3> objectCorners;
    LaserShadow shadows[2];
};

const std::vector<Vec3>& Renderer::Private::place(const Mesh& mesh, const TurntableTurn& turn,
                                                  std::vector<Vec3>& out) {
    const std::size_t corners = mesh.corners.size() - mesh.corners.size() % 3;
    out.resize(corners);
    for (std::size_t i = 0; i < corners; ++i) {
        out[i] = turn.toWorld(mesh.corners[i]);
    }
    return out;
}

void Renderer::Private::rasterize(const std::vector<Vec3>& world, std::uint8_t surface) {
    const std::size_t corners = world.size();
    projected.resize(corners * 3);
    for (std::size_t i = 0; i < corners; ++i) {
        const Vec3 c = toCameraFrame(*camera, world[i]);
        float* out = &projected[i * 3];
        if (c.z < kNearMillimetres) {
            out[2] = -1;
            continue;
        }
        const float inverse = 1 / c.z;
        out[0] = camera->cx + camera->fx * c.x * inverse;
        out[1] = camera->cy + camera->fy * c.y * inverse;
        out[2] = inverse;
    }
    for (std::size_t t = 0; t < corners; t += 3) {
        const float* p0 = &projected[t * 3];
        const float* p1 = p0 + 3;
        const float* p2 = p0 + 6;
        if (p0[2] <= 0 || p1[2] <= 0 || p2[2] <= 0) {
            continue;
        }
        const float area = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]);
        if (std::fabs(area) < 1e-8f) {
            continue;
        }
        // The pixels whose centres may lie inside.
        const int x0 = std::max(0, int(std::ceil(std::min({p0[0], p1[0], p2[0]}) - 0.5f)));
        const int x1 = std::min(width - 1, int(std::floor(std::max({p0[0], p1[0], p2[0]}) - 0.5f)));
        const int y0 = std::max(0, int(std::ceil(std::min({p0[1], p1[1], p2[1]}) - 0.5f)));
        const int y1 =
            std::min(height - 1, int(std::floor(std::max({p0[1], p1[1], p2[1]}) - 0.5f)));
        if (x0 > x1 || y0 > y1) {
            continue;
        }
        const Vec3* w = &world[t];
        const Vec3 normal = normalized(cross(w[1] - w[0], w[2] - w[0]));
        const std::uint8_t brightness =
            clampByte(255 * (kAmbient + (1 - kAmbient) * std::fabs(dot(normal, kLight))));

        // Edge functions, positive inside whichever way the corners turn.
        const float sign = area > 0 ? 1.0f : -1.0f;
        const float inverseArea = 1 / std::fabs(area);
        struct Edge {
            float stepX, stepY, start;
        };
        const float px = float(x0) + 0.5f;
        const float py = float(y0) + 0.5f;
        const auto edge = [&](const float* a, const float* b) {
            return Edge{sign * (a[1] - b[1]), sign * (b[0] - a[0]),
                        sign * ((b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]))};
        };
        const Edge e0 = edge(p1, p2);
        const Edge e1 = edge(p2, p0);
        const Edge e2 = edge(p0, p1);
        // 1 / depth is linear across the image: its steps per pixel.
        const float dzx = (e0.stepX * p0[2] + e1.stepX * p1[2] + e2.stepX * p2[2]) * inverseArea;
        const float dzy = (e0.stepY * p0[2] + e1.stepY * p1[2] + e2.stepY * p2[2]) * inverseArea;
        float z0 = (e0.start * p0[2] + e1.start * p1[2] + e2.start * p2[2]) * inverseArea;
        const bool wide = x1 - x0 > 12;
        float r0 = e0.start;
        float r1 = e1.start;
        float r2 = e2.start;
        for (int y = y0; y <= y1; ++y) {
            // In a wide triangle, the pixels of the row that may lie inside,
            // found from each edge's crossing, a pixel wider on both sides:
            // the test below decides alone, so neighbouring triangles meet
            // without gaps.
            int from = x0;
            int to = x1;
            if (wide) {
                narrow(r0, e0.stepX, x0, from, to);
                narrow(r1, e1.stepX, x0, from, to);
                narrow(r2, e2.stepX, x0, from, to);
            }
            if (from <= to) {
                const float skipped = float(from - x0);
                float w0 = r0 + e0.stepX * skipped;
                float w1 = r1 + e1.stepX * skipped;
                float w2 = r2 + e2.stepX * skipped;
                float z = z0 + dzx * skipped;
                std::size_t at = std::size_t(y) * width + from;
                for (int x = from; x <= to; ++x, ++at) {
                    if (w0 >= 0 && w1 >= 0 && w2 >= 0 && z > inverseDepth[at]) {
                        inverseDepth[at] = z;
                        material[at] = surface;
                        shade[at] = brightness;
                    }
                    w0 += e0.stepX;
                    w1 += e1.stepX;
                    w2 += e2.stepX;
                    z += dzx;
                }
            }
            r0 += e0.stepY;
            r1 += e1.stepY;
            r2 += e2.stepY;
            z0 += dzy;
        }
    }
}

Renderer::Renderer() : d(std::make_unique<Private>()) {}

Renderer::~Renderer() = default;

void Renderer::render(const Scene& scene, int lasers, float turntableDegrees, float exposure,
                      Image& frame) {
    const Camera& camera = scene.camera;
    d->camera = &camera;
    d->width = camera.width;
    d->height = camera.height;
    const std::size_t pixels = std::size_t(camera.width) * std::size_t(camera.height);
    d->inverseDepth.assign(pixels, 0.0f);
    d->material.assign(pixels, kBackground);
    d->shade.resize(pixels);
    frame.resize(camera.width, camera.height);

    const std::vector<Vec3>& table =
        d->place(scene.turntable, TurntableTurn(0), d->turntableCorners);
    const std::vector<Vec3>& object =
        d->place(scene.object, TurntableTurn(turntableDegrees), d->objectCorners);
    d->rasterize(table, kTurntable);
    d->rasterize(object, kObject);

    // Each laser switched on: its plane's distance along the camera's rays
    // (linear in the pixel for a given depth) and what lies in its light.
    struct Sheet {
        float fromCamera;  // signed distance of the camera from the plane
        float alongAxis, perX, perY;
        const LaserShadow* shadow;
    };
    Sheet sheets[2];
    int sheetCount = 0;
    for (Lasers which : {kRightLaser, kLeftLaser}) {
        if ((lasers & which) == 0) {
            continue;
        }
        const LineLaser& line = laser(scene, which);
        LaserShadow& shadow = d->shadows[which == kRightLaser ? 0 : 1];
        shadow.reset(line);
        for (const std::vector<Vec3>* corners : {&table, &object}) {
            for (std::size_t t = 0; t < corners->size(); t += 3) {
                shadow.add((*corners)[t], (*corners)[t + 1], (*corners)[t + 2]);
            }
        }
        const Vec3 n = line.plane.normal;
        sheets[sheetCount++] = {signedDistance(line.plane, camera.position), dot(n, camera.forward),
                                dot(n, camera.right) / camera.fx, dot(n, camera.down) / camera.fy,
                                &shadow};
    }

    const float gain = gainOf(exposure);
    Colour colours[3];
    for (int m = 0; m < 3; ++m) {
        const float g = m == kBackground ? 1.0f : gain / 255;
        colours[m] = {kColours[m].r * g, kColours[m].g * g, kColours[m].b * g};
    }
    const std::uint8_t background[3] = {clampByte(colours[0].r), clampByte(colours[0].g),
                                        clampByte(colours[0].b)};
    const float laserBoost = std::max(1.0f, gain);
    for (int y = 0; y < camera.height; ++y) {
        const float dy = float(y) + 0.5f - camera.cy;
        std::size_t at = std::size_t(y) * camera.width;
        std::uint8_t* out = frame.pixel(0, y);
        for (int x = 0; x < camera.width; ++x, ++at, out += 3) {
            const std::uint8_t m = d->material[at];
            if (m == kBackground) {
                out[0] = background[0];
                out[1] = background[1];
                out[2] = background[2];
                continue;
            }
            const float s = d->shade[at];
            float r = colours[m].r * s;
            float g = colours[m].g * s;
            float b = colours[m].b * s;
            const float inverseDepth = d->inverseDepth[at];
            const float dx = float(x) + 0.5f - camera.cx;
            for (int i = 0; i < sheetCount; ++i) {
                const Sheet& sheet = sheets[i];
                // The plane's distance and the line's half width, both
                // divided by the depth.
                const float distance = sheet.fromCamera * inverseDepth + sheet.alongAxis +
                                       sheet.perX * dx + sheet.perY * dy;
                const float halfWidth = std::max(kLaserHalfWidthMillimetres * inverseDepth,
                                                 kLaserHalfWidthPixels / camera.fx);
                if (std::fabs(distance) >= halfWidth) {
                    continue;
                }
                const float t = std::fabs(distance) / halfWidth;
                const float depth = 1 / inverseDepth;
                const Ray ray = pixelRay(camera, float(x) + 0.5f, float(y) + 0.5f);
                if (!sheet.shadow->lit(ray.origin + ray.direction * depth)) {
                    continue;
                }
                const float light = (1 - t * t) * laserBoost;
                const float dim = std::max(0.0f, 1 - 0.7f * light);
                r += 320 * light;
                g *= dim;
                b *= dim;
            }
            out[0] = clampByte(r);
            out[1] = clampByte(g);
            out[2] = clampByte(b);
        }
    }
}

Image renderFrame(const Scene& scene, int lasers, float turntableDegrees, float exposure) {
    Renderer renderer;
    Image frame;
    renderer.render(scene, lasers, turntableDegrees, exposure, frame);
    return frame;
}

}  // namespace simscanner
