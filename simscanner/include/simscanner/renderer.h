#pragma once

#include <simscanner/image.h>
#include <simscanner/scene.h>

#include <memory>

namespace simscanner {

// Draws the frames of the scanner's camera: the turntable and the object on
// it, lit from above the camera, on a dark background, and where each
// switched-on laser's plane meets a visible surface a bright red line a few
// pixels wide. A z-buffer rasterizer in software; its time grows with the
// pixels and the triangles. A renderer keeps its buffers from one frame to
// the next, so a live picture allocates nothing per frame once the size
// stays; one renderer serves one thread at a time.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // lasers: a set of Lasers bits. turntableDegrees: how far the turntable
    // has turned (counter-clockwise from above). exposure: 0 for the
    // camera's automatic exposure, else 0 to 1 (0.5 as the automatic one,
    // 1 twice as bright). The frame gets the camera's size.
    void render(const Scene& scene, int lasers, float turntableDegrees, float exposure,
                Image& frame);

    class Private;

private:
    std::unique_ptr<Private> d;
};

// One frame with a renderer of its own.
Image renderFrame(const Scene& scene, int lasers, float turntableDegrees, float exposure);

}  // namespace simscanner
