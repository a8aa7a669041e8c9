#pragma once

#include "model/scene_node.h"

#include <brindlex/scan_point.h>

#include <memory>
#include <vector>

class PointCloudBuffer;

// The scene node that shows a scanned point cloud: every point as a dot
// three pixels wide, lit by its normal, in one light grey. The points are
// drawn from one vertex buffer (view/point_cloud_buffer.h) that follows the
// node's list: a list that only grew since the last frame has only its new
// points uploaded. Copies of the node (clone) are plain scene nodes without
// points.
class PointCloudNode : public SceneNode {
public:
    // One point: position x, y, z, then normal x, y, z (24 bytes), as the
    // service reports and writes them.
    using Point = brindlex::ScanPoint;
    using PointList = std::vector<Point>;

    // Named "PointCloudNode", without points.
    PointCloudNode();
    ~PointCloudNode() override;

    // Shows a copy of the points; the list given stays the caller's.
    void setPoints(const PointList& points);
    void setPoints(PointList&& points);
    // Shows a list that its owner keeps filling: the owner only ever appends
    // to it, so that each frame uploads just the points added since the one
    // before. Given again after it grew, nothing is copied.
    void setGrowingPoints(std::shared_ptr<const PointList> points);
    // Whether the node shows exactly this list object (not a copy of it).
    bool showsList(const PointList& points) const { return points_.get() == &points; }

    const PointList& points() const { return *points_; }

    void renderGL() override;

private:
    std::shared_ptr<const PointList> points_;
    // The points' vertex buffer; made at the first frame that has points.
    std::shared_ptr<PointCloudBuffer> buffer_;
    // The list was replaced since the buffer was filled: upload all of it.
    bool replaced_ = true;
};

static_assert(sizeof(PointCloudNode::Point) == 6 * sizeof(float), "a point is six packed floats");
