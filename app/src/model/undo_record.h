#pragma once

#include <QSharedPointer>
#include <QString>

class SceneNode;

// One step of a scene's undo history: a deep copy of the parts tree taken
// when the step was made, under the operation's name. The meshes are shared
// with the live tree, never copied. The snapshot is never shown or edited:
// it is copied again whenever it is restored. Copies share the snapshot.
struct UndoRecord {
    UndoRecord(const SceneNode* tree, const QString& name);

    QSharedPointer<SceneNode> snapshot;
    QString name;
};
