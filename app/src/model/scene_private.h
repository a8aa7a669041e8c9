#pragma once

// The state of a Scene, shared by the files that implement it.

#include "model/scene.h"
#include "model/scene_selection.h"
#include "model/undo_record.h"

#include <viewkit/bounding_box.h>

#include <QList>
#include <QSharedPointer>

#include <memory>
#include <vector>

class Scene::Private {
public:
    Private(const Vantrell::ViewModel* viewModel, EditorState* editorState);
    ~Private();

    // Puts a fresh copy of the record's tree in the parts root's place and
    // destroys the tree it replaces.
    void restore(const UndoRecord& record);
    // Forgets the hovered node when it lies in the subtree.
    void forgetHoveredIn(SceneNode* subtree);
    // The scene's build volume now.
    Vantrell::BoundingBox buildVolume() const;

    const Vantrell::ViewModel* viewModel;
    EditorState* editorState;
    QSharedPointer<SceneNode> sceneRoot;
    SceneNode* partsRoot;
    std::vector<std::unique_ptr<UndoRecord>> undoRecords;
    std::vector<std::unique_ptr<UndoRecord>> redoRecords;
    SceneNode* hoveredNode = nullptr;
    SceneSelection selection;
    bool wasDualExtrusion = false;
    bool dragInProgress = false;
    // Subtrees that deleteSelection took out of the parts tree: a copy
    // buffer may still refer to them, so they live as long as the scene.
    QList<SceneNode*> detached;
};

// The union of the nodes' non-empty tight boxes.
Vantrell::BoundingBox boundsOf(const QList<SceneNode*>& nodes);
