/*
 * Takes a named clone of the node tree it is given.
 */
#include "view/scene/undo_record.h"

#include "objtree/scene_node.h"

UndoRecord::UndoRecord(const SceneNode* tree, const QString& name)
    : snapshot(tree->cloneTree()), name(name) {}
