#pragma once

#include <view/editorwindow/renderable.h>

namespace Scan {

// A translucent white disk in the 3D view at one height of the scan space:
// where a crop handle cuts the scan.
class PlaneCutRenderable : public Renderable {
public:
    explicit PlaneCutRenderable(float radius);

    float radius() const;
    float height() const;
    void setHeight(float height);

    void render() override;

private:
    float radius_;
    float height_ = 0.0f;
};

}  // namespace Scan
