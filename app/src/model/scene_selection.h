#pragma once

#include "model/toolhead.h"

#include <viewkit/bounding_box.h>
#include <zaziv/transform.h>

#include <QMap>
#include <QMetaType>
#include <QQuaternion>
#include <QSet>
#include <QVector3D>

class Scene;
class SceneNode;

// The selected parts of a scene as a copyable value, with the edits that act
// on all of them at once about the centre of their common box. It remembers
// each node's transform as it was when the value was made (or at the last
// saveTransforms), so that a drag can always start again from its pose.
//
// The node pointers are valid only while the nodes live: undo, redo and
// cancel destroy the parts tree they belong to, after which an older value
// must not be used. Every edit keeps transforms finite: a move, turn or
// scale that is not finite (or a scale factor that is not positive) is not
// applied.
class SceneSelection {
public:
    // The topmost selected nodes under the scene's parts root (a selected
    // node's subtree moves with it). A null scene gives the empty
    // placeholder, on which no edit is called.
    explicit SceneSelection(Scene* scene = nullptr);

    QSet<SceneNode*> nodes() const { return nodeSet_; }
    Scene* scene() const { return scene_; }
    bool isEmpty() const { return nodeSet_.isEmpty(); }
    int size() const { return nodeSet_.size(); }
    bool contains(SceneNode* node) const { return nodeSet_.contains(node); }

    // The union of the nodes' loose boxes; empty when nothing is selected.
    Vantrell::BoundingBox bounds() const;
    // The union of the nodes' tight boxes.
    Vantrell::BoundingBox minimalBounds() const;
    // The centre of bounds(); (0, 0, 0) when nothing is selected.
    QVector3D center() const;

    void saveTransforms();
    // A node without a saved transform gets the identity.
    void restoreTransforms();

    // Every edit below ends with the scene's updateScene() unless it says
    // otherwise.
    // A zero vector changes and emits nothing.
    void moveBy(QVector3D v);
    // Moves the box centre to the point.
    void moveTo(QVector3D p);
    // Turns about x, then y, then z in degrees (the z turn applies to a point
    // first) about the selection centre.
    void rotateBy(QVector3D degrees);
    // Puts the saved transforms back, then turns by q about the centre.
    void rotate(QQuaternion q);
    // Scales about the box centre; fromBottom keeps the box's bottom at its
    // height. Factors of exactly 1 change and emit nothing.
    void scale(QVector3D factors, bool fromBottom);
    void scaleAbout(QVector3D factors, QVector3D pivot);
    // Scales so that the box takes the size; an axis along which the
    // selection is flat keeps the factor 1.
    void setDimensions(QVector3D size, bool fromBottom);
    void resetPosition();
    // Back to no rotation, each node about its own centre.
    void resetRotation();
    // Back to scale 1, each node about its own origin.
    void resetScale();
    void layFlat();
    // Emits nothing.
    void setToolheads(Toolhead toolhead);

private:
    void collectSelected(SceneNode* node);
    void update();

    QSet<SceneNode*> nodeSet_;
    Scene* scene_ = nullptr;
    QMap<SceneNode*, LibZaziv::Transform> savedTransforms_;
};

Q_DECLARE_METATYPE(SceneSelection)
