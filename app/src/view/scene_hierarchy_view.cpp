#include "view/scene_hierarchy_view.h"

#include "model/scene.h"
#include "view/scene_hierarchy_model.h"

class SceneHierarchyView::Private {
public:
    explicit Private(Scene* scene) : scene(scene) {}

    Scene* scene;
};

SceneHierarchyView::SceneHierarchyView(Scene* scene, QWidget* parent)
    : QTreeView(parent), d(std::make_unique<Private>(scene)) {
    auto* model = new SceneHierarchyModel(scene, this);
    setModel(model);
    // Connected after the view's own handling of the reset, so the new rows
    // are there to expand.
    connect(model, &QAbstractItemModel::modelReset, this, &QTreeView::expandAll);
    expandAll();
    for (int column = 0; column < model->columnCount(); ++column) {
        resizeColumnToContents(column);
    }
}

SceneHierarchyView::~SceneHierarchyView() = default;
