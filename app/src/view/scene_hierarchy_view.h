#pragma once

#include <QTreeView>

#include <memory>

class Scene;

// A tree view of a scene's nodes (SceneHierarchyModel) that keeps every
// item expanded, also after each change of the scene. It owns its model and
// does not own the scene.
class SceneHierarchyView : public QTreeView {
    Q_OBJECT
public:
    SceneHierarchyView(Scene* scene, QWidget* parent);
    ~SceneHierarchyView() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
