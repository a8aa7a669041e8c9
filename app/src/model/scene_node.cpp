/*
 * Implements the scene tree: ownership, copying, flags and the geometry queries that recurse
 * through it. The base node has no geometry of its own, so boxes, centres and the mesh test are
 * gathered from the children through virtual calls, and node types with a mesh have to override
 * them. Links run both ways, and the methods that move nodes must keep the child list and the
 * parent pointer in step, because the destructor relies on both.
 */
#include "model/scene_node.h"

#include <viewkit/geometry.h>

SceneNode::SceneNode(const QString& name) : name_(name) {}

// Children are left out on purpose of ownership: two nodes sharing a child list would both delete
// it. cloneTree() adds copies instead.
SceneNode::SceneNode(const SceneNode& other)
    : transform_(other.transform_),
      name_(other.name_),
      toolhead_(other.toolhead_),
      selectable_(other.selectable_),
      selected_(other.selected_),
      hovered_(other.hovered_) {}

SceneNode::~SceneNode() {
    // Leaves the parent's list first, or the parent would later delete this node a second time.
    if (parent_) parent_->children_.removeOne(this);
    parent_ = nullptr;
    // Each child forgets its parent before it goes, so that its own
    // destructor does not reach into the list being walked.
    const QList<SceneNode*> children = children_;
    children_.clear();
    for (SceneNode* child : children) {
        child->parent_ = nullptr;
        delete child;
    }
}

QMatrix4x4 SceneNode::matrix() const {
    return Vantrell::qmat4FromEigen(transform_.asAffine3f().matrix());
}

bool SceneNode::hasMesh() const {
    for (const SceneNode* child : children_) {
        if (child->hasMesh()) return true;
    }
    return false;
}

QVector3D SceneNode::center() const {
    QVector3D mean(0, 0, 0);
    if (!children_.isEmpty()) {
        // The mean counts children, not their size. Children centred at x = 0 and x = 10 give 5,
        // and a translation of 5 in x then gives 10.
        for (const SceneNode* child : children_) mean += child->center();
        mean /= float(children_.size());
    }
    return matrix().map(mean);
}

Vantrell::BoundingBox SceneNode::localBounds() const {
    Vantrell::BoundingBox box;
    for (const SceneNode* child : children_) box += child->localBounds();
    // Boxing again at each level can only loosen the result when rotations are involved, hence the
    // separate minimalBounds().
    return box.transform(matrix());
}

Vantrell::BoundingBox SceneNode::minimalBounds() const {
    // This node's own transform is not applied, so the result is in the parent's frame only while
    // that transform is the identity.
    Vantrell::BoundingBox box;
    for (const SceneNode* child : children_) box += child->minimalBounds();
    return box;
}

void SceneNode::layFlat() {
    for (SceneNode* child : children_) child->layFlat();
}

SceneNode* SceneNode::clone() const { return new SceneNode(*this); }

void SceneNode::addChild(SceneNode* node) {
    // Unlinking first also covers a node that is already a child here: it moves to the front and
    // is not listed twice. The node must not be null or an ancestor of this one.
    if (node->parent_) node->parent_->children_.removeOne(node);
    node->parent_ = this;
    children_.prepend(node);
}

SceneNode* SceneNode::removeDescendant(SceneNode* node) {
    // Direct children are tried before the search goes deeper. The caller owns what is returned;
    // this node itself is never matched.
    if (children_.removeOne(node)) {
        node->parent_ = nullptr;
        return node;
    }
    for (SceneNode* child : children_) {
        if (SceneNode* removed = child->removeDescendant(node)) return removed;
    }
    return nullptr;
}

SceneNode* SceneNode::replaceChild(SceneNode* oldChild, SceneNode* newChild) {
    const int index = children_.indexOf(oldChild);
    if (index < 0) return nullptr;
    // Only the list slot changes hands, so the caller has to set the new child's parent and take
    // over the old child.
    children_[index] = newChild;
    return oldChild;
}

SceneNode* SceneNode::cloneTree() const {
    // The virtual clone() keeps the node's actual type. Children are appended, since addChild()
    // would prepend and reverse their order.
    SceneNode* copy = clone();
    copy->children_.reserve(children_.size());
    for (const SceneNode* child : children_) {
        SceneNode* childCopy = child->cloneTree();
        childCopy->parent_ = copy;
        copy->children_.append(childCopy);
    }
    if (copy->selectable_) copy->hovered_ = false;
    return copy;
}

void SceneNode::setSelected(bool selected) {
    // Stops the descent too, so selectable nodes below a node that is not selectable keep their
    // flag.
    if (!selectable_) return;
    selected_ = selected;
    for (SceneNode* child : children_) child->setSelected(selected);
}

void SceneNode::setHovered(bool hovered) {
    if (selectable_) hovered_ = hovered;
}

bool SceneNode::selectedOrAncestorSelected() const {
    for (const SceneNode* node = this; node; node = node->parent_) {
        if (node->selected_) return true;
    }
    return false;
}

bool SceneNode::hoveredOrAncestorHovered() const {
    for (const SceneNode* node = this; node; node = node->parent_) {
        if (node->hovered_) return true;
    }
    return false;
}
