/*
 * Swaps the list of points that a cloud node shows and flags when its vertex buffer must be filled
 * anew instead of extended.
 */
#include "model/point_cloud_node.h"

#include <QString>

#include <utility>

PointCloudNode::PointCloudNode()
    : SceneNode(QStringLiteral("PointCloudNode")), points_(std::make_shared<const PointList>()) {}

// The buffer goes with the node (~PointCloudBuffer frees it in its context).
PointCloudNode::~PointCloudNode() = default;

void PointCloudNode::setPoints(const PointList& points) {
    if (showsList(points)) return;
    points_ = std::make_shared<const PointList>(points);
    replaced_ = true;
}

void PointCloudNode::setPoints(PointList&& points) {
    points_ = std::make_shared<const PointList>(std::move(points));
    replaced_ = true;
}

void PointCloudNode::setGrowingPoints(std::shared_ptr<const PointList> points) {
    // Null becomes an empty list, because points() dereferences points_ without a check.
    if (!points) points = std::make_shared<const PointList>();
    // The same list grown longer leaves replaced_ alone, so just the tail is uploaded.
    if (points == points_) return;
    points_ = std::move(points);
    replaced_ = true;
}
