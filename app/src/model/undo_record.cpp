/*
 * Clones the tree at once, so the pointer must not be null.
 */
#include "model/undo_record.h"

#include "model/scene_node.h"

UndoRecord::UndoRecord(const SceneNode* tree, const QString& name)
    : snapshot(tree->cloneTree()), name(name) {}
