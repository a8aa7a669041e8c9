#pragma once

#include "model/toolhead.h"

#include <viewkit/bounding_box.h>
#include <zaziv/transform.h>

#include <QList>
#include <QMatrix4x4>
#include <QString>
#include <QVector3D>

// One node of the editor's 3D scene: an owning tree of nodes, each placed in
// its parent's frame by a transform (translation * rotation * scale), with a
// name, selection and hover flags and the toolhead that prints it.
//
// A node owns its children and deletes them when it goes; `parent` is a back
// pointer only. Nodes hold SIMD-aligned Eigen types and are therefore 16-byte
// aligned wherever they are made (C++17 aligned new). Drawing needs a current
// OpenGL context; everything else is plain tree work on the GUI thread.
class SceneNode {
public:
    // All flags false, toolhead right (1), identity transform, detached.
    explicit SceneNode(const QString& name);
    virtual ~SceneNode();

    // Draws the node and its subtree in the current GL context.
    virtual void renderGL();
    // True when some node below carries geometry.
    virtual bool hasMesh() const;
    // The centre in the parent's frame: the mean of the children's centres
    // mapped through the transform (a childless node: its translation).
    virtual QVector3D center() const;
    // The loose box in the parent's frame: the children's boxes (and the
    // mesh's) with their eight corners mapped through the transform.
    virtual Vantrell::BoundingBox localBounds() const;
    // The tight box of the transformed vertices; exact for a mesh directly
    // under an untransformed root, which is how the scene uses it.
    virtual Vantrell::BoundingBox minimalBounds() const;
    // Rests the node on the plate on its best face.
    virtual void layFlat();
    // A copy of this node alone (no parent, no children).
    virtual SceneNode* clone() const;

    // Moves `node` here (from its old parent, if any) as the first child.
    void addChild(SceneNode* node);
    // Detaches `node` from this subtree without deleting it; null when it is
    // not in the subtree.
    SceneNode* removeDescendant(SceneNode* node);
    // Puts `newChild` in `oldChild`'s place in the children list and returns
    // `oldChild`; null (nothing changed) when it is not a direct child.
    // Neither node's parent pointer is touched.
    SceneNode* replaceChild(SceneNode* oldChild, SceneNode* newChild);
    // A deep copy with the same child order; selection flags survive, the
    // hover flag of a selectable copy does not.
    SceneNode* cloneTree() const;

    // On a selectable node: sets the flag on it and on its subtree (each
    // child applying the same test). A node that is not selectable ignores
    // it, subtree included.
    void setSelected(bool selected);
    // On a selectable node only; no recursion.
    void setHovered(bool hovered);
    bool selectedOrAncestorSelected() const;
    bool hoveredOrAncestorHovered() const;

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    bool isSelected() const { return selected_; }
    bool isHovered() const { return hovered_; }
    Toolhead toolhead() const { return toolhead_; }
    void setToolhead(Toolhead toolhead) { toolhead_ = toolhead; }
    SceneNode* parent() const { return parent_; }
    void setParent(SceneNode* parent) { parent_ = parent; }
    const QList<SceneNode*>& children() const { return children_; }

    const LibZaziv::Transform& transform() const { return transform_; }
    LibZaziv::Transform& transform() { return transform_; }
    void setTransform(const LibZaziv::Transform& transform) { transform_ = transform; }
    // The transform as one matrix (translation * rotation * scale).
    QMatrix4x4 matrix() const;

protected:
    // Copies name, flags, toolhead and transform; no parent, no children.
    SceneNode(const SceneNode& other);

private:
    SceneNode& operator=(const SceneNode&) = delete;

    LibZaziv::Transform transform_;
    QString name_;
    QList<SceneNode*> children_;
    SceneNode* parent_ = nullptr;
    Toolhead toolhead_ = RIGHT_TOOLHEAD;
    bool selectable_ = false;
    bool selected_ = false;
    bool hovered_ = false;
};

static_assert(alignof(SceneNode) >= 16, "scene nodes hold SIMD-aligned types");
